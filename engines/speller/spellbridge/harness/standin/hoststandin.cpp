// A host stand-in: built as frontpg.exe, msimn.exe and winword.exe (each with its own version
// resource), it loads spellbridge.dll by the full path it is given and runs one scenario,
// printing what it saw, one "name=value" a line.
//   terminate-twice  open a session, terminate it twice
//   language         SpellVerifyMdr with 0xFFFF
//   locale           open a session, print the user's Locale, terminate, print it again
//   crash            open a session and end the process at once
//   exit             open a session and return from main with it open
// Every session scenario checks one word first, so that the engines are loaded.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

#pragma pack(push, 1)
struct Chars {
    uint8_t bytes[11];
};
#pragma pack(pop)
struct Mdr {
    uint64_t handle;
    uint16_t language;
    uint64_t exclusion;
};
struct CheckInput {
    uint16_t length, mains, users, state;
    const char* text;
    const uint64_t* mainList;
    const uint64_t* userList;
};
struct CheckResult {
    uint16_t position, length, status, count, used, size;
    char* strings;
    uint8_t* ratings;
    uint16_t ratingsSize;
};

using SpellInit = uint16_t (*)(uint64_t*, const Chars*);
using SpellTerminate = uint16_t (*)(uint64_t, int32_t);
using SpellVerifyMdr = uint16_t (*)(const char*, uint16_t, uint16_t*);
using SpellOpenMdr = uint16_t (*)(uint64_t, const char*, const char*, int32_t, int32_t, uint16_t,
                                  Mdr*);
using SpellCheck = uint16_t (*)(uint64_t, uint16_t, const CheckInput*, CheckResult*);

template <class F> F Entry(HMODULE module, int ordinal) {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

void PrintLocale(const char* name) {
    char text[64] = {};
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\International", "Locale", RRF_RT_REG_SZ,
                     nullptr, text, &size) != ERROR_SUCCESS) {
        std::strcpy(text, "<none>");
    }
    std::printf("%s=%s\n", name, text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    HMODULE module = LoadLibraryA(argv[1]);
    if (!module) return 3;
    const char* scenario = argv[2];
    const Chars chars = {{0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, 0x0B, 0, 0x0D, 0}};
    auto init = Entry<SpellInit>(module, 2);
    auto terminate = Entry<SpellTerminate>(module, 5);
    auto verifyMdr = Entry<SpellVerifyMdr>(module, 6);
    auto openMdr = Entry<SpellOpenMdr>(module, 7);
    auto check = Entry<SpellCheck>(module, 4);
    if (!init || !terminate || !verifyMdr || !openMdr || !check) return 4;

    if (std::strcmp(scenario, "language") == 0) {
        uint16_t language = 0;
        const uint16_t code = verifyMdr("x.lex", 0xFFFF, &language);
        std::printf("verify=%u\nlanguage=%u\n", code, language);
        return 0;
    }
    uint64_t speller = 0;
    Mdr mdr{};
    std::printf("init=%u\n", init(&speller, &chars));
    std::printf("open=%u\n", openMdr(speller, "x.lex", nullptr, 0, 0, 1049, &mdr));
    // One word, so that the engines are loaded.
    char strings[64];
    CheckResult result{};
    result.strings = strings;
    result.size = sizeof strings;
    const char word[] = "word";
    CheckInput input = {4, 0, 0, 0, word, nullptr, nullptr};
    std::printf("check=%u\n", check(speller, 1, &input, &result));
    std::fflush(stdout);
    if (std::strcmp(scenario, "terminate-twice") == 0) {
        std::printf("first=%u\n", terminate(speller, 0));
        std::printf("second=%u\n", terminate(speller, 0));
    } else if (std::strcmp(scenario, "locale") == 0) {
        PrintLocale("open");
        std::printf("terminate=%u\n", terminate(speller, 0));
        PrintLocale("closed");
    } else if (std::strcmp(scenario, "crash") == 0) {
        PrintLocale("open");
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 9);
    }
    // "exit": the session stays open as the process ends.
    std::fflush(stdout);
    return 0;
}
