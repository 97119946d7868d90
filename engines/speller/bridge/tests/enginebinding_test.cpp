// The engine binding over fake engine libraries: which set binds for each open type, what a
// failed bind or init leaves, the walk over a record's words, the adapters between the sets,
// suggestion rounds, and where added and deleted words go.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engines/speller/bridge/enginebinding.h"
#include "engines/speller/bridge/tests/fakes/fake_engine.h"
#include "store/writers/scratch.h"

namespace {

// ---- fake libraries ----

// Which exports a fake library offers, by its file name.
std::set<std::string> ExportsOf(const std::string& path, bool* failInit) {
    // For a bare name rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    const std::string name = path.substr(path.rfind('\\') + 1);
    *failInit = name == "failinit.dll";
    size_t count = 0;
    const FakeEngineExport* all = FakeEngineExports(&count);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const std::string exportName = all[i].name;
        // The prefix decides the set: a name that starts with "Speller" is of the session set and
        // any other of the classic one. both.dll and failinit.dll pass all the tests below and
        // offer the full table.
        const bool session = exportName.rfind("Speller", 0) == 0;
        if (name == "classic.dll" && session) continue;
        if (name == "session.dll" && !session) continue;
        // One entry is missing from each set, so neither is complete and a bind that falls back
        // from one to the other must still fail.
        if (name == "lessone.dll" &&
            (exportName == "SpellCloseUdr" || exportName == "SpellerGetSizeUdr")) {
            continue;
        }
        names.insert(exportName);
    }
    return names;
}

// Plays a loaded module: its handle is its own address, and its exports are the names it was
// given. The destructor writes "free" to the log, which is how the tests count unloaded libraries;
// it is protected, so outside code cannot delete a library directly.
class FakeLibrary : public CSYS_ILibrary {
public:
    explicit FakeLibrary(std::set<std::string> names) : names_(std::move(names)) {}
    VeltModule GetHandle() override { return this; }
    VeltProc GetProc(const char* name) override;

protected:
    ~FakeLibrary() { FakeEngineAppendLog("free"); }

private:
    std::set<std::string> names_;
};

// vocabkit's four dictionary-manager entries: a ".txt" dictionary is a plain word list.
uint32_t FakeVocInit(void** master, uint16_t, uint16_t uiLanguage) {
    FakeEngineAppendLog("VocMaster_Init:" + std::to_string(uiLanguage));
    static int manager;
    *master = &manager;
    return 0;
}
uint32_t FakeVocTerm(void*) {
    FakeEngineAppendLog("VocMaster_Term");
    return 0;
}
uint32_t FakeVocCreate(void*, const velt::tagVocDescriptor*) {
    return 0;
}
// Answers 50 unless the descriptor has size 48 and type 0, so a caller that fills it in otherwise
// gets no class. A ".txt" path is class 2 and the rest class 1; the name must be longer than the
// extension itself.
uint32_t FakeVocStat(void*, const velt::tagVocDescriptor* voc, tagVocStatInfo* info) {
    const std::string path = voc->path;
    FakeEngineAppendLog("VocMaster_GetVocStatInfo:" + path);
    if (voc->size != 48 || voc->type != 0) return 50;
    info->infoClass = path.size() > 4 && path.substr(path.size() - 4) == ".txt" ? 2 : 1;
    return 0;
}

VeltProc FakeLibrary::GetProc(const char* name) {
    // A name outside the set gives null even though the table may hold the function. This is how
    // one table of fakes serves libraries with different exports.
    if (!names_.count(name)) return nullptr;
    const std::string text = name;
    if (text == "VocMaster_Init") return reinterpret_cast<VeltProc>(&FakeVocInit);
    if (text == "VocMaster_Term") return reinterpret_cast<VeltProc>(&FakeVocTerm);
    if (text == "VocMaster_CreateVoc") return reinterpret_cast<VeltProc>(&FakeVocCreate);
    if (text == "VocMaster_GetVocStatInfo") return reinterpret_cast<VeltProc>(&FakeVocStat);
    size_t count = 0;
    const FakeEngineExport* all = FakeEngineExports(&count);
    for (size_t i = 0; i < count; ++i) {
        if (text == all[i].name) return all[i].proc;
    }
    return nullptr;
}

// Read by LoadFake at each load of vocabkit. SetUp clears it, so a test that needs the library
// sets it again.
bool vocabkitPresent = false;

// As the locator's loader: only a fully qualified path loads.
tagVELTErrorCode LoadFake(CSYS_ILibrary** out, const char* path) {
    *out = nullptr;
    const std::string text = path;
    // Logged before the path is looked at, so a refused load is counted as well.
    FakeEngineAppendLog("load:" + text);
    // The length test comes first and keeps the two index reads inside the text. "spellcore.dll"
    // has no colon at index 1 and is refused here.
    if (text.size() < 3 || text[1] != ':' || text[2] != '\\') return VELT_E_NOT_FOUND;
    std::set<std::string> names;
    if (text == "C:\\Velt\\vocabkit.dll") {
        if (!vocabkitPresent) return VELT_E_NOT_FOUND;
        names = {"VocMaster_Init", "VocMaster_Term", "VocMaster_CreateVoc",
                 "VocMaster_GetVocStatInfo"};
    } else {
        bool failInit = false;
        names = ExportsOf(text, &failInit);
        // Set at each engine load, to true for failinit.dll alone. Loading both.dll afterwards
        // therefore turns the failure off again.
        FakeEngineSetFailInit(failInit);
    }
    FakeLibrary* library = nullptr;
    const tagVELTErrorCode code = NewComponent(&library, std::move(names));
    *out = library;
    return code;
}

// LoadFake knows vocabkit only as C:\Velt\vocabkit.dll, so the directory given here and that path
// must be changed together.
bool FakeStartupDir(char* out, uint32_t size) {
    std::snprintf(out, size, "C:\\Velt");
    return true;
}

const BridgeServices kServices = {LoadFake, FakeStartupDir};

// Counts a text anywhere in the log, not just at the start of a line, and the search moves on by
// one character, so overlapping finds count too. Where the place in the line matters, use
// LogLines.
int Count(const std::string& what) {
    const std::string& log = FakeEngineLog();
    int count = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
        ++count;
    return count;
}

std::vector<std::string> LogLines(const std::string& prefix) {
    std::vector<std::string> lines;
    const std::string& log = FakeEngineLog();
    size_t at = 0;
    while (at < log.size()) {
        // For a last line without a newline, end is npos. substr then takes what is left, and the
        // step below goes to the end of the log, because npos + 1 would wrap to 0 and start over.
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return lines;
}

// ---- fixture ----

// 1251 words: мы, пьём, молоко; малоко unknown with two suggestions.
const char kMy[] = "\xEC\xFB";
const char kPyom[] = "\xEF\xFC\xB8\xEC";
const char kMoloko[] = "\xEC\xEE\xEB\xEE\xEA\xEE";
const char kMaloko[] = "\xEC\xE0\xEB\xEE\xEA\xEE";
// One UTF-16 unit for each 1251 byte of the narrow words, so a narrow and a wide text of the same
// words have the same positions and lengths.
const char16_t kMolokoW[] = u"\u043C\u043E\u043B\u043E\u043A\u043E";
const char16_t kMalokoW[] = u"\u043C\u0430\u043B\u043E\u043A\u043E";

// The fake engine keeps its log and settings outside the binding, shared by the whole program.
// They are reset before and after each test so that none sees another's calls.
class EngineBinding : public ::testing::Test {
protected:
    void SetUp() override {
        FakeEngineReset();
        vocabkitPresent = false;
        main_ = dir_.file("main.dic");
        // Three known words, then one line that ties малоко to its suggestions without making it
        // known. There are seven: молоко, малко and a1 to a5.
        std::ofstream(main_, std::ios::binary)
            << kMy << "\r\n"
            << kPyom << "\r\n"
            << kMoloko << "\r\n"
            << kMaloko << ":" << kMoloko << ",\xEC\xE0\xEB\xEA\xEE,a1,a2,a3,a4,a5\r\n";
    }
    void TearDown() override { FakeEngineReset(); }

    // A binding with the main dictionary, configured for Russian and opened.
    void OpenWith(CEngineBinding& binding, const char* library, int type) {
        // The entry goes in before Open, since an entry added later stays closed until the next
        // Open. A failed assertion leaves just this helper; the test goes on after the call,
        // marked as failed.
        ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
        ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
        ASSERT_EQ(binding.Open(library, type), 0u);
    }

    // A verify of the text in the record of its form (64-unit answer, a first request); the
    // record is left for the caller to read.
    template <class Record, class Text, class Char>
    void VerifyText(CEngineBinding& binding, Record* record, const Text& text, Char* answer) {
        record->text = text.data();
        // The length is counted in characters, not bytes, and takes in any NUL inside the text,
        // which the terminator test relies on.
        record->textLength = static_cast<uint32_t>(text.size());
        record->answer = answer;
        record->answerSize = 64;
        record->firstRequest = 1;
        // Only the branch for the record's own form is compiled. With a plain if, both calls would
        // have to accept either record type.
        if constexpr (std::is_same_v<Record, SpellCheckRecordW>) {
            ASSERT_EQ(binding.VerifyW(record), 0u);
        } else {
            ASSERT_EQ(binding.Verify(record), 0u);
        }
    }

    velt::test::ScratchDir dir_;
    std::string main_;
};

TEST_F(EngineBinding, OpenTypesBindTheirSetsAndAFailedBindIsFinal) {
    struct Case {
        const char* library;
        int type;
        uint32_t code;
        uint32_t flags; // expected flags, Bound through SessionSet
        int loads;
    };
    const uint32_t classic = bindflag::Bound | bindflag::Initialised;
    const uint32_t session = classic | bindflag::SessionSet;
    // A library is loaded once for each set tried: ClassicFirst finds nothing usable in
    // session.dll and loads it a second time for the session set, while both.dll satisfies
    // whichever set is asked for first. ClassicOnly does not fall back, hence one load and 1114.
    const Case cases[] = {
        {"C:\\e\\classic.dll", opentype::ClassicOnly, 0, classic, 1},
        {"C:\\e\\session.dll", opentype::ClassicOnly, 1114, bindflag::Failed, 1},
        {"C:\\e\\session.dll", opentype::ClassicFirst, 0, session, 2},
        {"C:\\e\\both.dll", opentype::ClassicFirst, 0, classic, 1},
        {"C:\\e\\both.dll", opentype::SessionFirst, 0, session, 1},
        {"C:\\e\\classic.dll", opentype::SessionFirst, 0, classic, 2},
        {"C:\\e\\lessone.dll", opentype::ClassicFirst, 1114, bindflag::Failed, 2},
        {"spellcore.dll", opentype::SessionFirst, 1114, bindflag::Failed, 2},
        {"C:\\e\\both.dll", opentype::NotLoadable, 0, bindflag::Bound | bindflag::NotLoadable, 0},
    };
    for (const Case& c : cases) {
        FakeEngineReset();
        // The binding ends with its pass, so the next reset starts with no binding alive.
        CEngineBinding binding(&kServices);
        ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
        EXPECT_EQ(binding.Open(c.library, c.type), c.code) << c.library << " " << c.type;
        EXPECT_EQ(binding.Flags(), c.flags) << c.library << " " << c.type;
        EXPECT_EQ(Count("load:"), c.loads) << c.library << " " << c.type;
        if (c.code == 1114) {
            // Nothing stays loaded; a bare name is never loaded at all.
            EXPECT_EQ(Count("free"), c.library[1] == ':' ? c.loads : 0) << c.library;
            // The first failure gives 1114 and leaves the Failed flag. Later calls give 1359 from
            // that flag alone, even for the same library and type.
            EXPECT_EQ(binding.Open(c.library, c.type), 1359u);
            EXPECT_EQ(Count("load:"), c.loads) << "a failed bind never loads again";
        }
        if (c.code == 0 && !(c.flags & bindflag::NotLoadable)) {
            // The open call in the log shows which set is really in use, independently of the
            // flags.
            EXPECT_EQ(Count(c.flags & bindflag::SessionSet ? "SpellerOpenLex:4:" : "SpellOpenMdr:"),
                      1);
            EXPECT_EQ(binding.Entries().front().flags & lexflag::Open, lexflag::Open);
        }
    }
    // A null library name is refused with 6.
    EXPECT_EQ(CEngineBinding(&kServices).Open(nullptr, 0), 6u);
}

TEST_F(EngineBinding, ASessionBindingInitialisesThroughTheAdapterAndKeepsItsOwnListHandles) {
    CEngineBinding binding(&kServices);
    ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    ASSERT_EQ(binding.Configure(0x10, 1049, nullptr, false), 0u);
    ASSERT_EQ(binding.Open("C:\\e\\session.dll", opentype::SessionFirst), 0u);
    EXPECT_EQ(Count("SpellerInit:50331648"), 1); // version 0x03000000
    // The three built-in lists are fetched from the highest kind down to 0.
    EXPECT_EQ(LogLines("SpellerBuiltinUdr:"),
              (std::vector<std::string>{"SpellerBuiltinUdr:2", "SpellerBuiltinUdr:1",
                                        "SpellerBuiltinUdr:0"}));
    // The option 0x10 given to Configure reaches the engine as decimal 16.
    EXPECT_EQ(Count("SpellerSetOptions:0:16"), 1);
    EXPECT_EQ(binding.BuiltinHandle(0), 0x7100u);
    // The handle is 0x7100 plus the kind. 0x7102 is 28930 in decimal, the number the list tests
    // below look for in the log.
    EXPECT_EQ(binding.BuiltinHandle(2), 0x7102u);
    binding.Shutdown();
    EXPECT_EQ(Count("SpellerCloseLex:"), 1);
    EXPECT_EQ(Count("SpellerTerminate:1"), 1);
    // Shutdown has to end the engine's session as well as clear the binding's own flags; this
    // count comes from the engine's side.
    EXPECT_EQ(FakeEngineLiveSessions(), 0);
    EXPECT_EQ(binding.Flags(), 0u);
}

TEST_F(EngineBinding, AFailedInitLeavesTheBindingUnboundAndIsTriedAgain) {
    CEngineBinding binding(&kServices);
    ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    // A failed init gives 1359 but, unlike a failed bind, does not set Failed. The flags return to
    // 0, the library is freed, and the next Open may try again.
    EXPECT_EQ(binding.Open("C:\\e\\failinit.dll", opentype::ClassicOnly), 1359u);
    EXPECT_EQ(binding.Flags(), 0u);
    EXPECT_EQ(binding.Session(), 0u);
    EXPECT_EQ(Count("free"), 1);
    // The engine's next init works: the binding loads it again.
    EXPECT_EQ(binding.Open("C:\\e\\both.dll", opentype::ClassicOnly), 0u);
    // One load for the failed try and one for the good one; the binding does not reuse the first
    // library.
    EXPECT_EQ(Count("load:"), 2);
    EXPECT_NE(binding.Session(), 0u);
}

TEST_F(EngineBinding, VerifyWalksTheWordsAndReportsTheUnknownOneAtItsPlace) {
    // малоко starts at 9: two letters and a blank, then four letters, a comma and a blank.
    const std::string text = std::string(kMy) + " " + kPyom + ", " + kMaloko + " " + kMoloko;
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        FakeEngineReset();
        CEngineBinding binding(&kServices);
        // SessionFirst serves both libraries: classic.dll has no session set, so the binding falls
        // back to the classic one.
        OpenWith(binding, library, opentype::SessionFirst);
        char answer[64];
        SpellCheckRecord record{};
        record.text = text.c_str();
        record.textLength = static_cast<uint32_t>(text.size());
        record.answer = answer;
        record.answerSize = sizeof answer;
        record.firstRequest = 1;
        ASSERT_EQ(binding.Verify(&record), 0u) << library;
        EXPECT_EQ(record.status, 1) << library;
        EXPECT_EQ(record.errorPosition, 9) << library;
        EXPECT_EQ(record.errorLength, 6) << library;
        // The first word carries the sentence start, the later ones continue it.
        const std::string check =
            std::strstr(library, "classic") ? "SpellCheck:2:" : "SpellerCheck:2:";
        const std::vector<std::string> calls = LogLines(check);
        // Three calls for four words, as the walk stops at the first unknown one and молоко after
        // it is not sent.
        ASSERT_EQ(calls.size(), 3u) << library;
        EXPECT_NE(calls[0].find(":2:" + std::string(kMy)), std::string::npos) << calls[0];
        EXPECT_NE(calls[1].find(":1:" + std::string(kPyom)), std::string::npos) << calls[1];
        // The wide record finds the same word at the same place.
        SpellCheckRecordW wide{};
        const std::u16string textW =
            u"\u043C\u044B \u043F\u044C\u0451\u043C, " + std::u16string(kMalokoW) + u" " + kMolokoW;
        char16_t answerW[64];
        wide.text = textW.c_str();
        wide.textLength = static_cast<uint32_t>(textW.size());
        wide.answer = answerW;
        wide.answerSize = 64;
        ASSERT_EQ(binding.VerifyW(&wide), 0u) << library;
        EXPECT_EQ(wide.status, 1u);
        EXPECT_EQ(wide.errorPosition, 9u);
        EXPECT_EQ(wide.errorLength, 6u);
        // A correct text answers status 0.
        record.text = kMoloko;
        // The record is used again and still holds status 1 and length 6 from the unknown word, so
        // the zeros below prove that the call writes both fields for a correct text too.
        record.textLength = 6;
        ASSERT_EQ(binding.Verify(&record), 0u);
        EXPECT_EQ(record.status, 0);
        EXPECT_EQ(record.errorLength, 0);
    }
}

// A long text goes to the word walk in windows: every word is sent once and whole, in order,
// the sentence start with the first only, and the unknown one is reported at its place in the
// whole text, wherever the windows' ends fall (blanks, punctuation before a blank, none at all).
TEST_F(EngineBinding, ALongTextIsWalkedInWindowsThatLeaveEveryWordWhole) {
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        CEngineBinding binding(&kServices);
        OpenWith(binding, library, opentype::SessionFirst);
        const std::string check =
            std::strstr(library, "classic") ? "SpellCheck:2:" : "SpellerCheck:2:";
        // With a separator of two characters a word takes 8. Windows of 64, 128, 256 and 512, if
        // used to their full length, would then end after 8, 24, 56 and 120 words, and the counts
        // below lie around these. A separator of one character moves the ends into the middle of
        // words.
        for (const std::string separator : {" ", ", ", "\r\n", ","}) {
            // Around the ends of the windows of 64, 128, 256 and 512 characters.
            for (const size_t before : {0u, 7u, 8u, 9u, 10u, 11u, 22u, 23u, 24u, 25u, 54u, 55u, 56u,
                                        57u, 118u, 119u, 120u, 121u, 130u}) {
                std::string text;
                std::u16string textW;
                for (size_t i = 0; i < before; ++i) {
                    text += kMoloko + separator;
                    textW += kMolokoW + std::u16string(separator.begin(), separator.end());
                }
                text += std::string(kMaloko) + separator + kMoloko;
                textW += kMalokoW + std::u16string(separator.begin(), separator.end()) + kMolokoW;
                // The place counts from the start of the whole text, not of the window: 9 words
                // with ", " before it give 72.
                const uint32_t at = static_cast<uint32_t>(before * (6 + separator.size()));
                // The record of either form over its text, its answer at its place.
                const auto verify = [&](auto* record, const auto& written, auto* answer) {
                    VerifyText(binding, record, written, answer);
                    EXPECT_EQ(record->status, 1u);
                    EXPECT_EQ(record->errorPosition, at);
                    EXPECT_EQ(record->errorLength, 6u);
                };
                for (const bool wide : {false, true}) {
                    SCOPED_TRACE(testing::Message() << library << " \"" << separator << "\" "
                                                    << before << (wide ? " wide" : ""));
                    // Cleared for each form, so the calls counted below belong to one verify.
                    FakeEngineLog().clear();
                    char answer[64];
                    char16_t answerW[64];
                    SpellCheckRecord record{};
                    SpellCheckRecordW recordW{};
                    if (wide) {
                        verify(&recordW, textW, answerW);
                    } else {
                        verify(&record, text, answer);
                    }
                    const std::vector<std::string> calls = LogLines(check);
                    // The known words in front and the unknown one; the last молоко is not
                    // reached. A word sent again at a window's start, or cut in two at its end,
                    // would raise the count.
                    ASSERT_EQ(calls.size(), before + 1);
                    for (size_t i = 0; i < calls.size(); ++i) {
                        const std::string word = i == before ? kMaloko : kMoloko;
                        const std::string state = i == 0 ? ":2:" : ":1:";
                        // The end of a log line is a colon, the state digit, a colon and the word,
                        // which is why three more characters than the word are taken. The words
                        // are compared as 1251 bytes for the wide record too.
                        EXPECT_EQ(calls[i].substr(calls[i].size() - word.size() - 3), state + word)
                            << i;
                    }
                }
            }
        }
    }
}

// The text ends at a terminator inside its length, in the first window or a later one and with
// more than a window after it: no word after it is sent, and the words before it are, whole.
TEST_F(EngineBinding, ATerminatorInsideTheLengthEndsTheWalkInAnyWindow) {
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        CEngineBinding binding(&kServices);
        OpenWith(binding, library, opentype::SessionFirst);
        const std::string check =
            std::strstr(library, "classic") ? "SpellCheck:2:" : "SpellerCheck:2:";
        // One word ends well inside the first window; the larger counts put the terminator near a
        // window's end or in a later window.
        for (const size_t before : {1u, 9u, 10u, 24u, 56u, 120u}) {
            for (const char* tail : {"", " "}) {
                SCOPED_TRACE(testing::Message() << library << " " << before << " '" << tail << "'");
                std::string text;
                std::u16string textW;
                for (size_t i = 0; i < before; ++i) {
                    // The blank between words is left out after the last one. With an empty tail
                    // the NUL thus follows the word directly, and with a blank tail it follows a
                    // separator.
                    text += std::string(kMoloko) + tail + (i + 1 < before ? " " : "");
                    textW += kMolokoW + std::u16string(tail, tail + std::strlen(tail)) +
                             (i + 1 < before ? u" " : u"");
                }
                // More than a window after the terminator.
                text += '\0';
                textW += u'\0';
                // These 700 characters are all unknown words inside the given length, so a walk
                // that went past the NUL would give status 1 and extra calls.
                for (int i = 0; i < 100; ++i) {
                    text += std::string(kMaloko) + " ";
                    textW += kMalokoW + std::u16string(u" ");
                }
                for (const bool wide : {false, true}) {
                    FakeEngineLog().clear();
                    char answer[64];
                    char16_t answerW[64];
                    SpellCheckRecord record{};
                    SpellCheckRecordW recordW{};
                    if (wide) {
                        VerifyText(binding, &recordW, textW, answerW);
                        EXPECT_EQ(recordW.status, 0u);
                    } else {
                        VerifyText(binding, &record, text, answer);
                        EXPECT_EQ(record.status, 0u);
                    }
                    const std::vector<std::string> calls = LogLines(check);
                    // One call for each word before the terminator: none is lost when the window
                    // is cut short there, and none is sent twice.
                    ASSERT_EQ(calls.size(), before) << (wide ? "wide" : "narrow");
                    for (const std::string& call : calls) {
                        EXPECT_EQ(call.substr(call.size() - 6), kMoloko) << call;
                    }
                }
            }
        }
    }
}

TEST_F(EngineBinding, AWideWordTheCodePageCannotHoldIsUnknownToAClassicEngineWithoutACall) {
    CEngineBinding binding(&kServices);
    OpenWith(binding, "C:\\e\\classic.dll", opentype::ClassicOnly);
    // é has no place in code page 1251. The word starts at 7, after six letters and a blank, and
    // is 4 characters long.
    const std::u16string text = std::u16string(kMolokoW) + u" caf\u00E9";
    char16_t answer[32];
    SpellCheckRecordW record{};
    record.text = text.c_str();
    record.textLength = static_cast<uint32_t>(text.size());
    record.answer = answer;
    record.answerSize = 32;
    ASSERT_EQ(binding.VerifyW(&record), 0u);
    EXPECT_EQ(record.status, 1u);
    EXPECT_EQ(record.errorPosition, 7u);
    EXPECT_EQ(record.errorLength, 4u);
    EXPECT_EQ(LogLines("SpellCheck:").size(), 1u); // only молоко was sent
    // A conversion that puts a question mark for what it cannot hold would have sent this text,
    // and the engine would have judged a different word.
    EXPECT_EQ(Count("caf?"), 0);
    // Nor is it added or deleted anywhere.
    EXPECT_EQ(binding.AddWordW(kUdrIgnoreAlways, u"caf\u00E9", nullptr, 0), 87u);
    // Both calls are refused with 87 before the engine is reached, as the count below shows.
    EXPECT_EQ(binding.DeleteWordW(kUdrIgnoreAlways, u"caf\u00E9"), 87u);
    EXPECT_EQ(Count("caf"), 0);
}

TEST_F(EngineBinding, ASessionEngineIsNotSentWordsOverSixtyFourCharacters) {
    CEngineBinding binding(&kServices);
    OpenWith(binding, "C:\\e\\session.dll", opentype::SessionFirst);
    for (size_t length : {64u, 65u}) {
        FakeEngineLog().clear();
        const std::string word(length, '\xE0');
        char answer[16];
        SpellCheckRecord record{};
        record.text = word.c_str();
        record.textLength = static_cast<uint32_t>(length);
        record.answer = answer;
        record.answerSize = sizeof answer;
        ASSERT_EQ(binding.Verify(&record), 0u);
        // Both lengths give the same answer, unknown over the full length, whether the engine was
        // asked or not. Only the log tells them apart: 64 is sent and 65 is not.
        EXPECT_EQ(record.status, 1);
        EXPECT_EQ(record.errorPosition, 0);
        EXPECT_EQ(record.errorLength, length);
        EXPECT_EQ(LogLines("SpellerCheck:").size(), length == 64 ? 1u : 0u) << length;
    }
}

TEST_F(EngineBinding, ChecksNeedAMainEntryAndAnUsableEngine) {
    CEngineBinding empty(&kServices);
    // Opening without an entry succeeds; it is the check that is refused, with 87.
    ASSERT_EQ(empty.Open("C:\\e\\classic.dll", opentype::ClassicOnly), 0u);
    char answer[8];
    SpellCheckRecord record{kMoloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(empty.Verify(&record), 87u);
    // Type 4 holds its entries and loads nothing: every check is refused unasked.
    CEngineBinding none(&kServices);
    ASSERT_EQ(none.AddLexicon("ORIGINAL", main_.c_str(), lexflag::Main, 1), 0u);
    ASSERT_EQ(none.Open("C:\\e\\both.dll", opentype::NotLoadable), 0u);
    EXPECT_EQ(none.Verify(&record), 1359u);
    EXPECT_EQ(none.Suggest(&record), 1359u);
    EXPECT_EQ(none.AddWord(kUdrIgnoreAlways, kMoloko, nullptr, 0), 1359u);
    EXPECT_EQ(Count("load:"), 1); // the first binding's only
    // A null record gives 87 here and not 1359, so the argument is tested before the state of the
    // engine.
    EXPECT_EQ(none.Verify(nullptr), 87u);
}

TEST_F(EngineBinding, HandleListsStopAtFortyEightMainTenUserAndFiftyEightInAll) {
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        FakeEngineReset();
        CEngineBinding binding(&kServices);
        // Two more than the limit of each kind. They may share one file because their names
        // differ, and adding and opening them succeeds: the limit shows in the handles sent with a
        // check, not as an error.
        for (int i = 0; i < 50; ++i) {
            const std::string name = "main" + std::to_string(i);
            ASSERT_EQ(binding.AddLexicon(name.c_str(), main_.c_str(), lexflag::Main, i), 0u);
        }
        for (int i = 0; i < 12; ++i) {
            const std::string name = "user" + std::to_string(i);
            // The user files are not written beforehand, and Open still succeeds.
            const std::string path = dir_.file(name + ".dic");
            ASSERT_EQ(binding.AddLexicon(name.c_str(), path.c_str(), lexflag::User, i), 0u);
        }
        ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
        ASSERT_EQ(binding.Open(library, opentype::SessionFirst), 0u);
        char answer[8];
        SpellCheckRecord record{kMoloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(binding.Verify(&record), 0u);
        // The classic call has a list for each kind, logged as 48 and 10. The session call has a
        // single list, which holds both kinds together, 58.
        if (std::strstr(library, "classic")) {
            EXPECT_EQ(LogLines("SpellCheck:2:48:10:").size(), 1u);
        } else {
            EXPECT_EQ(LogLines("SpellerCheck:2:58:").size(), 1u);
        }
    }
}

// The handles a check sends are the entries open at its time: an entry opened, closed or
// failed since the last check (also one changed through the entry list) changes them.
TEST_F(EngineBinding, EachCheckSendsTheEntriesOpenAtItsTime) {
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        FakeEngineReset();
        const std::string user = dir_.file("known.dic");
        std::ofstream(user, std::ios::binary) << kMaloko << "\r\n";
        CEngineBinding binding(&kServices);
        OpenWith(binding, library, opentype::SessionFirst);
        // The status of малоко, which only the user dictionary knows.
        const auto check = [&]() {
            char answer[64];
            SpellCheckRecord record{kMaloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
            EXPECT_EQ(binding.Verify(&record), 0u) << library;
            return record.status;
        };
        EXPECT_NE(check(), 0) << library;
        ASSERT_EQ(binding.AddLexicon("U", user.c_str(), lexflag::User, 4), 0u);
        EXPECT_NE(check(), 0) << library; // added, not yet open
        ASSERT_EQ(binding.Open(library, opentype::SessionFirst), 0u);
        EXPECT_EQ(check(), 0) << library;
        ASSERT_EQ(binding.CloseEntry(4, lexflag::User), 0u);
        EXPECT_NE(check(), 0) << library;
        ASSERT_EQ(binding.Open(library, opentype::SessionFirst), 0u);
        EXPECT_EQ(check(), 0) << library;
        // The flag is set straight in the entry, with no call that could tell the binding of it. A
        // handle list kept from an earlier check would miss this change.
        for (LexiconEntry& entry : binding.Entries()) {
            if (entry.flags & lexflag::User) entry.flags |= lexflag::Failed;
        }
        EXPECT_NE(check(), 0) << library;
        const bool classic = std::strstr(library, "classic") != nullptr;
        // Six checks ran. The two after an Open sent the user handle along with the main one; the
        // other four, before the entry was open, after its close and after its failure, sent the
        // main handle alone.
        EXPECT_EQ(LogLines(classic ? "SpellCheck:2:1:1:" : "SpellerCheck:2:2:").size(), 2u)
            << library;
        EXPECT_EQ(LogLines(classic ? "SpellCheck:2:1:0:" : "SpellerCheck:2:1:").size(), 4u)
            << library;
        // With no main entry left unfailed nothing is asked.
        binding.Entries().front().flags |= lexflag::Failed;
        char answer[8];
        SpellCheckRecord record{kMoloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(binding.Verify(&record), 87u) << library;
    }
}

TEST_F(EngineBinding, SuggestionsComeInRoundsAndARoundThatDoesNotFitEndsWithWholeTexts) {
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        FakeEngineReset();
        CEngineBinding binding(&kServices);
        OpenWith(binding, library, opentype::SessionFirst);
        char answer[64];
        SpellCheckRecord record{kMaloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 1};
        ASSERT_EQ(binding.Suggest(&record), 0u) << library;
        EXPECT_EQ(record.status, 0) << library;
        EXPECT_EQ(record.count, 7) << library;
        EXPECT_STREQ(answer, kMoloko);
        // The answer length takes in the terminators and the closing NUL, so the whole list can be
        // compared, embedded NULs included: 7 + 6 + 16 = 29 bytes.
        const std::string all(answer, record.answerLength);
        EXPECT_EQ(all, std::string(kMoloko) + '\0' + "\xEC\xE0\xEB\xEA\xEE" + '\0' +
                           std::string("a1\0a2\0a3\0a4\0a5\0\0", 16));
        // 6 + 1 + 5 + 1 + 2 bytes hold молоко and малко; a1 with the closing NUL does not.
        char small[16];
        std::memset(small, '#', sizeof small);
        // The given size is one less than the array, which leaves a byte to watch. The third text
        // would need 13 + 3 + 1 = 17 bytes, so the round ends after two, with status 9 for more to
        // come.
        SpellCheckRecord cut{kMaloko, small, 6, 15, 0, 0, 0, 0, 0, 1};
        ASSERT_EQ(binding.Suggest(&cut), 0u);
        EXPECT_EQ(cut.status, 9);
        EXPECT_EQ(cut.count, 2);
        // 13 bytes of texts and the closing NUL at index 13.
        EXPECT_EQ(cut.answerLength, 14u);
        EXPECT_EQ(small[13], 0);
        EXPECT_EQ(small[15], '#');
        // A known word has none.
        SpellCheckRecord none{kMoloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 1};
        ASSERT_EQ(binding.Suggest(&none), 0u);
        // Status 8 marks that there are no suggestions, as opposed to 0 for a complete round and 9
        // for a cut one.
        EXPECT_EQ(none.status, 8);
        EXPECT_EQ(none.answerLength, 0u);
    }
}

TEST_F(EngineBinding, WideSuggestionsFillTheCallersArrayUpToItsSize) {
    CEngineBinding binding(&kServices);
    OpenWith(binding, "C:\\e\\session.dll", opentype::SessionFirst);
    char16_t answer[128];
    // Two places for seven suggestions. The 128 characters of the answer would hold them all, so
    // it is this array that ends the round with status 9.
    SpellerSuggestion entries[2] = {};
    SpellCheckRecordW record{};
    record.text = kMalokoW;
    record.textLength = 6;
    record.answer = answer;
    record.answerSize = 128;
    record.firstRequest = 1;
    record.suggestions = entries;
    record.suggestionSize = 2;
    ASSERT_EQ(binding.SuggestW(&record), 0u);
    EXPECT_EQ(record.status, 9u);
    EXPECT_EQ(record.count, 2u);
    ASSERT_EQ(entries[0].text, answer);
    EXPECT_EQ(std::u16string(entries[0].text), kMolokoW);
    EXPECT_EQ(entries[0].rating, 70u);
    // The entries point into the caller's answer, not at copies, so they are of use only as long
    // as that buffer is. The second text starts at 7, after six letters and a terminator.
    EXPECT_EQ(entries[1].text, answer + 7);
}

TEST_F(EngineBinding, BuiltInListsOfEitherNumberingReachEachEnginesOwnHandles) {
    struct Case {
        const char* library;
        uint64_t list;
        const char* call; // the engine call expected
    };
    // The same list is named by either numbering and must reach one handle for each engine: 65534
    // in the classic set and 28930, which is 0x7102, in the session set.
    const Case cases[] = {
        {"C:\\e\\classic.dll", kUdrIgnoreAlways, "SpellAddUdr:65534:"},
        {"C:\\e\\classic.dll", kLexIgnoreAlways, "SpellAddUdr:65534:"},
        {"C:\\e\\session.dll", kUdrIgnoreAlways, "SpellerAddUdr:28930:"},
        {"C:\\e\\session.dll", kLexIgnoreAlways, "SpellerAddUdr:28930:"},
    };
    for (const Case& c : cases) {
        FakeEngineReset();
        CEngineBinding binding(&kServices);
        OpenWith(binding, c.library, opentype::SessionFirst);
        ASSERT_EQ(binding.AddWord(c.list, kMaloko, nullptr, 0), 0u) << c.library << c.list;
        EXPECT_EQ(Count(c.call), 1) << c.library << " " << c.list;
        char answer[8];
        SpellCheckRecord record{kMaloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(binding.Verify(&record), 0u);
        EXPECT_EQ(record.status, 0) << "ignored from now on";
        uint32_t count = 0;
        // The count is asked for by the same number as the add, so the numbering has to be
        // translated for this call as well.
        ASSERT_EQ(binding.GetListSize(c.list, &count), 0u);
        EXPECT_EQ(count, 1u);
        ASSERT_EQ(binding.DeleteWord(c.list, kMaloko), 0u);
        ASSERT_EQ(binding.Verify(&record), 0u);
        EXPECT_EQ(record.status, 1);
        // A change pair needs its replacement, and lands in the kind-0 list.
        EXPECT_EQ(binding.AddWord(c.list - 2, kMaloko, nullptr, 0), 87u);
        ASSERT_EQ(binding.AddWord(c.list - 2, kMaloko, kMoloko, 0), 0u);
        ASSERT_EQ(binding.Verify(&record), 0u);
        // Status 3 reports a word to be changed, with its replacement in the answer.
        EXPECT_EQ(record.status, 3);
        EXPECT_STREQ(answer, kMoloko);
    }
}

TEST_F(EngineBinding, ClassicListCallsReachASessionEngineThroughTheAdapter) {
    CEngineBinding binding(&kServices);
    OpenWith(binding, "C:\\e\\session.dll", opentype::SessionFirst);
    ASSERT_EQ(binding.AddWord(kUdrIgnoreAlways, kMaloko, nullptr, 0), 0u);
    ASSERT_EQ(binding.AddWord(kUdrIgnoreAlways, kMy, nullptr, 0), 0u);
    char strings[16];
    std::memset(strings, '#', sizeof strings);
    SpellCheckResult result{};
    result.strings = strings;
    // малоко takes 7 bytes with its terminator and the closing NUL makes 8. мы would need 3 more,
    // 11 in all.
    result.size = 9; // holds one word with the closing empty text, not two
    ASSERT_EQ(binding.GetList(kUdrIgnoreAlways, 0, &result), 0u);
    EXPECT_EQ(Count("SpellerGetListUdr:28930"), 1);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.errorPosition, 0);
    EXPECT_EQ(std::string(strings), kMaloko);
    // The first byte past the given size must be untouched.
    EXPECT_EQ(strings[9], '#');
    uint32_t count = 0;
    // Asked for by the other numbering than the words were added with, and still 2: both name one
    // list.
    ASSERT_EQ(binding.GetListSize(kLexIgnoreAlways, &count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(binding.GetListSize(5, &count), 87u); // built-in lists only
    ASSERT_EQ(binding.ClearList(kUdrIgnoreAlways), 0u);
    EXPECT_EQ(Count("SpellerClearUdr:28930"), 1);
    ASSERT_EQ(binding.GetListSize(kUdrIgnoreAlways, &count), 0u);
    EXPECT_EQ(count, 0u);
}

TEST_F(EngineBinding, AddedWordsGoToTheActiveHostOrPlainTextDictionaryAndNowhereElse) {
    const std::string active = dir_.file("active.dic");
    const std::string host = dir_.file("host.dic");
    const std::string plain = dir_.file("plain.txt");
    struct Case {
        bool withActive, withHost, withPlain, vocabkit;
        int learning;
        uint32_t code;
        const char* target; // the path the word went to, or none
    };
    // With learning on, the active entry takes the word, or the host's if there is no active one.
    // With learning off the active entry is passed over, so the host's or the plain-text one is
    // used, and if neither can be the add fails with 1359 although an active entry exists.
    const Case cases[] = {
        {true, true, false, false, 1, 0, "active.dic"},
        {true, true, false, false, 0, 0, "host.dic"},
        {true, false, true, true, 0, 0, "plain.txt"},
        {true, false, true, false, 0, 1359, nullptr}, // no vocabkit: no plain-text dictionary
        {false, false, false, false, 1, 1359, nullptr},
        {false, true, false, false, 1, 0, "host.dic"},
    };
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        for (const Case& c : cases) {
            FakeEngineReset();
            // Set before the binding exists, so whichever of its calls asks for vocabkit meets the
            // case's value.
            vocabkitPresent = c.vocabkit;
            CEngineBinding binding(&kServices);
            ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
            if (c.withActive) {
                ASSERT_EQ(
                    binding.AddLexicon("A", active.c_str(), lexflag::User | lexflag::Active, 3),
                    0u);
            }
            if (c.withHost) {
                ASSERT_EQ(binding.AddLexicon("H", host.c_str(), lexflag::User | lexflag::Host, 5),
                          0u);
            }
            if (c.withPlain) {
                ASSERT_EQ(binding.AddLexicon("P", plain.c_str(), lexflag::User, 7), 0u);
            }
            ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
            ASSERT_EQ(binding.Open(library, opentype::SessionFirst), 0u);
            // 5 is the number of the host's entry, yet the word may go to entry 3 or 7: the flags
            // of the entries and the learning argument choose the target here, not the number.
            const uint32_t code = binding.AddWord(5, kMaloko, nullptr, c.learning);
            EXPECT_EQ(code, c.code) << library << " case " << (&c - cases);
            // The handle of the entry the word reached, in the engine's log.
            const std::vector<std::string> adds =
                LogLines(std::strstr(library, "classic") ? "SpellAddUdr:" : "SpellerAddUdr:");
            if (!c.target) {
                EXPECT_TRUE(adds.empty()) << library << " case " << (&c - cases);
                continue;
            }
            ASSERT_EQ(adds.size(), 1u) << library << " case " << (&c - cases);
            uint64_t handle = 0;
            // The handles are given out when the entries are opened, so the expected one is looked
            // up by its file name.
            for (LexiconEntry& entry : binding.Entries()) {
                if (entry.path.find(c.target) != std::string::npos) handle = entry.udr;
            }
            // The colons on both sides keep a handle from matching inside a longer number, as 12
            // would in 112.
            EXPECT_NE(adds[0].find(":" + std::to_string(handle) + ":"), std::string::npos)
                << adds[0] << " case " << (&c - cases);
            char answer[8];
            SpellCheckRecord record{kMaloko, answer, 6, sizeof answer, 0, 0, 0, 0, 0, 0};
            // The add has to take effect in the checks of the same binding, without another Open.
            ASSERT_EQ(binding.Verify(&record), 0u);
            EXPECT_EQ(record.status, 0);
        }
    }
}

TEST_F(EngineBinding, DeletesTryTheActiveAndHostEntries) {
    const std::string active = dir_.file("active.dic");
    std::ofstream(active, std::ios::binary) << kMaloko << "\r\n";
    CEngineBinding binding(&kServices);
    ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    ASSERT_EQ(binding.AddLexicon("A", active.c_str(), lexflag::User | lexflag::Active, 3), 0u);
    ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
    ASSERT_EQ(binding.Open("C:\\e\\classic.dll", opentype::ClassicOnly), 0u);
    EXPECT_EQ(binding.DeleteWord(3, kMaloko), 0u);
    EXPECT_EQ(binding.DeleteWord(3, kMaloko), 1359u); // no longer there
    // With no active or host entry the delete succeeds, while a word missing from an entry that
    // exists gives 1359.
    CEngineBinding bare(&kServices);
    ASSERT_EQ(bare.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
    ASSERT_EQ(bare.Open("C:\\e\\classic.dll", opentype::ClassicOnly), 0u);
    EXPECT_EQ(bare.DeleteWord(3, kMaloko), 0u); // neither entry: nothing to do
}

TEST_F(EngineBinding, GetListWListsAUserEntryOfASessionEngineOnly) {
    const std::string user = dir_.file("user.dic");
    std::ofstream(user, std::ios::binary) << kMaloko << "\r\n" << kMy << "\r\n";
    for (const char* library : {"C:\\e\\classic.dll", "C:\\e\\session.dll"}) {
        FakeEngineReset();
        CEngineBinding binding(&kServices);
        ASSERT_EQ(binding.AddLexicon("Normal", main_.c_str(), lexflag::Main, 1), 0u);
        ASSERT_EQ(binding.AddLexicon("U", user.c_str(), lexflag::User, 4), 0u);
        ASSERT_EQ(binding.Configure(0, 1049, nullptr, false), 0u);
        ASSERT_EQ(binding.Open(library, opentype::SessionFirst), 0u);
        // Text and count start out filled, so the refusal on the classic engine can be seen to
        // clear both and not just to return 87.
        char16_t text[64] = u"junk";
        SpellerCheckResult result{};
        result.strings = text;
        result.size = 64;
        result.count = 9;
        const uint32_t code = binding.GetListW(4, 0, &result);
        if (std::strstr(library, "classic")) {
            EXPECT_EQ(code, 87u);
            EXPECT_EQ(result.count, 0u);
            EXPECT_EQ(text[0], 0);
            continue;
        }
        ASSERT_EQ(code, 0u);
        EXPECT_EQ(result.count, 2u);
        // Reads up to the first terminator, so this is the first of the two words in the file's
        // order.
        EXPECT_EQ(std::u16string(text), kMalokoW);
        // No entry has the number 9, which is refused like a classic engine.
        EXPECT_EQ(binding.GetListW(9, 0, &result), 87u);
    }
}

TEST_F(EngineBinding, AddLexiconRefusesDuplicatesAndOverlongNames) {
    CEngineBinding binding(&kServices);
    EXPECT_EQ(binding.AddLexicon("Normal", "C:\\a.dic", lexflag::Main, 1), 0u);
    // Name and path both match without regard to case, which makes it a duplicate; the different
    // number does not help. The next add shares the name alone and is accepted.
    EXPECT_EQ(binding.AddLexicon("NORMAL", "c:\\A.DIC", lexflag::Main, 2), 85u);
    EXPECT_EQ(binding.AddLexicon("Normal", "C:\\b.dic", lexflag::Main, 2), 0u);
    EXPECT_EQ(binding.AddLexicon(nullptr, "C:\\b.dic", lexflag::Main, 2), 87u);
    EXPECT_EQ(binding.AddLexicon("x", "", lexflag::Main, 2), 87u);
    const std::string long259(259, 'n');
    // 259 characters are the most a name may have, which leaves one for a terminator in 260. The
    // path made from this text is 263 long and refused as well.
    const std::string long260(260, 'n');
    EXPECT_EQ(binding.AddLexicon(long259.c_str(), "C:\\c.dic", lexflag::Main, 3), 0u);
    EXPECT_EQ(binding.AddLexicon(long260.c_str(), "C:\\c.dic", lexflag::Main, 3), 87u);
    EXPECT_EQ(binding.AddLexicon("y", ("C:\\" + long260).c_str(), lexflag::Main, 3), 87u);
    EXPECT_EQ(binding.Entries().size(), 3u);
    // The refused duplicate carried number 2 and must not have changed the entry it collided with.
    EXPECT_EQ(binding.Entries().front().mainNumber, 1u);
}

TEST_F(EngineBinding, ClosingEntriesByNumberAndByTheHostsKey) {
    const std::string user = dir_.file("user.dic");
    CEngineBinding binding(&kServices);
    OpenWith(binding, "C:\\e\\session.dll", opentype::SessionFirst);
    ASSERT_EQ(binding.AddLexicon("U", user.c_str(), lexflag::User | lexflag::Host, 4), 0u);
    // The second Open opens the entry added since the first one.
    ASSERT_EQ(binding.Open("C:\\e\\session.dll", opentype::SessionFirst), 0u);
    ASSERT_EQ(binding.SetLexiconKey(user.c_str(), 0xABC), 0u);
    // A key can be set only for a path that is in the list; another gives 6.
    EXPECT_EQ(binding.SetLexiconKey("C:\\none", 1), 6u);
    EXPECT_EQ(binding.CloseByLexiconKey(0xABC), 0u);
    // Closing by key takes the entry out of the list, whereas CloseEntry below leaves it there
    // with its Open flag cleared.
    EXPECT_EQ(binding.Entries().size(), 1u); // the user entry is gone
    EXPECT_EQ(binding.CloseEntry(1, lexflag::Main), 0u);
    EXPECT_EQ(binding.Entries().front().flags & lexflag::Open, 0u);
    // Number 1 belongs to a main entry, so asking for it as a user entry finds nothing: number and
    // kind must both match.
    EXPECT_EQ(binding.CloseEntry(1, lexflag::User), 6u);
    // One close for the user entry and one for the main entry; the refused call reached no engine
    // function.
    EXPECT_EQ(Count("SpellerCloseLex:"), 2);
}

} // namespace
