// New words taught over the real dictionary (build/data/ru.lex, or the folder VELT_DICT_DATA
// names): the synthesised candidates of each word of the table, filtered by the dialog's node,
// their lemma and forms, the best one written into a morphological user dictionary, which then
// accepts the forms and still refuses the wrong one; and MatchArticleClass choosing by class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engines/teach/teachobject.h"
#include "testsupport/newwords.h"
#include "testsupport/rulexfixture.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::RussianTable;
using velt::test::TaughtWord;

class SynthOverRuLex : public RuLexTeachTest {
protected:
    void SetUp() override {
        RuLexTeachTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OpenMain();
    }

    uint32_t NewUser(const std::string& name, int32_t kind) {
        MakeEmpty(dir_.file(name), kind);
        return OpenUser(dir_.file(name));
    }

    tagTeachWordRequest Request(const std::string& text, std::vector<uint32_t>* mains,
                                std::vector<uint32_t>* users) {
        return {text.c_str(),
                static_cast<uint16_t>(text.size()),
                0,
                static_cast<uint16_t>(text.size()),
                static_cast<uint16_t>(mains->size()),
                static_cast<uint16_t>(users->size()),
                mains->data(),
                users->data()};
    }

    uint16_t Explain(const std::string& text, uint32_t user) {
        std::vector<uint32_t> mains{mainId_}, users{user};
        const tagTeachWordRequest request = Request(text, &mains, &users);
        uint16_t count = 0;
        EXPECT_EQ(engine_->ExplainWord(1, &request, &count, 0), 0);
        return count;
    }

    // The items the node selects, best first.
    std::vector<uint16_t> Selected(uint16_t node, uint16_t count) {
        std::vector<uint8_t> mask(std::max<uint16_t>(count, 1), 0);
        tagTeachWordQuery query = {};
        query.itemIndex = 0xFFFF;
        query.subclass = 0xFFFF;
        query.node = node;
        tagTeachFilterResult result = {};
        result.itemMask = mask.data();
        EXPECT_EQ(engine_->Filtrate(&query, &result, 0), 0);
        std::vector<uint16_t> out;
        for (uint16_t i = 0; i < count; ++i)
            if (mask[i]) out.push_back(i);
        if (!out.empty()) {
            EXPECT_EQ(result.bestIndex, out.front());
        }
        return out;
    }

    std::string Info(uint32_t code, uint16_t index) {
        tagTeachWordQuery query = {};
        query.itemIndex = index;
        query.subclass = 0xFFFF;
        static char buffer[16384];
        std::memset(buffer, 0, sizeof buffer);
        tagTeachWordInfo info = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        EXPECT_EQ(engine_->GetWordInfo(code, &query, &info), 0);
        if (code != 1025) return buffer;
        std::string all;
        for (const char* at = buffer; *at; at += std::strlen(at) + 1)
            all += std::string("|") + at;
        return all + "|";
    }

    bool Fits(uint16_t index, const TaughtWord& row) {
        if (Info(1024, index) != External(row.lemma)) return false;
        const std::string forms = Info(1025, index);
        for (const char* form : row.forms)
            if (forms.find("|" + External(form) + "|") == std::string::npos) return false;
        return true;
    }
};

TEST_F(SynthOverRuLex, TheTableOfNewWordsIsTaughtThroughTheBestCandidates) {
    int bestFits = 0;
    for (const TaughtWord& row : RussianTable()) {
        SCOPED_TRACE(row.taught);
        const uint32_t user = NewUser(std::string(row.lemma) + ".voc", VELT_VOC_KIND_USER);
        const std::string word = External(row.taught);
        ASSERT_EQ(Status(word, {mainId_}, {}), 1u);
        const uint16_t count = Explain(word, user);
        ASSERT_GT(count, 0);
        const std::vector<uint16_t> selected = Selected(row.node, count);
        ASSERT_FALSE(selected.empty());
        int chosen = -1;
        for (size_t i = 0; i < selected.size() && i < 3 && chosen < 0; ++i)
            if (Fits(selected[i], row)) chosen = selected[i];
        if (chosen == selected.front()) ++bestFits;
        std::printf("%s: %zu selected of %u, the fitting one at %d\n", row.taught, selected.size(),
                    count,
                    static_cast<int>(std::find(selected.begin(), selected.end(), chosen) -
                                     selected.begin()));
        std::string seen;
        for (size_t i = 0; i < selected.size() && i < 5; ++i)
            seen += Info(1024, selected[i]) + " " + Info(1025, selected[i]) + "\n";
        ASSERT_GE(chosen, 0) << "no candidate among the first three fits:\n" << seen;
        tagTeachWordQuery query = {};
        query.itemIndex = static_cast<uint16_t>(chosen);
        query.subclass = 0xFFFF;
        query.node = row.node;
        if (row.animate) {
            char buffer[sizeof(_VELT_Article)] = {};
            tagTeachWordInfo info = {};
            info.buffer = buffer;
            info.capacity = sizeof buffer;
            ASSERT_EQ(engine_->GetWordInfo(2048, &query, &info), 0);
            _VELT_Article article;
            std::memcpy(&article, buffer, sizeof article);
            tagArticleInfo grammar = {};
            ASSERT_EQ(object()->Morphology()->GetArticleInfo(&article, &grammar), VELT_OK);
            EXPECT_TRUE(grammar.flags & kTeachInfoAnimate);
        }
        ASSERT_EQ(engine_->AddUdr(user, &query), 0);
        for (const char* form : row.forms)
            EXPECT_EQ(Status(External(form), {}, {user}), 0u) << form;
        EXPECT_EQ(Status(External(row.lemma), {}, {user}), 0u);
        EXPECT_EQ(Status(External(row.wrong), {}, {user}), 1u) << row.wrong;
    }
    EXPECT_GE(bestFits, 9);
}

TEST_F(SynthOverRuLex, AFixedFormGoesIntoAPlainTextDictionary) {
    const uint32_t plain = NewUser("plain.txt", VELT_VOC_KIND_LIST);
    const std::string word = External("селфи");
    const uint16_t count = Explain(word, plain);
    ASSERT_GT(count, 0);
    // The fixed form: subclass 0xFFFD.
    tagTeachWordQuery query = {};
    query.itemIndex = 0xFFFF;
    query.subclass = 0xFFFD;
    tagTeachFilterResult result = {};
    ASSERT_EQ(engine_->Filtrate(&query, &result, 0), 0);
    ASSERT_NE(result.bestIndex, 0xFFFF);
    EXPECT_EQ(Info(1024, result.bestIndex), word);
    EXPECT_EQ(Info(1025, result.bestIndex), "|" + word + "|");
    query.itemIndex = result.bestIndex;
    ASSERT_EQ(engine_->AddUdr(plain, &query), 0);
    EXPECT_EQ(Status(word, {}, {plain}), 0u);
}

TEST_F(SynthOverRuLex, LatinLettersGiveOnlyTheFixedForm) {
    const uint32_t morph = NewUser("user.voc", VELT_VOC_KIND_USER);
    std::string word = External("гу") + "gl" + External("ить");
    const uint16_t count = Explain(word, morph);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Info(1024, 0), word);
    tagTeachWordQuery query = {};
    EXPECT_EQ(engine_->AddUdr(morph, &query), kTeachFailed);
}

TEST_F(SynthOverRuLex, MatchArticleClassTeachesTheCandidateOfTheClass) {
    const uint32_t first = NewUser("first.voc", VELT_VOC_KIND_USER);
    const uint32_t second = NewUser("second.voc", VELT_VOC_KIND_USER);
    const std::string word = External("гуглить");
    std::vector<uint32_t> mains{mainId_}, users{first, second};
    tagTeachWordRequest request = Request(word, &mains, &users);
    const uint32_t verb[2] = {2, 0x200}; // verb, imperfective
    ASSERT_EQ(engine_->MatchArticleClass(&request, verb), 0);
    EXPECT_EQ(Status(word, {}, {first}), 0u);
    EXPECT_EQ(Status(External("гуглишь"), {}, {first}), 0u);
    EXPECT_EQ(Status(word, {}, {second}), 1u);
    // A class no candidate has.
    const std::string other = External("стримить");
    request = Request(other, &mains, &users);
    const uint32_t none[2] = {77, 0};
    EXPECT_EQ(engine_->MatchArticleClass(&request, none), kTeachFailed);
    EXPECT_EQ(Status(other, {}, {first}), 1u);
    // No user dictionary named: nothing is tried.
    std::vector<uint32_t> noUsers;
    request = Request(other, &mains, &noUsers);
    EXPECT_EQ(engine_->MatchArticleClass(&request, nullptr), kTeachFailed);
    EXPECT_EQ(Status(other, {}, {first}), 1u);
}

// The add dialog's first query: the best reading of the dictionary level, else of any level.
uint16_t FirstHypothesis(CVELT_ITeach* engine) {
    tagTeachWordQuery query = {};
    query.itemIndex = 0xFFFF;
    query.subclass = 0xFFFE;
    query.caseMode = 3;
    for (uint8_t level : {uint8_t{3}, uint8_t{0}}) {
        query.minimumLevel = level;
        tagTeachFilterResult result = {};
        EXPECT_EQ(engine->Filtrate(&query, &result, 0), 0);
        if (result.bestIndex != 0xFFFF) return result.bestIndex;
    }
    return 0xFFFF;
}

// Real new words as the dialog first offers them: typed as the lemma or as met in text, the
// first hypothesis's lemma, reading, a form it must have and one it must not.
TEST_F(SynthOverRuLex, TheFirstHypothesisOfARealNewWordHasItsReadingAndForms) {
    const struct {
        const char* typed;
        const char* lemma;
        const char* reading;
        const char* form;
        const char* notForm;
    } cases[] = {
        // Nouns whose ending many adverbs share: the nouns that end alike decide.
        {"кешбэк", "кешбэк", "inanimate noun, masculine", "кешбэками", "кешбэкы"},
        {"дедлайн", "дедлайн", "inanimate noun, masculine", "дедлайнов", "дедлайнью"},
        {"смузи", "смузи", "inanimate noun, neuter", "смузи", nullptr},
        // An indeclinable inanimate loan is neuter, whatever its few analogs are.
        {"эмодзи", "эмодзи", "inanimate noun, neuter", "эмодзи", nullptr},
        // A word that ends as an adjective's short form is a noun (подкастый, дедлайновый are
        // met in their full forms), and an indeclinable adjective does not outrank the nouns.
        {"подкаст", "подкаст", "inanimate noun, masculine", "подкастами", "подкастая"},
        {"челлендж", "челлендж", "inanimate noun, masculine", "челленджами", nullptr},
        {"дедлайнов", "дедлайн", "inanimate noun, masculine", "дедлайну", "дедлайнова"},
        // Of a qualitative and a relative reading about evenly supported, the one without
        // short forms and a comparative.
        {"фейковый", "фейковый", "relative adjective", "фейковыми", "фейкова"},
        {"фейковыми", "фейковый", "relative adjective", "фейковую", "фейковее"},
        // One dictionary word with a letter more in common (каста, an animate -инг) does not
        // outweigh the paradigm that many words ending alike share.
        {"подкастами", "подкаст", "inanimate noun, masculine", "подкастов", "подкастой"},
        {"челленджами", "челлендж", "inanimate noun, masculine", "челленджем", "челленджой"},
        {"коворкинг", "коворкинг", "inanimate noun, masculine", "коворкингах", nullptr},
        // An unprefixed verb is not read as perfective from prefixed analogs, and keeps its
        // present gerund; a prefixed one stays perfective without one.
        {"донатить", "донатить", "imperfective verb", "донатя", "донащу"},
        {"флудить", "флудить", "imperfective verb", "флужу", nullptr},
        {"шеймить", "шеймить", "imperfective verb", "шеймлю", nullptr},
        {"отфотошопить", "отфотошопить", "perfective verb", "отфотошоплю", "отфотошопя"},
        {"расшарить", "расшарить", "perfective verb", "расшарю", "расшаря"},
        {"зачекиниться", "зачекиниться", "perfective verb", "зачекинился", "зачекинясь"},
        // Readings of one descriptor keep the order they were made in, not their addresses':
        // вейпить's right reading ties with a perfective one of вейпью.
        {"вейпить", "вейпить", "imperfective verb", "вейплю", "вейпью"},
        {"вейпила", "вейпить", "imperfective verb", "вейпя", "вейпьют"},
        // A new verb's -ова- gives way to -у- in the present, whatever уповать keeps.
        {"хайповать", "хайповать", "imperfective verb", "хайпую", "хайповаю"},
        {"пранковали", "пранковать", "imperfective verb", "пранкуют", "пранковают"},
        // с- and в- begin new loans without a prefix: imperfective, with a present gerund.
        {"стримить", "стримить", "imperfective verb", "стримя", nullptr},
        {"спамили", "спамить", "imperfective verb", "спамя", nullptr},
        // A verb in -нуть may be perfective without a prefix.
        {"тапнуть", "тапнуть", "perfective verb", "тапну", "тапнуя"},
        // An infinitive is read as a verb before a noun such as нить.
        {"майнить", "майнить", "imperfective verb", "майню", "майнитью"},
        // A text form is read as a form before it is read as its own lemma.
        {"юзала", "юзать", "imperfective verb", "юзаю", "юзалами"},
        {"хейтила", "хейтить", "imperfective verb", "хейтил", "хейтилам"},
        {"майнили", "майнить", "imperfective verb", "майню", "майнилями"},
        {"стримил", "стримить", "imperfective verb", "стримлю", "стримилами"},
        {"кешбэками", "кешбэк", "inanimate noun, masculine", "кешбэку", nullptr},
    };
    const uint32_t user = NewUser("user.voc", VELT_VOC_KIND_USER);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const uint16_t count = Explain(External(c.typed), user);
        ASSERT_GT(count, 0);
        const uint16_t first = FirstHypothesis(engine_);
        ASSERT_NE(first, 0xFFFF);
        EXPECT_EQ(Info(1024, first), External(c.lemma));
        EXPECT_EQ(Info(1026, first), c.reading);
        const std::string forms = Info(1025, first);
        EXPECT_NE(forms.find("|" + External(c.form) + "|"), std::string::npos) << forms;
        if (c.notForm) {
            EXPECT_EQ(forms.find("|" + External(c.notForm) + "|"), std::string::npos) << forms;
        }
    }
}

// A stem without a vowel is no new word's: стрим is not taught as a form of стрить or стрий
// (which accepted стрю, стрил, стрия...), whatever reading of its own comes first.
TEST_F(SynthOverRuLex, NoFirstHypothesisHasAStemWithoutAVowel) {
    const uint32_t user = NewUser("user.voc", VELT_VOC_KIND_USER);
    ASSERT_GT(Explain(External("стрим"), user), 0);
    const uint16_t first = FirstHypothesis(engine_);
    ASSERT_NE(first, 0xFFFF);
    EXPECT_EQ(Info(1024, first), External("стрим")) << Info(1026, first);
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SynthOverRuLex, BadInputLeavesTheUserDictionaryAndItsBackupAlone) {
    const uint32_t user = NewUser("user.voc", VELT_VOC_KIND_USER);
    const std::string path = dir_.file("user.voc"), backup = dir_.file("user.bak");
    // One word taught, so that the file has a body to damage and a backup.
    const TaughtWord& row = RussianTable().front();
    const uint16_t count = Explain(External(row.taught), user);
    ASSERT_GT(count, 0);
    tagTeachWordQuery query = {};
    query.itemIndex = Selected(row.node, count).front();
    query.subclass = 0xFFFF;
    query.node = row.node;
    ASSERT_EQ(engine_->AddUdr(user, &query), 0);
    const std::string file = Bytes(path), saved = Bytes(backup);

    // 64 letters: refused by the analysis, so no set is left to write.
    const std::string long64(64, External("а")[0]);
    std::vector<uint32_t> mains{mainId_}, users{user};
    tagTeachWordRequest request = Request(long64, &mains, &users);
    uint16_t n = 9;
    EXPECT_EQ(engine_->ExplainWord(1, &request, &n, 0), kTeachFailed);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(engine_->AddUdr(user, &query), kTeachFailed);
    EXPECT_EQ(Bytes(path), file);
    EXPECT_EQ(Bytes(backup), saved);
    ASSERT_EQ(engine_->CloseUdr(user), 0);

    // The same file cut short or with a flipped bit: not opened, no id.
    struct Damage {
        const char* name;
        std::string bytes;
    };
    // The flipped bit lies in the key table, which the file's check sum covers.
    std::string flipped = file;
    flipped[flipped.size() - 8] = static_cast<char>(flipped[flipped.size() - 8] ^ 0x10);
    const Damage damages[] = {{"cut", file.substr(0, file.size() / 2)}, {"flipped", flipped}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::string damaged = dir_.file(std::string(d.name) + ".voc");
        std::ofstream(damaged, std::ios::binary) << d.bytes;
        uint32_t id = 7;
        EXPECT_EQ(engine_->OpenUdr(damaged.c_str(), &id, 0), kTeachFailed);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(engine_->AddUdr(7, &query), kTeachFailed);
        EXPECT_EQ(Bytes(damaged), d.bytes);
    }
    // Any single flipped bit: refused, or read as the morphological dictionary it is (the
    // header's bytes and the blocks have no check in the format, only the key table has),
    // never taken for a word list, which the engine would write over in another format.
    for (size_t at = 0; at < file.size(); at += 7) {
        SCOPED_TRACE(at);
        std::string bytes = file;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        const std::string damaged = dir_.file("bit.voc");
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
        uint32_t id = 0;
        if (engine_->OpenUdr(damaged.c_str(), &id, 0) != 0) {
            EXPECT_EQ(id, 0u);
            continue;
        }
        const tagTeachDicSlot* slot = object()->UserSlots().UsedSlot(id);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->flags & kTeachSlotPlainText, 0u);
        ASSERT_EQ(engine_->CloseUdr(id), 0);
    }
}

} // namespace
