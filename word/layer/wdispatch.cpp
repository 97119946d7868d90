// The UTF-16 marshaller and the system-string helpers.
#include "word/layer/wdispatch.h"

#include <atomic>
#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/faultseam.h"
#include "word/layer/platform.h"
#include "word/layer/textunits.h"

namespace {

// Tally of system strings handed out and not yet freed. Relaxed order is enough because no other
// data is published through the number.
std::atomic<int64_t> g_liveBstrs{0};

// Passes a fresh string through and adds it to the tally. A failed allocation arrives as null and
// is not counted, which keeps the tally level with FreeBstr, where null is ignored too.
char16_t* Counted(char16_t* text) {
    if (text) g_liveBstrs.fetch_add(1, std::memory_order_relaxed);
    return text;
}

// Units before the terminator. The text must not be null; both callers test that first.
size_t WideLength(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace

// Converts into a temporary with one unit per byte plus the terminator, so "abc" gets 4 units,
// then makes the system string from the length the conversion reports. A negative length gives
// null, just as a failed allocation does.
char16_t* AllocBstrFromCodePage(const char* text, uint32_t codePage) {
    if (!text) return nullptr;
    const size_t units = std::strlen(text) + 1;
    auto* wide = static_cast<char16_t*>(faultseam::Malloc(units * sizeof(char16_t)));
    if (!wide) return nullptr;
    const int64_t length = AnsiToUnicode(wide, text, units, codePage);
    char16_t* result = nullptr;
    if (length >= 0)
        result = Counted(wordplatform::AllocSystemString(wide, static_cast<uint32_t>(length)));
    std::free(wide);
    return result;
}

char16_t* AllocBstrCopy(const char16_t* text) {
    if (!text) return nullptr;
    return Counted(wordplatform::AllocSystemString(text, static_cast<uint32_t>(WideLength(text))));
}

// Only the first unit is set, so the string reads as empty while the remaining units stay
// available as an area to be written into.
char16_t* AllocEmptyBstr(uint32_t count) {
    char16_t* text = Counted(wordplatform::AllocSystemString(nullptr, count));
    if (text) text[0] = 0;
    return text;
}

// Takes only strings made by the three helpers above, or the tally drifts. Text inside a
// marshaller's pool must never come here; FreeArgString keeps it out.
void FreeBstr(char16_t* text) {
    if (!text) return;
    g_liveBstrs.fetch_sub(1, std::memory_order_relaxed);
    wordplatform::FreeSystemString(text);
}

int64_t LiveBstrCount() {
    return g_liveBstrs.load(std::memory_order_relaxed);
}

// The by-reference bit is masked off first, so 0x4003 maps like 3, to Long. Callers turn the -1
// into NotSupported.
int MapVariantTypeToWordType(uint16_t variantType) {
    switch (variantType & ~varianttype::ByRef) {
    case varianttype::Empty:
        return wordarg::None;
    case varianttype::Short:
        return wordarg::Short;
    case varianttype::Long:
        return wordarg::Long;
    case varianttype::Double:
        return wordarg::Double;
    case varianttype::String:
        return wordarg::String;
    default:
        return -1;
    }
}

void CopyWideResultToBuffer(void* target, const char16_t* text, uint64_t* size, uint32_t codePage,
                            uint32_t eightBit) {
    const uint64_t room = *size;
    if (!target || room == 0) {
        *size = 0;
        return;
    }
    if (eightBit) {
        // Clearing the whole area leaves no earlier bytes behind a text shorter than the buffer.
        std::memset(target, 0, room);
        *size = NarrowEachUnit(static_cast<char*>(target), room, text, room, codePage) + 1;
        return;
    }
    auto* units = static_cast<char16_t*>(target);
    // The loop stops one unit early to keep a place for the terminator: with room for 4, "abcdef"
    // is cut to "abc" and the size becomes 4. A null text gives an empty string and a size of 1.
    size_t length = 0;
    if (text)
        for (; length + 1 < room && text[length] != 0; ++length)
            units[length] = text[length];
    units[length] = 0;
    *size = length + 1;
}

CWDispatch::CWDispatch(CVELT_IUnknown* outer) : CVELT_IDispatch(outer) {
    // The records must start as zeros, because the first BeginCommand already runs ReleaseStrings,
    // which reads the argument count and the result type.
    std::memset(&args_, 0, sizeof args_);
    std::memset(descriptors_, 0, sizeof descriptors_);
    std::memset(&result_, 0, sizeof result_);
    // Without its pool the helper still works: every string becomes a system string.
    pool_ = static_cast<char16_t*>(faultseam::Malloc(kPoolCharacters * sizeof(char16_t)));
    // With a capacity of 0 the room test in AllocArgString fails for each string, as a string
    // takes at least one unit.
    poolCapacity_ = pool_ ? kPoolCharacters : 0;
}

CWDispatch::~CWDispatch() {
    // Comes before the pool is freed: the pool's bounds tell pool text from system strings.
    ReleaseStrings();
    std::free(pool_);
}

tagVELTErrorCode CWDispatch::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(this, id, out);
}

bool CWDispatch::InPool(const char16_t* text) const {
    return pool_ && text >= pool_ && text < pool_ + poolCapacity_;
}

// Standard is only the starting choice. Invoke replaces it with Wide once AllocArgString has run
// for the command.
int16_t CWDispatch::InvokeCommand(uint16_t command) {
    return Invoke(command, wordoptions::Standard);
}

int16_t CWDispatch::InvokeFunction(uint16_t command) {
    return Invoke(command, wordoptions::Standard);
}

int16_t CWDispatch::Reserved1() {
    return worderror::NotSupported;
}
int16_t CWDispatch::Reserved2() {
    return worderror::NotSupported;
}

void CWDispatch::ReleaseStrings() {
    for (int i = 0; i < args_.count && i < kWordCommandMaxArgs; ++i) {
        Descriptor& arg = descriptors_[i];
        // A by-reference string is passed over: its record can only hold a pointer that Word set,
        // not one allocated here.
        if (arg.type != varianttype::String || !arg.record) continue;
        FreeArgString(static_cast<char16_t*>(arg.record->value.pointer));
        // Cleared so that a second pass, from the next BeginCommand or the destructor, finds
        // nothing to free again.
        arg.record->value.pointer = nullptr;
    }
    // The by-reference bit is ignored here, unlike for arguments, because BeginString allocates an
    // area for either form of string result.
    if ((result_.type & ~varianttype::ByRef) == varianttype::String) {
        FreeArgString(static_cast<char16_t*>(args_.result.value.pointer));
        args_.result.value.pointer = nullptr;
    }
}

int16_t CWDispatch::BeginCommand(uint16_t resultType, void* target) {
    // Strings of a command begun again before it was sent are freed here, not lost.
    ReleaseStrings();
    std::memset(&args_, 0, sizeof args_);
    std::memset(descriptors_, 0, sizeof descriptors_);
    std::memset(&result_, 0, sizeof result_);
    // From here the first failure sticks: later steps replace only Ok, and Invoke then sends
    // nothing and returns it.
    error_ = worderror::Ok;
    // The pool is reused from its start, so pool text of the previous command may be overwritten
    // from now on.
    poolUsed_ = 0;
    wide_ = false;
    result_.type = resultType;
    result_.target = target;
    const int wordType = MapVariantTypeToWordType(resultType);
    if (wordType < 0) {
        error_ = worderror::NotSupported;
        return static_cast<int16_t>(wordType);
    }
    args_.result.flags = static_cast<uint16_t>(wordType);
    return static_cast<int16_t>(wordType);
}

int16_t CWDispatch::BeginString(uint16_t resultType, void* buffer, uint64_t* size,
                                uint32_t codePage, uint32_t eightBit) {
    // Must run first, since it clears the result descriptor that the next lines fill.
    const int16_t wordType = BeginCommand(resultType, buffer);
    result_.size = size;
    result_.eightBit = eightBit;
    result_.codePage = codePage;
    const uint64_t count = size ? *size : 0;
    // The size counts characters, so a size of 10 clears 10 bytes of an 8-bit buffer but 20 bytes
    // of a wide one.
    if (buffer && count) std::memset(buffer, 0, eightBit ? count : count * sizeof(char16_t));
    // Word is told no more than a record can say, and nothing more is read back.
    result_.sentSize = count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
    args_.result.bufferSize = result_.sentSize;
    // A null text asks for a blank area of the size told to Word. A size of 70000 is sent as
    // 65535, which is more than the pool holds, so that area is a system string.
    args_.result.value.pointer = AllocArgString(nullptr, result_.sentSize, codePage, eightBit);
    if (!args_.result.value.pointer && error_ == worderror::Ok) error_ = worderror::NoStringMemory;
    return wordType;
}

int16_t CWDispatch::BeginStringResult(uint16_t resultType, char* buffer, uint64_t* size,
                                      uint32_t codePage) {
    return BeginString(resultType, buffer, size, codePage, 1);
}

int16_t CWDispatch::BeginWideStringResult(uint16_t resultType, char16_t* buffer, uint64_t* size,
                                          uint32_t codePage) {
    return BeginString(resultType, buffer, size, codePage, 0);
}

WordCommandArg* CWDispatch::PushArg(uint16_t field, uint16_t type) {
    WordCommandArg* record = args_.Append();
    if (!record) {
        // The command would go out short of an argument: it is not sent at all.
        if (error_ == worderror::Ok) error_ = worderror::NotSupported;
        return nullptr;
    }
    // Descriptors run parallel to the records: the third record uses descriptors_[2]. Invoke
    // relies on this when it walks both by one index.
    Descriptor& arg = descriptors_[record - args_.args];
    std::memset(&arg, 0, sizeof arg);
    arg.type = type;
    arg.record = record;
    const int wordType = MapVariantTypeToWordType(type);
    if (wordType < 0 && error_ == worderror::Ok) error_ = worderror::NotSupported;
    // An unmapped type still takes up a record, but with flags 0 instead of the bits of -1. The
    // error set above keeps the command from being sent.
    record->flags = static_cast<uint16_t>(wordType < 0 ? 0 : wordType);
    // Field 0 marks a positional argument, which gets neither direction flag. A named one is
    // marked as output when passed by reference and as input otherwise.
    record->field = field;
    if (field != 0)
        record->flags |= (type & varianttype::ByRef) ? wordarg::OutFlag : wordarg::InFlag;
    return record;
}

void CWDispatch::AddTypedArg(uint16_t field, uint16_t type, va_list values) {
    WordCommandArg* record = PushArg(field, type);
    if (!record) return;
    Descriptor& arg = descriptors_[record - args_.args];
    switch (type) {
    case varianttype::Short:
        // A short is promoted to int when passed through an ellipsis, so it has to be read as int.
        record->value.shortValue = static_cast<int16_t>(va_arg(values, int));
        break;
    case varianttype::Long:
        record->value.longValue = va_arg(values, int32_t);
        break;
    case varianttype::Double:
        record->value.doubleValue = va_arg(values, double);
        break;
    case varianttype::ByRef | varianttype::Short:
        // The pointer is read at once for the value to send, so it must not be null. It is also
        // kept for Invoke to write through, so the variable must live until then.
        arg.target = va_arg(values, int16_t*);
        record->value.shortValue = *static_cast<int16_t*>(arg.target);
        break;
    case varianttype::ByRef | varianttype::Long:
        arg.target = va_arg(values, int32_t*);
        record->value.longValue = *static_cast<int32_t*>(arg.target);
        break;
    case varianttype::ByRef | varianttype::Double:
        arg.target = va_arg(values, double*);
        record->value.doubleValue = *static_cast<double*>(arg.target);
        break;
    default:
        // Strings go through the string operations; any other type cannot be sent.
        if (error_ == worderror::Ok) error_ = worderror::NotSupported;
        break;
    }
}

// The type is 32 bits wide although its codes fit 16: va_start is undefined when the last named
// parameter has a type that promotion would change.
void CWDispatch::AddArg(uint32_t type, ...) {
    va_list values;
    va_start(values, type);
    AddTypedArg(0, static_cast<uint16_t>(type), values);
    va_end(values);
}

void CWDispatch::AddNamedArg(uint16_t field, uint32_t type, ...) {
    va_list values;
    va_start(values, type);
    AddTypedArg(field, static_cast<uint16_t>(type), values);
    va_end(values);
}

void CWDispatch::AddTypedStringArg(uint16_t field, uint16_t type, const void* text, uint64_t* size,
                                   uint32_t codePage, uint32_t eightBit) {
    WordCommandArg* record = PushArg(field, type);
    if (!record) return;
    // Word reads every string record it is given: a missing text goes as an empty one.
    static const char16_t kEmpty[1] = {0};
    // The substitute is UTF-16, so the 8-bit flag has to be dropped with it.
    if (!text) {
        text = kEmpty;
        eightBit = 0;
    }
    Descriptor& arg = descriptors_[record - args_.args];
    // By reference, the buffer's present text is not sent, only its size, cut to 65535. Buffer and
    // size variable are remembered for the copy back and must outlive Invoke.
    if (type & varianttype::ByRef) {
        arg.target = const_cast<void*>(text);
        arg.eightBit = eightBit;
        arg.size = size;
        arg.codePage = codePage;
        const uint64_t count = size ? *size : 0;
        arg.sentSize = count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
        record->bufferSize = arg.sentSize;
        return;
    }
    if (type != varianttype::String) return;
    // A count of 0 makes AllocArgString measure the text itself.
    record->value.pointer = AllocArgString(text, 0, codePage, eightBit);
    if (!record->value.pointer && error_ == worderror::Ok) error_ = worderror::NoStringMemory;
}

void CWDispatch::AddStringArg(uint16_t type, const char* text, uint64_t* size, uint32_t codePage) {
    AddTypedStringArg(0, type, text, size, codePage, 1);
}

void CWDispatch::AddWideStringArg(uint16_t type, const char16_t* text, uint64_t* size,
                                  uint32_t codePage) {
    AddTypedStringArg(0, type, text, size, codePage, 0);
}

void CWDispatch::AddNamedStringArg(uint16_t field, uint16_t type, const char* text, uint64_t* size,
                                   uint32_t codePage) {
    AddTypedStringArg(field, type, text, size, codePage, 1);
}

void CWDispatch::AddNamedWideStringArg(uint16_t field, uint16_t type, const char16_t* text,
                                       uint64_t* size, uint32_t codePage) {
    AddTypedStringArg(field, type, text, size, codePage, 0);
}

// Finds a place for one string: in the pool if it fits, otherwise as a system string. A count of 0
// means the text's own length with its terminator, so "abc" takes 4 units; with no text, the count
// is the size of a blank area. Null comes back only from the system-string path.
char16_t* CWDispatch::AllocArgString(const void* text, uint32_t count, uint32_t codePage,
                                     uint32_t eightBit) {
    wide_ = true;
    if (count == 0 && text)
        count = static_cast<uint32_t>((eightBit ? std::strlen(static_cast<const char*>(text))
                                                : WideLength(static_cast<const char16_t*>(text))) +
                                      1);
    if (count == 0) count = 1;
    // With 4090 units used, a string of 6 still fits and one of 7 does not. The pool's use is then
    // left unchanged, so a shorter string may still go in later.
    if (poolUsed_ + count <= poolCapacity_) {
        char16_t* place = pool_ + poolUsed_;
        poolUsed_ += count;
        if (text && eightBit) {
            // When conversion fails the place is made an empty string, since it may still hold
            // units of an earlier command.
            if (AnsiToUnicode(place, static_cast<const char*>(text), count, codePage) < 0)
                place[0] = 0;
        } else if (text) {
            std::memcpy(place, text, count * sizeof(char16_t));
        }
        return place;
    }
    if (!text) return AllocEmptyBstr(count);
    if (eightBit) return AllocBstrFromCodePage(static_cast<const char*>(text), codePage);
    return AllocBstrCopy(static_cast<const char16_t*>(text));
}

// Pool text is left alone; its space comes back when BeginCommand resets the pool.
void CWDispatch::FreeArgString(char16_t* text) {
    if (text && !InPool(text)) FreeBstr(text);
}

// Sends the command if building it raised no error, then writes results back only if Word answered
// Ok, so by-reference variables keep their values on failure. The strings are released on every
// path, which leaves their records null: sending again needs a new BeginCommand and its arguments.
int16_t CWDispatch::Invoke(uint16_t command, uint16_t options) {
    if (error_ == worderror::Ok) {
        if (wide_) options = wordoptions::Wide;
        error_ = SendWordCommand(&args_, command, options);
        if (error_ == worderror::Ok) {
            void* target = result_.target;
            const WordCommandArg& result = args_.result;
            switch (result_.type) {
            case varianttype::Short:
                if (target) *static_cast<int16_t*>(target) = result.value.shortValue;
                break;
            case varianttype::Long:
                if (target) *static_cast<int32_t*>(target) = result.value.longValue;
                break;
            case varianttype::Double:
                if (target) *static_cast<double*>(target) = result.value.doubleValue;
                break;
            case varianttype::String:
                // The size is set back to what Word was told, because the copy uses it as its
                // limit. With a caller's size of 70000, at most 65535 units are read.
                if (result_.size) {
                    *result_.size = result_.sentSize;
                    CopyWideResultToBuffer(target, static_cast<char16_t*>(result.value.pointer),
                                           result_.size, result_.codePage, result_.eightBit);
                }
                break;
            default:
                break;
            }
            // Plain arguments fall to the default case; only by-reference ones carry something
            // back to the caller.
            for (int i = 0; i < args_.count; ++i) {
                const Descriptor& arg = descriptors_[i];
                const WordCommandArg& record = *arg.record;
                switch (arg.type) {
                case varianttype::ByRef | varianttype::Short:
                    *static_cast<int16_t*>(arg.target) = record.value.shortValue;
                    break;
                case varianttype::ByRef | varianttype::Long:
                    *static_cast<int32_t*>(arg.target) = record.value.longValue;
                    break;
                case varianttype::ByRef | varianttype::Double:
                    *static_cast<double*>(arg.target) = record.value.doubleValue;
                    break;
                case varianttype::ByRef | varianttype::String:
                    // Word had no area of the helper's to write into: only its own pointer, if it
                    // set one, is read, and no further than the size it was told.
                    if (arg.target && arg.size && record.value.pointer) {
                        *arg.size = arg.sentSize;
                        CopyWideResultToBuffer(arg.target,
                                               static_cast<char16_t*>(record.value.pointer),
                                               arg.size, arg.codePage, arg.eightBit);
                    }
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Has to follow the copying above, as the result text lives in the area freed here.
    ReleaseStrings();
    return error_;
}

tagVELTErrorCode CreateWDispatch(CVELT_IUnknown* outer, CVELT_IDispatch** out) {
    *out = nullptr;
    // The non-throwing form turns lack of memory into an error code, with the caller's pointer
    // already null.
    auto* object = new (std::nothrow) VeltObject<CWDispatch>(outer);
    if (!object) return VELT_E_OUT_OF_MEMORY;
    *out = object;
    return VELT_OK;
}
