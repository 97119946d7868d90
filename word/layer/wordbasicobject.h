// The plain Word automation object and its creation: every operation of `CVELT_IWordBasic` over
// the object's one argument block, texts passed to Word as the caller's 8-bit text. Word's
// language and version are read once, when the object is made.
#pragma once

#include <cstdint>

#include "word/layer/wordbasic.h"
#include "word/layer/wordcommand.h"

// Word command numbers the object runs.
namespace wordcmd {
inline constexpr uint16_t AppInfo = 32949;
inline constexpr uint16_t PathInfo = 32805;
inline constexpr uint16_t Bookmark = 168;
inline constexpr uint16_t BookmarkExists = 32795;
inline constexpr uint16_t GoTo = 122;
inline constexpr uint16_t Copy = 109;
inline constexpr uint16_t Paste = 110;
inline constexpr uint16_t NewDocument = 79;
inline constexpr uint16_t MoveToDocumentStart = 49168;
inline constexpr uint16_t Find = 112;
inline constexpr uint16_t Replace = 117;
inline constexpr uint16_t FindStyle = 115;
inline constexpr uint16_t ClearFindFormatting = 116;
inline constexpr uint16_t WasFound = 32983;
inline constexpr uint16_t SetSelRange = 33137;
inline constexpr uint16_t GetSelectionStart = 33135;
inline constexpr uint16_t GetSelectionEnd = 33136;
inline constexpr uint16_t ParagraphDown = 49159;
inline constexpr uint16_t ParagraphUp = 49158;
inline constexpr uint16_t AddToolbar = 33140;
inline constexpr uint16_t AddToolbarButton = 33141;
inline constexpr uint16_t CountToolbarButtons = 33241;
inline constexpr uint16_t ToolbarButtonCommand = 33242;
inline constexpr uint16_t CountToolbars = 33173;
inline constexpr uint16_t ToolbarName = 33174;
inline constexpr uint16_t PasteButtonImage = 33169;
inline constexpr uint16_t MenuName = 33088;
inline constexpr uint16_t CountMenuItems = 33089;
inline constexpr uint16_t MenuItemText = 33085;
inline constexpr uint16_t MenuItemMacro = 33086;
inline constexpr uint16_t ToolsMacro = 433;
inline constexpr uint16_t SelectionLanguage = 32894;
inline constexpr uint16_t ViewNormal = 32885;
inline constexpr uint16_t ViewPage = 32883;
inline constexpr uint16_t InsertText = 32786;
} // namespace wordcmd

// AppInfo items the object reads.
namespace appinfo {
inline constexpr int16_t Version = 2;
inline constexpr int16_t LanguageName = 16;
} // namespace appinfo

class CVELT_WordBasic : public CVELT_IWordBasic {
public:
    explicit CVELT_WordBasic(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    void* GetAutomationObject() override;
    CVELT_IDispatch* GetCommandDispatch() override;
    // Stores the code page of the texts the user sees; answers the previous one.
    uint32_t SetCodePage(uint32_t codePage) override;
    int16_t AddMacroCommand(int16_t context, const char* name, const char* description) override;
    int16_t ActivateWindow(const char* name) override;
    int16_t AddBookmark(const char* name) override;
    int16_t AddToolbarButton(int16_t context, const char* toolbar, int16_t position,
                             const char* macro, const char* text) override;
    int16_t AddToolbarButtonWithImage(int16_t context, const char* toolbar, int16_t position,
                                      const char* macro, int16_t image, void* bitmap) override;
    int16_t GetAppInfo(char* buffer, uint16_t size, int16_t item) override;
    int16_t GetLanguage(uint16_t* out) override;
    int16_t GetVersion(uint16_t* out) override;
    int16_t AddKeyAssignment(int16_t context, int16_t key, const char* macro) override;
    int16_t AddMenu(int16_t context, const char* text, int16_t position, int16_t menuType) override;
    int16_t AddMenuItem(int16_t context, const char* menu, const char* macro, const char* item,
                        int16_t position, int16_t menuType) override;
    int16_t QueryCommand33244(int32_t* out) override;
    int16_t QueryCommand33245(int32_t* out) override;
    int16_t SetHighlightColour(int16_t value) override;
    int16_t RunCommand72() override;
    int16_t AddToolbarCommand(int16_t context, const char* toolbar, int16_t position,
                              int32_t reserved, const char* commandName) override;
    int16_t AddToolbarImageButton(int16_t context, const char* toolbar, int16_t position,
                                  int32_t reserved, int16_t value, void* bitmap) override;
    int16_t SetTextColour(int16_t value) override;
    int16_t RunCommand49152() override;
    int16_t RunCommand49153() override;
    int16_t QueryCommand32791(int32_t* out, const char* first, const char* second) override;
    int16_t NewDocumentFromActive() override;
    int16_t CountToolbarButtons(int16_t context, const char* toolbar, int32_t* out) override;
    int16_t DeleteBookmark(const char* name) override;
    int16_t AddToolbar(int16_t context, const char* name, int16_t value) override;
    int16_t DeleteToolbar(int16_t context, const char* name) override;
    int16_t DeleteSelection(int16_t value) override;
    int16_t Copy() override;
    int16_t FindWithOptions(const char* text, uint32_t values, uint32_t mask,
                            uint32_t codePage) override;
    int16_t ClearFindFormatting() override;
    int16_t WasFound(int32_t* out) override;
    int16_t GoToBookmark(const char* name) override;
    int16_t GoToDestination(const char* text) override;
    int16_t Paste() override;
    int16_t ReplaceWithOptions(const char* text, const char* replacement, uint32_t values,
                               uint32_t mask, uint32_t codePage) override;
    int16_t RunCommand237() override;
    int16_t RunCommand49169(int16_t value) override;
    int16_t BookmarkExists(int32_t* out, const char* name) override;
    int16_t RunCommand32920() override;
    int16_t RunCommand32928(int16_t value) override;
    int16_t GetPathInfo(char* buffer, uint16_t size, int16_t item) override;
    int16_t NewDocument(const char* templatePath) override;
    int16_t SetDocumentProperties(const char* first, const char* second,
                                  uint32_t codePage) override;
    int16_t FindToolbarButton(int16_t context, const char* toolbar, const char* commandName,
                              int32_t* out) override;
    int16_t FindHeading(int16_t level, int32_t position, int32_t* found) override;
    int16_t FindText(const char* text, int16_t wholeWord, int16_t direction,
                     uint32_t codePage) override;
    int16_t ToolbarExists(int16_t context, const char* name, int32_t* out) override;
    int16_t GetWordWindow(intptr_t* out) override;
    int16_t GetSelectionLanguage(uint16_t* out) override;
    int16_t GetMenuName(int16_t menuCode, char* buffer, uint16_t size) override;
    int16_t GetDialogFieldValue(uint16_t command, uint16_t field, int32_t* out) override;
    int16_t GetScreenUpdating(int32_t* out) override;
    int16_t GetSelectionEnd(int32_t* out) override;
    int16_t GetSelectionStart(int32_t* out) override;
    int16_t GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                    uint32_t codePage) override;
    int16_t GetViewIndex(int32_t* out) override;
    int16_t RunCommand32845(int16_t value) override;
    int16_t RunCommand742() override;
    int16_t InsertText(const char* text, uint32_t codePage) override;
    int16_t RunCommand32787() override;
    int16_t InsertSpaces(int32_t count) override;
    int16_t IsWithinParagraph(int32_t* out, int32_t position, int32_t limit) override;
    int16_t RunCommand49161() override;
    int16_t RunCommand49160() override;
    int16_t QueryCommand33106(int32_t* out) override;
    int16_t RunNamedCommand586(int16_t context, const char* name) override;
    int16_t MoveParagraphDown(int16_t count, int16_t mode) override;
    int16_t MoveParagraphUp(int16_t count, int16_t mode) override;
    int16_t SetStatusText(const char* text) override;
    int16_t RemoveMenuItem(int16_t context, int16_t menuCode, const char* item) override;
    int16_t RunCommand24() override;
    int16_t SetScreenUpdating(int16_t value) override;
    int16_t RunCommand33047() override;
    int16_t RunCommand33046() override;
    int16_t GetCommandString32789(char* buffer, uint16_t size, uint32_t codePage) override;
    int16_t RunCommand32804(int16_t value) override;
    int16_t RunCommandWithField(uint16_t command, uint16_t field, int16_t value) override;
    int16_t SetSelRange(int32_t start, int32_t end) override;
    int16_t CopyBookmark(const char* source, const char* target) override;
    int16_t SetViewByIndex(int16_t index) override;
    int16_t RunCommand49168(int16_t value) override;
    int16_t RunCommand139() override;
    int16_t GetToolbarButtonCommand(int16_t context, const char* toolbar, int16_t number,
                                    char* buffer, uint16_t size) override;
    int16_t RunNamedCommand503(const char* name, int16_t value) override;
    int16_t RunNamedCommand521(const char* name) override;
    int16_t IsEscapePressed(int32_t* out) override;
    int16_t RunCommand33007(int16_t value) override;
    int16_t GetWindowName(char* buffer, uint16_t size) override;
    int16_t RunCommand49154(int16_t first, int16_t second) override;
    int16_t RunCommand49155(int16_t first, int16_t second) override;

    // Learns Word's language and version through the object's own `GetAppInfo`.
    int16_t ReadWordInfo();

    // The block every operation builds its command in.
    WordCommandArgs* Args() { return &args_; }
    uint32_t TextCodePage() const { return textCodePage_; }
    uint32_t NameCodePage() const { return nameCodePage_; }

protected:
    ~CVELT_WordBasic() = default;

    // Sends the command built in the block with options 2.
    int16_t Send(uint16_t command);
    // The block's result record as a 16-bit or 32-bit value.
    int16_t ResultShort() const { return args_.result.value.shortValue; }
    int32_t ResultLong() const { return args_.result.value.longValue; }
    // A command with one 16-bit result, read into out whatever the code when `always`, else only
    // after success.
    int16_t QueryShort(uint16_t command, int32_t* out, bool always);
    // A command with a string result into the caller's buffer, ended within it.
    int16_t QueryString(uint16_t command, char* buffer, uint16_t size);
    // The bookmark commands (168) with the field that says add (152) or delete (11).
    int16_t RunBookmarkCommand(const char* name, uint16_t actionField);
    // 112 or 117 with the option fields of the values and mask.
    int16_t RunFindOptions(uint16_t command, const char* text, const char* replacement,
                           uint32_t values, uint32_t mask);
    // The toolbar button count, 0 when it fails.
    int32_t ButtonCount(int16_t context, const char* toolbar);
    int16_t AddButton(int16_t context, const char* toolbar, int16_t* position, const char* macro,
                      const char* text, const int16_t* image);

private:
    WordCommandArgs args_;
    uint16_t language_ = 0;
    uint16_t version_ = 0;
    // Names (macro, menu, toolbar, window, path) always go through the system's ANSI code page.
    uint32_t nameCodePage_ = 0;
    uint32_t textCodePage_ = 0;
};

// Makes the object that suits the running Word: a `CWBasicA` from version 8.0 on, when one can be
// made, else the plain object. 6 when memory runs out.
[[nodiscard]] tagVELTErrorCode CreateWordBasicForVersion(CVELT_IUnknown* outer,
                                                         CVELT_IWordBasic** out);
[[nodiscard]] tagVELTErrorCode CreateWordBasic(CVELT_IUnknown* outer, CVELT_IWordBasic** out);

// The language identifier of a Word language name (Latin names in code page 1252, Cyrillic ones
// in 1251, ASCII letters compared without case), or `fallback`.
uint16_t GetLangIdOfLanguageName(const char* name, uint16_t fallback);
// Word's heading style name in the interface language (code page 1251), or none.
const char* GetHeadingStyleName(uint16_t langId);
// Puts the bitmap on the clipboard for command 33169 (toolbar, position, context) and gives the
// user's clipboard back afterwards. 0 at once without a bitmap or a clipboard.
[[nodiscard]] int16_t PasteButtonImage(int16_t context, const char* toolbar, int16_t position,
                                       void* bitmap);
// The version word of a version text: major in the high byte, minor in the low one.
uint16_t ParseWordVersion(const char* text);
// The helpers that run one command through an object's block with options 2.
[[nodiscard]] int16_t RunWordCommand(CVELT_WordBasic* object, uint16_t command);
[[nodiscard]] int16_t RunWordCommandWithShort(CVELT_WordBasic* object, uint16_t command,
                                              int16_t value);
[[nodiscard]] int16_t RunWordCommandWithString(CVELT_WordBasic* object, uint16_t command,
                                               const char* text);
// The out value receives the result record's 32 bits whatever the code.
[[nodiscard]] int16_t GetWordCommandLong(CVELT_WordBasic* object, uint16_t command, int32_t* out);
[[nodiscard]] int16_t GetWordCommandString(CVELT_WordBasic* object, uint16_t command, char* buffer,
                                           uint16_t size);
