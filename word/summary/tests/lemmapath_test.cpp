// The lemma path over an invented dictionary with readings: a dictionary layer whose part answers
// chosen readings (groups, additional-information keys), whose morphology answers the normal
// forms of a table, and whose additional information holds STOP and BONUS records. First the
// candidates of single words, then the key words of a text through the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "morph/lang/addinfo.h"
#include "morph/morftables.h"
#include "store/writers/ruslex.h"
#include "testsupport/gramfakepart.h"
#include "word/summary/keywords.h"
#include "word/summary/lemmafinder.h"
#include "word/summary/tests/summaryengine.h"

namespace summarytest {
namespace {

using velt::test::GramItem;
using velt::test::RusText;

// Normal forms by the reading's word and group; no stems (every form is the word itself).
class TableMorf : public CVELT_Morf {
public:
    std::map<std::pair<std::string, int16_t>, std::string> normal;
    tagVELTErrorCode GetFormPartLengths(_VELT_Article*, int32_t, uint8_t[4]) override {
        return VELT_E_NOT_AVAILABLE;
    }
    tagVELTErrorCode GetNormalForm(_VELT_Article* article, char* out, int32_t size) override {
        const auto found =
            normal.find({std::string(article->word, article->wordLength), article->groupIndex});
        const std::string text = found == normal.end() ? "-" : found->second;
        if (int32_t(text.size()) >= size) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(out, text.c_str(), text.size() + 1);
        return VELT_OK;
    }
};

class RecordAddInfo : public CVELT_AddInfo {
public:
    std::map<int32_t, std::string> records;
    tagVELTErrorCode Lookup(int32_t reference, int32_t kind, void* buffer,
                            uint64_t* size) override {
        const auto it = records.find(reference);
        if (kind != VELT_AIK_RECORD || it == records.end()) return VELT_E_NO_INFORMATION;
        const bool room = buffer != nullptr && *size >= it->second.size();
        *size = it->second.size();
        if (!room) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(buffer, it->second.data(), it->second.size());
        return VELT_OK;
    }
};

// The layer with the invented morphology and records in place of a dictionary file's.
class LemmaDic : public velt::gram::CVELT_GrammarDic {
public:
    using CVELT_GrammarDic::CVELT_GrammarDic;
    CVELT_IUnknown* morf = nullptr;
    CVELT_IUnknown* addInfo = nullptr;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (id == VELT_CID_MORF && morf != nullptr) return *out = AddRefed(morf), VELT_OK;
        if (id == VELT_CID_ADDINFO && addInfo != nullptr) return *out = AddRefed(addInfo), VELT_OK;
        return CVELT_GrammarDic::QueryInterface(id, out);
    }
};

constexpr int32_t kStopRecord = 7, kBonusRecord = 8, kPlainRecord = 9;

class LemmaPath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NewComponent(&morf_), VELT_OK);
        ASSERT_EQ(NewComponent(&addInfo_), VELT_OK);
        ASSERT_EQ(NewComponent(&dic_), VELT_OK);
        dic_->morf = morf_;
        dic_->addInfo = addInfo_;
        part_ = velt::test::AddFakeGrammarPart(dic_, velt::gram::kPartMain);
        ASSERT_NE(part_, nullptr);
        addInfo_->records[kStopRecord] = std::string("QF STOP\0", 8);
        addInfo_->records[kBonusRecord] = std::string("QF BONUS\0", 9);
        addInfo_->records[kPlainRecord] = std::string("QF PROF\0", 8);
    }
    void TearDown() override {
        dic_->Release();
        morf_->Release();
        addInfo_->Release();
    }
    // A word form with its readings (group, normal form, record key) in the part and the table.
    struct Reading {
        int16_t group;
        const char* normal;
        int32_t record = -1;
    };
    void Know(const char* utf8, std::initializer_list<Reading> readings) {
        std::vector<tagAnalysisItem> items;
        for (const Reading& r : readings) {
            items.push_back(GramItem(RusText(utf8), r.group, {int16_t(100 + r.group)}, 0,
                                     0x20 | VELT_ITEM_FLAG_FIT, r.record));
            morf_->normal[{RusText(utf8), r.group}] = RusText(r.normal);
        }
        part_->words[RusText(utf8)] = items;
    }
    struct Found {
        std::string text; // UTF-8 for the messages
        int32_t weight;
        char letter;
    };
    std::vector<Found> Candidates(const char* utf8, int32_t caseFlags = kCaseLower,
                                  int32_t count = 4) {
        LemmaCandidate out[kMaxLemmaCandidates];
        char texts[kCandidateTextSize];
        const uint32_t n = FindLemmaCandidates(dic_, RusText(utf8).c_str(), caseFlags, count, out,
                                               texts, sizeof texts);
        std::vector<Found> found;
        for (uint32_t i = 0; i < n; ++i)
            found.push_back({out[i].text, out[i].weight, out[i].letter});
        return found;
    }

    TableMorf* morf_ = nullptr;
    RecordAddInfo* addInfo_ = nullptr;
    LemmaDic* dic_ = nullptr;
    velt::test::FakeVoc* part_ = nullptr;
};

TEST_F(LemmaPath, EachReadingGivesItsNormalFormUnderItsClassLetter) {
    const struct {
        int16_t group;
        char letter; // 0: the reading is dropped
    } cases[] = {{0, 'n'}, {1, 'j'},  {16, 'v'}, {17, 'v'}, {11, 0},
                 {12, 0},  {13, '?'}, {15, '?'}, {18, '?'}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        Know("слова", {{c.group, "слово"}});
        const std::vector<Found> found = Candidates("слова");
        if (c.letter == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].text, RusText("слово"));
        EXPECT_EQ(found[0].letter, c.letter);
        EXPECT_EQ(found[0].weight, 4);
    }
}

TEST_F(LemmaPath, StopAndBonusRecordsWeighTheReadingsAndOutrankTheUntagged) {
    // An untagged reading before a tagged one is dropped; STOP takes the count away, BONUS
    // doubles it, a record with neither keeps it.
    Know("части", {{1, "частый"}, {0, "часть", kStopRecord}});
    EXPECT_TRUE(Candidates("части").empty());
    Know("стали", {{16, "стать"}, {0, "сталь", kBonusRecord}, {1, "стальной"}});
    std::vector<Found> found = Candidates("стали", kCaseLower, 3);
    ASSERT_EQ(found.size(), 1u) << "an untagged reading after a tagged one is dropped";
    EXPECT_EQ(found[0].text, RusText("сталь"));
    EXPECT_EQ(found[0].weight, 6);
    Know("печи", {{0, "печь", kPlainRecord}, {16, "печь", kBonusRecord}});
    found = Candidates("печи", kCaseLower, 5);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].weight, 5);
    EXPECT_EQ(found[1].weight, 10);
    EXPECT_EQ(found[1].letter, 'v');
}

TEST_F(LemmaPath, EqualFormsOfOneLetterMergeAndACapitalStays) {
    // Two noun readings with one normal form: one candidate of the mean weight.
    Know("москвы", {{0, "москва"}, {0, "москва"}});
    std::vector<Found> found = Candidates("москвы", kCaseCapitalised, 6);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].weight, 6);
    EXPECT_EQ(found[0].text, RusText("Москва")) << "a name inside a sentence keeps its capital";
    // A word the dictionary lacks is its own lemma, as spelled, without a letter.
    found = Candidates("квазиглоттер", kCaseLower, 2);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, RusText("квазиглоттер"));
    EXPECT_EQ(found[0].letter, 0);
}

TEST_F(LemmaPath, KeyWordsOfATextComeFromTheInventedReadings) {
    // Forms of сталь (BONUS), часть (STOP) and печь; часть is the most frequent form of all.
    Know("сталь", {{0, "сталь", kBonusRecord}});
    Know("стали", {{0, "сталь", kBonusRecord}});
    Know("часть", {{0, "часть", kStopRecord}});
    Know("печь", {{0, "печь"}});
    Know("печи", {{0, "печь"}});
    Know("грела", {{16, "греть"}});
    const std::vector<uint8_t> section = velt::test::EncodeCues(velt::test::SmallCueSet());
    velt::test::ScratchDir scratch;
    const std::string path = SaveDictionary(scratch, "summary.lex", &section);
    CVELT_AutoSummary* engine = nullptr;
    ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
    ASSERT_EQ(engine->Init(nullptr), VELT_OK);
    ASSERT_EQ(engine->OpenMdt(path.c_str()), VELT_OK);
    engine->SetLemmaFinder(FindLemmaCandidates, dic_);
    const std::string text = velt::test::Cp1251(
        "Часть стали грела печь. Часть печи и часть стали. Часть часть часть. Печь грела.");
    uint16_t consumed = 0;
    ASSERT_EQ(engine->ProcessBuffer(text.c_str(), 0, uint16_t(text.size()), 0, &consumed,
                                    kPieceDocumentEnd),
              VELT_OK);
    char list[321];
    ASSERT_EQ(engine->GetKeyWords(10, 1, list, sizeof list), VELT_OK);
    std::vector<std::string> words;
    for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1)
        words.emplace_back(p);
    // Nouns only: сталь (doubled) before печь; часть never; греть is a verb; и, which the
    // invented dictionary lacks, stands as spelled.
    EXPECT_EQ(words,
              (std::vector<std::string>{velt::test::Cp1251("сталь"), velt::test::Cp1251("печь"),
                                        velt::test::Cp1251("и")}));
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
}

} // namespace
} // namespace summarytest
