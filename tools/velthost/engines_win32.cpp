// The host's binding of the engine libraries; see engines_win32.h.
#include "tools/velthost/engines_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "tools/velthost/textdecode.h"

namespace velthost {

namespace {

// Loads the engine libraries and wraps each one's C entry points in an object with the same life:
// Bind fetches the function pointers, Open creates the engine's session and opens its
// dictionaries, the working calls follow, and Close undoes Open. An Open that fails half way
// leaves its handles and flags as they stand, so that Close, which the destructors also call,
// releases just what was reached. Failures come back as false with a sentence in the error string,
// or as the engine's own code from the working calls. The path and file helpers at the end serve
// the host around them.
const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // With the allocate flag Windows makes the buffer and stores its address through the pointer
    // passed as the buffer argument, hence the cast; LocalFree below returns it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = "system error " + std::to_string(error);
    if (length != 0 && text != nullptr) {
        std::u16string body(reinterpret_cast<const char16_t*>(text), length);
        // System texts end in a full stop and a line break; both go, so that the message can stand
        // inside a longer sentence.
        while (!body.empty() && (body.back() == u'\n' || body.back() == u'\r' ||
                                 body.back() == u' ' || body.back() == u'.')) {
            body.pop_back();
        }
        message += ": " + ToUtf8(body);
    }
    if (text != nullptr) {
        LocalFree(text);
    }
    return message;
}

// "X:\..." or "\\server\..." (and "\\?\..."): nothing the loader would search for.
bool IsFullyQualified(const std::u16string& path) {
    // "C:\a.dll" passes; "C:a.dll", "\a.dll" and "a.dll" do not, since they depend on the current
    // drive or folder.
    if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) {
        return true;
    }
    return path.size() >= 3 && (path[0] == u'\\' || path[0] == u'/') &&
           (path[1] == u'\\' || path[1] == u'/');
}

std::string Shown(const std::u16string& path) {
    return "\"" + ToUtf8(path) + "\"";
}

// The 8-bit form of a path in the ANSI code page, as the classic set takes it; empty when a
// character has none (a best-fit path would name another file).
std::string AnsiPath(const std::u16string& path) {
    BOOL lossy = FALSE;
    // This call only measures. The length -1 means "up to the NUL", so n counts the NUL too, and
    // lossy is set when some character has no exact form in the code page.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(path), -1, nullptr, 0,
                                      nullptr, &lossy);
    if (n <= 0 || lossy) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(path), -1, out.data(), n, nullptr,
                            &lossy) != n ||
        lossy) {
        return {};
    }
    // Drops the NUL that n counted; std::string keeps its own.
    out.pop_back();
    return out;
}

std::string CodeText(const char* what, uint32_t code) {
    return std::string(what) + " answered " + DescribeSessionCode(code);
}

} // namespace

// Pointers taken from the library die here, and an engine object that is still open calls through
// them in its destructor, so the library must outlive the objects bound to it.
HostLibrary::~HostLibrary() {
    if (module_ != nullptr) {
        FreeLibrary(static_cast<HMODULE>(module_));
    }
}

// Refuses a relative path before touching the disk, then a missing file, then one the loader
// rejects, each with its own message. The members are set only after success, so a refused load
// leaves them as they were.
bool HostLibrary::Load(const std::u16string& fullPath, std::string* error) {
    if (!IsFullyQualified(fullPath)) {
        *error = "refusing to load " + Shown(fullPath) +
                 ": not a full path (libraries are never taken from the current folder)";
        return false;
    }
    if (!FileExists(fullPath)) {
        *error = "the library " + Shown(fullPath) + " does not exist (build it first)";
        return false;
    }
    // The altered search order looks for the library's own dependencies in its folder, not in
    // the current one.
    HMODULE module = LoadLibraryExW(Wide(fullPath), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        *error =
            "the library " + Shown(fullPath) + " does not load: " + SystemMessage(GetLastError());
        return false;
    }
    module_ = module;
    path_ = fullPath;
    return true;
}

void* HostLibrary::Entry(uint16_t ordinal, const char* name, std::string* error) const {
    // MAKEINTRESOURCEA passes the number in place of a name pointer, so the search is by ordinal;
    // the name serves only the message.
    FARPROC entry = GetProcAddress(static_cast<HMODULE>(module_), MAKEINTRESOURCEA(ordinal));
    if (entry == nullptr) {
        *error = Shown(path_) + " has no entry " + std::to_string(ordinal) + " (" + name + ")";
        return nullptr;
    }
    return reinterpret_cast<void*>(entry);
}

// The lookup by exported name, used for the grammar library and to cross-check the ordinals of the
// summary library.
void* HostLibrary::NamedEntry(const char* name, std::string* error) const {
    FARPROC entry = GetProcAddress(static_cast<HMODULE>(module_), name);
    if (entry == nullptr) {
        *error = Shown(path_) + " has no entry " + name;
        return nullptr;
    }
    return reinterpret_cast<void*>(entry);
}

// ---- session speller

SessionSpeller::~SessionSpeller() {
    std::string ignored;
    Close(&ignored); // after an early stop, whose reason was reported already
}

// The chain stops at the first export that is missing, so the error names that one and the later
// pointers are not filled in. Nothing may be called after a false answer.
bool SessionSpeller::Bind(const HostLibrary& library, std::string* error) {
    return BindEntry(library, api::kOrdSpellerInit, "SpellerInit", &init_, error) &&
           BindEntry(library, api::kOrdSpellerTerminate, "SpellerTerminate", &terminate_, error) &&
           BindEntry(library, api::kOrdSpellerOpenLex, "SpellerOpenLex", &openLex_, error) &&
           BindEntry(library, api::kOrdSpellerCloseLex, "SpellerCloseLex", &closeLex_, error) &&
           BindEntry(library, api::kOrdSpellerSetOptions, "SpellerSetOptions", &setOptions_,
                     error) &&
           BindEntry(library, api::kOrdSpellerCheck, "SpellerCheck", &check_, error);
}

// The order is fixed by the handles: the session comes first, since the options and the lexicons
// need it. A failure after SpellerInit keeps session_ set, which is what lets Close release the
// session and any lexicon already open.
bool SessionSpeller::Open(const std::u16string& mainPath, const std::u16string& userPath,
                          uint16_t language, std::string* error) {
    const api::SpellerInitParams params{api::kApiVersion3, 0};
    uint32_t code = init_(&session_, &params);
    // Zero marks "no session" for Close, so a zero handle counts as a failure even when the code
    // says success.
    if (code != session::kOk || session_ == 0) {
        session_ = 0;
        *error = CodeText("SpellerInit", code);
        return false;
    }
    code = setOptions_(session_, api::kOptionBits,
                       api::kOptionRepeatedWords | api::kOptionSuggestFromUser);
    if (code != session::kOk) {
        *error = CodeText("SpellerSetOptions", code);
        return false;
    }
    const auto open = [&](const std::u16string& path, uint32_t type, const char* what) {
        const api::SpellerLexInfo info{path.c_str(), 0, type, language};
        api::SpellerLexRecord record{};
        code = openLex_(session_, &info, &record);
        if (code != session::kOk) {
            *error = std::string("the ") + what + " " + Shown(path) +
                     " does not open: " + CodeText("SpellerOpenLex", code);
            return false;
        }
        // Only opened lexicons enter the list, the main dictionary first. The checks pass the
        // whole list to the engine and Close empties it from the end.
        lexicons_.push_back(record.lexicon);
        return true;
    };
    if (!open(mainPath, api::kLexMain, "main dictionary")) {
        return false;
    }
    // Without a user dictionary the main one is enough, and the answer is true.
    return userPath.empty() || open(userPath, api::kLexUser, "user dictionary");
}

// Closes the lexicons newest first, then the session, and goes on after a failure so that nothing
// stays open because of an earlier step. The error keeps the first failure; a second call finds
// session_ zero and returns true.
bool SessionSpeller::Close(std::string* error) {
    if (session_ == 0) {
        return true;
    }
    bool ok = true;
    while (!lexicons_.empty()) {
        const uint32_t code = closeLex_(session_, lexicons_.back(), 0);
        if (code != session::kOk && ok) {
            *error = CodeText("SpellerCloseLex", code);
            ok = false;
        }
        lexicons_.pop_back();
    }
    uint32_t code = terminate_(session_, 0);
    if (code != session::kOk) {
        if (ok) {
            *error = CodeText("SpellerTerminate", code);
        }
        ok = false;
        // A refused terminate leaves the session alive; the forced one frees it all the same.
        code = terminate_(session_, 1);
        if (code != session::kOk) {
            *error += "; forced: " + DescribeSessionCode(code);
        }
    }
    // Cleared even when the forced call was refused as well, so the destructor does not try again.
    session_ = 0;
    return ok;
}

// Checks the buffer from start to its end. The engine gets the whole buffer with an offset and a
// count: for 100 units and start 40 it is told to check 60. start must not exceed the buffer's
// size, or the subtraction wraps round. The answer is filled in whatever the code is, so the code
// has to be looked at first.
uint32_t SessionSpeller::Verify(std::u16string_view buffer, size_t start, uint32_t spellState,
                                VerifyAnswer* answer) {
    suggestionBuffer_.assign(256, u'\0');
    suggestionList_.assign(1, api::SpellerSuggestion{});
    const api::SpellerCheckInput input{buffer.data(),        lexicons_.data(),
                                       buffer.size(),        lexicons_.size(),
                                       spellState,           static_cast<uint32_t>(start),
                                       buffer.size() - start};
    api::SpellerCheckResult result{};
    result.buffer = suggestionBuffer_.data();
    result.list = suggestionList_.data();
    result.listCapacity = static_cast<uint32_t>(suggestionList_.size());
    result.bufferSize = static_cast<uint32_t>(suggestionBuffer_.size());
    const uint32_t code = check_(session_, api::kCmdVerify, &input, &result);
    answer->status = result.status;
    answer->errorStart = result.errorPosition;
    answer->errorLength = result.errorLength;
    return code;
}

// Asks for at most max suggestions for one word, which is passed as a buffer of its own with
// offset 0. The strings share 2048 units, NULs included. After a failed call the list is empty, as
// it is cleared before the call.
uint32_t SessionSpeller::Suggest(std::u16string_view word, size_t max,
                                 std::vector<std::u16string>* suggestions) {
    suggestions->clear();
    suggestionBuffer_.assign(2048, u'\0');
    suggestionList_.assign(max, api::SpellerSuggestion{});
    const api::SpellerCheckInput input{
        word.data(), lexicons_.data(), word.size(), lexicons_.size(), 0, 0, word.size()};
    api::SpellerCheckResult result{};
    result.buffer = suggestionBuffer_.data();
    result.list = suggestionList_.data();
    result.listCapacity = static_cast<uint32_t>(suggestionList_.size());
    result.bufferSize = static_cast<uint32_t>(suggestionBuffer_.size());
    const uint32_t code = check_(session_, api::kCmdSuggest, &input, &result);
    if (code != session::kOk) {
        return code;
    }
    // The strings follow each other, each with its NUL; the count and the used length bound the
    // walk, and so does the buffer, whatever the answer says.
    const size_t used = std::min<size_t>(result.usedLength, suggestionBuffer_.size());
    size_t pos = 0;
    for (uint32_t i = 0; i < result.stringCount && suggestions->size() < max && pos < used; ++i) {
        size_t end = pos;
        while (end < used && suggestionBuffer_[end] != u'\0') {
            ++end;
        }
        // An empty string ends the list, even if the count promises more.
        if (end == pos) {
            break;
        }
        suggestions->emplace_back(suggestionBuffer_.data() + pos, end - pos);
        pos = end + 1;
    }
    return code;
}

// ---- session hyphenator

SessionHyphenator::~SessionHyphenator() {
    std::string ignored;
    Close(&ignored); // after an early stop, whose reason was reported already
}

// As with the speller, the first missing export ends the chain and is the one reported.
bool SessionHyphenator::Bind(const HostLibrary& library, std::string* error) {
    return BindEntry(library, api::kOrdHyphenatorInit, "HyphenatorInit", &init_, error) &&
           BindEntry(library, api::kOrdHyphenatorTerminate, "HyphenatorTerminate", &terminate_,
                     error) &&
           BindEntry(library, api::kOrdHyphenatorOpenLex, "HyphenatorOpenLex", &openLex_, error) &&
           BindEntry(library, api::kOrdHyphenatorCloseLex, "HyphenatorCloseLex", &closeLex_,
                     error) &&
           BindEntry(library, api::kOrdHyphenatorCheck, "HyphenatorCheck", &check_, error);
}

// Needs a successful Bind. The instance is created first and the lexicon opened in it; if the
// lexicon is refused, the instance stays for Close to terminate.
bool SessionHyphenator::Open(uint16_t language, std::string* error) {
    const api::HyphenatorParams params{api::kApiVersion3, 0};
    uint32_t code = init_(&instance_, &params);
    if (code != session::kOk || instance_ == 0) {
        instance_ = 0;
        *error = CodeText("HyphenatorInit", code);
        return false;
    }
    // An empty path: the rules compiled into the library.
    const api::HyphenatorLexIn in{u"", 0, api::kHyphLexMain, language};
    api::HyphenatorLexOut out{};
    code = openLex_(instance_, &in, &out);
    if (code != session::kOk) {
        *error = CodeText("HyphenatorOpenLex", code);
        return false;
    }
    lexicon_ = out.lexicon;
    // A flag of its own records the open lexicon, so that Close does not depend on what value the
    // handle has.
    lexiconOpen_ = true;
    return true;
}

// Closes the lexicon before the instance that owns it, and carries on if that fails; the first
// failure is the one reported. There is no forced second terminate here, and the instance is
// forgotten whatever the answer.
bool SessionHyphenator::Close(std::string* error) {
    if (instance_ == 0) {
        return true;
    }
    bool ok = true;
    if (lexiconOpen_) {
        const uint32_t code = closeLex_(instance_, lexicon_, 0);
        if (code != session::kOk) {
            *error = CodeText("HyphenatorCloseLex", code);
            ok = false;
        }
        lexiconOpen_ = false;
    }
    const uint32_t code = terminate_(instance_, 0);
    if (code != session::kOk && ok) {
        *error = CodeText("HyphenatorTerminate", code);
        ok = false;
    }
    instance_ = 0;
    return ok;
}

// Returns one byte for each UTF-16 unit of the word, 1 where the engine set a mark. The mark's own
// value is not passed on, so different kinds of break look alike to the caller. If the call fails,
// breaks stays empty.
uint32_t SessionHyphenator::Hyphenate(std::u16string_view word, std::vector<uint8_t>* breaks) {
    constexpr size_t kRoom = 128;
    breaks->clear();
    // A word of 127 units still leaves room for the NUL that the zeroed array supplies; one of 128
    // is refused here without calling the engine.
    if (word.size() >= kRoom) {
        return session::kHyphWordTooLong;
    }
    char16_t text[kRoom] = {};
    char16_t returned[kRoom] = {};
    uint32_t marks[kRoom] = {};
    word.copy(text, word.size());
    const api::HyphenatorCheckIn in{text, &lexicon_, 1};
    api::HyphenatorCheckOut out{marks, returned, kRoom, 0};
    const uint32_t code = check_(instance_, &in, &out);
    if (code == session::kOk) {
        for (size_t i = 0; i < word.size(); ++i) {
            breaks->push_back(marks[i] != 0 ? 1 : 0);
        }
    }
    return code;
}

// ---- classic speller

ClassicSpeller::~ClassicSpeller() {
    std::string ignored;
    Close(&ignored); // after an early stop, whose reason was reported already
}

// The classic set has its own ordinals and, unlike the session set, 16-bit codes and 8-bit text.
bool ClassicSpeller::Bind(const HostLibrary& library, std::string* error) {
    return BindEntry(library, api::kOrdSpellInit, "SpellInit", &init_, error) &&
           BindEntry(library, api::kOrdSpellTerminate, "SpellTerminate", &terminate_, error) &&
           BindEntry(library, api::kOrdSpellOpenMdr, "SpellOpenMdr", &openMdr_, error) &&
           BindEntry(library, api::kOrdSpellCloseMdr, "SpellCloseMdr", &closeMdr_, error) &&
           BindEntry(library, api::kOrdSpellCheck, "SpellCheck", &check_, error);
}

// Creates the speller, then opens the one main dictionary, whose record main_ keeps: every check
// points at a field of it and closing takes it whole. The path is converted after the init, so a
// path without an ANSI form leaves a speller that Close still has to terminate.
bool ClassicSpeller::Open(const std::u16string& mainPath, uint16_t language, std::string* error) {
    // The host's own codes, as the session object builds them.
    const api::SpellSpecialChars chars{
        {0x00, '-', 0xAD, 0x1E, 0x97, 0x96, 0x85, ' ', ' ', 0x0D, 0x0A}};
    uint16_t code = init_(&speller_, &chars);
    if (code != 0 || speller_ == 0) {
        speller_ = 0;
        *error = "SpellInit answered " + std::to_string(code);
        return false;
    }
    const std::string path = AnsiPath(mainPath);
    if (path.empty()) {
        *error = "the path " + Shown(mainPath) + " has no form in the ANSI code page";
        return false;
    }
    code = openMdr_(speller_, path.c_str(), "", 0, 0, language, &main_);
    if (code != 0) {
        *error = "SpellOpenMdr answered " + std::to_string(code);
        return false;
    }
    mainOpen_ = true;
    return true;
}

// Closes the dictionary, then the speller. As in the session speller, a refused terminate is
// repeated in its forced form, whose failure is added to the message; the result stays false even
// if the forced call succeeds.
bool ClassicSpeller::Close(std::string* error) {
    if (speller_ == 0) {
        return true;
    }
    bool ok = true;
    if (mainOpen_) {
        const uint16_t code = closeMdr_(speller_, &main_);
        if (code != 0) {
            *error = "SpellCloseMdr answered " + std::to_string(code);
            ok = false;
        }
        mainOpen_ = false;
    }
    uint16_t code = terminate_(speller_, 0);
    if (code != 0) {
        if (ok) {
            *error = "SpellTerminate answered " + std::to_string(code);
        }
        ok = false;
        code = terminate_(speller_, 1);
        if (code != 0) {
            *error += "; forced: " + std::to_string(code);
        }
    }
    speller_ = 0;
    return ok;
}

// Counts the findings in a whole buffer, starting a new check behind each one, and gives -1 for a
// failed call or an answer that cannot be used. With 100 bytes and a finding at 10 of length 5,
// the next check starts at 15 and covers 85. The length field has 16 bits, so the buffer must be
// shorter than 65536 bytes.
int64_t ClassicSpeller::VerifyAll(const std::string& buffer, uint16_t spellState) {
    char strings[256] = {};
    int64_t findings = 0;
    size_t pos = 0;
    while (pos < buffer.size()) {
        const size_t length = buffer.size() - pos;
        const api::SpellCheckInput input{
            static_cast<uint16_t>(length), 1,      0, spellState, buffer.data() + pos,
            &main_.mainDictionary,         nullptr};
        api::SpellCheckResult result{};
        result.buffer = strings;
        result.bufferSize = sizeof strings;
        const uint16_t code = check_(speller_, api::kClassicCmdVerify, &input, &result);
        if (code != 0) {
            return -1;
        }
        // Status 0 means that the rest holds no finding, which ends the count.
        if (result.status == 0) {
            break;
        }
        // The position counts from the start of this check, not of the buffer, so it is compared
        // with the remaining length and added to pos.
        const size_t next = static_cast<size_t>(result.errorPosition) + result.errorLength;
        // A finding without length could leave pos where it is and repeat for ever; one that
        // reaches past the end would carry pos outside the buffer.
        if (result.errorLength == 0 || next > length) {
            return -1;
        }
        ++findings;
        pos += next;
        // The caller's state holds for the first check only; the later ones continue the same
        // text.
        spellState = session::kStateContinues;
    }
    return findings;
}

// ---- thesaurus

SessionThesaurus::~SessionThesaurus() {
    std::string ignored;
    Close(&ignored); // after an early stop, whose reason was reported already
}

// Besides the life cycle this set binds two calls of its own: the version query that Open makes
// first and the string lookup behind Caption.
bool SessionThesaurus::Bind(const HostLibrary& library, std::string* error) {
    return BindEntry(library, api::kOrdThesaurusVersion, "ThesaurusVersion", &version_, error) &&
           BindEntry(library, api::kOrdThesaurusInit, "ThesaurusInit", &init_, error) &&
           BindEntry(library, api::kOrdThesaurusTerminate, "ThesaurusTerminate", &terminate_,
                     error) &&
           BindEntry(library, api::kOrdThesaurusOpenLex, "ThesaurusOpenLex", &openLex_, error) &&
           BindEntry(library, api::kOrdThesaurusCloseLex, "ThesaurusCloseLex", &closeLex_, error) &&
           BindEntry(library, api::kOrdThesaurusCheck, "ThesaurusCheck", &check_, error) &&
           BindEntry(library, api::kOrdThesaurusGetString, "ThesaurusGetString", &getString_,
                     error);
}

// The engine's code goes out through code only when the dictionary itself is refused. If the
// version query or the init fails, code stays 0 and the error alone tells the reason.
bool SessionThesaurus::Open(const std::u16string& dictionaryPath, uint32_t* code,
                            std::string* error) {
    *code = 0;
    api::ThesVersionData version{};
    uint32_t result = version_(&version);
    if (result != session::kOk) {
        *error = CodeText("ThesaurusVersion", result);
        return false;
    }
    result = init_(&id_, &api::kThesInterfaceVersion);
    if (result != session::kOk) {
        *error = CodeText("ThesaurusInit", result);
        return false;
    }
    // From here on Close has an instance to terminate, even if the dictionary is refused below.
    initialised_ = true;
    api::ThesLexIn in{};
    in.path = dictionaryPath.c_str();
    in.type = 4;
    in.language = 1049;
    api::ThesLexOut out{};
    result = openLex_(id_, &in, &out);
    if (result != session::kOk) {
        *code = result;
        *error = "the thesaurus " + Shown(dictionaryPath) + " " + DescribeThesaurusOpenCode(result);
        return false;
    }
    lexicon_ = out.handle;
    lexiconOpen_ = true;
    return true;
}

// initialised_, not the value of id_, decides whether there is anything to close. The lexicon goes
// first, then the instance, and the first failure is reported.
bool SessionThesaurus::Close(std::string* error) {
    if (!initialised_) {
        return true;
    }
    bool ok = true;
    if (lexiconOpen_) {
        const uint32_t code = closeLex_(id_, lexicon_);
        if (code != session::kOk) {
            *error = CodeText("ThesaurusCloseLex", code);
            ok = false;
        }
        lexiconOpen_ = false;
    }
    const uint32_t code = terminate_(id_);
    if (code != session::kOk && ok) {
        *error = CodeText("ThesaurusTerminate", code);
        ok = false;
    }
    initialised_ = false;
    id_ = nullptr;
    return ok;
}

// Looks the word up and turns the engine's two parallel buffers into items, the first text going
// with the first code and so on. text_, codes_ and word_ are members that the next call writes
// over, so the items get copies of the texts.
uint32_t SessionThesaurus::Check(const std::u16string& word, int32_t mode, int32_t selector,
                                 std::vector<ThesaurusItem>* items) {
    items->clear();
    api::ThesQuery query{word.c_str(), &lexicon_, static_cast<int32_t>(word.size()), 1,
                         selector,     0};
    api::ThesResult result{};
    result.text = text_.data();
    result.codes = codes_.data();
    result.word = word_;
    // This size is in bytes, while the code capacity below counts entries: 100 units of text are
    // announced as 200.
    result.textSize = static_cast<int32_t>(text_.size() * sizeof(char16_t));
    result.codeCapacity = static_cast<int32_t>(codes_.size());
    const uint32_t code = check_(id_, mode, &query, &result);
    // The items are the first itemCount terminated texts, never read past the buffer.
    size_t at = 0;
    for (int32_t i = 0; i < result.itemCount && i < result.codeCapacity && at < text_.size(); ++i) {
        size_t end = at;
        while (end < text_.size() && text_[end] != 0)
            ++end;
        // An empty text is kept as an item, unlike in the speller's suggestions, because skipping
        // it would pair the later texts with the wrong codes.
        items->push_back(
            {std::u16string(text_.data() + at, end - at), codes_[static_cast<size_t>(i)]});
        at = end + 1;
    }
    return code;
}

// Copies the engine's string, so the caller does not depend on how long the engine keeps it; a
// null pointer becomes an empty string.
std::u16string SessionThesaurus::Caption(uint32_t code) {
    const char16_t* caption = getString_(id_, code);
    return caption ? std::u16string(caption) : std::u16string();
}

// ---- files and paths

// ---- grammar checker

namespace {

// Binds by exported name, where the speller, hyphenator and thesaurus bind by ordinal. A missing
// export also leaves the pointer null.
template <typename Fn>
bool BindNamed(const HostLibrary& library, const char* name, Fn* out, std::string* error) {
    void* entry = library.NamedEntry(name, error);
    *out = reinterpret_cast<Fn>(entry);
    return entry != nullptr;
}

std::string GramCodeText(const char* what, uint16_t code) {
    return std::string(what) + " answered " + std::to_string(code);
}

// A pointer the engine wrote into the buffer, or none when it points elsewhere.
template <typename T>
const T* InsideBuffer(const std::vector<uint8_t>& buffer, const void* pointer, size_t size) {
    const auto* p = static_cast<const uint8_t*>(pointer);
    // All size bytes must lie inside: in a buffer of 100, an object of 16 may start at offset 84
    // but not at 85. A null pointer fails the test too.
    if (p < buffer.data() || p + size > buffer.data() + buffer.size()) {
        return nullptr;
    }
    return static_cast<const T*>(pointer);
}

// Copies a text the engine placed in the buffer. A pointer to elsewhere, null included, gives an
// empty string, and a text without a NUL ends with the buffer.
std::string BufferText(const std::vector<uint8_t>& buffer, const char* text) {
    const char* p = InsideBuffer<char>(buffer, text, 1);
    if (p == nullptr) {
        return {};
    }
    const size_t room =
        static_cast<size_t>(reinterpret_cast<const char*>(buffer.data()) + buffer.size() - p);
    return std::string(p, strnlen(p, room));
}

} // namespace

GrammarEngine::~GrammarEngine() {
    std::string ignored;
    Close(&ignored); // after an early stop, whose reason was reported already
}

// Twelve exports, of which the last few only serve questions about a finished check.
bool GrammarEngine::Bind(const HostLibrary& library, std::string* error) {
    return BindNamed(library, "GramVersion", &version_, error) &&
           BindNamed(library, "GramInit", &init_, error) &&
           BindNamed(library, "GramTerminate", &terminate_, error) &&
           BindNamed(library, "GramCheck", &check_, error) &&
           BindNamed(library, "GramFreeGrb", &freeGrb_, error) &&
           BindNamed(library, "GramGetError", &getError_, error) &&
           BindNamed(library, "GramOpenMdt", &openMdt_, error) &&
           BindNamed(library, "GramCloseMdt", &closeMdt_, error) &&
           BindNamed(library, "GramOpenUdr", &openUdr_, error) &&
           BindNamed(library, "GramCloseUdr", &closeUdr_, error) &&
           BindNamed(library, "GramIsRuleIgnored", &isRuleIgnored_, error) &&
           BindNamed(library, "GramGetErrorInformation", &information_, error);
}

// Goes from the version query to the init, the grammar dictionary and the user dictionary, setting
// a flag after each opened part so that Close can tell how far it came.
bool GrammarEngine::Open(const std::u16string& dictionaryPath, std::string* error) {
    api::GramVersionInfo version{};
    uint16_t code = version_(&version);
    // GetError copies up to four variant records out of a buffer of the size reported here.
    // Requiring room for four now keeps those copies inside it later.
    if (code != 0 || version.values[4] < api::kGramVariantsAt + 4 * sizeof(api::GramErrorVariant)) {
        *error = "GramVersion answered " + std::to_string(code) + " with an error buffer of " +
                 std::to_string(version.values[4]) + " bytes";
        return false;
    }
    errorBufferSize_ = version.values[4];
    // The plain 1251 soft hyphen (173), so that speller and grammar split a word alike.
    const api::GramHostChars host{{183, 15, 173, 45, 151, 150, 133, 0, 13, 13}};
    setNames_.assign(6 * 41, '\0');
    api::GramSetsInfo sets{3, 3, setNames_.data()};
    code = init_(&handle_, &host, &sets, nullptr);
    if (code != 0) {
        *error = GramCodeText("GramInit", code);
        return false;
    }
    initialised_ = true;
    const std::string path = AnsiPath(dictionaryPath);
    if (path.empty()) {
        *error = "the grammar dictionary path " + Shown(dictionaryPath) +
                 " has characters the ANSI code page lacks";
        return false;
    }
    uint16_t language = api::kLangRussian;
    code = openMdt_(handle_, path.c_str(), &language, 0, nullptr);
    if (code != 0) {
        *error = "the grammar dictionary " + Shown(dictionaryPath) + " was refused (GramOpenMdt " +
                 std::to_string(code) + ")";
        return false;
    }
    dictionaryOpen_ = true;
    // The user dictionary is opened without a path, yet it still has to be closed, hence its own
    // flag.
    code = openUdr_(handle_, nullptr);
    if (code != 0) {
        *error = GramCodeText("GramOpenUdr", code);
        return false;
    }
    userOpen_ = true;
    return true;
}

// Undoes Open backwards: user dictionary, grammar dictionary, then the handle. GramFreeGrb and
// GramTerminate run whenever the init succeeded, however far Open came.
bool GrammarEngine::Close(std::string* error) {
    if (!initialised_) {
        return true;
    }
    bool ok = true;
    // The engine call is an argument, so it has run before this looks at its code; a failure
    // therefore never skips a later step, and only the first one is written to the error.
    const auto note = [&](const char* what, uint16_t code) {
        if (code != 0 && ok) {
            *error = GramCodeText(what, code);
            ok = false;
        }
    };
    if (userOpen_) {
        note("GramCloseUdr", closeUdr_(handle_));
        userOpen_ = false;
    }
    if (dictionaryOpen_) {
        note("GramCloseMdt", closeMdt_(handle_));
        dictionaryOpen_ = false;
    }
    note("GramFreeGrb", freeGrb_(handle_, nullptr));
    note("GramTerminate", terminate_(handle_, nullptr));
    initialised_ = false;
    return ok;
}

// Checks one sentence of the block from start on. block_ and result_ are members because
// IsRuleIgnored, GetError and RuleName ask about the latest result: call them after this and
// before the next Check. The block's size is stored in 16 bits, so it must stay below 65536 bytes.
uint16_t GrammarEngine::Check(const std::string& block, uint16_t start, GrammarSentence* sentence) {
    block_ = {static_cast<uint16_t>(block.size()), start, 1, block.c_str()};
    result_ = {};
    const api::GramCheckOptions options{{0, 0, 1, 1}};
    const uint16_t code = check_(handle_, 1, &options, &block_, &result_);
    sentence->start = result_.start;
    sentence->length = result_.length;
    sentence->next = result_.next;
    // The total over three classes: counts of 1, 2 and 0 give 3 errors, of which 1 is also
    // reported as a token class error.
    sentence->errors = static_cast<uint16_t>(result_.classCounts[0] + result_.classCounts[1] +
                                             result_.classCounts[2]);
    sentence->tokenClassErrors = result_.classCounts[0];
    return code;
}

uint16_t GrammarEngine::IsRuleIgnored(uint16_t index) {
    return isRuleIgnored_(handle_, &result_, index);
}

// Fetches the variants of one error of the latest Check. The block must hold the same text as
// then, since its length and start are taken over from that call and only the text pointer is
// renewed.
uint16_t GrammarEngine::GetError(const std::string& block, uint16_t index,
                                 std::vector<GrammarVariant>* variants) {
    variants->clear();
    block_.text = block.c_str();
    // Zeroed before each call, so an engine that writes nothing yields a count of 0 and not the
    // variants of the previous error.
    errorBuffer_.assign(errorBufferSize_, 0);
    const uint16_t code = getError_(handle_, &block_, &result_, index, errorBuffer_.data());
    uint16_t count = 0;
    std::memcpy(&count, errorBuffer_.data(), sizeof count);
    // Takes four at most, whatever the count says; that is the number Open made sure the buffer
    // has room for.
    for (uint16_t v = 0; v < std::min<uint16_t>(count, 4); ++v) {
        api::GramErrorVariant raw{};
        // Record v starts v record sizes behind the first. Copying it out needs no particular
        // alignment of the byte buffer.
        std::memcpy(&raw, errorBuffer_.data() + api::kGramVariantsAt + sizeof raw * v, sizeof raw);
        GrammarVariant variant;
        variant.message = BufferText(errorBuffer_, raw.message);
        // Only the first edit is used. With none, or with a pointer that leaves the buffer, the
        // variant still goes out with its message and without an edit.
        const auto* edit = raw.editCount > 0
                               ? InsideBuffer<api::GramErrorEdit>(errorBuffer_, raw.edits,
                                                                  sizeof(api::GramErrorEdit))
                               : nullptr;
        if (edit != nullptr) {
            variant.hasEdit = true;
            variant.position = edit->position;
            variant.length = edit->length;
            // Tells an edit without a text from one whose text is empty; both leave the string
            // itself empty.
            variant.hasText = edit->text != nullptr;
            variant.text = BufferText(errorBuffer_, edit->text);
        }
        variants->push_back(std::move(variant));
    }
    return code;
}

// The index is that of an error in the latest Check. The buffer starts zeroed and its last unit is
// set to NUL again, so at most 49 units are taken as the name.
uint16_t GrammarEngine::RuleName(uint16_t index, std::u16string* name) {
    char16_t text[50] = {};
    const uint16_t code =
        information_(handle_, &result_, index, text, nullptr, nullptr, 0, nullptr);
    text[49] = u'\0';
    *name = text;
    return code;
}

// ---- summary set

namespace {

// The export's ordinal from the caller's table.
uint16_t SummaryOrdinal(const char* name) {
    for (const summaryapi::Export& e : summaryapi::kExports) {
        if (std::strcmp(e.name, name) == 0) return static_cast<uint16_t>(e.ordinal);
    }
    // The table has no such name, and 0 is passed on as the ordinal.
    return 0;
}

// Binds the export by ordinal, refusing a library whose name gives another address.
template <typename Fn>
bool BindSummaryEntry(const HostLibrary& library, const char* name, Fn* out, std::string* error) {
    if (!BindEntry(library, SummaryOrdinal(name), name, out, error)) return false;
    // A name the library lacks comes back as null, which differs from the address found by
    // ordinal, so it is refused by the same test.
    if (library.NamedEntry(name, error) != reinterpret_cast<void*>(*out)) {
        *error = Shown(library.path()) + ": " + name + " is not its ordinal's entry";
        *out = nullptr;
        return false;
    }
    return true;
}

std::string SummaryCodeText(const char* call, uint32_t code) {
    return std::string(call) + " answered " + std::to_string(code);
}

} // namespace

SummaryLibrary::~SummaryLibrary() {
    std::string ignored;
    (void)Close(&ignored); // a close that matters is the caller's, which reports it
}

// Each of these exports is looked up twice, by ordinal and by name, and both must agree.
bool SummaryLibrary::Bind(const HostLibrary& library, std::string* error) {
    return BindSummaryEntry(library, "SummaryInit", &init_, error) &&
           BindSummaryEntry(library, "SummaryTerminate", &terminate_, error) &&
           BindSummaryEntry(library, "SummaryOpenMdt", &openMdt_, error) &&
           BindSummaryEntry(library, "SummaryCloseMdt", &closeMdt_, error) &&
           BindSummaryEntry(library, "SummaryProcessBuffer", &processBuffer_, error) &&
           BindSummaryEntry(library, "SummaryGetDocStats", &getDocStats_, error) &&
           BindSummaryEntry(library, "SummaryGetKeyWords", &getKeyWords_, error) &&
           BindSummaryEntry(library, "SummaryCreateSummary", &createSummary_, error) &&
           BindSummaryEntry(library, "SummaryGetSummary", &getSummary_, error) &&
           BindSummaryEntry(library, "SummaryReleaseSummary", &releaseSummary_, error);
}

// Initialises with zeroed host characters and opens the grammar dictionary. If the dictionary is
// refused, handle_ stays set for Close.
bool SummaryLibrary::Open(const std::u16string& dictionaryPath, std::string* error) {
    const summaryapi::HostChars host{};
    uint32_t code = init_(&handle_, &host);
    if (code != 0) {
        // A failed init leaves nothing to terminate, whatever it wrote to the handle.
        handle_ = 0;
        *error = SummaryCodeText("SummaryInit", code);
        return false;
    }
    const std::string path = AnsiPath(dictionaryPath);
    if (path.empty()) {
        *error = "the grammar dictionary path " + Shown(dictionaryPath) +
                 " has characters the ANSI code page lacks";
        return false;
    }
    code = openMdt_(handle_, path.c_str());
    if (code != 0) {
        *error = "the grammar dictionary " + Shown(dictionaryPath) +
                 " was refused (SummaryOpenMdt " + std::to_string(code) + ")";
        return false;
    }
    dictionaryOpen_ = true;
    return true;
}

// Releases the summary, the dictionary and the handle in that order, each step running even if an
// earlier one failed. When several fail, the error holds the last message, unlike the other
// engines' Close.
bool SummaryLibrary::Close(std::string* error) {
    if (handle_ == 0) return true;
    bool ok = true;
    // Asked of the engine whether or not a summary was created, so a non-zero answer counts as a
    // failure in either case.
    if (releaseSummary_(handle_) != 0) {
        *error = "SummaryReleaseSummary failed";
        ok = false;
    }
    if (dictionaryOpen_) {
        const uint32_t code = closeMdt_(handle_);
        if (code != 0) {
            *error = SummaryCodeText("SummaryCloseMdt", code);
            ok = false;
        }
        dictionaryOpen_ = false;
    }
    const uint32_t code = terminate_(handle_);
    // Cleared before the code is looked at, so a refused terminate is not repeated by the
    // destructor.
    handle_ = 0;
    if (code != 0) {
        *error = SummaryCodeText("SummaryTerminate", code);
        ok = false;
    }
    return ok;
}

// One call takes at most 65535 bytes because the length has 16 bits; consumed is handed straight
// to the engine, which reports through it.
uint32_t SummaryLibrary::ProcessBuffer(const char* text, int32_t position, uint16_t length,
                                       uint16_t* consumed, uint16_t kind) {
    return processBuffer_(handle_, text, position, length, 0, consumed, kind);
}

uint32_t SummaryLibrary::GetDocStats(summaryapi::Stats* stats) {
    return getDocStats_(handle_, stats);
}

uint32_t SummaryLibrary::GetKeyWords(uint16_t count, char* buffer, uint16_t size) {
    return getKeyWords_(handle_, count, 1, buffer, size);
}

// The amount is always given in percent and with the same flags; level is filled in by the engine.
uint32_t SummaryLibrary::CreateSummary(uint32_t percent, uint8_t* level) {
    return createSummary_(handle_, percent, summaryapi::kUnitPercent, kSummaryFlags, level);
}

uint32_t SummaryLibrary::GetSummary(uint8_t lowest, uint8_t highest, summaryapi::Record* records,
                                    uint32_t size, uint32_t* count, int32_t* done) {
    return getSummary_(handle_, lowest, highest, records, size, count, done);
}

std::u16string FullPath(const std::u16string& path) {
    // Without a buffer the call returns the room needed with the NUL, and the second call the
    // length without it: for "C:\a" first 5, then 4.
    const DWORD n = GetFullPathNameW(Wide(path), 0, nullptr, nullptr);
    if (n == 0) {
        return {};
    }
    std::u16string out(n, u'\0');
    const DWORD written =
        GetFullPathNameW(Wide(path), n, reinterpret_cast<wchar_t*>(out.data()), nullptr);
    // A result of n or more means that the buffer was too small after all, for instance because
    // the current folder changed between the two calls.
    if (written == 0 || written >= n) {
        return {};
    }
    out.resize(written);
    return out;
}

std::u16string ProgramFolder() {
    std::u16string path(32768, u'\0');
    const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                       static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and fills the whole buffer, so reaching its size counts as a
    // failure.
    if (n == 0 || n >= path.size()) {
        return {};
    }
    path.resize(n);
    const size_t slash = path.find_last_of(u"\\/");
    // The slash stays, so a file name can be appended directly: "C:\bin\host.exe" gives "C:\bin\".
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// A folder of that name does not count, nor does a path whose attributes cannot be read.
bool FileExists(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Reads the file's bytes as they are, without decoding. The messages name the path in quotes, or
// the shown text as given when there is one. After a failed read bytes may hold a partly filled
// buffer, so it is of use only when the answer is true.
bool ReadWholeFile(const std::u16string& path, std::string* bytes, std::string* error,
                   const std::u16string& shown) {
    const std::string name = shown.empty() ? Shown(path) : ToUtf8(shown);
    constexpr uint64_t kLargest = 1ull << 30; // a text beyond this is not what a host checks
    bytes->clear();
    // Sharing everything lets the file be read while another program has it open for writing; its
    // size can then change during the read.
    HANDLE file = CreateFileW(Wide(path), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // One plain sentence: what the path is, or why it cannot be read.
        const DWORD code = GetLastError();
        // The error code was saved first because this call may replace it. The folder test goes
        // before the others, since opening a folder this way fails with "access denied" and would
        // be taken for a lack of permission.
        const DWORD attributes = GetFileAttributesW(Wide(path));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            *error = name + " is a folder, not a text file";
        else if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            *error = name + " does not exist";
        else if (code == ERROR_ACCESS_DENIED)
            *error = name + " cannot be read: you have no permission to read it";
        else if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
            *error = name + " cannot be read: another program holds it open";
        else
            *error = name + " cannot be opened: " + SystemMessage(code);
        return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (!ok) {
        *error = name + " cannot be read: " + SystemMessage(GetLastError());
    } else if (static_cast<uint64_t>(size.QuadPart) > kLargest) {
        *error = name + " is larger than 1 GB";
        ok = false;
    } else {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        // ReadFile may deliver less than asked for, so the loop goes on until the measured size is
        // reached; what is appended to the file meanwhile is not read.
        while (ok && done < bytes->size()) {
            DWORD got = 0;
            // One call asks for 16 MiB at most: a file of 40 MiB takes requests of 16, 16 and 8.
            const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1 << 24));
            if (!ReadFile(file, bytes->data() + done, want, &got, nullptr)) {
                *error = name + " cannot be read: " + SystemMessage(GetLastError());
                ok = false;
            } else if (got == 0) {
                bytes->resize(done); // the file shrank while it was read
                break;
            }
            done += got;
        }
    }
    // Every way out after a successful open comes through here, so the handle is closed once, on
    // failure too.
    CloseHandle(file);
    return ok;
}

} // namespace velthost
