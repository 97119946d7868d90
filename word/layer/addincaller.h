// The Word operations a host add-in serves through its table of 62 callbacks, under the names and
// argument lists of `CVELT_IWordBasic`. 8-bit texts reach the host as UTF-16 of at most 1023
// characters; its UTF-16 answers come back into the caller's buffer within its size, one byte per
// UTF-16 unit. An entry the host left null is an operation it does not serve: nothing is called,
// out values keep what they held, and the answer is 0.
#pragma once

#include <cstdint>

#include "word/layer/api/wordcommand.h"

class CAddInBasicCaller {
public:
    // Copies the first 62 entries of `table` when `count` lies in 0 .. 67; otherwise every entry
    // stays null and the object serves nothing. The caller's table holds at least 69 entries.
    CAddInBasicCaller(const addin::Entry* table, int32_t count);
    virtual ~CAddInBasicCaller() = default;

    int16_t SetCodePage(uint32_t codePage);
    int16_t ActivateWindow(const char* name);
    int16_t GetAppInfo(char* buffer, uint16_t size, int16_t item);
    int16_t GetLanguage(uint16_t* out);
    int16_t GetVersion(uint16_t* out);
    int16_t QueryCommand33245(int32_t* out);
    int16_t QueryCommand33244(int32_t* out);
    int16_t SetHighlightColour(int16_t value);
    int16_t SetTextColour(int16_t value);
    int16_t RunCommand49152();
    int16_t RunCommand49153();
    int16_t QueryCommand32791(int32_t* out, const char* first, const char* second);
    int16_t NewDocumentFromActive();
    int16_t DeleteBookmark(const char* name);
    int16_t DeleteSelection(int16_t value);
    int16_t Copy();
    int16_t FindWithOptions(const char* text, uint32_t values, uint32_t mask, uint32_t codePage);
    int16_t WasFound(int32_t* out);
    int16_t GoToBookmark(const char* name);
    int16_t GoToDestination(const char* text);
    int16_t Paste();
    int16_t ReplaceWithOptions(const char* text, const char* replacement, uint32_t values,
                               uint32_t mask, uint32_t codePage);
    int16_t RunCommand237();
    int16_t RunCommand49169(int16_t value);
    int16_t BookmarkExists(int32_t* out, const char* name);
    int16_t GetPathInfo(char* buffer, uint16_t size, int16_t item);
    int16_t RunCommand32928(int16_t value);
    int16_t NewDocument(const char* templatePath);
    int16_t SetDocumentProperties(const char* first, const char* second, uint32_t codePage);
    int16_t FindHeading(int16_t level, int32_t position, int32_t* found);
    int16_t FindText(const char* text, int16_t wholeWord, int16_t direction, uint32_t codePage);
    int16_t GetWordWindow(intptr_t* out);
    int16_t GetScreenUpdating(int32_t* out);
    int16_t GetSelectionStart(int32_t* out);
    int16_t GetSelectionEnd(int32_t* out);
    int16_t GetText(char* buffer, int32_t start, int32_t end, uint16_t size, uint32_t codePage);
    int16_t GetViewIndex(int32_t* out);
    int16_t RunCommand32845(int16_t value);
    int16_t IsWithinParagraph(int32_t* out, int32_t position, int32_t limit);
    int16_t MoveParagraphDown(int16_t count, int16_t mode);
    int16_t MoveParagraphUp(int16_t count, int16_t mode);
    int16_t SetStatusText(const char* text);
    int16_t SetScreenUpdating(int16_t value);
    int16_t RunCommand33047();
    int16_t RunCommand33046();
    int16_t GetCommandString32789(char* buffer, uint16_t size, uint32_t codePage);
    int16_t RunCommand32804(int16_t value);
    int16_t SetSelRange(int32_t start, int32_t end);
    int16_t CopyBookmark(const char* source, const char* target);
    int16_t RunCommand49168(int16_t value);
    int16_t SetViewByIndex(int16_t index);
    int16_t RunCommand139();
    int16_t RunNamedCommand503(const char* name, int16_t value);
    int16_t RunNamedCommand521(const char* name);
    int16_t RunCommand33007(int16_t value);
    int16_t GetWindowName(char* buffer, uint16_t size);

    // Operations without a host counterpart: nothing is done, out values stay, the answer is 0.
    int16_t AddMacroCommand(int16_t context, const char* name, const char* description);
    int16_t AddMenuItem(int16_t context, const char* menu, const char* macro, const char* item,
                        int16_t position, int16_t menuType);
    int16_t ClearFindFormatting();
    int16_t GetMenuName(int16_t menuCode, char* buffer, uint16_t size);
    int16_t QueryCommand33106(int32_t* out);
    int16_t RunCommand742();
    int16_t RunCommand32787();
    int16_t InsertSpaces(int32_t count);
    int16_t RunCommand24();

    uint32_t TextCodePage() const { return textCodePage_; }
    bool Serves(int entry) const { return entries_[entry] != nullptr; }

private:
    template <class Fn> Fn EntryAs(int entry) const {
        return reinterpret_cast<Fn>(entries_[entry]);
    }
    int16_t CallText(int entry, const char* text, uint32_t codePage);
    int16_t CallTwoTexts(int entry, const char* first, const char* second, uint32_t codePage);
    int16_t CallValue(int entry, int32_t value);
    int16_t CallShortValue(int entry, int16_t value);
    int16_t CallNoArgs(int entry);
    int16_t CallOut(int entry, int32_t* out);
    // Entries 36 and 51: the host's text of at most size - 1 units into the caller's buffer.
    int16_t CallBufferText(int entry, char* buffer, uint16_t size, uint32_t codePage,
                           const int32_t* range);

    uint32_t textCodePage_ = 0;
    addin::Entry entries_[addin::kEntryCount] = {};
};
