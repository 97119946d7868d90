// The Word automation object of Word 8.0 and newer: a `CVELT_WordBasic` whose 19 text-carrying
// operations send their strings as UTF-16 (options 0x8002) through its `CWDispatch`. Names go
// through the system's ANSI code page, the texts the user sees through the one `SetCodePage` set,
// and the operations with a code-page argument through that.
#pragma once

#include "word/layer/wdispatch.h"
#include "word/layer/wordbasicobject.h"

class CWBasicA : public CVELT_WordBasic {
public:
    explicit CWBasicA(CVELT_IUnknown* outer = nullptr);

    // Takes the helper's reference (made by `CreateWBasicA`).
    void SetDispatch(CVELT_IDispatch* dispatch) { dispatch_ = dispatch; }

    CVELT_IDispatch* GetCommandDispatch() override;
    int16_t AddMacroCommand(int16_t context, const char* name, const char* description) override;
    int16_t ActivateWindow(const char* name) override;
    int16_t AddToolbarButton(int16_t context, const char* toolbar, int16_t position,
                             const char* macro, const char* text) override;
    int16_t GetAppInfo(char* buffer, uint16_t size, int16_t item) override;
    int16_t AddMenuItem(int16_t context, const char* menu, const char* macro, const char* item,
                        int16_t position, int16_t menuType) override;
    int16_t AddToolbarCommand(int16_t context, const char* toolbar, int16_t position,
                              int32_t reserved, const char* commandName) override;
    int16_t FindWithOptions(const char* text, uint32_t values, uint32_t mask,
                            uint32_t codePage) override;
    int16_t ReplaceWithOptions(const char* text, const char* replacement, uint32_t values,
                               uint32_t mask, uint32_t codePage) override;
    int16_t GetPathInfo(char* buffer, uint16_t size, int16_t item) override;
    int16_t NewDocument(const char* templatePath) override;
    int16_t SetDocumentProperties(const char* first, const char* second,
                                  uint32_t codePage) override;
    int16_t FindText(const char* text, int16_t wholeWord, int16_t direction,
                     uint32_t codePage) override;
    int16_t GetSelectionLanguage(uint16_t* out) override;
    int16_t GetMenuName(int16_t menuCode, char* buffer, uint16_t size) override;
    int16_t GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                    uint32_t codePage) override;
    int16_t InsertText(const char* text, uint32_t codePage) override;
    int16_t SetStatusText(const char* text) override;
    int16_t GetCommandString32789(char* buffer, uint16_t size, uint32_t codePage) override;
    int16_t GetWindowName(char* buffer, uint16_t size) override;

protected:
    ~CWBasicA();

private:
    // A command with a string result into the caller's buffer, converted through `codePage`.
    int16_t StringResult(uint16_t command, char* buffer, uint16_t size, uint32_t codePage,
                         const int16_t* item);
    int16_t RunFind(uint16_t command, const char* text, const char* replacement, uint32_t values,
                    uint32_t mask, uint32_t codePage);

    CVELT_IDispatch* dispatch_ = nullptr;
};

// Makes a `CWBasicA` with its helper and reads Word's language and version; 6 when memory runs
// out, or the helper's own failure with no object made.
[[nodiscard]] tagVELTErrorCode CreateWBasicA(CVELT_IUnknown* outer, CVELT_IWordBasic** out);
