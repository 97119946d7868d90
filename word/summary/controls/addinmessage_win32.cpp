// The add-in's failure messages on the screen (controls.h): the texts are the portable table's
// (addinmessages.h); the box is the system's for a Unicode owner, whose texts are converted from
// code page 1251, and the dialog library's built box for an 8-bit one.
#include <string>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/platform/registry_win32.h"
#include "base/suitekey.h"
#include "base/ui/messagedialog.h"
#include "word/summary/addinmessages.h"
#include "word/summary/controls/controls.h"

namespace {

constexpr uint16_t kRussian = 1049;

// A value of the summary key, empty when it cannot be read.
std::string ReadSummaryValue(const char* name) {
    char value[MAX_PATH] = {};
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    if (ReadRegistryValue(HKEY_LOCAL_MACHINE, SuiteKey({"Summary"}).c_str(), name, value, &size,
                          &type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    value[size < sizeof(value) ? size : sizeof(value) - 1] = '\0';
    return value;
}

bool ToUtf16(const char* text, uint32_t codePage, std::u16string* out) {
    out->assign(std::char_traits<char>::length(text) + 1, u'\0');
    const int64_t length = AnsiToUnicode(out->data(), text, out->size(), codePage);
    if (length < 0) return false;
    out->resize(static_cast<size_t>(length));
    return true;
}

} // namespace

INT_PTR ShowAddInMessage(HWND owner, const char* text, const char* caption, UINT type,
                         uint16_t langId, HFONT font, HICON icon) {
    if (owner && IsWindowUnicode(owner)) {
        const uint32_t codePage = GetAnsiCodePageOfLangId(langId);
        std::u16string wideText, wideCaption;
        // A text that does not convert is not shown garbled.
        if (!ToUtf16(text, codePage, &wideText) || !ToUtf16(caption, codePage, &wideCaption))
            return 0;
        return MessageBoxW(owner, reinterpret_cast<const wchar_t*>(wideText.c_str()),
                           reinterpret_cast<const wchar_t*>(wideCaption.c_str()), type);
    }
    return ShowMessageDialog(owner, text, caption, type, langId, font, icon);
}

INT_PTR ShowSummaryError(HWND owner, int32_t addInError, int16_t wordError, HFONT font) {
    using summarymessages::PathNeeded;
    std::string path;
    switch (summarymessages::PathForError(addInError, wordError)) {
    case PathNeeded::MainDictionary:
        path = ReadSummaryValue("Dictionary");
        break;
    // The user dictionary comes from the product settings with the summary command.
    case PathNeeded::UserDictionary:
    case PathNeeded::None:
        break;
    }
    const std::string text = summarymessages::SummaryErrorText(addInError, wordError, path);
    if (text.empty()) return 0;
    return ShowAddInMessage(owner, text.c_str(), summarymessages::kCaption, MB_ICONWARNING | MB_OK,
                            kRussian, font, nullptr);
}
