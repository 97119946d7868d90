// abstracter.wll as its callers use it: copied to a folder of its own, loaded by its full path,
// each Summary export bound by name and by ordinal, and the calling order over rugram.lex and
// real text, whose outcome must be the engine's own (the engine linked into this program runs
// the same text). Then the handles through the exports: missing, dead, two at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "store/writers/scratch.h"
#include "testsupport/hostdecl.h"
#include "word/summary/api/summaryapi.h"
#include "testsupport/summarytext.h"

namespace {

using summaryapi::kNoHandle;

// The names in the library's export directory.
std::vector<std::string> ExportedNames(HMODULE module) {
    // A module handle is the address the image is mapped at, and the headers store offsets from
    // that address, so each one has the base added before it is read.
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    // AddressOfNames leads to an array of 32-bit offsets, one for each named export. An export
    // with an ordinal alone has no entry here and would not be listed.
    auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> out;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        out.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    return out;
}

// The set's entries, each bound by ordinal once the name gave the same address.
struct Entries {
    // Null until the fixture's SetUp binds it, and null still when Bind refuses the name.
    summaryapi::Init init = nullptr;
    summaryapi::Terminate terminate = nullptr;
    summaryapi::OpenMdt openMdt = nullptr;
    summaryapi::CloseMdt closeMdt = nullptr;
    summaryapi::OpenUdvelt openUdvelt = nullptr;
    summaryapi::CloseUdvelt closeUdvelt = nullptr;
    summaryapi::ProcessBuffer processBuffer = nullptr;
    summaryapi::GetDocStats getDocStats = nullptr;
    summaryapi::GetKeyWords getKeyWords = nullptr;
    summaryapi::CreateSummary createSummary = nullptr;
    summaryapi::GetSummary getSummary = nullptr;
    summaryapi::ReleaseSummary releaseSummary = nullptr;
};

// Takes the ordinal from the set's own table and asks the library for both addresses. Null when
// the name is not in the table, when the library lacks the export, or when name and ordinal lead
// to different functions.
FARPROC Bind(HMODULE module, const char* name) {
    for (const summaryapi::Export& e : summaryapi::kExports) {
        if (std::strcmp(e.name, name) != 0) continue;
        // MAKEINTRESOURCEA puts the ordinal where the name pointer would be; GetProcAddress takes
        // a value that small as an ordinal, not as a string.
        const FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal));
        return byOrdinal == GetProcAddress(module, name) ? byOrdinal : nullptr;
    }
    return nullptr;
}

// F is deduced from the field passed in, so the field's declared type alone decides the signature
// the export is called with. The step through void* keeps the compiler from objecting to a cast
// between unlike function types.
template <class F> void BindTo(HMODULE module, const char* name, F* out) {
    *out = reinterpret_cast<F>(reinterpret_cast<void*>(Bind(module, name)));
}

// What a run of the calling order gives: the statistics, the key words, the level, and every
// record of classes 0 to 101 read one at a time.
struct Outcome {
    // The first answer that was not 0. Later steps run only while it is 0, so the fields they
    // would fill keep their defaults.
    uint32_t result = 0;
    summaryapi::Stats stats{};
    // The whole 321-byte buffer, zeros included, so comparing two outcomes also compares what lies
    // after the list's end.
    std::string keyWords;
    uint8_t level = 0;
    std::vector<summaryapi::Record> records;
};

// The four-iterator form of std::equal is false for lists of different lengths, so a missing or an
// extra record counts as a difference.
bool SameRecords(const std::vector<summaryapi::Record>& a,
                 const std::vector<summaryapi::Record>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.start == y.start && x.length == y.length && x.grade == y.grade && y.zero == 0;
    });
}

// The same text through the engine linked into this program.
Outcome EngineOutcome(const std::string& dictionary, const std::vector<std::string>& paragraphs) {
    // The settings below (10 key words with option 1, summary size 25, unit 0, flags 3, classes 0
    // to 101) must stay the same as in Summarise, or the two outcomes can't be compared.
    Outcome out;
    CVELT_AutoSummary* engine = nullptr;
    // The first step to fail stops the chain, so the engine may be null or half set up here; it is
    // released only if it was made.
    if (CreateCVELT_AutoSummary(nullptr, &engine) != VELT_OK || engine->Init(nullptr) != VELT_OK ||
        engine->OpenMdt(dictionary.c_str()) != VELT_OK) {
        out.result = 1;
        if (engine != nullptr) engine->Release();
        return out;
    }
    out.result = realtext::FeedDocument(engine, paragraphs).result;
    DocStats stats{};
    char list[321] = {};
    if (out.result == 0) out.result = engine->GetDocStats(&stats);
    if (out.result == 0) out.result = engine->GetKeyWords(10, 1, list, sizeof list);
    if (out.result == 0) out.result = engine->CreateSummary(25, 0, 3, &out.level);
    out.stats = {uint32_t(stats.sentences), uint32_t(stats.words), uint32_t(stats.characters)};
    out.keyWords.assign(list, sizeof list);
    // The room is one record, so each call gives at most one. The loop ends when the engine sets
    // done or answers with an error; a call that counts 0 adds nothing.
    for (int32_t done = 0; out.result == 0 && done == 0;) {
        SummaryRecord record{};
        uint32_t count = 0;
        out.result = engine->GetSummary(0, 101, &record, sizeof record, &count, &done);
        if (count == 1) out.records.push_back({record.start, record.length, record.grade, 0});
    }
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
    return out;
}

// Each test gets its own copy of the library and its own load of it. TearDown runs before the
// members are destroyed, so the module is freed while scratch_ still exists.
class AbstracterHost : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path folder = scratch_.path() / "bin";
        std::filesystem::create_directories(folder);
        library_ = (folder / "abstracter.wll").string();
        std::filesystem::copy_file(VELT_ABSTRACTER_PATH, library_);
        // With this flag and a full path, Windows looks for the library's own dependencies
        // beginning in the library's folder rather than in this program's.
        module_ = LoadLibraryExA(host::WindowsPath(library_).c_str(), nullptr,
                                 LOAD_WITH_ALTERED_SEARCH_PATH);
        // A fatal failure here keeps the test body from running, but TearDown still runs, hence
        // its check for null.
        ASSERT_NE(module_, nullptr);
        BindTo(module_, "SummaryInit", &api_.init);
        BindTo(module_, "SummaryTerminate", &api_.terminate);
        BindTo(module_, "SummaryOpenMdt", &api_.openMdt);
        BindTo(module_, "SummaryCloseMdt", &api_.closeMdt);
        BindTo(module_, "SummaryOpenUdvelt", &api_.openUdvelt);
        BindTo(module_, "SummaryCloseUdvelt", &api_.closeUdvelt);
        BindTo(module_, "SummaryProcessBuffer", &api_.processBuffer);
        BindTo(module_, "SummaryGetDocStats", &api_.getDocStats);
        BindTo(module_, "SummaryGetKeyWords", &api_.getKeyWords);
        BindTo(module_, "SummaryCreateSummary", &api_.createSummary);
        BindTo(module_, "SummaryGetSummary", &api_.getSummary);
        BindTo(module_, "SummaryReleaseSummary", &api_.releaseSummary);
    }
    void TearDown() override {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    // rugram.lex and the first paragraphs of the real text, or a skip.
    bool RealData(size_t paragraphs) {
        // Answers with a bool because GTEST_SKIP returns only from the function it stands in; the
        // test body has to do the skipping.
        dictionary_ = realtext::FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
        const std::string text = realtext::FileOf("VELT_SUMMARY_TEXT", VELT_SUMMARY_TEXT_DEFAULT);
        if (!std::filesystem::exists(dictionary_) || !std::filesystem::exists(text)) return false;
        paragraphs_ = realtext::ReadParagraphs(text);
        if (paragraphs_.size() > paragraphs) paragraphs_.resize(paragraphs);
        return true;
    }
    uint32_t Open(const std::string& dictionary) {
        // A value that init has to overwrite. The checks are EXPECT because ASSERT can't be used
        // in a function that returns a value.
        uint32_t handle = 0xDEAD;
        EXPECT_EQ(api_.init(&handle, nullptr), 0u);
        EXPECT_EQ(api_.openMdt(handle, host::WindowsPath(dictionary).c_str()), 0u);
        return handle;
    }
    uint32_t Feed(uint32_t handle, const std::vector<std::string>& paragraphs) {
        // FeedPieces chooses each piece, its position and its kind; the lambda adds only the
        // handle and a heading of 0.
        return realtext::FeedPieces(paragraphs,
                                    [&](const char* text, int32_t position, uint16_t length,
                                        int16_t kind, uint16_t* consumed) {
                                        return api_.processBuffer(handle, text, position, length, 0,
                                                                  consumed, uint16_t(kind));
                                    })
            .result;
    }
    // The steps after the text, as the add-in's command takes them; the handle is left open.
    void Summarise(uint32_t handle, Outcome* out) {
        char list[321] = {};
        // The result comes in holding the answer of the feeding. If that was not 0, no export is
        // called and the key words become 321 zeros.
        if (out->result == 0) out->result = api_.getDocStats(handle, &out->stats);
        if (out->result == 0) out->result = api_.getKeyWords(handle, 10, 1, list, sizeof list);
        if (out->result == 0) out->result = api_.createSummary(handle, 25, 0, 3, &out->level);
        out->keyWords.assign(list, sizeof list);
        // Reads one record a call, as EngineOutcome does, so both lists are built in the same
        // steps.
        for (int32_t done = 0; out->result == 0 && done == 0;) {
            summaryapi::Record record{};
            uint32_t count = 0;
            out->result = api_.getSummary(handle, 0, 101, &record, sizeof record, &count, &done);
            if (count == 1) out->records.push_back(record);
        }
    }

    velt::test::ScratchDir scratch_;
    std::string library_;
    HMODULE module_ = nullptr;
    Entries api_;
    std::string dictionary_;
    std::vector<std::string> paragraphs_;
};

TEST_F(AbstracterHost, EachSummaryExportIsOneAddressByNameAndByOrdinal) {
    std::vector<std::string> names = ExportedNames(module_);
    std::vector<std::string> expected;
    for (const summaryapi::Export& e : summaryapi::kExports) {
        SCOPED_TRACE(e.name);
        EXPECT_NE(Bind(module_, e.name), nullptr);
        expected.emplace_back(e.name);
    }
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted because their orders need not agree. Equality fails on a named export
    // outside the table as well as on a missing one.
    EXPECT_EQ(names, expected);
}

TEST_F(AbstracterHost, TheBitmapsAndTheOptionsDialogAreTheLibrarysResources) {
    // Cells as the controls draw them: the checkerboard 8 x 8 of one bit, the others image over
    // mask.
    const struct {
        const char* name;
        LONG width, height;
        // Only one bit or not is compared: 0 stands for any depth other than one bit.
        WORD bits;
    } bitmaps[] = {
        {"CHESS_BMP", 8, 8, 1},        {"DECREASE_BMP", 4, 14, 0},   {"INCREASE_BMP", 4, 14, 0},
        {"SUM_HIGHLIGHT", 40, 100, 0}, {"SUM_HIDDEN", 40, 100, 0},   {"SUM_TOP", 40, 100, 0},
        {"SUM_NEW", 40, 100, 0},       {"HIGHLIGHT_BMP", 10, 20, 0}, {"HIDDEN_BMP", 10, 20, 0},
        {"KEY_BMP", 10, 20, 0},        {"PREVIOUS_BMP", 10, 20, 0},  {"NEXT_BMP", 10, 20, 0}};
    // The second argument is the resource's number and the third its type; 5 is the value of
    // RT_DIALOG.
    EXPECT_NE(FindResourceA(module_, MAKEINTRESOURCEA(2016), MAKEINTRESOURCEA(5)), nullptr)
        << "the options dialog";
    for (const auto& b : bitmaps) {
        SCOPED_TRACE(b.name);
        HBITMAP bitmap = LoadBitmapA(module_, b.name);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info = {};
        // GetObjectA returns the number of bytes it stored, so the full size shows that info was
        // filled.
        ASSERT_EQ(GetObjectA(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
        EXPECT_EQ(info.bmWidth, b.width);
        EXPECT_EQ(info.bmHeight, b.height);
        EXPECT_EQ(info.bmBitsPixel == 1, b.bits == 1);
        // A bitmap from LoadBitmapA belongs to the caller.
        DeleteObject(bitmap);
    }
}

TEST_F(AbstracterHost, TheCallingOrderOverRugramGivesTheEnginesOwnSummary) {
    if (!RealData(60)) GTEST_SKIP() << "rugram.lex or the text is not there (./build.sh dict)";
    const Outcome engine = EngineOutcome(dictionary_, paragraphs_);
    ASSERT_EQ(engine.result, 0u);
    // Without this floor, two empty or nearly empty summaries would pass as equal.
    ASSERT_GT(engine.records.size(), 50u);

    const uint32_t handle = Open(dictionary_);
    const std::string user = host::WindowsPath(scratch_.file("user.udr")); // not there: skipped
    // EngineOutcome opens no user dictionary, so the equal results below also show that the absent
    // file changes nothing.
    EXPECT_EQ(api_.openUdvelt(handle, user.c_str()), 0u);
    Outcome got;
    got.result = Feed(handle, paragraphs_);
    Summarise(handle, &got);
    ASSERT_EQ(got.result, 0u);
    EXPECT_EQ(got.stats.sentences, engine.stats.sentences);
    EXPECT_EQ(got.stats.words, engine.stats.words);
    EXPECT_EQ(got.stats.characters, engine.stats.characters);
    EXPECT_EQ(got.keyWords, engine.keyWords);
    EXPECT_EQ(got.level, engine.level);
    EXPECT_TRUE(SameRecords(got.records, engine.records));
    // Ten key words, each ended, the list ended by one more zero.
    size_t words = 0;
    // Each step passes a word and its zero, and an empty word ends the walk: for "ab", "cd" and
    // the closing zero, at goes 0, 3, 6 and words is 2. c_str() adds a zero of its own, so strlen
    // stops even if the buffer is full.
    for (size_t at = 0; at < got.keyWords.size() && got.keyWords[at] != '\0'; ++words)
        at += std::strlen(got.keyWords.c_str() + at) + 1;
    EXPECT_EQ(words, 10u);
    // Closed in the reverse of the opening order: summary, user dictionary, main dictionary,
    // engine.
    EXPECT_EQ(api_.releaseSummary(handle), 0u);
    EXPECT_EQ(api_.closeUdvelt(handle), 0u);
    EXPECT_EQ(api_.closeMdt(handle), 0u);
    EXPECT_EQ(api_.terminate(handle), 0u);
}

TEST_F(AbstracterHost, MissingAndDeadHandlesAnswerSixThroughTheExports) {
    if (!RealData(3)) GTEST_SKIP() << "rugram.lex or the text is not there (./build.sh dict)";
    // With nowhere to put a handle, init refuses the argument.
    EXPECT_EQ(api_.init(nullptr, nullptr), uint32_t(VELT_E_BAD_ARGUMENT));
    const uint32_t live = Open(dictionary_);
    const uint32_t dead = Open(dictionary_);
    ASSERT_EQ(api_.terminate(dead), 0u);
    // No handle at all, one already terminated, and a number beyond the two opened here.
    for (const uint32_t handle : {0u, dead, live + 100}) {
        SCOPED_TRACE(handle);
        summaryapi::Stats stats{7, 7, 7};
        uint16_t consumed = 7;
        uint8_t level = 7;
        EXPECT_EQ(api_.terminate(handle), kNoHandle);
        EXPECT_EQ(api_.openMdt(handle, host::WindowsPath(dictionary_).c_str()), kNoHandle);
        EXPECT_EQ(api_.openUdvelt(handle, "x.udr"), kNoHandle);
        EXPECT_EQ(api_.processBuffer(handle, "A.", 0, 2, 0, &consumed, 2), kNoHandle);
        EXPECT_EQ(api_.getDocStats(handle, &stats), kNoHandle);
        EXPECT_EQ(api_.createSummary(handle, 25, 0, 3, &level), kNoHandle);
        // The exception among these calls: releasing a summary answers 0 even for a handle that is
        // not live.
        EXPECT_EQ(api_.releaseSummary(handle), 0u);
        // The three sevens must survive the calls: 7 + 7 + 7 = 21, and one of them cleared would
        // give 14.
        EXPECT_EQ(stats.sentences + consumed + level, 21u) << "nothing written";
    }
    // Before the end of the document: 2 and a cleared record; null records are refused.
    summaryapi::Stats stats{7, 7, 7};
    // This engine has its dictionary but no text yet, so the statistics are not available.
    EXPECT_EQ(api_.getDocStats(live, &stats), uint32_t(VELT_E_NOT_AVAILABLE));
    EXPECT_EQ(stats.sentences + stats.words + stats.characters, 0u);
    EXPECT_EQ(api_.getDocStats(live, nullptr), uint32_t(VELT_E_NOT_AVAILABLE));
    // MAX_PATH is 260 and counts the ending zero, so 260 characters are one too many.
    const std::string tooLong(260, 'u');
    EXPECT_EQ(api_.openUdvelt(live, tooLong.c_str()), uint32_t(VELT_E_BAD_ARGUMENT));
    // The refused calls above must leave the engine able to take a whole document.
    ASSERT_EQ(Feed(live, paragraphs_), 0u);
    uint32_t count = 0;
    int32_t done = 0;
    EXPECT_EQ(api_.getSummary(live, 0, 101, nullptr, 8, &count, &done),
              uint32_t(VELT_E_NOT_AVAILABLE));
    // Terminate answers 0 though the dictionary was not closed first.
    EXPECT_EQ(api_.terminate(live), 0u);
}

TEST_F(AbstracterHost, TwoEnginesFedInTurnGiveWhatEachGivesAlone) {
    if (!RealData(40)) GTEST_SKIP() << "rugram.lex or the text is not there (./build.sh dict)";
    const std::vector<std::string> first(paragraphs_.begin(), paragraphs_.begin() + 20);
    const std::vector<std::string> second(paragraphs_.begin() + 20, paragraphs_.end());
    const Outcome aloneA = EngineOutcome(dictionary_, first);
    const Outcome aloneB = EngineOutcome(dictionary_, second);
    // If both halves gave the same key words, an engine that mixed them up could go unnoticed.
    ASSERT_NE(aloneA.keyWords, aloneB.keyWords);
    // The bound also lets a paragraph's length fit the uint16_t passed below.
    for (const std::string& paragraph : paragraphs_)
        ASSERT_LE(paragraph.size(), 4096u) << "each paragraph is one piece";
    const uint32_t a = Open(dictionary_);
    const uint32_t b = Open(dictionary_);
    ASSERT_NE(a, b);
    // A paragraph to the one, a paragraph to the other.
    Outcome gotA, gotB;
    // Runs to the longer half; the check inside passes over the half that has ended.
    for (size_t p = 0; p < std::max(first.size(), second.size()); ++p) {
        // The tuples hold pointers, so what is written through got lands in gotA or gotB.
        for (auto [handle, text, got] :
             {std::tuple{a, &first, &gotA}, std::tuple{b, &second, &gotB}}) {
            // An engine that has failed gets no more text, and its code stays for the checks after
            // the loop.
            if (p >= text->size() || got->result != 0) continue;
            // A paragraph starts after all earlier ones of its own half, each counted with one
            // character for its mark: after paragraphs of 10 and 5 characters the third starts at
            // 11 + 6 = 17.
            int32_t position = 0;
            for (size_t q = 0; q < p; ++q)
                position += int32_t((*text)[q].size()) + 1;
            const std::string& paragraph = (*text)[p];
            uint16_t consumed = 0;
            // The library may take less than it is given; the rest is sent again from the first
            // character not taken, with the position moved by as much.
            for (size_t at = 0; at < paragraph.size() && got->result == 0; at += consumed) {
                // Kind 2 ends the document, so it goes only with the half's last paragraph,
                // including any rest of it sent again. With 20 paragraphs that is p = 19.
                const uint16_t kind = p + 1 == text->size() ? 2 : 1;
                got->result =
                    api_.processBuffer(handle, paragraph.c_str() + at, position + int32_t(at),
                                       uint16_t(paragraph.size() - at), 0, &consumed, kind);
                // Taking nothing would leave at where it is and repeat the same call for ever.
                if (consumed == 0) break;
            }
        }
    }
    // Both documents are complete before either is summarised, so the two engines hold their full
    // texts at the same time.
    Summarise(a, &gotA);
    Summarise(b, &gotB);
    ASSERT_EQ(gotA.result, 0u);
    ASSERT_EQ(gotB.result, 0u);
    EXPECT_EQ(gotA.keyWords, aloneA.keyWords);
    EXPECT_EQ(gotB.keyWords, aloneB.keyWords);
    EXPECT_TRUE(SameRecords(gotA.records, aloneA.records));
    EXPECT_TRUE(SameRecords(gotB.records, aloneB.records));
    EXPECT_EQ(api_.terminate(a), 0u);
    // Must still answer 0 once the other engine is gone.
    EXPECT_EQ(api_.terminate(b), 0u);
}

} // namespace
