// Both hyphenator libraries as a host sees them: loaded by full path, every function by
// ordinal, hyphenating through both function sets and the component factory, with the
// answers for bad handles, instances and pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testsupport/syllab_host.h"
#include "testsupport/hyph_cp1251.h"
#include "testsupport/hyph_fault_words.h"

using namespace hyphhost;

namespace {

// The suite's parameter. langId goes into the language calls and also picks the expected answers:
// 1049 selects the Russian ones, anything else the Ukrainian ones, so a third build would need its
// own branches.
struct Build {
    const char* path;
    uint16_t langId;
};
const Build kRussian{VELT_SYLLABRU_PATH, 1049};
const Build kUkrainian{VELT_SYLLABUA_PATH, 1058};

// The library's export table: name to ordinal, and how many addresses it holds.
std::map<std::string, int> ExportedNames(HMODULE module, int* functions) {
    // A module handle is the address the image is mapped at, so the relative addresses in its
    // headers become pointers by adding base. The module must be non-null; SetUp sees to that.
    auto base = reinterpret_cast<const uint8_t*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto addresses = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    *functions = 0;
    // The address table has a slot for each ordinal in its range, with 0 where no function is
    // exported. A range of 20 to 205 has 186 slots, of which 16 are filled, so NumberOfFunctions
    // alone would count the gaps too.
    for (DWORD i = 0; i < exports->NumberOfFunctions; ++i)
        if (addresses[i] != 0) ++*functions;
    auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    auto ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    std::map<std::string, int> out;
    // The name and ordinal arrays run in parallel. The stored ordinal is an index into the address
    // table, so Base must be added: index 9 with Base 20 is ordinal 29.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        out[reinterpret_cast<const char*>(base + names[i])] =
            static_cast<int>(ordinals[i] + exports->Base);
    return out;
}

class Library : public ::testing::TestWithParam<Build> {
protected:
    // A fatal failure here keeps the test body from running, so no test calls through a library
    // that did not load.
    void SetUp() override { ASSERT_NE(lib.module, nullptr) << GetParam().path; }

    // A classic handle with the record {12, 4, mode}, its language open.
    uint32_t Open(uint32_t mode) {
        // The fields are the record's size, its flags and the break mode, in the order HyphInit
        // fills them.
        const tagHyphInitInfo info{12, 4, mode};
        uint32_t handle = 0;
        // EXPECT, not ASSERT, because a function that returns a value cannot use the fatal form.
        // After a failed init the handle stays 0, which the later calls refuse. The caller
        // terminates the handle.
        EXPECT_EQ(lib.veltInit(&handle, 0, 0, &info), 0);
        EXPECT_EQ(lib.openLang(handle, GetParam().langId, 0, nullptr), 0);
        return handle;
    }
    std::string Classic(uint32_t handle, const std::string& word) {
        return ClassicBreaks(lib, handle, word);
    }
    std::string Session(uint64_t instance, const std::string& word) {
        return SessionBreaks(lib, instance, word);
    }
    // The language enters with the lexicon, not with the init call, which creates its hyphenator
    // for language 0. The caller ends the instance with sessionTerminate.
    uint64_t OpenSession() {
        uint64_t instance = 0;
        const HyphenatorParams params{kHyphApiVersion3, 0};
        EXPECT_EQ(lib.sessionInit(&instance, &params), 0u);
        const HyphenatorLexIn lexicon{nullptr, 0, kHyphLexiconHyphenation, GetParam().langId};
        // Zeroed, so the langId compared below must have been written by the call.
        HyphenatorLexOut out{nullptr, 0, 0, 0, 0, 0};
        EXPECT_EQ(lib.openLex(instance, &lexicon, &out), 0u);
        EXPECT_EQ(out.langId, GetParam().langId);
        return instance;
    }

    // googletest makes a new fixture object for each test, so each gets its own SyllabLibrary. The
    // parameter can already be read while members are initialized.
    SyllabLibrary lib{GetParam().path};
};

TEST_P(Library, ExportsExactlyTheSixteenFunctionsByNameAndOrdinal) {
    int functions = 0;
    std::map<std::string, int> names = ExportedNames(lib.module, &functions);
    // Hosts bind by ordinal, so these numbers are part of the interface: renumbering an export
    // breaks a host even when its name stays.
    const std::map<std::string, int> expected = {{"HyphenatorVersion", 20},
                                                 {"HyphenatorInit", 21},
                                                 {"HyphenatorTerminate", 22},
                                                 {"HyphenatorOpenLex", 23},
                                                 {"HyphenatorCloseLex", 24},
                                                 {"HyphenatorSetOptions", 25},
                                                 {"HyphenatorGetOptions", 26},
                                                 {"HyphenatorCheck", 27},
                                                 {"DLL_CreateInstance", 28},
                                                 {"HyphVeltInit", 29},
                                                 {"HyphVer", 200},
                                                 {"HyphInit", 201},
                                                 {"HyphTerminate", 202},
                                                 {"HyphOpenLang", 203},
                                                 {"HyphCloseLang", 204},
                                                 {"HyphCheck", 205}};
    EXPECT_EQ(names, expected);
    // The map shows named exports only; this count would also reveal one exported by ordinal
    // alone.
    EXPECT_EQ(functions, 16);
    for (const auto& [name, ordinal] : expected) {
        SCOPED_TRACE(name);
        // GetProcAddress takes an ordinal as a pointer whose value is the number itself, the upper
        // bits being zero. Name and ordinal must lead to the same address.
        EXPECT_EQ(
            GetProcAddress(lib.module, name.c_str()),
            GetProcAddress(lib.module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal))));
    }
}

TEST_P(Library, NamesItsMakerInTheVersionResource) {
    wchar_t path[MAX_PATH];
    // The path is asked of the loaded module, so the resource read belongs to the file that was
    // really loaded.
    ASSERT_GT(GetModuleFileNameW(lib.module, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
    wchar_t* company = nullptr;
    UINT length = 0;
    // The block 040904b0 is US English with the Unicode code page. The pointer received points
    // into data, which must therefore outlive company.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040904b0\\CompanyName",
                               reinterpret_cast<void**>(&company), &length));
    EXPECT_EQ(std::wstring(company), L"Tervalonic");
}

TEST_P(Library, HyphenatesThroughTheClassicSet) {
    uint16_t v[3] = {};
    EXPECT_EQ(lib.ver(&v[0], &v[1], &v[2]), 0);
    // Three parts folded into one number: 286, 2 and 0 give 2860000 + 200 + 0.
    EXPECT_EQ(v[0] * 10000 + v[1] * 100 + v[2], 2860200);
    // In the words below mode 4 keeps the breaks of mode 1 and adds others: безопасность breaks
    // after letters 4 and 7 in mode 1, and also after 2, 3 and 6 in mode 4.
    uint32_t one = Open(1), four = Open(4);
    if (GetParam().langId == 1049) {
        EXPECT_EQ(Classic(one, "безопасность"), "безо|пас|ность");
        EXPECT_EQ(Classic(four, "безопасность"), "бе|з|о|па|с|ность");
        EXPECT_EQ(Classic(one, "по-русски"), "по-|рус|ски");
    } else {
        EXPECT_EQ(Classic(one, "м'ясо"), "м'я|со");
        EXPECT_EQ(Classic(one, "підручник"), "під|руч|ник");
        EXPECT_EQ(Classic(four, "підручник"), "під|ру|ч|ник");
    }
    EXPECT_EQ(Classic(one, "word"), "code 4");
    // 40 letters, one more than the engine's limit of 39.
    EXPECT_EQ(Classic(one, std::string(40, 'a')), "code 4");
    // One handle closes its language first, the other is terminated with its language still open;
    // both ways must answer 0.
    EXPECT_EQ(lib.closeLang(one, GetParam().langId), 0);
    EXPECT_EQ(lib.terminate(one), 0);
    EXPECT_EQ(lib.terminate(four), 0);
}

TEST_P(Library, HyphenatesThroughTheSessionSet) {
    uint64_t instance = OpenSession();
    if (GetParam().langId == 1049) {
        EXPECT_EQ(Session(instance, "безопасность"), "безо|пас|ность");
        EXPECT_EQ(Session(instance, "по-русски"), "по-|рус|ски");
    } else {
        EXPECT_EQ(Session(instance, "м'ясо"), "м'я|со");
        EXPECT_EQ(Session(instance, "підручник"), "під|руч|ник");
    }
    EXPECT_EQ(Session(instance, "word"), "code 142");
    // Both refused words are Latin, so the different code comes from the length: the session set
    // reports a word that is too long before it looks at the letters.
    EXPECT_EQ(Session(instance, std::string(64, 'a')), "code 143");
    EXPECT_EQ(lib.closeLex(instance, 1, 0), 0u);
    EXPECT_EQ(lib.sessionTerminate(instance, 0), 0u);
}

// The words of hyph_fault_words.h through both sets: the classic set in break modes 1 and 4,
// the session set as a host opens it.
TEST_P(Library, BreaksOnlyWhereALineMayBeBroken) {
    uint32_t one = Open(1), four = Open(4);
    uint64_t instance = OpenSession();
    std::vector<BreakCase> cases(std::begin(kHyphenBreakCases), std::end(kHyphenBreakCases));
    if (GetParam().langId == 1049)
        cases.insert(cases.end(), std::begin(kRussianBreakCases), std::end(kRussianBreakCases));
    else
        cases.insert(cases.end(), std::begin(kUkrainianBreakCases), std::end(kUkrainianBreakCases));
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.word);
        for (uint32_t handle : {one, four}) {
            // A fresh result for each call, so marks left by the previous word or mode cannot
            // satisfy the check.
            tagHyphResult result{};
            ASSERT_EQ(lib.check(handle, Cp1251(c.word).c_str(), &result), 0);
            EXPECT_EQ(BreakCaseFault(c, result.breaks), "");
        }
        // The input record holds just a pointer to the text, so the converted word needs a name to
        // live through the call.
        const std::u16string word = Utf16(c.word);
        uint32_t marks[64];
        const HyphenatorCheckIn in{word.c_str(), nullptr, 0};
        HyphenatorCheckOut out{marks, nullptr, 64, 0};
        ASSERT_EQ(lib.sessionCheck(instance, &in, &out), 0u);
        EXPECT_EQ(BreakCaseFault(c, marks), "");
    }
    EXPECT_EQ(lib.terminate(one), 0);
    EXPECT_EQ(lib.terminate(four), 0);
    EXPECT_EQ(lib.sessionTerminate(instance, 0), 0u);
}

// syllabua's session set takes U+02BC and U+2019 for the apostrophe: the marks come back at the
// caller's letters, as the classic set gives them for the word with the apostrophe of code page
// 1251. syllabru's leaves U+02BC, which code page 1251 does not hold: no word of the language.
TEST_P(Library, TheSessionSetTakesTheTypographicApostrophes) {
    uint32_t handle = Open(1);
    uint64_t instance = OpenSession();
    for (const ApostropheCase& c : kApostropheCases) {
        SCOPED_TRACE(c.session);
        const std::string session = Session(instance, c.session);
        // Code 142 is the answer a Latin word gets too: the Russian build passes the word on
        // without replacing U+02BC.
        if (GetParam().langId == 1049 && std::string(c.session).find("ʼ") != std::string::npos) {
            EXPECT_EQ(session, "code 142");
            continue;
        }
        if (GetParam().langId == 1049) continue;
        const std::string classic = Classic(handle, c.classic);
        // A word without breaks is shown as itself, and comparing two such words would prove
        // nothing about the marks.
        EXPECT_NE(classic, c.classic) << "hyphenated";
        // The session's word shown with the classic apostrophe, letter for letter.
        const std::u16string word = Utf16(c.session);
        uint32_t marks[64];
        const HyphenatorCheckIn in{word.c_str(), nullptr, 0};
        HyphenatorCheckOut out{marks, nullptr, 64, 0};
        ASSERT_EQ(lib.sessionCheck(instance, &in, &out), 0u);
        // The session marks are laid over the classic spelling. This works because one UTF-16 unit
        // replaces one: м'ясо has five positions with either apostrophe, and its break follows the
        // third.
        EXPECT_EQ(ShowBreaks(c.classic, marks), classic);
    }
    EXPECT_EQ(lib.terminate(handle), 0);
    EXPECT_EQ(lib.sessionTerminate(instance, 0), 0u);
}

TEST_P(Library, VersionOfTheSessionSet) {
    wchar_t text[16];
    // Filled with non-zero bytes, so the terminator found below must come from the call.
    std::memset(text, 0x55, sizeof text);
    // The text capacity is 5: the vendor text is cut to four characters and text[4] receives the
    // terminator.
    HyphenatorInfo info{reinterpret_cast<char16_t*>(text), 0, 0, 0, 5, 7};
    EXPECT_EQ(lib.version(&info), 0u);
    EXPECT_EQ(std::wstring(text), L"Terv");
    EXPECT_EQ(info.apiVersion, 0x03000000u);
    EXPECT_EQ(info.engineNumber, 17u);
    // A capacity without a buffer is refused; a capacity of 0 would be accepted and just the
    // numbers filled in.
    HyphenatorInfo noBuffer{nullptr, 0, 0, 0, 5, 7};
    EXPECT_EQ(lib.version(&noBuffer), 2u);
}

TEST_P(Library, RefusesBadHandlesInstancesAndPointers) {
    tagHyphResult result{};
    // Handles are slot index + 1, so 0 never names an object, and 0x5A5A lies beyond the few slots
    // in use.
    EXPECT_EQ(lib.check(0, "a", &result), 2);
    EXPECT_EQ(lib.check(0x5A5A, "a", &result), 2) << "never handed out";
    uint32_t handle = Open(1);
    EXPECT_EQ(lib.check(handle, nullptr, &result), 2);
    EXPECT_EQ(lib.check(handle, "a", nullptr), 2);
    EXPECT_EQ(lib.terminate(handle), 0);
    // The slot is now empty but still in range. This must come before another init, which could be
    // handed the same number again.
    EXPECT_EQ(lib.check(handle, "a", &result), 2) << "terminated";
    EXPECT_EQ(lib.veltInit(nullptr, 0, 0, nullptr), 2);

    uint64_t instance = OpenSession();
    const HyphenatorCheckIn noWord{nullptr, nullptr, 0};
    uint32_t marks[64];
    HyphenatorCheckOut out{marks, nullptr, 64, 0};
    EXPECT_EQ(lib.sessionCheck(instance, &noWord, &out), 2u);
    EXPECT_EQ(lib.sessionTerminate(instance, 0), 0u);
    // The address of a live object that is no adapter. The table compares addresses without
    // following them, so this one, 0 and the ended instance all get 129.
    uint64_t foreign = reinterpret_cast<uint64_t>(&out);
    for (uint64_t bad : {uint64_t{0}, instance, foreign}) {
        SCOPED_TRACE(bad);
        // The word is null here as well, yet the answer is 129 and not 2: the instance is looked
        // up before the arguments are judged.
        EXPECT_EQ(lib.sessionCheck(bad, &noWord, &out), 129u);
        EXPECT_EQ(lib.setOptions(bad, 2, 1), 129u);
        EXPECT_EQ(lib.sessionTerminate(bad, 0), 129u);
    }
}

TEST_P(Library, MakesTheHyphenatorThroughTheFactory) {
    // Preset to a non-null value, so the null seen after the refusal shows that the call cleared
    // it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(lib.createInstance(nullptr, 301, &out, 0, 0, 0), VELT_E_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(lib.createInstance(nullptr, 300, &out, GetParam().langId, 0, 0), VELT_OK);
    auto* h = static_cast<CVELT_IHyphenator*>(out);
    // The factory hands out the object without initializing it, whereas HyphVeltInit runs Init
    // itself; here the caller goes through the whole sequence from Init to Release.
    EXPECT_EQ(h->Init(), 0);
    EXPECT_EQ(h->OpenLang(GetParam().langId, nullptr), 0);
    const std::string word = GetParam().langId == 1049 ? "молоко" : "м'ясо";
    tagHyphResult result{};
    EXPECT_EQ(h->Hyphenate(Cp1251(word).c_str(), &result), 0);
    EXPECT_EQ(ShowBreaks(word, result.breaks), GetParam().langId == 1049 ? "мо|ло|ко" : "м'я|со");
    EXPECT_EQ(h->CloseLang(0), 0);
    EXPECT_EQ(h->Terminate(), 0);
    // A count of 0 means the caller held the last reference; h must not be used after this.
    EXPECT_EQ(h->Release(), 0u);
}

// googletest puts this after the test's name in place of an index; it must be unique and made of
// letters, digits or underscores.
std::string BuildName(const testing::TestParamInfo<Build>& info) {
    return info.param.langId == 1049 ? "syllabru" : "syllabua";
}

INSTANTIATE_TEST_SUITE_P(Both, Library, ::testing::Values(kRussian, kUkrainian), BuildName);

} // namespace
