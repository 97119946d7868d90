// The Word automation object: one named operation per Word command or short fixed sequence of
// commands, each answering a Word error (0 for success). `CVELT_WordBasic` passes the caller's
// 8-bit texts to Word as they are; for Word 8.0 and newer `CWBasicA` (wbasica.h) sends the texts
// of 19 operations as UTF-16. The object learns Word's interface language and version when it is
// made and keeps them.
//
// The slot order is the interface's and crosses library boundaries: never reorder.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "word/layer/wordcommand.h"

// Declares the calls a client makes on Word without knowing which object serves them.
// CVELT_IDispObject gives access to the automation side, and CVELT_IWordBasic adds the operations
// on documents, selection, menus and toolbars. An operation returns its code and delivers data
// through an out pointer or a caller's buffer; SetCodePage, which returns a code page, is the
// exception. CVELT_WordBasic implements the list over one argument block that the object owns, so
// calls on one object must not overlap: a second command would overwrite the first one's records
// and result.
class CVELT_IDispatch;

// The virtuals here sit in the table ahead of the operations of CVELT_IWordBasic, so a method
// added to this class shifts them all.
class CVELT_IDispObject : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;
    virtual void* GetAutomationObject() = 0;
    // The UTF-16 helper with a reference added, or none.
    virtual CVELT_IDispatch* GetCommandDispatch() = 0;

protected:
    // Protected and not virtual: a delete through this pointer does not compile, and the
    // destructor takes no slot in the table.
    ~CVELT_IDispObject() = default;
};

// A changed parameter list breaks callers built earlier just as a reorder does, because a slot
// carries no check of its signature.
class CVELT_IWordBasic : public CVELT_IDispObject {
public:
    using CVELT_IDispObject::CVELT_IDispObject;

    // Stores the code page of the texts the user sees; answers the previous one.
    virtual uint32_t SetCodePage(uint32_t codePage) = 0;
    virtual int16_t AddMacroCommand(int16_t context, const char* name, const char* description) = 0;
    virtual int16_t ActivateWindow(const char* name) = 0;
    virtual int16_t AddBookmark(const char* name) = 0;
    virtual int16_t AddToolbarButton(int16_t context, const char* toolbar, int16_t position,
                                     const char* macro, const char* text) = 0;
    // PasteButtonImage brings a bitmap to a button by way of the clipboard. It answers 0 when
    // there is no bitmap or no clipboard, so a 0 from it does not prove that the button got its
    // picture.
    virtual int16_t AddToolbarButtonWithImage(int16_t context, const char* toolbar,
                                              int16_t position, const char* macro, int16_t image,
                                              void* bitmap) = 0;
    // The item is a number of Word's AppInfo: 2 asks for the version text and 16 for the language
    // name, which are what the object learns about Word.
    virtual int16_t GetAppInfo(char* buffer, uint16_t size, int16_t item) = 0;
    virtual int16_t GetLanguage(uint16_t* out) = 0;
    // Major in the high byte and minor in the low one, as ParseWordVersion packs them: "8.0"
    // becomes 0x0800, so a test for 8.0 or newer is a plain comparison with that value.
    virtual int16_t GetVersion(uint16_t* out) = 0;
    virtual int16_t AddKeyAssignment(int16_t context, int16_t key, const char* macro) = 0;
    virtual int16_t AddMenu(int16_t context, const char* text, int16_t position,
                            int16_t menuType) = 0;
    virtual int16_t AddMenuItem(int16_t context, const char* menu, const char* macro,
                                const char* item, int16_t position, int16_t menuType) = 0;
    // Queries differ in what a failure leaves in the out value: QueryShort stores the result
    // either whatever the code or after success alone. Use the value only once the code is 0.
    virtual int16_t QueryCommand33244(int32_t* out) = 0;
    virtual int16_t QueryCommand33245(int32_t* out) = 0;
    virtual int16_t SetHighlightColour(int16_t value) = 0;
    virtual int16_t RunCommand72() = 0;
    virtual int16_t AddToolbarCommand(int16_t context, const char* toolbar, int16_t position,
                                      int32_t reserved, const char* commandName) = 0;
    virtual int16_t AddToolbarImageButton(int16_t context, const char* toolbar, int16_t position,
                                          int32_t reserved, int16_t value, void* bitmap) = 0;
    virtual int16_t SetTextColour(int16_t value) = 0;
    virtual int16_t RunCommand49152() = 0;
    virtual int16_t RunCommand49153() = 0;
    virtual int16_t QueryCommand32791(int32_t* out, const char* first, const char* second) = 0;
    virtual int16_t NewDocumentFromActive() = 0;
    virtual int16_t CountToolbarButtons(int16_t context, const char* toolbar, int32_t* out) = 0;
    // Shares command 168 with AddBookmark; the action field tells them apart, 11 for delete and
    // 152 for add.
    virtual int16_t DeleteBookmark(const char* name) = 0;
    virtual int16_t AddToolbar(int16_t context, const char* name, int16_t value) = 0;
    virtual int16_t DeleteToolbar(int16_t context, const char* name) = 0;
    virtual int16_t DeleteSelection(int16_t value) = 0;
    virtual int16_t Copy() = 0;
    // Shares RunFindOptions with ReplaceWithOptions, as command 112 instead of 117, so a change in
    // how values and mask become option fields reaches both.
    virtual int16_t FindWithOptions(const char* text, uint32_t values, uint32_t mask,
                                    uint32_t codePage) = 0;
    virtual int16_t ClearFindFormatting() = 0;
    // A search without a match need not be an error, so this query, not the code of the find,
    // tells whether something was found. Test for nonzero: true is -1 in WordBasic.
    virtual int16_t WasFound(int32_t* out) = 0;
    virtual int16_t GoToBookmark(const char* name) = 0;
    virtual int16_t GoToDestination(const char* text) = 0;
    virtual int16_t Paste() = 0;
    virtual int16_t ReplaceWithOptions(const char* text, const char* replacement, uint32_t values,
                                       uint32_t mask, uint32_t codePage) = 0;
    virtual int16_t RunCommand237() = 0;
    virtual int16_t RunCommand49169(int16_t value) = 0;
    virtual int16_t BookmarkExists(int32_t* out, const char* name) = 0;
    virtual int16_t RunCommand32920() = 0;
    virtual int16_t RunCommand32928(int16_t value) = 0;
    virtual int16_t GetPathInfo(char* buffer, uint16_t size, int16_t item) = 0;
    virtual int16_t NewDocument(const char* templatePath) = 0;
    virtual int16_t SetDocumentProperties(const char* first, const char* second,
                                          uint32_t codePage) = 0;
    virtual int16_t FindToolbarButton(int16_t context, const char* toolbar, const char* commandName,
                                      int32_t* out) = 0;
    // Heading styles have translated names: GetHeadingStyleName gives the one for the interface
    // language in code page 1251, or none for a language it does not know.
    virtual int16_t FindHeading(int16_t level, int32_t position, int32_t* found) = 0;
    // The code page describes the bytes of the text. Names of macros, menus, toolbars and windows
    // come without one because they go through the system's ANSI code page.
    virtual int16_t FindText(const char* text, int16_t wholeWord, int16_t direction,
                             uint32_t codePage) = 0;
    virtual int16_t ToolbarExists(int16_t context, const char* name, int32_t* out) = 0;
    // Pointer width, because a window handle is as wide as a pointer and a 32-bit out value would
    // not match it in a 64-bit process.
    virtual int16_t GetWordWindow(intptr_t* out) = 0;
    virtual int16_t GetSelectionLanguage(uint16_t* out) = 0;
    // Links the two ways a menu is named here: RemoveMenuItem takes the menu's code, AddMenuItem
    // its text.
    virtual int16_t GetMenuName(int16_t menuCode, char* buffer, uint16_t size) = 0;
    virtual int16_t GetDialogFieldValue(uint16_t command, uint16_t field, int32_t* out) = 0;
    virtual int16_t GetScreenUpdating(int32_t* out) = 0;
    // Read together with GetSelectionStart and handed to SetSelRange later, this puts the
    // selection back after a find has moved it. The positions hold only while the text before them
    // keeps its length.
    virtual int16_t GetSelectionEnd(int32_t* out) = 0;
    virtual int16_t GetSelectionStart(int32_t* out) = 0;
    // The size counts the terminator and is 16 bits wide, so one call yields at most 65534
    // characters; a longer range has to be read in pieces by moving start and end.
    virtual int16_t GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                            uint32_t codePage) = 0;
    virtual int16_t GetViewIndex(int32_t* out) = 0;
    virtual int16_t RunCommand32845(int16_t value) = 0;
    virtual int16_t RunCommand742() = 0;
    virtual int16_t InsertText(const char* text, uint32_t codePage) = 0;
    virtual int16_t RunCommand32787() = 0;
    virtual int16_t InsertSpaces(int32_t count) = 0;
    virtual int16_t IsWithinParagraph(int32_t* out, int32_t position, int32_t limit) = 0;
    virtual int16_t RunCommand49161() = 0;
    virtual int16_t RunCommand49160() = 0;
    virtual int16_t QueryCommand33106(int32_t* out) = 0;
    virtual int16_t RunNamedCommand586(int16_t context, const char* name) = 0;
    virtual int16_t MoveParagraphDown(int16_t count, int16_t mode) = 0;
    virtual int16_t MoveParagraphUp(int16_t count, int16_t mode) = 0;
    virtual int16_t SetStatusText(const char* text) = 0;
    virtual int16_t RemoveMenuItem(int16_t context, int16_t menuCode, const char* item) = 0;
    virtual int16_t RunCommand24() = 0;
    // Word keeps this state after the call. Read it with GetScreenUpdating first and restore it on
    // every way out, or the screen stays frozen.
    virtual int16_t SetScreenUpdating(int16_t value) = 0;
    virtual int16_t RunCommand33047() = 0;
    virtual int16_t RunCommand33046() = 0;
    virtual int16_t GetCommandString32789(char* buffer, uint16_t size, uint32_t codePage) = 0;
    virtual int16_t RunCommand32804(int16_t value) = 0;
    virtual int16_t RunCommandWithField(uint16_t command, uint16_t field, int16_t value) = 0;
    virtual int16_t SetSelRange(int32_t start, int32_t end) = 0;
    virtual int16_t CopyBookmark(const char* source, const char* target) = 0;
    virtual int16_t SetViewByIndex(int16_t index) = 0;
    // The number is also that of wordcmd::MoveToDocumentStart, so one command is known under two
    // names.
    virtual int16_t RunCommand49168(int16_t value) = 0;
    virtual int16_t RunCommand139() = 0;
    virtual int16_t GetToolbarButtonCommand(int16_t context, const char* toolbar, int16_t number,
                                            char* buffer, uint16_t size) = 0;
    virtual int16_t RunNamedCommand503(const char* name, int16_t value) = 0;
    virtual int16_t RunNamedCommand521(const char* name) = 0;
    virtual int16_t IsEscapePressed(int32_t* out) = 0;
    virtual int16_t RunCommand33007(int16_t value) = 0;
    virtual int16_t GetWindowName(char* buffer, uint16_t size) = 0;
    virtual int16_t RunCommand49154(int16_t first, int16_t second) = 0;
    virtual int16_t RunCommand49155(int16_t first, int16_t second) = 0;

protected:
    // Declared again because the destructor the compiler would supply here is public and would
    // allow a delete through this interface.
    ~CVELT_IWordBasic() = default;
};
