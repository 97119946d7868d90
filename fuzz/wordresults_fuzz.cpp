// Fuzz target of the Word layer's results: a stand-in Word whose string results, result records,
// output fields and host answers carry the input's bytes (no terminator, units up to the whole
// area it was given, a record that claims a larger buffer afterwards) through `CWDispatch::Invoke`,
// `GetWordCommandString`, both objects' string operations and `CAddInBasicCaller`'s conversions.
// Every caller's buffer is a heap block of exactly its size: nothing may be read or written past
// it, and every text must end within it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/layer/addincaller.h"
#include "word/layer/wbasica.h"

namespace {

// A caller's buffer of exactly `size` bytes, the bytes around it out of reach.
struct Buffer {
    explicit Buffer(size_t size)
        : size(size), bytes(static_cast<char*>(std::malloc(size ? size : 1))) {
        std::memset(bytes, 0x7F, size ? size : 1);
    }
    ~Buffer() { std::free(bytes); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    bool Ended() const { return size == 0 || std::memchr(bytes, 0, size) != nullptr; }
    size_t size;
    char* bytes;
};

std::u16string Units(fuzzcheck::Reader& in, size_t count) {
    std::u16string units;
    for (size_t i = 0; i < count; ++i)
        units.push_back(static_cast<char16_t>(in.Word()));
    return units;
}

// Word writes the input into the area it was told of, up to its whole size, and then may claim a
// larger buffer in the record.
void ArmWriter(wordstand::WordStand& stand, const std::u16string& units, bool claimMore) {
    stand.resultWriter = [units, claimMore](WordCommandArg* result, bool wide) {
        const size_t room = result->bufferSize;
        const size_t n = units.size() < room ? units.size() : room;
        if (wide) {
            auto* area = static_cast<char16_t*>(result->value.pointer);
            std::memcpy(area, units.data(), n * sizeof(char16_t));
        } else {
            auto* area = static_cast<char*>(result->value.pointer);
            for (size_t i = 0; i < n; ++i)
                area[i] = static_cast<char>(units[i]);
        }
        if (claimMore) result->bufferSize = 0xFFFF;
    };
}

void RunObjects(wordstand::WordStand& stand, fuzzcheck::Reader& in, uint16_t size) {
    CVELT_IWordBasic* plain = nullptr;
    CVELT_IWordBasic* wide = nullptr;
    if (CreateWordBasic(nullptr, &plain) != VELT_OK || CreateWBasicA(nullptr, &wide) != VELT_OK)
        __builtin_trap();
    for (CVELT_IWordBasic* word : {plain, wide}) {
        const uint8_t op = in.Byte() % 6;
        Buffer buffer(size);
        int16_t code = 0;
        switch (op) {
        case 0:
            code = word->GetText(buffer.bytes, 0, in.Word(), size, 1251);
            break;
        case 1:
            code = word->GetAppInfo(buffer.bytes, size, 16);
            break;
        case 2:
            code = word->GetWindowName(buffer.bytes, size);
            break;
        case 3:
            code = word->GetMenuName(static_cast<int16_t>(in.Word()), buffer.bytes, size);
            break;
        case 4: {
            uint16_t language = 0;
            code = word->GetSelectionLanguage(&language);
            break;
        }
        default:
            code = word->GetCommandString32789(buffer.bytes, size, in.Byte() ? 1252 : 65001);
            break;
        }
        FUZZ_CHECK(code == 0);
        if (op != 4) FUZZ_CHECK(buffer.Ended());
    }
    Buffer buffer(size);
    FUZZ_CHECK(
        GetWordCommandString(static_cast<CVELT_WordBasic*>(plain), 32827, buffer.bytes, size) == 0);
    FUZZ_CHECK(buffer.Ended());
    plain->Release();
    wide->Release();
    (void)stand;
}

void RunDispatch(wordstand::WordStand& stand, fuzzcheck::Reader& in, uint16_t size) {
    CVELT_IDispatch* made = nullptr;
    if (CreateWDispatch(nullptr, &made) != VELT_OK) __builtin_trap();
    auto* d = static_cast<CWDispatch*>(made);
    // A wide result: exactly `size` units of the caller's.
    std::vector<char16_t> units(size ? size : 1, u'\x7F7F');
    uint64_t room = size;
    d->BeginWideStringResult(varianttype::String, size ? units.data() : nullptr, &room, 0);
    int16_t value = static_cast<int16_t>(in.Word());
    d->AddNamedArg(9, varianttype::ByRef | varianttype::Short, &value);
    stand.dialogFields[{33138, 9}] = static_cast<int16_t>(in.Word());
    FUZZ_CHECK(d->InvokeFunction(33138) == 0);
    FUZZ_CHECK(room <= size);
    if (size) {
        bool ended = false;
        for (uint16_t i = 0; i < size && !ended; ++i)
            ended = units[i] == 0;
        FUZZ_CHECK(ended);
    }
    made->Release();
}

void RunCaller(wordstand::WordStand& stand, fuzzcheck::Reader& in, uint16_t size,
               const std::u16string& text) {
    stand.unterminatedResults = in.Byte() & 1;
    stand.Doc().windowName = text;
    stand.Doc().path = text;
    stand.versionText = text;
    stand.hostLanguage = text;
    stand.commandString = text;
    stand.SetText(text + u"\r");
    CAddInBasicCaller caller(stand.HostTable(), 67);
    (void)caller.SetCodePage(in.Byte() & 1 ? 1251 : 65001);
    for (int i = 0; i < 5; ++i) {
        Buffer buffer(size);
        switch (i) {
        case 0:
            FUZZ_CHECK(caller.GetText(buffer.bytes, 0, in.Word(), size, 1251) == 0);
            break;
        case 1:
            FUZZ_CHECK(caller.GetPathInfo(buffer.bytes, size, 0) == 0);
            break;
        case 2:
            FUZZ_CHECK(caller.GetWindowName(buffer.bytes, size) == 0);
            break;
        case 3:
            FUZZ_CHECK(caller.GetCommandString32789(buffer.bytes, size, 1252) == 0);
            break;
        default:
            FUZZ_CHECK(caller.GetAppInfo(buffer.bytes, size, in.Byte() & 1 ? 16 : 2) == 0);
            break;
        }
        FUZZ_CHECK(buffer.Ended());
    }
    uint16_t language = 0, version = 0;
    FUZZ_CHECK(caller.GetLanguage(&language) == 0);
    FUZZ_CHECK(caller.GetVersion(&version) == 0);
    // Texts to the host: any bytes, any length.
    std::string bytes;
    for (char16_t unit : text)
        bytes.push_back(static_cast<char>(unit ? unit : 1));
    FUZZ_CHECK(caller.SetStatusText(bytes.c_str()) == 0);
    FUZZ_CHECK(caller.ActivateWindow(bytes.c_str()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("wordresults_fuzz", data, size);
    fuzzcheck::Reader in{data, size};
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope(stand);
    const uint8_t subject = in.Byte() % 3;
    const uint16_t room = in.Word() % 1200;
    const bool claimMore = in.Byte() & 1;
    const std::u16string text = Units(in, in.Word() % 3000);
    ArmWriter(stand, text, claimMore);
    if (subject == 0) RunObjects(stand, in, room);
    if (subject == 1) RunDispatch(stand, in, room);
    if (subject == 2) RunCaller(stand, in, room, text);
    return 0;
}
