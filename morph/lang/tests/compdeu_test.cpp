// The German compound analysis over a vocabulary of prepared readings, the German morphology
// (nouns keep a capital initial in their class numbers) and real additional-information
// records: the search order against a nested-loop model, the readings it builds, the letter
// case at the joints, the linking-element alternatives and the capacity.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "morph/enumwf.h" // the check fixture uses it
#include "morph/lang/addinfodeu.h"
#include "morph/lang/compdeu.h"
#include "testsupport/deu_fixture.h"
#include "testsupport/check_fixture.h"
#include "store/writers/compwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/random.h"

namespace velt::test {
namespace {

constexpr uint32_t kOwnLookup = VELT_COMP_OWN_LOOKUP;
constexpr int16_t kNounClass = 0;
constexpr int16_t kAdjectiveClass = 300;
constexpr int16_t kVerbClass = 100;

class CompDeuTest : public LanguageMorfTest<CVELT_MorfDeu> {
protected:
    void SetUp() override {
        std::vector<LexGroup> groups = DeuTestGroups();
        groups[VELT_DEU_NOUN].flags |= VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT;
        DeuLexBuilder builder;
        builder.SetGroups(groups);
        Make(CreateCharDeu, kDeuLangId, CreateFactoryMorfDeu, builder.Paradigms().Build());
        ASSERT_EQ(NewComponent(&voc_), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&info_);
        ReleaseAndClear(&storage_);
        ReleaseAndClear(&voc_);
        LanguageMorfTest<CVELT_MorfDeu>::TearDown();
    }

    // The records become the additional information; call before Analyse.
    void OpenRecords() {
        storage_ = MemoryStorage::Make();
        storage_->Put("COMP", records_.Build());
        ASSERT_EQ(NewComponent(&info_, nullptr), VELT_OK);
        ASSERT_EQ(info_->AttachStorage(storage_), VELT_OK);
        ASSERT_EQ(info_->OpenRecords(), VELT_OK);
    }
    int32_t Record(const std::vector<std::string>& texts) { return records_.Add(texts); }

    // A reading as the vocabulary answers it for `text`; the article word is written small.
    tagAnalysisItem Reading(const std::string& text, int16_t classNumber, int32_t record,
                            uint32_t flags = VELT_CASE_ACCEPTABLE) {
        std::string word = text;
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        tagAnalysisItem item = MakeReading(word.c_str(), classNumber, flags);
        std::strncpy(item.text, text.c_str(), 63);
        item.article.addInfoIndex = record;
        if (classNumber == kNounClass) item.article.classCount = 4;
        return item;
    }
    // Adds a noun under both spellings: capitalised (acceptable) and written small (only its
    // case differs, as the vocabulary reports a capitalised noun found in lower case).
    void Noun(const std::string& text, int32_t record) {
        std::string small = text;
        small[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(small[0])));
        voc_->words[text].push_back(Reading(text, kNounClass, record));
        voc_->words[small].push_back(Reading(text, kNounClass, record, 0));
    }
    void Word(const std::string& text, int16_t classNumber, int32_t record) {
        voc_->words[text].push_back(Reading(text, classNumber, record));
    }

    struct Outcome {
        tagVELTErrorCode result;
        std::vector<tagAnalysisItem> readings;
    };
    Outcome Analyse(const std::string& word, int32_t capacity = 4, uint32_t flags = 0) {
        if (!info_) OpenRecords();
        CVELT_CompDeu* comp = nullptr;
        EXPECT_EQ(CreateCompDeu(nullptr, &comp, voc_, morf_, chars_, info_), VELT_OK);
        std::vector<tagAnalysisItem> out(static_cast<size_t>(capacity > 0 ? capacity : 1));
        int32_t count = capacity;
        const tagVELTErrorCode result = comp->Analyse(word.c_str(), flags, out.data(), &count);
        comp->Release();
        EXPECT_GE(count, 0);
        out.resize(static_cast<size_t>(count));
        return {result, out};
    }

    CompWriter records_;
    MemoryStorage* storage_ = nullptr;
    CVELT_AddInfoDeu* info_ = nullptr;
    FakeVoc* voc_ = nullptr;
};

TEST_F(CompDeuTest, TwoPartReadingInflectsLikeItsLastPart) {
    Noun("Haus", Record({"CO1"}));
    Noun("Tuer", Record({"CO4"}));
    voc_->words["tuer"][0].article.formNumber = 7;
    voc_->words["tuer"][0].article.classes[0] = 1; // row 1 of the nouns
    const Outcome got = Analyse("Haustuer", 4, VELT_COMP_FIRST_PART_CASE);
    ASSERT_EQ(got.result, VELT_OK);
    ASSERT_EQ(got.readings.size(), 1u);
    const tagAnalysisItem& r = got.readings[0];
    EXPECT_EQ(r.article.classes[0], 1);
    EXPECT_EQ(r.article.formNumber, 7);
    EXPECT_EQ(std::string(r.article.word, r.article.wordLength), "haustuer");
    EXPECT_STREQ(r.text, "Haustuer");
    EXPECT_EQ(r.article.addInfoIndex, -1);
    // The last part was found only written small: the case fallback marked it.
    EXPECT_EQ(r.flags & VELT_CASE_EXACT, VELT_CASE_EXACT);
    // First parts from the longest, then the rest at once; only first-part lookups keep 0x20.
    EXPECT_EQ(voc_->asked, (std::vector<std::string>{"Haust", "Haus", "tuer"}));
    ASSERT_EQ(voc_->askedFlags.size(), 3u);
    EXPECT_EQ(voc_->askedFlags[0], kOwnLookup | VELT_COMP_FIRST_PART_CASE);
    EXPECT_EQ(voc_->askedFlags[1], kOwnLookup | VELT_COMP_FIRST_PART_CASE);
    EXPECT_EQ(voc_->askedFlags[2], kOwnLookup);
    for (uint64_t room : voc_->askedSlots)
        EXPECT_EQ(room, static_cast<uint64_t>(VELT_COMP_LOOKUP_ROOM));
}

TEST_F(CompDeuTest, WritesAsManyReadingsAsItsCapacity) {
    Noun("Haus", Record({"CO1"}));
    Noun("Tuer", Record({"CO4"}));
    voc_->words["tuer"].push_back(voc_->words["tuer"][0]);
    voc_->words["tuer"][1].article.formNumber = 3;
    const struct {
        int32_t capacity;
        size_t readings;
    } kCases[] = {{0, 0}, {1, 1}, {2, 2}, {8, 2}};
    for (const auto& c : kCases) {
        const Outcome got = Analyse("Haustuer", c.capacity);
        EXPECT_EQ(got.result, VELT_OK);
        EXPECT_EQ(got.readings.size(), c.readings) << "capacity " << c.capacity;
    }
}

TEST_F(CompDeuTest, WordsLeftAloneAndShortSplits) {
    voc_->knowsEverything = true; // every part is a word without a record: nothing is accepted
    const struct {
        std::string word;
        std::vector<std::string> asked;
    } kCases[] = {
        {"Haus-tuer", {}}, {std::string(64, 'a'), {}}, {"abcd", {}},
        {"abcde", {"ab"}}, {"abcdef", {"abc", "ab"}},
    };
    for (const auto& c : kCases) {
        voc_->asked.clear();
        const Outcome got = Analyse(c.word);
        EXPECT_EQ(got.result, VELT_OK);
        EXPECT_TRUE(got.readings.empty());
        EXPECT_EQ(voc_->asked, c.asked) << c.word;
    }
}

TEST_F(CompDeuTest, FiveLettersSplitAsTwoAndThree) {
    Word("ab", kAdjectiveClass, Record({"CO1"}));
    Word("cde", kAdjectiveClass, Record({"CO4"}));
    const Outcome got = Analyse("abcde");
    ASSERT_EQ(got.readings.size(), 1u);
    EXPECT_EQ(voc_->asked, (std::vector<std::string>{"ab", "cde"}));
    EXPECT_STREQ(got.readings[0].text, "abcde");
}

TEST_F(CompDeuTest, LetterCaseAtTheJoints) {
    Noun("Haus", Record({"CO1"}));
    Noun("Tuer", Record({"CO4"}));
    tagAnalysisItem abc = Reading("ABC", kNounClass, Record({"CO1"}));
    tagCasePattern capitals = {};
    ASSERT_EQ(chars_->GetCasePattern("ABC", &capitals), VELT_OK);
    ASSERT_EQ(morf_->SetArticleCasePattern(&abc.article, &capitals), VELT_OK);
    voc_->words["ABC"].push_back(abc);
    const struct {
        const char* word;
        size_t readings;
        const char* text;
    } kCases[] = {
        {"Haustuer", 1, "Haustuer"},
        {"HausTuer", 0, ""},       // a capital at the joint after a capital initial
        {"haustuer", 0, ""},       // a noun compound written small
        {"ABCTuer", 1, "ABCtuer"}, // after an abbreviation
        {"ABCtuer", 1, "ABCtuer"},
    };
    for (const auto& c : kCases) {
        const Outcome got = Analyse(c.word);
        EXPECT_EQ(got.result, VELT_OK);
        ASSERT_EQ(got.readings.size(), c.readings) << c.word;
        if (c.readings) {
            EXPECT_STREQ(got.readings[0].text, c.text) << c.word;
        }
    }
    // Keeping the parts' case skips the joint check.
    EXPECT_EQ(Analyse("HausTuer", 4, VELT_COMP_KEEP_CASE).readings.size(), 1u);
}

TEST_F(CompDeuTest, WhichWordsMayStandFirstAndLast) {
    Noun("Haus", Record({"CO1"}));
    Noun("Soziologie", -1);           // a long "-logie" noun needs neither record nor digits
    Noun("Logie", -1);                // not longer than its ending by more than 3 letters
    Noun("Glas", Record({"CO4"}));    // may only stand last
    Noun("Fenster", Record({"RR"}));  // no digits, five letters or more and standing alone
    Noun("Garten", Record({"SP s"})); // no digits and no "RR"
    Noun("Turm", -1);                 // no record, but shorter than five letters
    Noun("Keller", -1);               // no record, five letters or more
    Word("laufen", kVerbClass, -1);   // neither noun nor adjective
    Noun("Mittel", Record({"CO2"}));  // middle only
    const struct {
        const char* word;
        size_t readings;
    } kCases[] = {
        {"Soziologieglas", 1}, {"Logieglas", 0},      {"Glashaus", 0},           {"Hausfenster", 1},
        {"Hausgarten", 0},     {"Hausturm", 0},       {"Hauskeller", 1},         {"Hauslaufen", 0},
        {"Hausmittel", 0},     {"Hausmittelglas", 1}, {"Haussoziologieglas", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Analyse(c.word).readings.size(), c.readings) << c.word;
    // Under relaxed rules a middle-part word may also stand last.
    EXPECT_EQ(Analyse("Hausmittel", 4, VELT_COMP_RELAXED).readings.size(), 1u);
}

TEST_F(CompDeuTest, AnotherLinkingElementKnownMeansNoReading) {
    Noun("Haus", Record({"CO1", "SP es, s"}));
    Noun("Schule", Record({"CO1", "SM e"}));
    Noun("Tuer", Record({"CO4"}));
    Noun("Buch", Record({"CO4"}));
    // Not known: the compound stands, after the alternatives were looked up.
    Outcome got = Analyse("Haustuer");
    ASSERT_EQ(got.readings.size(), 1u);
    EXPECT_EQ(voc_->Asked("Hausestuer"), 1);
    EXPECT_EQ(voc_->Asked("Hausstuer"), 1);
    EXPECT_EQ(voc_->Asked("tuer"), 2);

    Noun("Hausestuer", Record({"CO4"}));
    EXPECT_TRUE(Analyse("Haustuer").readings.empty());
    Noun("Schulbuch", -1);
    EXPECT_TRUE(Analyse("Schulebuch").readings.empty());
}

TEST_F(CompDeuTest, ThreePartReadingFollowsTheFirstPartBeforeItsMiddle) {
    Noun("Hau", Record({"CO1"}));
    Noun("Haus", Record({"CO1"}));
    Noun("Tuer", Record({"CO2"}));
    Noun("Schloss", Record({"CO4"}));
    const Outcome got = Analyse("Haustuerschloss");
    ASSERT_EQ(got.readings.size(), 1u);
    const tagAnalysisItem& r = got.readings[0];
    EXPECT_EQ(std::string(r.article.word, r.article.wordLength), "haustuerschloss");
    EXPECT_STREQ(r.text, "Haustuerschloss");
    EXPECT_EQ(voc_->Asked("Hau"), 1);
    EXPECT_EQ(voc_->Asked("stuerschloss"), 1);
}

// The vocabulary keeps one analyser for all its analyses, detached between them: whatever the
// analysis before left behind (split records, alternatives, a failed lookup, the continue flag,
// a full capacity), the next word is asked for and read as by a new analyser.
TEST_F(CompDeuTest, AReusedAnalyserAnswersAsANewOne) {
    Noun("Haus", Record({"CO1", "SP es, s"}));
    Noun("Hau", Record({"CO1"}));
    Noun("Tuer", Record({"CO6"}));
    Noun("Schloss", Record({"CO4", "RR"}));
    Noun("Hausestuer", Record({"CO4"}));
    Noun("Kind", Record({"CO1", "SP er"}));
    OpenRecords();
    const struct {
        const char* word;
        int32_t capacity;
        uint32_t flags;
        bool fail;
        size_t readings;
    } kRuns[] = {
        {"Haustuerschloss", 4, 0, false, 1}, // three parts, after two first parts
        {"Haustuer", 4, 0, false, 0},        // its linking spelling is a word
        {"Kindtuer", 4, 0, false, 1},        // two parts, after their alternatives
        {"Haustuerschloss", 1, 0, false, 1}, // ends at its capacity
        {"Kindschloss", 4, VELT_COMP_CONTINUE, false, 1},
        {"Kindtuer", 4, 0, false, 1}, // starts anew after the continue flag
        {"Haustuerschloss", 4, 0, true, 0},
        {"Hausschloss", 4, 0, false, 1},
        {"Haustuerkatze", 4, 0, false, 0}, // every split tried
    };
    CVELT_CompDeu* kept = nullptr;
    ASSERT_EQ(CreateCompDeu(nullptr, &kept, nullptr, nullptr, nullptr, nullptr), VELT_OK);
    for (const auto& run : kRuns) {
        voc_->failWith = run.fail ? VELT_E_READ_WRITE : VELT_OK;
        voc_->asked.clear();
        const Outcome fresh = Analyse(run.word, run.capacity, run.flags);
        EXPECT_EQ(fresh.readings.size(), run.readings) << run.word;
        const std::vector<std::string> asked = voc_->asked;
        voc_->asked.clear();
        kept->Attach(voc_, morf_, chars_, info_);
        std::vector<tagAnalysisItem> out(4);
        int32_t count = run.capacity;
        const tagVELTErrorCode result = kept->Analyse(run.word, run.flags, out.data(), &count);
        kept->Detach();
        EXPECT_EQ(voc_->asked, asked) << run.word;
        EXPECT_EQ(result, fresh.result) << run.word;
        ASSERT_EQ(count, static_cast<int32_t>(fresh.readings.size())) << run.word;
        for (size_t i = 0; i < fresh.readings.size(); ++i)
            EXPECT_EQ(std::memcmp(&out[i], &fresh.readings[i], sizeof out[i]), 0) << run.word;
    }
    kept->Release();
}

TEST_F(CompDeuTest, FailedLookupEndsTheAnalysis) {
    voc_->failWith = VELT_E_READ_WRITE;
    const Outcome got = Analyse("Haustuer");
    EXPECT_EQ(got.result, VELT_E_READ_WRITE);
    EXPECT_TRUE(got.readings.empty());
    EXPECT_EQ(voc_->asked.size(), 1u);
    EXPECT_EQ(CreateCompDeu(nullptr, nullptr, voc_, morf_, chars_, info_), VELT_E_BAD_ARGUMENT);
}

TEST_F(CompDeuTest, TooManyReadingsCountAsTwenty) {
    Noun("Haus", Record({"CO1"}));
    Noun("Tuer", Record({"CO4"}));
    auto& many = voc_->words["Haus"];
    many.insert(many.begin(), 25, Reading("Haus", kVerbClass, -1));
    // The accepted reading lies beyond the first twenty: no first part.
    EXPECT_TRUE(Analyse("Haustuer").readings.empty());
    many.erase(many.begin(), many.begin() + 10);
    EXPECT_EQ(Analyse("Haustuer").readings.size(), 1u);
}

// The search of the analysis as nested loops over a dictionary of small-letter adjectives: the
// candidates asked for, in order, and the last part of the reading found (0 none).
struct ModelWord {
    std::string digits; // one "CO" entry each, empty none
    bool record = false;
    bool standsAlone = false;
    uint32_t id = 0;
};

struct ModelRun {
    std::vector<std::string> asked;
    uint32_t last = 0;
};

ModelRun Model(const std::string& w, const std::map<std::string, ModelWord>& dict) {
    ModelRun run;
    const int L = static_cast<int>(w.size());
    const auto has = [&](const std::string& part, int bit) {
        const auto it = dict.find(part);
        if (it == dict.end() || !it->second.record) return false;
        for (char d : it->second.digits)
            if (d >= '0' && d <= '7' && ((d - '0') & bit)) return true;
        return false;
    };
    const auto last = [&](int from) {
        const std::string part = w.substr(static_cast<size_t>(from));
        run.asked.push_back(part);
        if (has(part, 4)) return true;
        const auto it = dict.find(part);
        return it != dict.end() && part.size() >= 5 &&
               (!it->second.record || it->second.standsAlone);
    };
    const auto finish = [&](int from) {
        run.last = dict.at(w.substr(static_cast<size_t>(from))).id;
        return run;
    };
    std::vector<int> firsts;
    int low = 2;
    for (int p = L - 3; p >= low; --p) {
        run.asked.push_back(w.substr(0, static_cast<size_t>(p)));
        if (!has(run.asked.back(), 1)) continue;
        firsts.push_back(p);
        low = 3;
        if (last(p)) return finish(p);
    }
    for (int e : firsts)
        for (int q = L - 3; q >= e + 3; --q) {
            run.asked.push_back(w.substr(static_cast<size_t>(e), static_cast<size_t>(q - e)));
            if (has(run.asked.back(), 2) && last(q)) return finish(q);
        }
    return run;
}

TEST_F(CompDeuTest, SearchOrderMatchesNestedLoops) {
    Random random(0x5eed53);
    const char* const kDigits[] = {"", "1", "2", "4", "3", "5", "6", "7", "12", "9"};
    std::map<std::string, ModelWord> dict;
    for (uint32_t id = 1; dict.size() < 40; ++id) {
        std::string text;
        const size_t n = 2 + random.Below(5);
        for (size_t i = 0; i < n; ++i)
            text += static_cast<char>('a' + random.Below(3));
        if (dict.count(text)) continue;
        ModelWord word;
        word.digits = kDigits[random.Below(std::size(kDigits))];
        word.record = !random.OneIn(4);
        word.standsAlone = random.OneIn(2);
        word.id = id;
        int32_t record = -1;
        if (word.record) {
            std::vector<std::string> texts;
            for (char digit : word.digits) // one digit an entry
                texts.push_back(std::string("CO") + digit);
            if (word.standsAlone) texts.push_back("RR");
            texts.push_back("XX");
            record = Record(texts);
        }
        tagAnalysisItem item = Reading(text, kAdjectiveClass, record);
        item.readingBits = id;
        voc_->words[text].push_back(item);
        dict[text] = word;
    }
    OpenRecords();
    std::vector<std::string> names;
    for (const auto& [text, word] : dict)
        names.push_back(text);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        std::string w;
        const size_t parts = 2 + random.Below(2);
        for (size_t i = 0; i < parts; ++i)
            w += random.OneIn(5) ? std::string(1 + random.Below(3), 'a' + char(random.Below(3)))
                                 : names[random.Below(names.size())];
        voc_->asked.clear();
        const ModelRun expected = Model(w, dict);
        const Outcome got = Analyse(w);
        ASSERT_EQ(voc_->asked, expected.asked) << w;
        ASSERT_EQ(got.readings.size(), expected.last ? 1u : 0u) << w;
        if (expected.last) {
            ++found;
            EXPECT_EQ(got.readings[0].readingBits, expected.last) << w;
            EXPECT_STREQ(got.readings[0].text, w.c_str());
        }
    }
    EXPECT_GT(found, 20); // the dictionary makes enough compounds to matter
}

// With "SP" and "SM" entries: the analysis ends; every lookup is a piece of the word (parts
// after the first of 3 letters or more, 2 or 3 parts) or an alternative spelling; none when an
// alternative spelling is a dictionary word.
TEST_F(CompDeuTest, LinkingElementsKeepTheSearchBounded) {
    Random random(0xa1fe53);
    const char* const kAffixes[] = {"a", "b", "ab", "c"};
    std::vector<std::string> names;
    std::map<std::string, std::string> linking;
    while (names.size() < 30) {
        std::string text;
        const size_t n = 2 + random.Below(4);
        for (size_t i = 0; i < n; ++i)
            text += static_cast<char>('a' + random.Below(3));
        if (voc_->words.count(text)) continue;
        std::vector<std::string> record = {std::string("CO") + char('1' + random.Below(7))};
        if (random.OneIn(2)) {
            linking[text] = kAffixes[random.Below(4)];
            record.push_back("SP " + linking[text]);
        }
        if (random.OneIn(3)) record.push_back(std::string("SM ") + kAffixes[random.Below(4)]);
        if (random.OneIn(2)) record.push_back("RR");
        Word(text, kAdjectiveClass, Record(record));
        names.push_back(text);
    }
    // Some compounds the dictionary knows with their linking element.
    std::vector<std::string> plainSpellings;
    for (const auto& [first, element] : linking) {
        const std::string last = names[random.Below(names.size())];
        Word(first + element + last, kAdjectiveClass, -1);
        plainSpellings.push_back(first + last);
    }
    OpenRecords();
    int readings = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::string w;
        const size_t parts = 2 + random.Below(2);
        for (size_t i = 0; i < parts; ++i)
            w += names[random.Below(names.size())];
        if (random.OneIn(3)) w = plainSpellings[random.Below(plainSpellings.size())];
        if (voc_->words.count(w)) continue;
        voc_->asked.clear();
        const Outcome got = Analyse(w);
        ASSERT_EQ(got.result, VELT_OK);
        const size_t L = w.size();
        bool alternativeKnown = false;
        size_t pieces = 0;
        for (const std::string& a : voc_->asked) {
            const size_t at = w.find(a);
            if (at != std::string::npos && w.compare(0, a.size(), a) == 0 && a.size() <= L - 3) {
                ++pieces; // a first part
                continue;
            }
            bool piece = false;
            for (size_t from = 2; from + 3 <= L && !piece; ++from)
                piece = a.size() >= 3 && w.compare(from, a.size(), a) == 0;
            if (piece) {
                ++pieces;
                continue;
            }
            // An alternative: a whole compound of another spelling.
            EXPECT_LE(a.size(), 63u) << w;
            if (voc_->words.count(a)) alternativeKnown = true;
        }
        EXPECT_LE(pieces, L * L) << w;
        if (alternativeKnown) {
            ++refused;
            EXPECT_TRUE(got.readings.empty()) << w;
        }
        readings += !got.readings.empty();
        for (const tagAnalysisItem& r : got.readings)
            EXPECT_STREQ(r.text, w.c_str());
    }
    EXPECT_GT(readings, 10);
    EXPECT_GT(refused, 0);
}

// Seeded runs over odd words and damaged parts: words of any bytes and length (capitals,
// hyphens, letters past ASCII, up to 70 bytes) made of dictionary pieces, parts whose class
// numbers lie outside every group and whose records are damaged, missing or out of range, a
// vocabulary that knows every word or claims more readings than it has room for, any capacity
// and the analysis flags. Every answer is 0 and keeps within its room, and every reading's text
// ends within its field; the sanitizers of the native build watch every read and write.
TEST_F(CompDeuTest, SeededMutationsOfWordsAndPartsStayWithinTheirBuffers) {
    Random random(0xc0de53);
    const char* const kPieces[] = {"haus", "tuer", "garten", "kind", "er",   "s",       "schloss",
                                   "ab",   "Tor",  "-",      "\xE4", "\xDF", "strasse", "x"};
    const int16_t kClasses[] = {kNounClass, kAdjectiveClass, kVerbClass, -7, 951, 5000};
    for (const char* piece : kPieces) {
        int32_t record = -1;
        switch (random.Below(5)) {
        case 0:
            record = Record({"CO" + std::to_string(random.Below(8)), "RR", "SP s,es", "SM n"});
            break;
        case 1: {
            Bytes raw(random.Below(12));
            for (uint8_t& b : raw)
                b = static_cast<uint8_t>(random.Next());
            record = records_.AddRaw(raw); // damaged
            break;
        }
        case 2:
            record = 1 << 30; // past the records
            break;
        case 3:
            record = Record({"CO7"});
            break;
        default:
            break;
        }
        const int16_t classNumber = kClasses[random.Below(std::size(kClasses))];
        if (classNumber == kNounClass)
            Noun(piece, record);
        else
            Word(piece, classNumber, record);
    }
    const uint32_t kFlags[] = {0, VELT_COMP_FIRST_PART_CASE, VELT_COMP_KEEP_CASE,
                               VELT_COMP_RELAXED};
    OpenRecords();
    int withReadings = 0;
    for (int round = 0; round < 400; ++round) {
        std::string word;
        for (size_t n = random.Below(6); n > 0; --n)
            word += kPieces[random.Below(std::size(kPieces))];
        if (random.OneIn(4)) word += static_cast<char>(random.Below(256));
        if (random.OneIn(10)) word += std::string(40 + random.Below(31), 'a');
        if (!word.empty() && random.OneIn(2))
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        word = word.substr(0, std::strlen(word.c_str())); // a random zero ends the word
        voc_->knowsEverything = random.OneIn(6);
        voc_->claimRoom = random.OneIn(20) ? 25 : 0;
        const int32_t capacity = static_cast<int32_t>(random.Below(4));
        const Outcome got = Analyse(word, capacity, kFlags[random.Below(std::size(kFlags))]);
        EXPECT_EQ(got.result, VELT_OK) << word;
        ASSERT_LE(got.readings.size(), static_cast<size_t>(capacity)) << word;
        for (const tagAnalysisItem& r : got.readings) {
            ASSERT_LT(strnlen(r.text, sizeof r.text), sizeof r.text) << word;
            ASSERT_LE(r.article.wordLength, 63) << word;
        }
        withReadings += !got.readings.empty();
    }
    EXPECT_GT(withReadings, 10); // the pieces make compounds often enough to matter
}

} // namespace
} // namespace velt::test
