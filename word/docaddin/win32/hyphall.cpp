// The hyphenate command's object and its creator. Inside Word the command is not made yet: its
// dialog belongs to the Word road, and without it Word keeps the four other macros.
#include "word/docaddin/win32/hyphall.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/suitekey.h"
#include "base/ui/messagedialog.h"
#include "base/ui/resources.h"
#include "base/sysutil.h"
#include "base/ui/module.h"
#include "engines/locator/api/sysregistry.h"
#include "word/api/hyphenator_iface.h"
#include "word/docaddin/hyphdocument.h"
#include "word/docaddin/win32/hyphstrings.h"
#include "word/docaddin/win32/veltwlib.h"
#include "word/hyphproxies.h"
#include "word/layer/wordbasic.h"

namespace {

constexpr const char* kDefaultEngine = "syllabru.dll";
constexpr const char* kDefaultDictionary = "hyrunorm.lex";
constexpr uint16_t kDefaultEngineLanguage = 1049; // the interface language the engine reports in

constexpr unsigned kQuestion = MB_YESNO | MB_ICONQUESTION;   // 36
constexpr unsigned kWarning = MB_YESNO | MB_ICONEXCLAMATION; // 52
constexpr unsigned kInformation = MB_ICONINFORMATION;        // 64
constexpr size_t kMessageRoom = 512;

// A file beside this library, fully qualified (the proxy loads nothing else).
bool BesideLibrary(const char* name, char* path, uint32_t size) {
    // The library's own path is fetched first, then its file name is exchanged in the same buffer.
    return GetModuleFileNameAnsi(GetModuleInstance(), path, size) &&
           ReplaceFileName(path, size, name);
}

} // namespace

// Takes its own reference to the Word interface, which the destructor gives back. The font is only
// a borrowed pointer, so it must stay valid as long as the command shows dialogs.
CHyphAll::CHyphAll(CVELT_IUnknown* outer, const CommandContext& context)
    : CVELT_ICmd(outer), word_(AddRefed(context.word)),
      interfaceLanguage_(context.interfaceLanguage), wordMajorVersion_(context.wordMajorVersion),
      dialogFont_(context.dialogFont) {
    if (context.helpFile) {
        // A longer path is cut to 259 characters, and strncpy adds no terminator of its own in
        // that case.
        std::strncpy(helpFile_, context.helpFile, sizeof helpFile_ - 1);
        helpFile_[sizeof helpFile_ - 1] = 0;
    }
}

CHyphAll::~CHyphAll() {
    // A host that never finalised still lets the engine go.
    (void)Finalize();
    ReleaseAndClear(&word_);
}

tagVELTErrorCode CHyphAll::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICmd*>(this), id, out);
}

tagVELTErrorCode CHyphAll::Execute() {
    return VELT_E_NOT_AVAILABLE; // made only without Word: there is no document
}

// Creates, initialises and opens through a local pointer, and sets hyphenator_ and openLanguage_
// only when all three steps have succeeded. The previous hyphenator is gone before the first step,
// so after a failure the command has none.
tagVELTErrorCode CHyphAll::LoadDefaultHyphenator(uint16_t language) {
    (void)Finalize(); // one hyphenator at a time
    char engine[kSysPathCapacity];
    char dictionary[kSysPathCapacity];
    if (!BesideLibrary(kDefaultEngine, engine, sizeof engine) ||
        !BesideLibrary(kDefaultDictionary, dictionary, sizeof dictionary))
        return VELT_E_NOT_AVAILABLE;
    const tagHyphInitInfo info{sizeof(tagHyphInitInfo), kHyphFlagNoSecondEngine, options_.quality};
    CVELT_IHyphenator* hyphenator = nullptr;
    // A success code without an object counts as a failure too, since the pointer is used right
    // below.
    if (CreateHyphenatorProxy(VELT_IID_HYPHENATOR, nullptr, reinterpret_cast<void**>(&hyphenator),
                              language, kDefaultEngineLanguage, &info, engine) != VELT_OK ||
        !hyphenator)
        return VELT_E_NOT_AVAILABLE;
    if (hyphenator->Init() != hyphcode16::Ok) {
        // Init did not succeed, so only the reference is given back. When OpenLang fails further
        // down, Init has already succeeded and Terminate has to come before the release.
        hyphenator->Release();
        return VELT_E_NOT_AVAILABLE;
    }
    if (hyphenator->OpenLang(language, dictionary) != hyphcode16::Ok) {
        (void)hyphenator->Terminate(); // the load has failed already
        hyphenator->Release();
        return VELT_E_NOT_AVAILABLE;
    }
    hyphenator_ = hyphenator;
    openLanguage_ = language;
    return VELT_OK;
}

namespace {

// The stored number for newspaper quality. SaveOptions writes 1 for every other quality, and
// LoadOptions reads anything but 2, or a missing value, as book quality.
constexpr uint32_t kStoredNewspaper = 2;
constexpr uint32_t kDefaultOptionBits = kHyphCapitals | kHyphEnglish;

// True only when the stored value has both the type and the size of a DWORD. After false, *value
// is not to be used; LoadOptions takes a default instead.
bool ReadDword(CSYS_IRegistry* settings, const char* name, uint32_t* value) {
    uint32_t size = sizeof *value;
    uint32_t type = 0;
    return settings->QueryValue(name, value, &size, &type) == 0 && type == REG_DWORD &&
           size == sizeof *value;
}

bool ReadText(CSYS_IRegistry* settings, const char* name, char* text, uint32_t room) {
    uint32_t size = room;
    uint32_t type = 0;
    // LoadOptions reads "LID" and "Symbols" into the same buffer, so the text of the earlier value
    // is wiped first.
    std::memset(text, 0, room);
    return settings->QueryValue(name, text, &size, &type) == 0 && type == REG_SZ;
}

} // namespace

int CHyphAll::LoadOptions(HyphOptions* options) {
    // The record is reset before the settings are opened. A return of 0 therefore leaves it with
    // the defaults of HyphOptions and the caller's language, not with what it held before.
    const uint16_t language = options->language;
    *options = HyphOptions{};
    options->language = language;
    CSYS_IRegistry* settings = nullptr;
    if (CreateRegistry(nullptr, &settings, nullptr, SuiteKey({kVeltWllName, "HyphAll"}).c_str()) !=
        VELT_OK)
        return 0;
    uint32_t value = 0;
    options->quality = ReadDword(settings, "Quality", &value) && value == kStoredNewspaper
                           ? kQualityNewspaper
                           : kQualityBook;
    options->options = ReadDword(settings, "Options", &value) ? value : kDefaultOptionBits;
    char text[MAX_PATH] = {};
    // strtoul gives 0 for a text that does not begin with a number, so a damaged "LID" leaves the
    // language at 0. Base 10 matches the "%u" that SaveOptions writes.
    if (options->language == 0 && ReadText(settings, "LID", text, sizeof text))
        options->language = static_cast<uint16_t>(std::strtoul(text, nullptr, 10));
    // With no stored list the text "31" goes through the same parser, so LoadSymbols fills the
    // record in both cases.
    if (!ReadText(settings, "Symbols", text, sizeof text)) std::strcpy(text, "31");
    LoadSymbols(text, options);
    settings->Release();
    return 1;
}

int CHyphAll::SaveOptions(HyphOptions* options, const char* markText) {
    CSYS_IRegistry* settings = nullptr;
    if (CreateRegistry(nullptr, &settings, nullptr, SuiteKey({kVeltWllName, "HyphAll"}).c_str()) !=
        VELT_OK)
        return 0;
    const uint32_t quality = options->quality == kQualityNewspaper ? kStoredNewspaper : 1;
    char language[16];
    std::snprintf(language, sizeof language, "%u", options->language);
    char symbols[MAX_PATH];
    // The list is built from the typed mark and the record as it stands, before the record takes
    // the new mark further down.
    FormatSymbols(markText, *options, symbols, sizeof symbols);
    bool written = settings->SetValue("Quality", REG_DWORD, &quality, sizeof quality) == 0;
    // The call stands to the left of && so that it runs even when an earlier write failed. One bad
    // value does not keep the others from being stored, and the result still reports it.
    written =
        settings->SetValue("Options", REG_DWORD, &options->options, sizeof options->options) == 0 &&
        written;
    // The size of a REG_SZ value counts its terminator, hence the 1 added here and for the
    // symbols.
    written = settings->SetValue("LID", REG_SZ, language,
                                 static_cast<uint32_t>(std::strlen(language) + 1)) == 0 &&
              written;
    written = settings->SetValue("Symbols", REG_SZ, symbols,
                                 static_cast<uint32_t>(std::strlen(symbols) + 1)) == 0 &&
              written;
    settings->Release();
    // The stored list read back gives the mark and the list the dialog shows next time.
    LoadSymbols(symbols, options);
    // By now the record has taken the mark even when a value could not be written. Only the early
    // return, when the settings cannot be opened, leaves the record untouched.
    return written ? 1 : 0;
}

int CHyphAll::HyphenateDocument(uint16_t language) {
    if (!word_) return 0;
    CVELT_ICmdSink* sink = nullptr;
    if (CreateHyphSink(nullptr, &sink, word_, interfaceLanguage_, dialogFont_) != VELT_OK) return 0;
    // The leading :: is needed: inside the class the plain name would find this method and not the
    // free function that walks the document. RehyphenateWord below needs it for the same reason.
    const bool ok =
        ::HyphenateDocument(word_, hyphenator_, options_, language, interfaceLanguage_, sink);
    sink->Release();
    return ok ? 1 : 0;
}

// Replaces the whole list, which ends the life of any pointer or reference into the old one.
// LoadHyphenator looks its module up on each call and keeps no pointer to it. Until this has run
// the list is empty, so LoadHyphenator finds no module in it.
void CHyphAll::BuildModuleList() {
    modules_ = FindHyphModules(wordMajorVersion_, interfaceLanguage_);
}

// Carries one flag through create, Init and OpenLang, so that a failure at any step ends in the
// same release and the same warning. As in LoadDefaultHyphenator, the members are set only after
// full success, and the previous hyphenator is already gone by then.
int CHyphAll::LoadHyphenator(uint16_t language) {
    (void)Finalize(); // one hyphenator at a time
    const HyphModule* module = FindHyphModule(modules_, language);
    // The second engine is asked for only when the kHyphEnglish bit is set in the options;
    // LoadDefaultHyphenator never asks for it.
    const tagHyphInitInfo info{sizeof(tagHyphInitInfo),
                               (options_.options & kHyphEnglish) ? kHyphFlagSecondEngine
                                                                 : kHyphFlagNoSecondEngine,
                               options_.quality};
    CVELT_IHyphenator* hyphenator = nullptr;
    bool loaded = CreateHyphenatorProxy(
                      VELT_IID_HYPHENATOR, nullptr, reinterpret_cast<void**>(&hyphenator), language,
                      interfaceLanguage_, &info, module ? module->engine : nullptr) == VELT_OK &&
                  hyphenator;
    if (loaded && hyphenator->Init() != hyphcode16::Ok) loaded = false;
    if (loaded &&
        hyphenator->OpenLang(language, module ? module->dictionary : nullptr) != hyphcode16::Ok) {
        (void)hyphenator->Terminate(); // the load has failed already
        loaded = false;
    }
    if (loaded) {
        hyphenator_ = hyphenator;
        openLanguage_ = language;
        return 1;
    }
    // The pointer is still null when creation itself failed without giving an object.
    if (hyphenator) hyphenator->Release();
    // ReadModuleFile limits each path to 259 characters, so both paths and the fixed words fit
    // into 780 bytes.
    char message[3 * MAX_PATH];
    std::snprintf(message, sizeof message,
                  "Cannot load the hyphenation module for (%d)\nEngine: '%s'\nDictionary: '%s'\n",
                  language, module ? module->engine : "unknown",
                  module ? module->dictionary : "unknown");
    (void)MessageBoxA(GetActiveWindow(), message, "VELT Hyphenation",
                      MB_OK | MB_ICONWARNING); // one button: nothing to answer
    return 0;
}

tagVELTErrorCode CHyphAll::InitHyphenator(uint16_t language, uint32_t code, uint32_t quality) {
    // The language is recorded even when the load then fails, while the quality and the mark
    // change only after a successful load.
    options_.language = language;
    const tagVELTErrorCode loaded = LoadDefaultHyphenator(language);
    if (loaded != VELT_OK) return loaded;
    options_.quality = quality;
    // A code that would give an empty mark, wrap to another character or take part of words
    // keeps the mark there is.
    char mark[4];
    std::memcpy(mark, options_.mark, sizeof mark);
    // Only the first byte of a copy is exchanged, so IsUsableMark judges the mark as it would
    // really stand. Code 300 would become 44, a comma, and code 256 would become 0; the range
    // check below turns both away.
    mark[0] = static_cast<char>(code & 0xFF);
    if (code >= 1 && code <= 255 && IsUsableMark(mark))
        std::memcpy(options_.mark, mark, sizeof mark);
    return VELT_OK;
}

int CHyphAll::RehyphenateWord(char* text, size_t bufferSize) {
    return ::RehyphenateWord(hyphenator_, options_, text, bufferSize);
}

// No size is passed on, so the caller must keep to the minimum buffer the header asks for. The
// answer is VELT_OK whether or not the text was changed.
tagVELTErrorCode CHyphAll::HyphBuffer(char* text) {
    HyphenateHostBuffer(hyphenator_, options_, text);
    return VELT_OK;
}

// Undoes a load in reverse order: CloseLang, Terminate, Release. Both members are reset, so a
// second call, or one before any load, does nothing. The two loaders and the destructor rely on
// this when they call it without checking.
tagVELTErrorCode CHyphAll::Finalize() {
    if (hyphenator_ && openLanguage_ != kNoOpenLanguage)
        (void)hyphenator_->CloseLang(openLanguage_); // released below whatever it answers
    openLanguage_ = kNoOpenLanguage;
    if (hyphenator_) {
        (void)hyphenator_->Terminate();
        ReleaseAndClear(&hyphenator_);
    }
    return VELT_OK;
}

// The sink lives for one operation only. Its constructor picks the active window as owner, so
// making it anew each time lets the box belong to the window that is active at the moment of the
// question.
template <class Ask> tagVELTErrorCode CHyphAll::AskSink(Ask ask) {
    CVELT_ICmdSink* sink = nullptr;
    const tagVELTErrorCode made =
        CreateHyphSink(nullptr, &sink, word_, interfaceLanguage_, dialogFont_);
    if (made != VELT_OK) return made;
    const tagVELTErrorCode answer = ask(sink);
    sink->Release();
    return answer;
}

tagVELTErrorCode CHyphAll::ShowDialog1() {
    return AskSink([](CVELT_ICmdSink* sink) { return sink->AskContinueFromStart(); });
}
tagVELTErrorCode CHyphAll::ShowDialog2() {
    return AskSink([](CVELT_ICmdSink* sink) { return sink->AskContinueAfterSelection(); });
}
tagVELTErrorCode CHyphAll::ShowDialog3() {
    // OnEnd hands its first argument back, so once the sink is made this answers VELT_OK whether
    // or not the message could be shown. The 1 asks for the message.
    return AskSink([](CVELT_ICmdSink* sink) { return sink->OnEnd(VELT_OK, 1); });
}
tagVELTErrorCode CHyphAll::ShowDialog4() {
    return AskSink([](CVELT_ICmdSink* sink) { return sink->AskContinueAfterStop(); });
}

// Serves both questions and the plain end message, without a sink. The caller gives the buttons
// and icon in flags, and in no the answer for anything but Yes.
tagVELTErrorCode CHyphAll::ShowUnhyphenation(unsigned textId, unsigned flags, tagVELTErrorCode no) {
    char message[kMessageRoom] = {};
    char caption[255] = {};
    LoadStringForLanguage(hyphtext::UnCaption, caption, sizeof caption, interfaceLanguage_,
                          nullptr);
    LoadStringForLanguage(textId, message, sizeof message, interfaceLanguage_, nullptr);
    const HWND focus = GetFocus();
    // The box belongs to the parent of the window that has the focus, and to no window when none
    // has it.
    const INT_PTR pressed =
        ShowMessageDialog(focus ? GetParent(focus) : nullptr, message, caption, flags,
                          interfaceLanguage_, static_cast<HFONT>(dialogFont_), nullptr);
    // A VELT_OK in no marks a message that asks nothing, as in ShowDialog7, so every way of
    // closing it succeeds. For ShowDialog8 only Yes gives VELT_OK, and No gives VELT_E_STOPPED.
    return pressed == IDYES || no == VELT_OK ? VELT_OK : no;
}

tagVELTErrorCode CHyphAll::ShowDialog5() {
    return ShowUnhyphenation(hyphtext::UnFromStart, kQuestion, VELT_E_END_OF_DATA);
}
tagVELTErrorCode CHyphAll::ShowDialog6() {
    return ShowUnhyphenation(hyphtext::UnAfterSelection, kQuestion, VELT_E_END_OF_DATA);
}
tagVELTErrorCode CHyphAll::ShowDialog7() {
    return ShowUnhyphenation(hyphtext::UnComplete, kInformation, VELT_OK);
}
tagVELTErrorCode CHyphAll::ShowDialog8() {
    return ShowUnhyphenation(hyphtext::UnAfterStop, kWarning, VELT_E_STOPPED);
}

// The active window is taken once, here, and owns every box this sink shows, even if another
// window becomes active during the run. The caption is loaded once for the same boxes.
CHyphISink::CHyphISink(CVELT_IUnknown* outer, CVELT_IWordBasic* word, uint16_t interfaceLanguage,
                       void* font)
    : CVELT_ICmdSink(outer), word_(AddRefed(word)), interfaceLanguage_(interfaceLanguage),
      font_(font), owner_(GetActiveWindow()) {
    LoadStringForLanguage(hyphtext::Caption, caption_, sizeof caption_, interfaceLanguage_,
                          nullptr);
}

CHyphISink::~CHyphISink() {
    ReleaseAndClear(&word_);
}

tagVELTErrorCode CHyphISink::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICmdSink*>(this), id, out);
}

tagVELTErrorCode CHyphISink::OnBegin() {
    char status[kMessageRoom] = {};
    if (LoadStringForLanguage(hyphtext::Status, status, sizeof status, interfaceLanguage_,
                              nullptr) &&
        word_)
        (void)word_->SetStatusText(status); // a hint only: the run goes on without it
    return VELT_OK;
}

// Returns result unchanged, so the outcome of a run passes through the final message. The status
// text is cleared before the box opens, so it does not linger while the box waits for the user.
tagVELTErrorCode CHyphISink::OnEnd(tagVELTErrorCode result, int32_t showMessage) {
    if (word_) (void)word_->SetStatusText(""); // as in OnBegin
    char message[kMessageRoom] = {};
    if (showMessage && LoadStringForLanguage(hyphtext::Complete, message, sizeof message,
                                             interfaceLanguage_, nullptr))
        (void)ShowMessageDialog(static_cast<HWND>(owner_), message, caption_, kInformation,
                                interfaceLanguage_, static_cast<HFONT>(font_),
                                nullptr); // one button: nothing to answer
    return result;
}

tagVELTErrorCode CHyphISink::Ask(unsigned textId, unsigned flags, tagVELTErrorCode no) {
    char message[kMessageRoom] = {};
    if (!LoadStringForLanguage(textId, message, sizeof message, interfaceLanguage_, nullptr))
        return no;
    const INT_PTR pressed =
        ShowMessageDialog(static_cast<HWND>(owner_), message, caption_, flags, interfaceLanguage_,
                          static_cast<HFONT>(font_), nullptr);
    // Any return value other than IDYES counts as No.
    return pressed == IDYES ? VELT_OK : no;
}

tagVELTErrorCode CHyphISink::AskContinueAfterSelection() {
    return Ask(hyphtext::AfterSelection, kQuestion, VELT_E_END_OF_DATA);
}
tagVELTErrorCode CHyphISink::AskContinueFromStart() {
    return Ask(hyphtext::FromStart, kQuestion, VELT_E_END_OF_DATA);
}
tagVELTErrorCode CHyphISink::AskContinueAfterStop() {
    // Declining here gives VELT_E_STOPPED, where the two questions above give VELT_E_END_OF_DATA,
    // so a caller can tell a stopped run from one that reached its end.
    return Ask(hyphtext::AfterStop, kWarning, VELT_E_STOPPED);
}

tagVELTErrorCode CreateHyphSink(CVELT_IUnknown* outer, CVELT_ICmdSink** out, CVELT_IWordBasic* word,
                                uint16_t interfaceLanguage, void* font) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CHyphISink* sink = nullptr;
    const tagVELTErrorCode code = NewComponent(&sink, outer, word, interfaceLanguage, font);
    if (code != VELT_OK) return code;
    *out = sink;
    return VELT_OK;
}

tagVELTErrorCode CreateHyphAllCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                  const CommandContext* context) {
    if (!out || !context) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Every command made here therefore has a null word_, which is why Execute has nothing to work
    // on and HyphenateDocument answers 0.
    if (context->word) return VELT_E_NOT_SUPPORTED; // Word's road needs the dialog
    CHyphAll* command = nullptr;
    const tagVELTErrorCode code = NewComponent(&command, outer, *context);
    if (code != VELT_OK) return code;
    *out = command;
    return VELT_OK;
}

// static_cast checks nothing at run time, so an object of another class in this place would be
// used as a CHyphAll unnoticed.
CHyphAll* HyphAllCommand() {
    // Only CreateHyphAllCmd fills the command's place.
    return static_cast<CHyphAll*>(VeltWLib().Command(veltcmd::HyphAll));
}
