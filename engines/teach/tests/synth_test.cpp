// The candidate synthesis over small invented Russian dictionaries (inverse vocabulary and class
// alternatives written by the test builders): dictionary analogs and their scores, the class
// alternatives with their weights and letter sets, the default analog, the entry notation, the
// fixed form, the deduplication of equal paradigms and the pruning of analogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engines/teach/teachobject.h"
#include "engines/teach/teachsynth.h"
#include "testsupport/rulexfixture.h"
#include "testsupport/rus_fixture.h"
#include "testsupport/ukr_fixture.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "testsupport/ukrlex.h"

namespace {

// The engine started as a host starts it, with the dictionary at path as its main one.
void StartEngine(const std::string& path, uint16_t langId, CVELT_ITeach** engine,
                 uint32_t* mainId) {
    ASSERT_EQ(CreateTeachEngine(nullptr, engine, langId, 0, nullptr), VELT_OK);
    const uint8_t special[10] = {};
    ASSERT_EQ((*engine)->Init(0, special), 0);
    ASSERT_EQ((*engine)->OpenMdr(path.c_str(), &langId, mainId), 0);
}

using velt::test::ClsAltClassDesc;
using velt::test::ClsAltRecordDesc;
using velt::test::ClsAltWriter;
using velt::test::RusText;

struct Alternative {
    int16_t classNumber;
    uint16_t weight;
    std::string letters; // UTF-8; "!" for the start of the word
    uint8_t marks = 0;
    uint8_t variant = 0;
};

// Class alternatives for the groups of the test tables: one class entry per row of a group
// with tables (every class of the range for the others), the given records in their classes.
ClsAltWriter Alternatives(const std::vector<velt::test::RusLexGroup>& groups,
                          const std::vector<Alternative>& records,
                          std::string (*internal)(const std::string&) = RusText) {
    ClsAltWriter writer;
    for (const velt::test::RusLexGroup& group : groups) {
        const size_t rows = group.entry.tables
                                ? group.entry.endings.size()
                                : static_cast<size_t>(std::min<int>(group.classCount, 255));
        std::vector<ClsAltClassDesc> classes(rows);
        for (const Alternative& a : records) {
            const int row = a.classNumber - group.firstClass;
            if (row < 0 || static_cast<size_t>(row) >= rows) continue;
            ClsAltRecordDesc record;
            record.variantKey = a.variant;
            record.value7 = a.marks;
            record.value = a.weight;
            const std::string letters = internal(a.letters);
            record.data.assign(letters.begin(), letters.end());
            record.data.push_back(0);
            classes[static_cast<size_t>(row)].records.push_back(record);
        }
        writer.AddGroup(static_cast<uint16_t>(group.firstClass), classes);
    }
    return writer;
}

struct Candidate {
    std::string normal; // UTF-8
    _VELT_Article article;
    uint16_t level;
    uint32_t descriptor;
};

class SynthFixture : public ::testing::Test {
protected:
    void TearDown() override {
        if (engine_) engine_->Release();
    }
    CVELT_Teach* object() const { return static_cast<CVELT_Teach*>(engine_); }

    // Writes the dictionary of the entries with these alternatives and opens it in a new engine.
    void Open(const std::vector<std::pair<const char*, std::vector<int16_t>>>& entries,
              const std::vector<Alternative>& alternatives, bool defaultRecord = true) {
        velt::test::RusLexBuilder builder;
        builder.SetGroups(velt::test::RusTestGroups());
        for (const auto& [word, classes] : entries)
            builder.AddEntry(RusText(word), classes);
        builder.inverse = true;
        // The engine opens a main dictionary with its common words.
        builder.common = {velt::test::LexArticle(RusText("и"), {503})};
        std::vector<Alternative> all = alternatives;
        if (defaultRecord) all.push_back({502, 0, "!"});
        builder.clsAlt = Alternatives(builder.Groups(), all);
        builder.trigrams = velt::test::GramSection::Empty(
            velt::test::kRusLangId, RusText("абвгдежзийклмнопрстуфхцчшщъыьэюя-"));
        if (adjust_) adjust_(builder);
        const std::string path = dir_.file("fixture.lex");
        ASSERT_EQ(builder.Save(path), VELT_OK);
        ASSERT_NO_FATAL_FAILURE(StartEngine(path, 0x0419, &engine_, &mainId_));
    }
    // Changes the next Open's dictionary before it is written.
    std::function<void(velt::test::RusLexBuilder&)> adjust_;

    std::string External(const std::string& utf8) const {
        char out[256] = {};
        object()->Chars()->FromInternalText(RusText(utf8).c_str(), out, sizeof out);
        return out;
    }

    // ExplainWord mode 1 of the word (host code page): its answer.
    uint16_t Explain(const std::string& text, uint16_t* count) {
        std::vector<uint32_t> mains{mainId_};
        const tagTeachWordRequest request = {text.c_str(),
                                             static_cast<uint16_t>(text.size()),
                                             0,
                                             static_cast<uint16_t>(text.size()),
                                             1,
                                             0,
                                             mains.data(),
                                             nullptr};
        return engine_->ExplainWord(1, &request, count, 0);
    }

    std::vector<Candidate> Candidates(const std::string& utf8) {
        uint16_t count = 0;
        EXPECT_EQ(Explain(External(utf8), &count), 0) << utf8;
        std::vector<Candidate> out;
        for (uint16_t i = 0; i < count; ++i) {
            tagTeachWordQuery query = {};
            query.itemIndex = i;
            query.subclass = 0xFFFF;
            char text[128] = {};
            tagTeachWordInfo info = {};
            info.buffer = text;
            info.capacity = sizeof text;
            Candidate c = {};
            EXPECT_EQ(engine_->GetWordInfo(1024, &query, &info), 0);
            char internal[128] = {};
            object()->Chars()->ToInternalText(text, internal);
            c.normal = velt::test::RusUtf8(internal);
            EXPECT_EQ(engine_->GetWordInfo(1028, &query, &info), 0);
            c.level = info.level;
            EXPECT_EQ(engine_->GetWordInfo(2050, &query, &info), 0);
            c.descriptor = static_cast<uint32_t>(info.result);
            char article[sizeof(_VELT_Article)] = {};
            info.buffer = article;
            info.capacity = sizeof article;
            EXPECT_EQ(engine_->GetWordInfo(2048, &query, &info), 0);
            std::memcpy(&c.article, article, sizeof c.article);
            out.push_back(c);
        }
        return out;
    }

    static const Candidate* Find(const std::vector<Candidate>& all, const std::string& normal,
                                 int16_t firstClass) {
        for (const Candidate& c : all)
            if (c.normal == normal && c.article.groupIndex != -2 &&
                c.article.classes[0] == firstClass)
                return &c;
        return nullptr;
    }

    CVELT_ITeach* engine_ = nullptr;
    uint32_t mainId_ = 0;
    velt::test::ScratchDir dir_;
};

TEST_F(SynthFixture, ADictionaryStemThatEndsLikeTheWordGivesItsParadigm) {
    // лес and мост are masculine (class 1); the genitive "тоста" resembles мост.
    Open({{"лес", {1, 0, 0}}, {"мост", {1, 0, 0}}, {"рук", {0, 0, 0}}},
         {{0, 10, "к"}, {1, 10, "с"}});
    const std::vector<Candidate> all = Candidates("тоста");
    ASSERT_FALSE(all.empty());
    // The best: тост of class 1 from the analog мост (level 3), over the synthesised ones.
    EXPECT_EQ(all.front().normal, "тост");
    EXPECT_EQ(all.front().article.classes[0], 1);
    EXPECT_EQ(all.front().level, kTeachLevelDictionary);
    // The feminine reading (тост-а like рук-а) comes from the alternatives only: its letter
    // set holds к, not т, so it is doubtful.
    const Candidate* feminine = Find(all, "тоста", 0);
    ASSERT_NE(feminine, nullptr);
    EXPECT_EQ(feminine->level, 1);
    // Sorted best first.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1].descriptor, all[i].descriptor);
}

TEST_F(SynthFixture, TheLetterSetAndTheWeightOfTheAlternatives) {
    struct Case {
        std::vector<Alternative> alternatives;
        int expectedLevel; // of тоста in class 0; 0: no such candidate
    };
    const Case cases[] = {
        {{{0, 10, "т"}}, 2},  // the letter before the ending is in the set
        {{{0, 10, "кп"}}, 1}, // it is not: doubtful
        {{{0, 0, "т"}}, 0},   // weight 0: a rare class serves only as an analog
        {{{0, 10, ""}}, 1},   // an empty set: every candidate doubtful
    };
    for (const Case& c : cases) {
        TearDown();
        engine_ = nullptr;
        // Every dictionary class needs its record: лес is an analog of any word in -а.
        std::vector<Alternative> alternatives = c.alternatives;
        alternatives.push_back({1, 10, "с"});
        Open({{"лес", {1, 0, 0}}}, alternatives);
        const std::vector<Candidate> all = Candidates("тоста");
        const Candidate* feminine = Find(all, "тоста", 0);
        if (c.expectedLevel == 0) {
            EXPECT_EQ(feminine, nullptr);
        } else {
            ASSERT_NE(feminine, nullptr);
            EXPECT_EQ(feminine->level, c.expectedLevel);
        }
    }
}

TEST_F(SynthFixture, NoResemblingStemLeavesTheDefaultClass) {
    Open({{"лес", {1, 0, 0}}}, {});
    const std::vector<Candidate> all = Candidates("щщщ");
    const Candidate* fallback = Find(all, "щщщ", 502);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->level, kTeachLevelDictionary);
    EXPECT_EQ(fallback->article.classCount, 1);
}

TEST_F(SynthFixture, WithoutARecordForTheDefaultClassTheSynthesisFails) {
    Open({{"лес", {1, 0, 0}}}, {}, false);
    uint16_t count = 7;
    EXPECT_EQ(Explain(External("щщщ"), &count), kTeachFailed);
    EXPECT_EQ(count, 0);
    // No word set was left behind.
    tagTeachWordQuery query = {};
    tagTeachFilterResult result = {};
    EXPECT_EQ(engine_->Filtrate(&query, &result, 0), kTeachFailed);
}

TEST_F(SynthFixture, EntryNotationComesFirstAndSurvives) {
    Open({{"лес", {1, 0, 0}}}, {{1, 10, "т"}, {0, 10, "т"}});
    const std::vector<Candidate> all = Candidates("тост$0 0 0");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().normal, "тоста");
    EXPECT_EQ(all.front().article.classes[0], 0);
    EXPECT_EQ(all.front().level, kTeachLevelDictionary);
}

TEST_F(SynthFixture, EachCandidateOnceAndTheAnalogBesideItsSynthesisedTwin) {
    Open({{"лес", {1, 0, 0}}, {"мост", {1, 0, 0}}}, {{1, 10, "с"}});
    const std::vector<Candidate> all = Candidates("тоста");
    // Class 1 on the stem тост twice: the analog (level 3) and the synthesised twin, which the
    // deduplication keeps because exactly one of them is from the dictionary.
    int analog = 0, twin = 0;
    for (const Candidate& c : all) {
        if (c.normal != "тост" || c.article.classes[0] != 1) continue;
        (c.level == kTeachLevelDictionary ? analog : twin)++;
    }
    EXPECT_EQ(analog, 1);
    EXPECT_EQ(twin, 1);
    // No other article twice (a language without prefix tables adds each candidate once).
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].level == all[j].level &&
                         std::memcmp(&all[i].article, &all[j].article, sizeof all[i].article) == 0)
                << all[i].normal;
}

// Two synthesised readings of тоста with the same forms: row 0 on the stem тост and a row whose
// endings all begin with т on the stem тос. Only the longer stem stays, whichever row comes
// first in the group.
TEST_F(SynthFixture, OfTwoSynthesisedReadingsWithTheSameFormsTheLongerStemSurvives) {
    struct Case {
        const char* name;
        int16_t plainClass, tClass; // the class of the plain row and of the row in т-
    };
    const Case cases[] = {
        {"plain row first", 0, 6},
        {"row in t- first", 6, 0},
    };
    // Both rows fit the letter before their endings (т before а, с before та).
    const std::vector<Alternative> alternatives = {
        {0, 10, "ст"}, {6, 10, "ст"}, {1, 10, "с"}, {502, 0, "!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        engine_ = nullptr;
        adjust_ = [&](velt::test::RusLexBuilder& builder) {
            std::vector<std::vector<std::string>>& rows = builder.Groups()[0].entry.endings;
            std::vector<std::string> plain = rows[0], withT = rows[0];
            for (std::string& ending : withT)
                ending = RusText("т") + ending;
            rows.resize(7);
            rows[static_cast<size_t>(c.plainClass)] = plain;
            rows[static_cast<size_t>(c.tClass)] = withT;
            // The alternatives again, now that the group has the seventh row.
            builder.clsAlt = Alternatives(builder.Groups(), alternatives);
        };
        Open({{"лес", {1, 0, 0}}}, alternatives);
        const std::vector<Candidate> all = Candidates("тоста");
        const Candidate* longer = Find(all, "тоста", c.plainClass);
        ASSERT_NE(longer, nullptr);
        EXPECT_STREQ(longer->article.word, RusText("тост").c_str());
        EXPECT_EQ(Find(all, "тоста", c.tClass), nullptr) << "the reading on the stem тос";
    }
}

// Group 0 with a prefix table of two rows: row 0 keeps a prefix of the table's list ("на",
// "по") or a head offset in front of the alternation "с" of form 0 (a placeholder row), row 1
// has the alternation "с" at the word's start only.
TEST_F(SynthFixture, PrefixVariantsFollowTheTableAndTheHeadAndTailMasks) {
    adjust_ = [](velt::test::RusLexBuilder& builder) {
        velt::test::LexGroup& nouns = builder.Groups()[0];
        nouns.flags |= VELT_GF_PREFIX_TABLE;
        const size_t forms = nouns.entry.endings[0].size();
        velt::test::LexGroup table;
        table.classCount = 2;
        table.entry = velt::test::MorfEntryDesc();
        std::vector<std::string> prefixes(forms, "");
        prefixes[0] = RusText("на");
        prefixes[1] = RusText("по");
        table.entry.endings = {prefixes, prefixes};
        table.entry.alternations = {"-", RusText("*с"), RusText("с")};
        std::vector<uint8_t> placeholder(forms, 0), plain(forms, 0);
        placeholder[0] = 1;
        plain[0] = 2;
        table.entry.alternationRows = {placeholder, plain};
        builder.prefixTables = {table};
    };
    Open({{"лес", {1, 0, 0}}}, {{1, 10, "с"}});
    struct Case {
        const char* word;
        uint32_t heads;
        uint32_t tails;
        // "row:end:prefix" of each record before the closing empty one.
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"наспор", 0, ~0u, {"0:3:на"}}, // the listed prefix
        {"наспор", 0, ~(1u << 2), {}},  // its offset not among the tails
        {"поспор", 0, ~0u, {"0:3:по"}},
        {"спор", 1, ~0u, {"0:1:", "1:1:"}},   // head offset 0 and the plain row
        {"спор", 0, ~0u, {"1:1:"}},           // only the plain row, which needs no offset
        {"заспор", 1u << 2, ~0u, {"0:3:за"}}, // a head offset beyond the list
        {"стол", 0, 0, {"1:1:"}},             // tails mask only the placeholder row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.heads));
        uint16_t count = 0;
        ASSERT_EQ(Explain(External(c.word), &count), 0);
        auto* set = dynamic_cast<CSynthSet*>(object()->WordSet());
        ASSERT_NE(set, nullptr);
        std::vector<tagSynthPrefix> records;
        ASSERT_EQ(set->CollectPrefixRecords(0, c.heads, c.tails, &records), VELT_OK);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().end, 0) << "closed by the variant without a prefix";
        std::vector<std::string> got;
        for (size_t i = 0; i + 1 < records.size(); ++i)
            got.push_back(std::to_string(records[i].row) + ":" + std::to_string(records[i].end) +
                          ":" +
                          velt::test::RusUtf8(std::string(records[i].text, records[i].length)));
        EXPECT_EQ(got, c.records);
    }
    // A group without the flag has only the closing record.
    std::vector<tagSynthPrefix> none;
    auto* set = dynamic_cast<CSynthSet*>(object()->WordSet());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->CollectPrefixRecords(1, ~0u, ~0u, &none), VELT_OK);
    EXPECT_EQ(none.size(), 1u);
}

// A word of mixed case: only groups that allow mixed case (flag 1) take it, and a lower-case
// dictionary word is no analog of it (its case pattern differs), so its noun readings are
// synthesised ones.
TEST_F(SynthFixture, AMixedCaseWordTakesOnlyMixedCaseGroupsAndNoLowerCaseAnalog) {
    struct Case {
        const char* word;
        bool mixedNouns; // group 0 has flag 1
        bool analog;     // тост of class 1 from the dictionary word мост
        bool nouns;      // any reading of group 0 (classes 0-5)
    };
    const Case cases[] = {
        {"тоста", true, true, true},  {"тоСта", true, false, true},   {"тостА", true, false, true},
        {"тоста", false, true, true}, {"тоСта", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.mixedNouns ? " flag 1" : ""));
        TearDown();
        engine_ = nullptr;
        adjust_ = [&](velt::test::RusLexBuilder& builder) {
            if (c.mixedNouns) builder.Groups()[0].flags |= VELT_GF_CASE_RULE;
        };
        Open({{"мост", {1, 0, 0}}}, {{1, 10, "с"}});
        bool analog = false, nouns = false;
        for (const Candidate& candidate : Candidates(c.word)) {
            const int16_t cls = candidate.article.classes[0];
            if (candidate.article.groupIndex == -2 || cls < 0 || cls > 5) continue;
            nouns = true;
            analog = analog || (candidate.normal == "тост" && cls == 1 &&
                                candidate.level == kTeachLevelDictionary);
        }
        EXPECT_EQ(analog, c.analog);
        EXPECT_EQ(nouns, c.nouns);
    }
}

// The dictionary noun ГорГаз of class 1 keeps its mixed case, so it can be the analog of a word of
// mixed case, but only through an ending that lies wholly after the word's last capital.
TEST_F(SynthFixture, AMixedCaseWordTriesOnlyEndingsAfterItsLastCapital) {
    const auto mixedNouns = [](velt::test::RusLexBuilder& builder) {
        builder.Groups()[0].flags |= VELT_GF_CASE_RULE;
    };
    const std::vector<Alternative> alternatives = {{1, 10, "з"}};
    // The case goes into the article's class numbers as the engine's own morphology writes it.
    adjust_ = mixedNouns;
    Open({{"мост", {1, 0, 0}}}, alternatives);
    _VELT_Article gorgaz = velt::test::LexArticle(RusText("горгаз"), {1, 0, 0});
    tagCasePattern pattern = {};
    ASSERT_EQ(object()->Chars()->GetCasePattern(RusText("ГорГаз").c_str(), &pattern), VELT_OK);
    ASSERT_EQ(pattern.kind, 3);
    ASSERT_EQ(object()->Morphology()->SetArticleCasePattern(&gorgaz, &pattern), VELT_OK);
    tagCasePattern back = {};
    ASSERT_EQ(object()->Morphology()->GetArticleCasePattern(&gorgaz, &back), VELT_OK);
    ASSERT_EQ(back.kind, 3) << "the entry keeps its mixed case";
    TearDown();
    engine_ = nullptr;
    adjust_ = [&](velt::test::RusLexBuilder& builder) {
        mixedNouns(builder);
        builder.AddArticle(gorgaz);
    };
    Open({{"мост", {1, 0, 0}}}, alternatives);

    struct Case {
        const char* word;
        // мосгаз of class 1 from the dictionary word ГорГаз (level 3); the same reading
        // synthesised from the alternatives (level 2) comes either way.
        bool analog;
    };
    const Case cases[] = {
        {"МосГаза", true},    // а after the capital Г
        {"МосГазами", true},  // ами after it
        {"МосГаЗа", true},    // а after the capital З
        {"МосГазАми", false}, // ами would start at the capital А
        {"МосГазаМи", false}, // ами would hold the capital М
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        bool analog = false;
        for (const Candidate& candidate : Candidates(c.word)) {
            analog = analog ||
                     (candidate.article.groupIndex != -2 && candidate.article.classes[0] == 1 &&
                      candidate.level == kTeachLevelDictionary &&
                      std::strcmp(candidate.article.word, RusText("мосгаз").c_str()) == 0);
        }
        EXPECT_EQ(analog, c.analog);
    }
}

TEST_F(SynthFixture, LatinLettersInARussianWordGiveOnlyTheFixedForm) {
    Open({{"лес", {1, 0, 0}}}, {{1, 10, "т"}});
    uint16_t count = 0;
    const std::string word = External("то") + "st" + External("а");
    ASSERT_EQ(Explain(word, &count), 0);
    ASSERT_EQ(count, 1);
    tagTeachWordQuery query = {};
    char text[64] = {};
    tagTeachWordInfo info = {};
    info.buffer = text;
    info.capacity = sizeof text;
    ASSERT_EQ(engine_->GetWordInfo(1024, &query, &info), 0);
    EXPECT_EQ(std::string(text), word);
    ASSERT_EQ(engine_->GetWordInfo(1028, &query, &info), 0);
    EXPECT_EQ(info.subclass, 0xFFFD);
}

// ---- Ukrainian ----

// The Ukrainian test paradigms with a second-conjugation imperfective row (хвалити, 604) and a
// perfective row in -нути (кивнути, 803); менеджер, хвалити, кивнути and новий in the dictionary.
class UkrSynth : public ::testing::Test {
protected:
    void SetUp() override {
        using velt::test::UkrRow;
        using velt::test::UkrText;
        std::vector<velt::test::UkrLexGroup> groups = velt::test::UkrTestGroups();
        groups[15].entry.endings.push_back(
            UkrRow({"ити", "ю",   "иш",  "ить", "имо", "ите",  "ять", "-",    "-",
                    "-",   "-",   "-",   "-",   "-",   "ив",   "ила", "ило",  "или",
                    "и",   "імо", "іть", "-",   "ячи", "ивши", "-",   "ений", "ено"}));
        groups[16].entry.endings.push_back(
            UkrRow({"ути", "у", "еш", "е", "емо", "ете", "уть", "ув", "ула", " уло", "ули", "и",
                    "імо", "іть", "-", "увши", "-", "-"}));
        groups[16].entry.endings.back()[9] = UkrText("уло");
        velt::test::UkrLexBuilder builder;
        builder.SetGroups(groups);
        builder.AddEntry(UkrText("менеджер"), {0, 0, 0});
        builder.AddEntry(UkrText("хвал"), {604, 0, 0});
        builder.AddEntry(UkrText("кивн"), {803, 0, 0});
        builder.AddEntry(UkrText("нов"), {300, 0, 0});
        builder.inverse = true;
        builder.common = {velt::test::LexArticle(UkrText("і"), {500})};
        CTeach_ICustom* rules = nullptr;
        ASSERT_EQ(CreateTeachCustomUkr(nullptr, &rules, 0x0422, 0), VELT_OK);
        const int16_t defaultClass = static_cast<int16_t>(rules->GetDefaultClass());
        rules->Release();
        builder.clsAlt = Alternatives(groups,
                                      {{0, 20, "р", 1},
                                       {604, 20, "л"},
                                       {803, 20, "н"},
                                       {300, 20, "в"},
                                       {defaultClass, 0, "!"}},
                                      UkrText);
        builder.trigrams = velt::test::GramSection::Empty(
            velt::test::kUkrLangId, UkrText("абвгґдеєжзиіїйклмнопрстуфхцчшщьюя-"));
        const std::string path = dir_.file("ukr.lex");
        ASSERT_EQ(builder.Save(path), VELT_OK);
        ASSERT_NO_FATAL_FAILURE(StartEngine(path, 0x0422, &engine_, &mainId_));
        const std::string user = dir_.file("user.voc");
        ASSERT_NO_FATAL_FAILURE(MakeEmptyUserDictionary(object(), user, VELT_VOC_KIND_USER));
        ASSERT_EQ(engine_->OpenUdr(user.c_str(), &userId_, 0), 0);
    }
    void TearDown() override {
        if (engine_) engine_->Release();
    }
    CVELT_Teach* object() const { return static_cast<CVELT_Teach*>(engine_); }
    std::string External(const std::string& utf8) const {
        char out[128] = {};
        object()->Chars()->FromInternalText(velt::test::UkrText(utf8).c_str(), out, sizeof out);
        return out;
    }
    uint32_t Status(const std::string& text, std::vector<uint32_t> mains,
                    std::vector<uint32_t> users) {
        return CheckStatus(engine_, text, std::move(mains), std::move(users));
    }
    std::string Forms(uint16_t index) {
        tagTeachWordQuery query = {};
        query.itemIndex = index;
        query.subclass = 0xFFFF;
        char buffer[4096] = {};
        tagTeachWordInfo info = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        EXPECT_EQ(engine_->GetWordInfo(1025, &query, &info), 0);
        std::string all = "|";
        for (const char* at = buffer; *at; at += std::strlen(at) + 1)
            all += std::string(at) + "|";
        return all;
    }

    CVELT_ITeach* engine_ = nullptr;
    uint32_t mainId_ = 0, userId_ = 0;
    velt::test::ScratchDir dir_;
};

TEST_F(UkrSynth, NewWordsTakeTheFormsOfTheirDictionaryClasses) {
    const struct {
        const char* word;
        uint16_t node;
        std::vector<const char*> forms;
    } cases[] = {
        {"стрімер", 4, {"стрімер", "стрімера", "стрімерові", "стрімерів"}},
        {"гуглити", 33, {"гуглю", "гуглиш", "гуглять"}},
        {"лайкнути", 32, {"лайкну", "лайкнеш", "лайкнуть"}},
        {"хайповий", 30, {"хайпова", "хайпове", "хайпові"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string word = External(c.word);
        EXPECT_EQ(Status(word, {mainId_}, {}), 1u);
        std::vector<uint32_t> mains{mainId_}, users{userId_};
        const tagTeachWordRequest request = {word.c_str(),
                                             static_cast<uint16_t>(word.size()),
                                             0,
                                             static_cast<uint16_t>(word.size()),
                                             1,
                                             1,
                                             mains.data(),
                                             users.data()};
        uint16_t count = 0;
        ASSERT_EQ(engine_->ExplainWord(1, &request, &count, 0), 0);
        ASSERT_GT(count, 0);
        tagTeachWordQuery query = {};
        query.itemIndex = 0xFFFF;
        query.subclass = 0xFFFF;
        query.node = c.node;
        tagTeachFilterResult result = {};
        ASSERT_EQ(engine_->Filtrate(&query, &result, 0), 0);
        ASSERT_NE(result.bestIndex, 0xFFFF);
        const std::string forms = Forms(result.bestIndex);
        for (const char* form : c.forms)
            EXPECT_NE(forms.find("|" + External(form) + "|"), std::string::npos) << form;
        query.itemIndex = result.bestIndex;
        ASSERT_EQ(engine_->AddUdr(userId_, &query), 0);
        for (const char* form : c.forms)
            EXPECT_EQ(Status(External(form), {}, {userId_}), 0u) << form;
    }
}

// ---- the pieces ----

tagTeachWordItem Scored(uint16_t extra, uint32_t descriptor) {
    tagTeachWordItem item = {};
    item.extra = extra;
    item.descriptor = descriptor;
    return item;
}

TEST(SynthPieces, PruneAnalogsKeepsTheBestScoreLevels) {
    struct Case {
        std::vector<uint16_t> scores; // descriptors follow the scores
        size_t kept;
    };
    const Case cases[] = {
        {{}, 0},
        {{5}, 1},
        {{6, 5, 4, 3}, 3},                // three levels, one each: down to best - 2
        {{6, 6, 5}, 2},                   // more at the best than below: only the best level
        {{6, 5, 5, 4, 4, 4}, 6},          // rising counts: all three levels
        {{6, 5, 5, 5, 5, 5, 5, 5, 4}, 1}, // more than seven with the next level: the best only
        {{12, 11, 10, 9, 8, 7, 6}, 6},    // the threshold is at most 7
    };
    for (const Case& c : cases) {
        std::vector<tagTeachWordItem> list;
        for (uint16_t s : c.scores)
            list.push_back(Scored(s, static_cast<uint32_t>(s) << 17));
        PruneAnalogs(&list);
        EXPECT_EQ(list.size(), c.kept) << c.scores.size();
        // The kept ones are the best: none below a removed score.
        for (const tagTeachWordItem& item : list)
            EXPECT_GE(item.extra, c.scores.empty() ? 0 : c.scores[c.kept - 1]);
    }
}

TEST(SynthPieces, CommonSuffixLength) {
    struct Case {
        const char *x, *y;
        size_t n;
    };
    const Case cases[] = {{"", "", 0},      {"abc", "", 0},    {"abc", "xbc", 2},
                          {"bc", "abc", 2}, {"abc", "abc", 3}, {"abd", "abc", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CommonSuffixLength(c.x, std::strlen(c.x), c.y, std::strlen(c.y)), c.n)
            << c.x << " " << c.y;
}

} // namespace
