// The UTF-16 marshaller of Word 8.0 and newer: `CWDispatch` collects a command's arguments by
// their OLE VARIANT types, converts 8-bit texts through a code page into a pool of 4096 UTF-16
// characters (or a system string when the pool is full), sends the command once with options
// 0x8002, and converts a string result and by-reference values back into the caller's variables.
//
// A text result reaches an 8-bit buffer one byte per UTF-16 unit: a character the code page lacks,
// and each half of a surrogate pair, becomes '?', so that a range from p to q reads as q - p
// characters. Nothing is read past the size sent to Word, whatever Word wrote.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "base/component.h"
#include "word/layer/wordcommand.h"

// OLE VARIANT type codes the marshaller takes.
namespace varianttype {
inline constexpr uint16_t Empty = 0;
inline constexpr uint16_t Short = 2;
inline constexpr uint16_t Long = 3;
inline constexpr uint16_t Double = 5;
inline constexpr uint16_t String = 8;
inline constexpr uint16_t ByRef = 0x4000;
} // namespace varianttype

// The Word record type of a VARIANT type (the by-reference bit aside), -1 for one outside the list.
int MapVariantTypeToWordType(uint16_t variantType);

class CVELT_IDispatch : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual int16_t InvokeCommand(uint16_t command) = 0;
    virtual int16_t InvokeFunction(uint16_t command) = 0;
    virtual int16_t Reserved1() = 0;
    virtual int16_t Reserved2() = 0;
    // Starts a command: everything of the previous one is cleared. Answers the result's Word type.
    virtual int16_t BeginCommand(uint16_t resultType, void* target) = 0;
    // `size` holds the buffer's size in characters; afterwards the converted length with its
    // terminator.
    virtual int16_t BeginStringResult(uint16_t resultType, char* buffer, uint64_t* size,
                                      uint32_t codePage) = 0;
    virtual int16_t BeginWideStringResult(uint16_t resultType, char16_t* buffer, uint64_t* size,
                                          uint32_t codePage) = 0;
    // The value (int for 16- and 32-bit types, double, or a pointer for a by-reference type)
    // follows the type.
    virtual void AddArg(uint32_t type, ...) = 0;
    virtual void AddStringArg(uint16_t type, const char* text, uint64_t* size,
                              uint32_t codePage) = 0;
    virtual void AddWideStringArg(uint16_t type, const char16_t* text, uint64_t* size,
                                  uint32_t codePage) = 0;
    virtual void AddNamedArg(uint16_t field, uint32_t type, ...) = 0;
    virtual void AddNamedStringArg(uint16_t field, uint16_t type, const char* text, uint64_t* size,
                                   uint32_t codePage) = 0;
    virtual void AddNamedWideStringArg(uint16_t field, uint16_t type, const char16_t* text,
                                       uint64_t* size, uint32_t codePage) = 0;

protected:
    ~CVELT_IDispatch() = default;
};

class CWDispatch : public CVELT_IDispatch {
public:
    static constexpr uint32_t kPoolCharacters = 4096;

    explicit CWDispatch(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    int16_t InvokeCommand(uint16_t command) override;
    int16_t InvokeFunction(uint16_t command) override;
    int16_t Reserved1() override;
    int16_t Reserved2() override;
    int16_t BeginCommand(uint16_t resultType, void* target) override;
    int16_t BeginStringResult(uint16_t resultType, char* buffer, uint64_t* size,
                              uint32_t codePage) override;
    int16_t BeginWideStringResult(uint16_t resultType, char16_t* buffer, uint64_t* size,
                                  uint32_t codePage) override;
    void AddArg(uint32_t type, ...) override;
    void AddStringArg(uint16_t type, const char* text, uint64_t* size, uint32_t codePage) override;
    void AddWideStringArg(uint16_t type, const char16_t* text, uint64_t* size,
                          uint32_t codePage) override;
    void AddNamedArg(uint16_t field, uint32_t type, ...) override;
    void AddNamedStringArg(uint16_t field, uint16_t type, const char* text, uint64_t* size,
                           uint32_t codePage) override;
    void AddNamedWideStringArg(uint16_t field, uint16_t type, const char16_t* text, uint64_t* size,
                               uint32_t codePage) override;

    // Sends the command with `options`, or with 0x8002 once a string is in it.
    int16_t Invoke(uint16_t command, uint16_t options);

    // What a test reads of the command being built.
    const WordCommandArgs& Args() const { return args_; }
    int16_t Error() const { return error_; }
    uint32_t PoolCapacity() const { return poolCapacity_; }
    uint32_t PoolUsed() const { return poolUsed_; }
    bool InPool(const char16_t* text) const;

protected:
    ~CWDispatch();

private:
    struct Descriptor {
        uint16_t type;
        WordCommandArg* record;
        void* target;
        uint64_t* size;
        uint32_t eightBit;
        uint32_t codePage;
        uint16_t sentSize; // the buffer size Word was told (results)
    };

    int16_t BeginString(uint16_t resultType, void* buffer, uint64_t* size, uint32_t codePage,
                        uint32_t eightBit);
    WordCommandArg* PushArg(uint16_t field, uint16_t type);
    void AddTypedArg(uint16_t field, uint16_t type, va_list values);
    void AddTypedStringArg(uint16_t field, uint16_t type, const void* text, uint64_t* size,
                           uint32_t codePage, uint32_t eightBit);
    char16_t* AllocArgString(const void* text, uint32_t count, uint32_t codePage,
                             uint32_t eightBit);
    void FreeArgString(char16_t* text);
    // Frees every string of the command that lies outside the pool, once.
    void ReleaseStrings();

    WordCommandArgs args_;
    Descriptor descriptors_[kWordCommandMaxArgs];
    Descriptor result_;
    int16_t error_ = 0;
    char16_t* pool_ = nullptr;
    uint32_t poolCapacity_ = 0;
    uint32_t poolUsed_ = 0;
    bool wide_ = false;
};

// Converts a UTF-16 result that Word wrote into an area of `*size` units (the size sent to it)
// into the caller's target: one byte per unit through the code page into an 8-bit target, or the
// units themselves; at most *size - 1 characters and a terminator. `*size` becomes the count
// written with the terminator (0 when there is no room at all).
void CopyWideResultToBuffer(void* target, const char16_t* text, uint64_t* size, uint32_t codePage,
                            uint32_t eightBit);

[[nodiscard]] tagVELTErrorCode CreateWDispatch(CVELT_IUnknown* outer, CVELT_IDispatch** out);

// System strings (OLE BSTRs). None for no text or when memory runs out.
char16_t* AllocBstrFromCodePage(const char* text, uint32_t codePage);
char16_t* AllocBstrCopy(const char16_t* text);
char16_t* AllocEmptyBstr(uint32_t count);
void FreeBstr(char16_t* text);
// System strings made by these helpers and not yet freed, for the tests.
int64_t LiveBstrCount();
