/*
 * Finds the word at Word's caret or in its selection and shows its forms in the engine's dialog.
 * Execute takes the language from the text, settles the word's span in document positions, reads
 * and cleans the word, and sets the selection or caret again afterwards. The dictionary lists are
 * built from the registry as multi-strings; ShowWordForms opens an engine and these dictionaries
 * through the proxy, runs the dialog and tears everything down. Simple_WFORM joins at the
 * list-building step with a word from its caller.
 */
#include "word/docaddin/win32/paradigmcmd.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/ui/messagedialog.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "registry/win32/regvelt.h"
#include "word/docaddin/errortext.h"
#include "word/docaddin/returnbuf.h"
#include "word/docaddin/win32/morphlibproxy.h"
#include "word/docaddin/wordbounds.h"
#include "word/layer/wordbasic.h"

namespace {

constexpr UINT kWordFormsCaption = 208;
// CMorphLibProxy::OpenDictionary compares the kind with a literal 1 before it substitutes the
// located dictionary, so the two must stay in step.
constexpr uint32_t kMainDictionary = 1;
constexpr uint32_t kUserDictionary = 2;
constexpr uint32_t kParadigmDialog = 1;
constexpr uint16_t kFirstSublanguage = 0x400;
constexpr int32_t kWordRoom = kWordFormsMaxWord + 1;
constexpr char kUnitSeparator = 31;

// The context points to the LANGID, which must outlive the LanguageClasses that carries it. The
// class of a byte depends on the language's code page: 0xD7 is a letter in Cyrillic 1251 but the
// multiplication sign in Western 1252. A failed lookup counts as not alphanumeric.
bool IsLanguageAlphanumeric(unsigned char ch, const void* context) {
    const uint16_t langId = *static_cast<const uint16_t*>(context);
    const char text = static_cast<char>(ch);
    WORD type = 0;
    if (!GetStringTypeExA(langId, CT_CTYPE1, &text, 1, &type)) return false;
    return (type & (C1_ALPHA | C1_DIGIT | C1_XDIGIT)) != 0;
}

bool IsLanguageLetter(unsigned char ch, uint16_t langId) {
    const char text = static_cast<char>(ch);
    WORD type = 0;
    return GetStringTypeExA(langId, CT_CTYPE1, &text, 1, &type) && (type & C1_ALPHA);
}

// Compacts the text in place; the write position never passes the read position. The result can be
// shorter than the range it came from, so its indexes no longer match document positions.
void RemoveUnitSeparators(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != kUnitSeparator) *out++ = *in;
    *out = 0;
}

// Steps from string to string until an empty one: "a", "bc" and the closing empty string give 2. A
// null list gives 0.
size_t ListCount(const char16_t* list) {
    size_t n = 0;
    for (const char16_t* p = list; p && *p; p += std::char_traits<char16_t>::length(p) + 1)
        ++n;
    return n;
}

// Appends a path from the registry's ANSI text; a path the code page cannot carry is left out.
void AppendPath(std::u16string* list, const char* path) {
    char16_t wide[MAX_PATH];
    // An empty path must not be appended, because an empty entry would end the multi-string early
    // for its readers.
    if (!path[0] || AnsiToUnicode(wide, path, MAX_PATH, codepage::Ansi) <= 0) return;
    list->append(wide);
    list->push_back(0);
}

template <class Keep> std::u16string DictionaryList(uint16_t langId, int listKind, Keep keep) {
    std::u16string list;
    std::unique_ptr<CRegVELT10> registry(CreateRegVELT10(langId));
    if (registry) {
        char path[MAX_PATH];
        char name[MAX_PATH];
        RegDictionaryEntry entry{};
        entry.path = path;
        entry.name = name;
        // The first call passes 0 to start the enumeration and later ones pass 1 to continue it.
        // Both buffers are cleared each time, so a value from the previous entry cannot linger.
        for (int walk = 0;; walk = 1) {
            path[0] = name[0] = 0;
            const LONG got = listKind == kUserDictionaries
                                 ? registry->EnumUserDictionaries(walk, &entry)
                                 : registry->EnumSupplementDictionaries(walk, &entry);
            if (got != ERROR_SUCCESS) break; // the end of the list
            if (keep(entry)) AppendPath(&list, path);
        }
    }
    // The paths bring their own terminators; this extra zero is the empty entry that closes the
    // list. Without a registry object or a kept entry the list is this zero alone.
    list.push_back(0);
    return list;
}

} // namespace

std::u16string UserDictionaryList(uint16_t langId) {
    return DictionaryList(langId, kUserDictionaries, [](const RegDictionaryEntry& entry) {
        return (entry.flags & kDictionarySwitchedOn) != 0;
    });
}

std::u16string SupplementDictionaryList(uint16_t langId) {
    return DictionaryList(langId, kSupplementDictionaries, [](const RegDictionaryEntry& entry) {
        // The names are compared without regard to case.
        return (entry.flags & kDictionarySwitchedOn) != 0 && _stricmp(entry.name, "Normal") != 0 &&
               _stricmp(entry.name, "Original") != 0;
    });
}

tagVELTErrorCode ShowWordForms(HWND owner, const char16_t* word, uint16_t langId, uint16_t uiLangId,
                               const char16_t* userDictionaries, const char16_t* enginePath,
                               const char16_t* supplementDictionaries) {
    // An upper bound on the handles: the main dictionary plus each listed one. Two user
    // dictionaries and one supplement give 4, and openEach relies on this instead of checking for
    // room.
    const size_t count = 1 + ListCount(userDictionaries) + ListCount(supplementDictionaries);
    std::unique_ptr<void*[]> handles(new (std::nothrow) void*[count + 1]);
    if (!handles) return VELT_E_OUT_OF_MEMORY;
    if (!word || IsNeutralLangId(langId)) return VELT_E_BAD_ARGUMENT;
    char engine[MAX_PATH] = {};
    if (enginePath && enginePath[0] && UnicodeToAnsi(engine, enginePath, sizeof engine, 0) < 0)
        return VELT_E_BAD_ARGUMENT; // a path the code page cannot carry names another file
    CVELT_IMorphLib* library = nullptr;
    tagVELTErrorCode code = CreateMorphLibProxy(nullptr, &library, langId, uiLangId, engine);
    // A LANGID keeps the primary language in its low ten bits and the sublanguage above them.
    // Austrian German 0x0C07 is thus retried as 0x0407, while 0x0407 itself is not retried. An
    // explicit engine path rules the retry out, since the language did not choose that engine.
    if (code == VELT_E_NOT_INSTALLED && !engine[0] && (langId & ~0x3FFu) != kFirstSublanguage) {
        const uint16_t primary = static_cast<uint16_t>(PrimaryLangId(langId) | kFirstSublanguage);
        code = CreateMorphLibProxy(nullptr, &library, primary, uiLangId, engine);
    }
    if (code != VELT_OK) return code;
    size_t opened = 0;
    code = library->Initialize();
    if (code == VELT_OK) {
        // The path stays null on purpose: the proxy puts in the dictionary that was located along
        // with the engine. Unlike the supplement and user dictionaries, this one must open or the
        // dialog is not shown.
        tagMorphLexDesc main{};
        main.kind = kMainDictionary;
        tagMorphLexResult result{};
        code = library->OpenDictionary(&main, &result);
        if (code == VELT_OK) handles[opened++] = result.handle;
    }
    if (code == VELT_OK) {
        const auto openEach = [&](const char16_t* list, uint32_t kind) {
            for (const char16_t* p = list; p && *p;
                 p += std::char_traits<char16_t>::length(p) + 1) {
                tagMorphLexDesc desc{};
                desc.path = p;
                desc.kind = kind;
                tagMorphLexResult result{};
                if (library->OpenDictionary(&desc, &result) == VELT_OK)
                    handles[opened++] = result.handle; // one that does not open is skipped
            }
        };
        // Supplements are opened as main dictionaries too, but with their own paths, so the proxy
        // leaves them alone. The handles end up in the order main, supplements, user.
        openEach(supplementDictionaries, kMainDictionary);
        openEach(userDictionaries, kUserDictionary);
        void* context = nullptr;
        code = library->CreateContext(&context);
        if (code == VELT_OK) {
            tagMorphDialogRequest request{};
            request.kind = kParadigmDialog;
            request.parent = owner;
            tagMorphInput input{};
            input.text = word;
            input.length = std::char_traits<char16_t>::length(word);
            input.handles = handles.get();
            input.handleCount = opened;
            CDocReturnBuf form;
            code = library->ShowParadigm(context, &request, &input, &form);
            form.FreeResults(); // the form the dialog hands back is not used here
            (void)library->ReleaseContext(context); // ours; the engine drops it in any case
        }
        if (code == VELT_OK)
            for (size_t i = opened; i-- > 0;)
                (void)library->CloseDictionary(handles[i], 1); // Terminate closes what is left
    }
    (void)library->Terminate(1); // the engine goes with the proxy whatever it answers
    // If Terminate failed, the proxy still holds the engine, and its destructor tries once more
    // before the library is released.
    library->Release();
    return code;
}

void ShowWordFormsError(HWND owner, tagVELTErrorCode code, uint16_t langId, uint16_t uiLangId,
                        HFONT font) {
    // Only the caption is loaded by interface language; the message body is formatted here from
    // English text and cut to fit the buffer.
    char caption[128];
    LoadStringForLanguage(kWordFormsCaption, caption, sizeof caption, uiLangId, nullptr);
    char language[128] = {};
    (void)GetLocaleLanguageName(langId, 7, language, sizeof language); // empty when unknown
    char text[512];
    if (code == VELT_E_NOT_INSTALLED)
        std::snprintf(text, sizeof text, "Component is not installed for %s.", language);
    else
        std::snprintf(text, sizeof text, "Internal error %d (%s) for %s.", static_cast<int>(code),
                      GetErrorText(code), language);
    (void)ShowMessageDialog(owner, text, caption, MB_ICONINFORMATION, uiLangId, font, nullptr);
}

// The command takes its own reference to the Word object, released in the destructor. The font
// handle is only borrowed and must stay valid as long as the command is used.
CParadigmCmd::CParadigmCmd(CVELT_IUnknown* outer, const CommandContext& context)
    : CVELT_ICmd(outer), word_(AddRefed(context.word)), language_(context.interfaceLanguage),
      font_(static_cast<HFONT>(context.dialogFont)) {}

CParadigmCmd::~CParadigmCmd() {
    ReleaseAndClear(&word_);
}

tagVELTErrorCode CParadigmCmd::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_ICmd*>(this), id, out);
}

tagVELTErrorCode CParadigmCmd::Execute() {
    if (!word_) return VELT_OK;
    intptr_t window = 0;
    // Without a window handle the command goes on with a null owner.
    if (word_->GetWordWindow(&window) != 0) window = 0;
    const HWND owner = reinterpret_cast<HWND>(window);
    int32_t start = 0;
    int32_t end = 0;
    if (word_->GetSelectionStart(&start) != 0 || word_->GetSelectionEnd(&end) != 0) return VELT_OK;
    // The span to set again at the end. It starts as the user's selection and becomes the word's
    // span once the word proves to contain a letter.
    TextSpan restore{start, end};
    (void)word_->RunCommand72(); // leaves extend mode; nothing to undo when it was off
    const bool selection = start != end;

    // The language of the character at the start.
    (void)word_->SetSelRange(start, start + 1);
    // Just one character is selected at this point, so the answer does not depend on the rest of a
    // selection that may mix languages.
    uint16_t langId = 0;
    if (word_->GetSelectionLanguage(&langId) != 0) langId = 0;
    (void)word_->SetSelRange(start, start);
    if (IsNeutralLangId(langId)) return VELT_E_LANGUAGE;
    const uint32_t codePage = GetAnsiCodePageOfLangId(langId);
    const LanguageClasses classes{IsLanguageAlphanumeric, &langId};

    // A caret right behind a word means that word.
    if (!selection && start > 0) {
        // Room for the characters before and after the caret and a terminator.
        char around[3] = {};
        if (word_->GetText(around, start - 1, start + 1, sizeof around, codePage) == 0) {
            RemoveUnitSeparators(around);
            const auto first = static_cast<unsigned char>(around[0]);
            const auto second = static_cast<unsigned char>(around[1]);
            // Steps back only at a word's end: with the caret after "word" and before a blank it
            // moves, in the middle of "word" it does not. Otherwise the extension below would
            // start from the blank.
            if (first && IsLanguageAlphanumeric(first, &langId) &&
                !(second && IsLanguageAlphanumeric(second, &langId))) {
                (void)word_->RunCommand49154(1, 0); // one word left
                if (word_->GetSelectionStart(&start) != 0) start = restore.start;
            }
        }
    }

    TextSpan wordSpan{start, end};
    if (!selection) {
        (void)word_->RunCommand32920(); // extend mode on
        (void)word_->RunCommand32920(); // the word
        // Each further extend command widens the selection, so the positions must be read between
        // the calls. A failed read keeps the earlier value: the bare caret for the unit, the unit
        // for the sentence.
        TextSpan unit{start, start};
        (void)word_->GetSelectionStart(&unit.start);
        (void)word_->GetSelectionEnd(&unit.end);
        (void)word_->RunCommand32920(); // the sentence
        TextSpan sentence{unit.start, unit.end};
        (void)word_->GetSelectionStart(&sentence.start);
        (void)word_->GetSelectionEnd(&sentence.end);
        (void)word_->RunCommand72();
        // The sentence has to contain the unit, because the unit is looked up inside the
        // sentence's text. With a unit of 10 to 15 and a sentence of 12 to 40, the unit serves as
        // both.
        if (sentence.start > unit.start || sentence.end < unit.end) sentence = unit;
        const size_t room = static_cast<size_t>(sentence.Length()) + 1;
        std::unique_ptr<char[]> text(new (std::nothrow) char[room]);
        if (!text) {
            ShowWordFormsError(owner, VELT_E_BUFFER_TOO_SMALL, langId, language_, font_);
            return VELT_E_BUFFER_TOO_SMALL;
        }
        text[0] = 0;
        // GetText takes the buffer size as 16 bits, so a sentence of more than 65534 characters is
        // not read and is treated as blanks.
        if (room > 0xFFFF || word_->GetText(text.get(), sentence.start, sentence.end,
                                            static_cast<uint16_t>(room), codePage) != 0) {
            text[0] = 0;
        }
        // Word may deliver fewer characters than the range holds; the rest counts as blanks.
        const size_t got = std::strlen(text.get());
        // Padding keeps the text as long as the span. If 17 of 20 characters arrive, room is 21,
        // blanks fill indexes 17 to 19 and the terminator stands at 20.
        if (got < room - 1) std::memset(text.get() + got, ' ', room - 1 - got);
        text[room - 1] = 0;
        wordSpan = WidenWord(text.get(), sentence, unit, classes);
    } else {
        char text[kWordRoom + 1] = {};
        if (word_->GetText(text, start, end, sizeof text, codePage) != 0) text[0] = 0;
        // For a selection the start stays where the user put it and only the end is moved, to
        // where the word stops.
        wordSpan.end =
            start + SelectionWordLength(text, static_cast<int32_t>(std::strlen(text)), classes);
    }
    // An overlong word is read again in full so that LimitWordLength can choose the cut from its
    // text. If it cannot be read, it is cut at the maximum length.
    if (wordSpan.Length() > kWordFormsMaxWord) {
        std::vector<char> text(static_cast<size_t>(wordSpan.Length()) + 1, 0);
        if (text.size() <= 0xFFFF &&
            word_->GetText(text.data(), wordSpan.start, wordSpan.end,
                           static_cast<uint16_t>(text.size()), codePage) == 0) {
            wordSpan.end =
                wordSpan.start +
                LimitWordLength(text.data(), static_cast<int32_t>(std::strlen(text.data())));
        } else {
            wordSpan.end = wordSpan.start + kWordFormsMaxWord;
        }
    }

    (void)word_->SetSelRange(wordSpan.start, wordSpan.end);
    char text[kWordRoom + 1] = {};
    if (word_->GetText(text, wordSpan.start, wordSpan.end, sizeof text, codePage) != 0) text[0] = 0;
    text[kWordRoom] = 0;
    RemoveUnitSeparators(text);
    // One letter is enough to make the word the new span to restore; for text such as "123" the
    // original one stays.
    for (const char* p = text; *p; ++p)
        if (IsLanguageLetter(static_cast<unsigned char>(*p), langId)) {
            restore = wordSpan;
            break;
        }
    NormaliseApostrophes(text);
    char16_t wide[kWordRoom + 1] = {};
    if (AnsiToUnicode(wide, text, kWordRoom + 1, codePage) < 0) wide[0] = 0;

    // Both lists are kept in named strings because ShowWordForms receives bare pointers into them.
    const std::u16string users = UserDictionaryList(langId);
    const std::u16string supplements = SupplementDictionaryList(langId);
    const tagVELTErrorCode code =
        ShowWordForms(owner, wide, langId, language_, users.c_str(), nullptr, supplements.c_str());
    // A caret goes to the start of the restored span: from position 14 inside a word at 10 to 15
    // it ends up at 10, or back at 14 when no letter was found.
    if (selection)
        (void)word_->SetSelRange(restore.start, restore.end);
    else
        (void)word_->SetSelRange(restore.start, restore.start);
    // A language error is passed to the caller without a message, like the neutral language above.
    if (code != VELT_OK && code != VELT_E_LANGUAGE)
        ShowWordFormsError(owner, code, langId, language_, font_);
    return code;
}

tagVELTErrorCode CreateParadigmCmd(CVELT_IUnknown* outer, CVELT_ICmd** out,
                                   const CommandContext* context) {
    // With a null context *out is left untouched; past this check a failure leaves it null.
    if (!out || !context) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CParadigmCmd* command = nullptr;
    const tagVELTErrorCode code = NewComponent(&command, outer, *context);
    if (code == VELT_OK) *out = command;
    return code;
}

extern "C" tagVELTErrorCode Simple_WFORM(HWND owner, const wchar_t* word, uint16_t langId,
                                         uint16_t uiLangId) {
    const std::u16string users = UserDictionaryList(langId);
    const std::u16string supplements = SupplementDictionaryList(langId);
    // The cast relies on wchar_t being a 16-bit UTF-16 unit on Windows. A null word or a neutral
    // language is turned down by ShowWordForms with VELT_E_BAD_ARGUMENT.
    return ShowWordForms(owner, reinterpret_cast<const char16_t*>(word), langId, uiLangId,
                         users.c_str(), nullptr, supplements.c_str());
}
