// Fuzz target of callback access's hit buffer: a host whose find callback writes any 0 to 640
// bytes into it, with or without a terminator, then `GetHitText` into a caller's heap block of
// exactly 0 to 700 bytes. Nothing may be read or written past either buffer, the copy ends within
// the caller's block, and it holds what the host wrote up to its first terminator, cut to fit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "word/formsearch/wapimngr.h"

namespace {

std::string g_written; // what the host writes, byte for byte

int32_t HostFind(const char*, char* hit, int32_t*, int32_t*, int16_t) {
    std::memcpy(hit, g_written.data(), g_written.size());
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("hosthit_fuzz", data, size);
    fuzzcheck::Reader in{data, size};
    const size_t length = in.Word() % (kHostHitBufferSize + 1);
    const bool terminated = in.Byte() & 1;
    const uint16_t room = in.Word() % 701;
    const bool searchOn = in.Byte() & 1;
    g_written.clear();
    for (size_t i = 0; i < length; ++i)
        g_written.push_back(static_cast<char>(in.Byte() | 1)); // no terminator of its own
    if (terminated && length > 0) g_written.back() = 0;

    CVELT_IWApiMngr* manager = nullptr;
    FUZZ_CHECK(CreateWApiMngrCOM(nullptr, &manager) == VELT_OK);
    FUZZ_CHECK(manager->SetFindCallback(&HostFind) == 0);
    FUZZ_CHECK(manager->BeginSearch("pattern", 10, 255, 1251) == 0);
    if (searchOn) FUZZ_CHECK(manager->SearchNext() == 0);

    char* buffer = static_cast<char*>(std::malloc(room ? room : 1));
    std::memset(buffer, 0x7F, room ? room : 1);
    FUZZ_CHECK(manager->GetHitText(buffer, room, 1251) == 0);
    if (room == 0) {
        FUZZ_CHECK(static_cast<uint8_t>(buffer[0]) == 0x7F);
    } else {
        const void* end = std::memchr(buffer, 0, room);
        FUZZ_CHECK(end != nullptr);
        const size_t copied = static_cast<const char*>(end) - buffer;
        const size_t hostText = strnlen(g_written.c_str(), kHostHitBufferSize - 1);
        const size_t expected = hostText < room - 1u ? hostText : room - 1u;
        FUZZ_CHECK(copied == expected);
        FUZZ_CHECK(std::memcmp(buffer, g_written.data(), copied) == 0);
    }
    std::free(buffer);
    manager->Release();
    return 0;
}
