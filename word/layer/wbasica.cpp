// The UTF-16 operations of Word 8.0 and newer.
#include "word/layer/wbasica.h"

#include "word/layer/wordfields.h"

#include <cstring>
#include <new>

namespace {

// Turns each operation into a command on the shared dispatch_: a Begin call opens it and, for a
// text answer, names the caller's buffer; Add calls append the records; an Invoke call sends it
// and gives the code to return. One command has to be finished before the next begins, so helpers
// that send their own, such as ClearFindFormatting, run first. Texts go with a code page picked
// for each argument, either the object's own or the caller's. The factories at the end attach the
// dispatcher, which the operations need from their first call, and choose between this object and
// the plain one.
inline constexpr uint32_t kLatinCodePage = 1252;
inline constexpr uint32_t kCyrillicCodePage = 1251;
using varianttype::Short;
using varianttype::String;

// A character the code page lacks arrives as '?', so finding one means the name was read through
// the wrong page. The text must not be null.
bool HasQuestionMark(const char* text) {
    return std::strchr(text, '?') != nullptr;
}
bool IsEmpty(const char* text) {
    return !text || text[0] == 0;
}

} // namespace

CWBasicA::CWBasicA(CVELT_IUnknown* outer) : CVELT_WordBasic(outer) {}

// CreateWBasicA does not release the dispatcher it hands over; its release is here.
CWBasicA::~CWBasicA() {
    ReleaseAndClear(&dispatch_);
}

// The answer carries a reference of its own, which the caller has to release.
CVELT_IDispatch* CWBasicA::GetCommandDispatch() {
    return AddRefed(dispatch_);
}

int16_t CWBasicA::AddMacroCommand(int16_t context, const char* name, const char* description) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddArg(Short, context);
    dispatch_->AddStringArg(String, name, nullptr, NameCodePage());
    // This record has no field number and is known by its place, so it can be left out only
    // because it is the last.
    if (!IsEmpty(description))
        dispatch_->AddStringArg(String, description, nullptr, TextCodePage());
    return dispatch_->InvokeCommand(wordcmd::AddMacroCommand);
}

int16_t CWBasicA::ActivateWindow(const char* name) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddStringArg(String, name, nullptr, NameCodePage());
    return dispatch_->InvokeCommand(32866);
}

int16_t CWBasicA::AddToolbarButton(int16_t context, const char* toolbar, int16_t position,
                                   const char* macro, const char* text) {
    // Word tells these records apart by order alone, and that order is not the parameters':
    // context comes in first and goes out last.
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddStringArg(String, toolbar, nullptr, NameCodePage());
    dispatch_->AddArg(Short, position);
    dispatch_->AddArg(Short, 1);
    dispatch_->AddStringArg(String, macro, nullptr, NameCodePage());
    dispatch_->AddStringArg(String, text, nullptr, TextCodePage());
    dispatch_->AddArg(Short, context);
    return dispatch_->InvokeCommand(wordcmd::AddToolbarButton);
}

// Asks for a text answer with at most one argument. The item is a pointer so that 0 stays a valid
// item and null means no argument. BeginStringResult is given the address of room, which stays
// alive until the command has run.
int16_t CWBasicA::StringResult(uint16_t command, char* buffer, uint16_t size, uint32_t codePage,
                               const int16_t* item) {
    uint64_t room = size;
    dispatch_->BeginStringResult(String, buffer, &room, codePage);
    if (item) dispatch_->AddArg(Short, *item);
    return dispatch_->InvokeFunction(command);
}

int16_t CWBasicA::GetAppInfo(char* buffer, uint16_t size, int16_t item) {
    if (item != appinfo::LanguageName)
        return StringResult(wordcmd::AppInfo, buffer, size, TextCodePage(), &item);
    // A Cyrillic language name reads as '?' through 1252 and is read again through 1251.
    for (uint32_t codePage : {kLatinCodePage, kCyrillicCodePage}) {
        const int16_t code = StringResult(wordcmd::AppInfo, buffer, size, codePage, &item);
        if (code != worderror::Ok) return code;
        // The size is tested first because a buffer without room cannot be inspected. "English
        // (US)" is settled in the first pass; "Русский" comes back as question marks and is
        // settled in the second. If neither pass yields a known language, the caller still gets Ok
        // and the 1251 reading.
        if (size > 0 && !HasQuestionMark(buffer) && GetLangIdOfLanguageName(buffer, 0) != 0)
            return worderror::Ok;
    }
    return worderror::Ok;
}

int16_t CWBasicA::AddMenuItem(int16_t context, const char* menu, const char* macro,
                              const char* item, int16_t position, int16_t menuType) {
    // Every record here carries a field number, which says what its value is. The names go through
    // the name code page and the visible item text through the text code page.
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddNamedStringArg(field::MenuName, String, menu, nullptr, NameCodePage());
    dispatch_->AddNamedStringArg(field::Name, String, macro, nullptr, NameCodePage());
    dispatch_->AddNamedStringArg(field::ItemText, String, item, nullptr, TextCodePage());
    dispatch_->AddNamedArg(field::Context, Short, context);
    dispatch_->AddNamedArg(field::Position, Short, position);
    dispatch_->AddNamedArg(field::MenuType, Short, menuType);
    dispatch_->AddNamedArg(field::Global, Short, 1);
    dispatch_->AddNamedArg(field::Add, Short, 1);
    return dispatch_->InvokeCommand(wordcmd::ToolsMacro);
}

int16_t CWBasicA::AddToolbarCommand(int16_t context, const char* toolbar, int16_t position, int32_t,
                                    const char* commandName) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddNamedArg(field::ButtonPosition, Short, position);
    dispatch_->AddNamedArg(field::Context, Short, context);
    dispatch_->AddNamedStringArg(field::Toolbar, String, toolbar, nullptr, NameCodePage());
    dispatch_->AddNamedStringArg(field::CommandName, String, commandName, nullptr, TextCodePage());
    return dispatch_->InvokeCommand(627);
}

// The mask says which options are sent and values says what they are: values 0x08 with mask 0x0F
// sends bits 0 to 3 as 0, 0, 0, 1 and does not mention bits 4 to 7. Formatting left from an
// earlier search would narrow this one, so it is cleared unless the format bit is set in both
// words; if clearing fails, no search is sent.
int16_t CWBasicA::RunFind(uint16_t command, const char* text, const char* replacement,
                          uint32_t values, uint32_t mask, uint32_t codePage) {
    if (!((values & kFormatOption) && (mask & kFormatOption))) {
        const int16_t code = ClearFindFormatting();
        if (code != worderror::Ok) return code;
    }
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddNamedStringArg(field::FindText, String, text, nullptr, codePage);
    dispatch_->AddNamedStringArg(field::Replacement, String, replacement, nullptr, codePage);
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit))
            dispatch_->AddNamedArg(field::kFindOptionFields[bit], Short,
                                   static_cast<int>((values >> bit) & 1));
    // Unlike bits 0 to 7, these are sent only when set, and only with Replace; a masked bit whose
    // value is 0 adds no record.
    if (command == wordcmd::Replace)
        for (int bit = 8; bit < 11; ++bit)
            if ((mask & values) & (1u << bit))
                dispatch_->AddNamedArg(field::kReplaceOptionFields[bit - 8], Short, 1);
    return dispatch_->InvokeCommand(command);
}

int16_t CWBasicA::FindWithOptions(const char* text, uint32_t values, uint32_t mask,
                                  uint32_t codePage) {
    return RunFind(wordcmd::Find, text, "", values, mask, codePage);
}

int16_t CWBasicA::ReplaceWithOptions(const char* text, const char* replacement, uint32_t values,
                                     uint32_t mask, uint32_t codePage) {
    return RunFind(wordcmd::Replace, text, replacement, values, mask, codePage);
}

int16_t CWBasicA::GetPathInfo(char* buffer, uint16_t size, int16_t item) {
    return StringResult(wordcmd::PathInfo, buffer, size, NameCodePage(), &item);
}

int16_t CWBasicA::NewDocument(const char* templatePath) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    if (!IsEmpty(templatePath))
        dispatch_->AddNamedStringArg(field::TemplatePath, String, templatePath, nullptr,
                                     NameCodePage());
    return dispatch_->InvokeCommand(wordcmd::NewDocument);
}

int16_t CWBasicA::SetDocumentProperties(const char* first, const char* second, uint32_t codePage) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    // An empty or null text adds no record, so this call cannot be used to blank a property.
    if (!IsEmpty(first))
        dispatch_->AddNamedStringArg(field::FirstProperty, String, first, nullptr, codePage);
    if (!IsEmpty(second))
        dispatch_->AddNamedStringArg(field::SecondProperty, String, second, nullptr, codePage);
    dispatch_->AddNamedArg(field::PropertiesPrompt, Short, 0);
    return dispatch_->InvokeCommand(86);
}

int16_t CWBasicA::FindText(const char* text, int16_t wholeWord, int16_t direction,
                           uint32_t codePage) {
    const int16_t code = ClearFindFormatting();
    if (code != worderror::Ok) return code;
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddNamedStringArg(field::FindText, String, text, nullptr, codePage);
    // A leading '<' marks a pattern, and wholeWord is then ignored: "<cat" is sent with wildcards
    // on, "cat" with the caller's wholeWord. Other patterns, such as "[ms]at", are taken literally
    // here and need FindWithOptions.
    if (text && text[0] == '<')
        dispatch_->AddNamedArg(field::Wildcards, Short, 1);
    else
        dispatch_->AddNamedArg(field::WholeWord, Short, wholeWord);
    dispatch_->AddNamedArg(field::Direction, Short, direction);
    dispatch_->AddNamedArg(field::Wrap, Short, 1);
    return dispatch_->InvokeCommand(wordcmd::Find);
}

int16_t CWBasicA::GetSelectionLanguage(uint16_t* out) {
    *out = 0;
    // The reverse order of GetAppInfo: "Русский" is settled at once, and a name with a letter that
    // 1251 lacks gets its second reading through 1252. An unknown name ends as Ok with 0 in out,
    // so callers must treat 0 as no language found.
    for (uint32_t codePage : {kCyrillicCodePage, kLatinCodePage}) {
        char text[128] = {};
        const int16_t code =
            StringResult(wordcmd::SelectionLanguage, text, sizeof text, codePage, nullptr);
        if (code != worderror::Ok) return code;
        if (HasQuestionMark(text)) continue;
        *out = GetLangIdOfLanguageName(text, 0);
        if (*out != 0) break;
    }
    return worderror::Ok;
}

int16_t CWBasicA::GetMenuName(int16_t menuCode, char* buffer, uint16_t size) {
    uint64_t room = size;
    dispatch_->BeginStringResult(String, buffer, &room, NameCodePage());
    // The code packs two numbers in one: 305 is sent as 3 and 5.
    dispatch_->AddArg(Short, menuCode / 100);
    dispatch_->AddArg(Short, menuCode % 100);
    return dispatch_->InvokeFunction(wordcmd::MenuName);
}

int16_t CWBasicA::GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                          uint32_t codePage) {
    uint64_t room = size;
    dispatch_->BeginStringResult(String, buffer, &room, codePage);
    // Positions go as Long because a document can run past the 32767 a Short holds.
    dispatch_->AddArg(varianttype::Long, start);
    dispatch_->AddArg(varianttype::Long, end);
    return dispatch_->InvokeFunction(33138);
}

int16_t CWBasicA::InsertText(const char* text, uint32_t codePage) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddStringArg(String, text, nullptr, codePage);
    return dispatch_->InvokeCommand(wordcmd::InsertText);
}

int16_t CWBasicA::SetStatusText(const char* text) {
    dispatch_->BeginCommand(varianttype::Empty, nullptr);
    dispatch_->AddStringArg(String, text, nullptr, TextCodePage());
    return dispatch_->InvokeCommand(33194);
}

int16_t CWBasicA::GetCommandString32789(char* buffer, uint16_t size, uint32_t codePage) {
    return StringResult(32789, buffer, size, codePage, nullptr);
}

int16_t CWBasicA::GetWindowName(char* buffer, uint16_t size) {
    return StringResult(32827, buffer, size, NameCodePage(), nullptr);
}

// On success the caller owns the object's first reference. On failure out stays null, and an
// object already made is released here, before any dispatcher was attached to it.
tagVELTErrorCode CreateWBasicA(CVELT_IUnknown* outer, CVELT_IWordBasic** out) {
    *out = nullptr;
    auto* object = new (std::nothrow) VeltObject<CWBasicA>(outer);
    if (!object) return VELT_E_OUT_OF_MEMORY;
    CVELT_IDispatch* dispatch = nullptr;
    const tagVELTErrorCode made = CreateWDispatch(nullptr, &dispatch);
    if (made != VELT_OK) {
        object->Release();
        return made;
    }
    // Must come before ReadWordInfo, which has to reach Word through the dispatcher.
    object->SetDispatch(dispatch);
    // As for the plain object: a Word that does not say leaves language and version 0.
    (void)object->ReadWordInfo();
    *out = object;
    return VELT_OK;
}

tagVELTErrorCode CreateWordBasicForVersion(CVELT_IUnknown* outer, CVELT_IWordBasic** out) {
    CVELT_IWordBasic* plain = nullptr;
    const tagVELTErrorCode made = CreateWordBasic(outer, &plain);
    if (made != VELT_OK) {
        *out = nullptr;
        return made;
    }
    // Starts at 0 so that a Word that does not tell its version gets the plain object. 0x0700
    // keeps it as well; 0x0800 is the first to get the UTF-16 one.
    uint16_t version = 0;
    (void)plain->GetVersion(&version); // answers the kept version, always 0
    constexpr uint16_t kWord8 = 0x0800;
    CVELT_IWordBasic* wide = nullptr;
    // The plain object is released only once the wide one exists, so a failure here still leaves
    // the caller a working object and VELT_OK.
    if (version >= kWord8 && CreateWBasicA(outer, &wide) == VELT_OK) {
        plain->Release();
        *out = wide;
        return VELT_OK;
    }
    *out = plain;
    return VELT_OK;
}
