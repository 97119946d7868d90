// The analogous-form generator. Its matchers run over a small invented thesaurus file whose
// root sections hold Russian paradigms of every word class they tell apart, read by the real
// Russian morphology. A fake morphology (each article a word with its grammatical information,
// its forms and the codes a written word matches) gives only what the real one never does: a
// failing match or information, a full room of derived articles, a word class or kind no
// Russian paradigm has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dictionaries/articles/analog.h"
#include "dictionaries/articles/thesdic.h"
#include "store/charclass/charclass.h"
#include "testsupport/rus_fixture.h"
#include "morph/langobject.h"
#include "store/writers/scratch.h"
#include "store/writers/theslex.h"

namespace {

struct FakeEntry {
    int16_t group = 0;
    tagArticleInfo info = {};
    std::set<int> forms;
    std::map<std::string, std::vector<tagMatchRecord>> matches; // by written word
    std::vector<std::pair<std::string, int>> derived;           // word, kind
    tagVELTErrorCode derivedResult = VELT_OK;
};

class FakeMorf : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    std::map<std::string, FakeEntry> entries;
    tagVELTErrorCode matchResult = VELT_OK;
    tagVELTErrorCode infoResult = VELT_OK;
    CVELT_Char* chars = nullptr;

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (id == VELT_CID_CHAR) return GiveOwn(chars, out);
        if (id == VELT_CID_MORF) return GiveOwn(this, out);
        return CVELT_Morf::QueryInterface(id, out);
    }
    int16_t FindGroup(int16_t classNumber) override { return classNumber; }
    int16_t FindGroupOf(int16_t classNumber, const _VELT_Article*) override { return classNumber; }
    int16_t GetFormCount(int32_t) override { return 30; }
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override {
        if (infoResult != VELT_OK) return infoResult;
        const FakeEntry* entry = Find(*article);
        if (!entry) return VELT_E_NOT_FOUND;
        *info = entry->info;
        return VELT_OK;
    }
    tagVELTErrorCode GetFormText(_VELT_Article* article, int32_t form, char* out,
                                 int32_t size) override {
        const FakeEntry* entry = Find(*article);
        if (!entry || !entry->forms.count(form)) {
            std::snprintf(out, static_cast<size_t>(size), "-");
            return VELT_OK; // a missing form reads "-", as in the paradigms
        }
        std::snprintf(out, static_cast<size_t>(size), "%s%d", article->word, form);
        return VELT_OK;
    }
    tagVELTErrorCode MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t, uint32_t,
                               tagMatchRecord* records, int32_t* count) override {
        const int32_t room = *count;
        *count = 0;
        item->flags = 0;
        if (matchResult != VELT_OK) return matchResult;
        const FakeEntry* entry = Find(item->article);
        if (!entry) return VELT_OK;
        const auto found = entry->matches.find(query->word);
        if (found == entry->matches.end()) return VELT_OK;
        for (const tagMatchRecord& record : found->second)
            if (*count < room) records[(*count)++] = record;
        return VELT_OK;
    }
    tagVELTErrorCode GetExtraArticles(_VELT_Article* article, _VELT_Article* out,
                                      int32_t* count) override {
        const FakeEntry* entry = Find(*article);
        const int32_t room = *count;
        *count = 0;
        if (!entry) return VELT_OK;
        for (const auto& [word, kind] : entry->derived) {
            if (*count < room) out[*count] = Article(word);
            if (*count < room) out[*count].formNumber = static_cast<int16_t>(kind);
            ++*count;
        }
        return entry->derivedResult;
    }
    tagVELTErrorCode ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                    int32_t* count) override {
        out[0] = *article;
        *count = 1;
        return VELT_OK;
    }

    _VELT_Article Article(const std::string& word) const {
        _VELT_Article article = {};
        std::snprintf(article.word, sizeof article.word, "%s", word.c_str());
        article.wordLength = static_cast<uint8_t>(word.size());
        article.classCount = 1;
        const auto found = entries.find(word);
        article.classes[0] = found == entries.end() ? int16_t{0} : found->second.group;
        article.addInfoIndex = -1;
        return article;
    }

private:
    tagVELTErrorCode GiveOwn(CVELT_IUnknown* object, void** out) {
        *out = object;
        object->AddRef();
        return VELT_OK;
    }
    const FakeEntry* Find(const _VELT_Article& article) const {
        const auto found = entries.find(std::string(article.word));
        return found == entries.end() ? nullptr : &found->second;
    }
};

FakeEntry Entry(int32_t wordClass, uint32_t flags, std::set<int> forms, int16_t group = 0) {
    FakeEntry entry;
    entry.group = group;
    entry.info = {wordClass, flags, 0, 0};
    entry.forms = std::move(forms);
    return entry;
}

tagMatchRecord Code(int16_t form, uint16_t second = 0) {
    return {form, second, 0};
}

class AnalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        chars_ = new VeltObject<CVELT_Char>();
        morf_ = new VeltObject<FakeMorf>();
        morf_->chars = chars_;
        ASSERT_EQ(CreateAnalog(morf_, &analog_), VELT_OK);
    }
    void TearDown() override {
        EXPECT_EQ(analog_->Detach(), VELT_OK);
        analog_->Release();
        morf_->Release();
        chars_->Release();
    }
    tagAnalysisItem Item(const std::string& word, uint32_t flags = 0, uint8_t kind = 0) const {
        tagAnalysisItem item = {};
        item.article = morf_->Article(word);
        item.flags = flags;
        item.parent = kind;
        return item;
    }
    // GetAnalogousForms of the written word into a large buffer, as a list of texts.
    std::vector<std::string> Forms(const std::string& source, const std::string& target,
                                   const std::string& written, int32_t max = 3,
                                   uint32_t sourceFlags = 0, tagVELTErrorCode expected = VELT_OK) {
        tagAnalysisItem s = Item(source, sourceFlags), t = Item(target);
        tagMatchQuery query = {};
        std::snprintf(query.word, sizeof query.word, "%s", written.c_str());
        char out[1024];
        int32_t size = sizeof out;
        EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, max, out, &size), expected);
        return Split(out, size);
    }
    static std::vector<std::string> Split(const char* out, int32_t size) {
        std::vector<std::string> forms;
        for (int32_t at = 0; at < size && out[at];
             at += static_cast<int32_t>(forms.back().size()) + 1)
            forms.emplace_back(out + at);
        return forms;
    }
    // BuildAnalogousForms of the codes: the chosen codes' form numbers.
    std::vector<int> Chosen(const std::string& source, const std::string& target,
                            std::vector<tagMatchRecord> codes, int32_t max = 3,
                            uint32_t sourceFlags = 0, uint8_t kind = 0) {
        tagAnalysisItem s = Item(source, sourceFlags, kind), t = Item(target);
        return ChosenOf(&s, &t, std::move(codes), max);
    }
    std::vector<int> ChosenOf(tagAnalysisItem* s, tagAnalysisItem* t,
                              std::vector<tagMatchRecord> codes, int32_t max) {
        const int32_t n = static_cast<int32_t>(codes.size());
        codes.resize(kAnalogCodeRoom);
        int32_t count = n;
        EXPECT_EQ(analog_->BuildAnalogousForms(s, t, codes.data(), &count, max), VELT_OK);
        lastCodes_.assign(codes.begin(), codes.begin() + count);
        std::vector<int> forms;
        for (int32_t i = 0; i < count; ++i)
            forms.push_back(codes[i].form);
        return forms;
    }

    CVELT_Char* chars_ = nullptr;
    FakeMorf* morf_ = nullptr;
    CVELT_Analog* analog_ = nullptr;
    std::vector<tagMatchRecord> lastCodes_;
};

using V = std::vector<int>;
using S = std::vector<std::string>;

// The paradigms of the test morphology, with what the matchers need besides: forms 16-19 of the
// verbs, verb rows lacking forms the alternatives replace, and the pronoun and numeral groups
// (11 pronominal 525, 12 personal 540, 13 ordinal 545, 14 cardinal 550, 15 collective 580).
std::vector<velt::test::RusLexGroup> MatcherGroups() {
    using velt::test::RusRow;
    std::vector<velt::test::RusLexGroup> groups = velt::test::RusTestGroups(true);
    const auto table = [&](size_t g, std::vector<std::vector<std::string>> rows) {
        groups[g].flags = 0;
        groups[g].entry = velt::test::MorfEntryDesc();
        groups[g].entry.alternations = {""};
        groups[g].entry.alternationRows = {std::vector<uint8_t>(rows[0].size(), 0)};
        groups[g].entry.endings = std::move(rows);
    };
    for (size_t g : {size_t{16}, size_t{17}}) {
        std::vector<std::vector<std::string>>& rows = groups[g].entry.endings;
        for (std::vector<std::string>& row : rows)
            for (const char* ending : {"те", "ши", "учи", "ав"})
                row.push_back(velt::test::RusText(ending));
        groups[g].entry.alternationRows = {std::vector<uint8_t>(rows[0].size(), 0)};
    }
    // 606 without form 9, 607 without 9, 16 and 17; 804 without 13.
    std::vector<std::string> verb = groups[16].entry.endings[0];
    verb[9] = "-";
    groups[16].entry.endings.push_back(verb);
    verb[16] = verb[17] = "-";
    groups[16].entry.endings.push_back(verb);
    verb = groups[17].entry.endings[0];
    verb[13] = "-";
    groups[17].entry.endings.push_back(verb);
    table(11,
          {RusRow({"й", "его", "ему", "им", "ем", "я", "ей", "ю", "е", "и", "их", "им", "ими"})});
    table(12, {RusRow({"", "ого", "ому", "ого", "им", "ом"})});
    table(13, {velt::test::RusAdjectiveRow("ый")});
    table(15, {RusRow({"ое", "оих", "оим", "ое", "оими", "оих"})});
    return groups;
}

// The words of the matcher cases by name, with their class numbers.
const std::map<std::string, std::vector<int16_t>>& MatcherWords() {
    static const std::map<std::string, std::vector<int16_t>> words = {
        {"рук", {0, 0, 0}},
        {"лес", {1, 0, 0}},
        {"кот", {3, 0, 0}},
        {"мест", {5, 0, 0}},
        {"бел", {300, 0, 0}},
        {"нов", {300, 0, 0}},
        {"больн", {300, 0, 0, 1}},
        {"рабоч", {300, 0, 0, 1}},
        {"чита", {600}},
        {"пиш", {606}},
        {"нес", {607}},
        {"сдела", {800}},
        {"сказа", {804}},
        {"мо", {525}},
        {"он", {540}},
        {"себ", {540}},
        {"перв", {545}},
        {"пят", {550}},
        {"дв", {580}},
        {"быстро", {503}},
        {"тихо", {503}},
        {"ах", {500}},
        {"как", {504}},
    };
    return words;
}

// The generator over a thesaurus file whose root sections hold the matcher paradigms.
class AnalogOverRussian : public ::testing::Test {
protected:
    void SetUp() override {
        velt::test::ThesLexBuilder builder;
        builder.morphology.SetGroups(MatcherGroups());
        velt::test::ThesSubDictionary synonyms;
        synonyms.words = {Article("рук")};
        synonyms.words[0].addInfoIndex = 0;
        synonyms.refs = velt::test::Bytes(8, 0);
        builder.dictionaries.push_back(synonyms);
        const std::string path = scratch_.file("thes.lex");
        ASSERT_EQ(builder.Save(path), VELT_OK);
        ASSERT_EQ(CreateObjectThes(nullptr, &object_, 1049), VELT_OK);
        ComponentRequest list[] = {{VELT_REQ_SYNONYMS, VELT_STORAGE_DICTIONARY, nullptr},
                                   {VELT_REQ_END, 0, nullptr}};
        ASSERT_EQ(object_->OpenFile(path.c_str(), list), VELT_OK);
        void* out = nullptr;
        ASSERT_EQ(object_->QueryInterface(VELT_CID_MORF, &out), VELT_OK);
        morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(out));
        ASSERT_EQ(CreateAnalog(object_, &analog_), VELT_OK);
    }
    void TearDown() override {
        if (analog_) {
            EXPECT_EQ(analog_->Detach(), VELT_OK);
            analog_->Release();
        }
        if (morf_) morf_->Release();
        if (object_) {
            (void)object_->Close();
            object_->Release();
        }
    }
    static _VELT_Article Article(const std::string& name) {
        return velt::test::LexArticle(velt::test::RusText(name), MatcherWords().at(name));
    }
    bool Exists(const std::string& name, int form) {
        _VELT_Article article = Article(name);
        char text[64] = {};
        return morf_->GetFormText(&article, form, text, sizeof text) == VELT_OK && text[0] &&
               text[0] != '-';
    }
    // The chosen codes' forms that the target has.
    V Chosen(const std::string& source, const std::string& target, std::vector<int> forms,
             int32_t max) {
        tagAnalysisItem s = {}, t = {};
        s.article = Article(source);
        t.article = Article(target);
        std::vector<tagMatchRecord> codes(kAnalogCodeRoom);
        for (size_t i = 0; i < forms.size(); ++i)
            codes[i] = Code(static_cast<int16_t>(forms[i]));
        int32_t count = static_cast<int32_t>(forms.size());
        EXPECT_EQ(analog_->BuildAnalogousForms(&s, &t, codes.data(), &count, max), VELT_OK);
        V existing;
        for (int32_t i = 0; i < count; ++i)
            if (Exists(target, codes[i].form)) existing.push_back(codes[i].form);
        return existing;
    }

    velt::test::ScratchDir scratch_;
    CVELT_ObjectThes* object_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_Analog* analog_ = nullptr;
};

TEST_F(AnalogOverRussian, MatchersChooseTheTargetsForms) {
    const struct {
        const char* name;
        const char* source;
        const char* target;
        std::vector<int> codes;
        int32_t max;
        V chosen;
    } cases[] = {
        // An adverb has its form 0 only: every existing form of an adverb target is that one.
        {"adverb to adverb: its form 0", "быстро", "тихо", {0}, 3, {0}},
        {"interjection: every existing form, max + 1", "ах", "мест", {0}, 3, {0, 1, 2, 3}},
        // Nouns, mode 0: the same form, else the other number's.
        {"noun to noun: the same form", "рук", "лес", {2}, 3, {2}},
        {"noun to a singular noun: the other number", "лес", "мест", {8}, 3, {2}},
        {"noun to invariable", "рук", "как", {4}, 3, {0}},
        {"noun to personal pronoun: the singular", "рук", "он", {7}, 3, {1}},
        {"noun to pronominal pronoun: nothing", "рук", "мо", {0}, 3, {}},
        {"noun to adjective: nothing", "рук", "бел", {0}, 3, {}},
        // Mode 2: one code gives several targets, by shared animacy.
        {"inanimate noun to substantive: its animacy's rows", "рук", "больн", {3}, 5, {0, 1, 8}},
        {"animate noun to substantive: every row of the key", "кот", "больн", {3}, 5, {0, 1, 2, 8}},
        {"both substantives: as adjectives", "больн", "рабоч", {4}, 3, {4}},
        // Adjectives.
        {"adjective: the same forms while under max", "бел", "нов", {1, 2, 3, 4}, 3, {1, 2, 3}},
        {"adjective: a short form the target lacks gives nothing", "бел", "нов", {13}, 3, {}},
        {"adjective to ordinal numeral", "бел", "перв", {2}, 3, {2}},
        {"adjective to cardinal numeral: nothing", "бел", "пят", {2}, 3, {}},
        {"adjective to noun: nothing", "бел", "рук", {2}, 3, {}},
        // Pronouns and numerals.
        {"pronoun to noun: nothing", "он", "рук", {1}, 3, {}},
        {"personal pronoun to personal pronoun", "он", "себ", {1, 2}, 3, {1, 2}},
        {"pronominal target: the source codes", "он", "мо", {1, 5}, 3, {1, 5}},
        {"numeral to collective numeral", "пят", "дв", {3}, 3, {3}},
        {"numeral to ordinal numeral", "пят", "перв", {3}, 3, {3}},
        // Verbs: the two maps and the alternatives.
        {"imperfective 12 to perfective: 9", "чита", "сдела", {12}, 3, {9}},
        {"imperfective 8 and 19 to perfective", "чита", "сдела", {8, 19, 25}, 3, {12, 16}},
        {"perfective 3 to imperfective: 0", "сдела", "чита", {3}, 3, {0}},
        {"perfective 7 and 16 to imperfective", "сдела", "чита", {7, 16, 20}, 3, {10, 19}},
        {"imperfective 9 to one without 9: 16", "чита", "пиш", {9}, 3, {16}},
        {"perfective 13 to one without 13: 14", "сдела", "сказа", {13}, 3, {14}},
        {"no alternative exists: the code stays", "чита", "нес", {9}, 3, {}},
        {"verb to interjection", "чита", "ах", {1}, 3, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Chosen(c.source, c.target, c.codes, c.max), c.chosen);
    }
    // Why an adverb pair, matched by all forms, gives form 0 alone: no other form exists.
    _VELT_Article adverb = Article("тихо");
    const int16_t forms = morf_->GetFormCount(morf_->FindGroup(adverb.classes[0]));
    for (int f = 1; f < std::max<int>(forms, 20); ++f)
        EXPECT_FALSE(Exists("тихо", f)) << f;
}

TEST(AnalogTables, FeaturesAndKindsPickTheirRows) {
    int16_t out[100];
    // Key 3 with no shared features: every row with y = 3.
    tagArticleInfo none = {0, 0, 0, 0};
    ASSERT_EQ(analog::MapFormsByFeatures(3, none, none, out, 100), 4);
    EXPECT_EQ(V(out, out + 4), (V{0, 1, 2, 8}));
    // A feminine source (0x20) towards a feminine target: only the rows whose m1 has it.
    tagArticleInfo feminine = {0, 0x20, 0, 0};
    ASSERT_EQ(analog::MapFormsByFeatures(3, feminine, feminine, out, 100), 1);
    EXPECT_EQ(out[0], 8);
    // Animacy shared as well: an animate masculine (0x10 | 0x4) takes row 5 (m2 4), an
    // inanimate one row 1 (m2 8).
    tagArticleInfo animate = {0, 0x14, 0, 0};
    ASSERT_EQ(analog::MapFormsByFeatures(3, animate, animate, out, 100), 1);
    EXPECT_EQ(out[0], 2);
    tagArticleInfo inanimate = {0, 0x18, 0, 0};
    ASSERT_EQ(analog::MapFormsByFeatures(3, inanimate, inanimate, out, 100), 1);
    EXPECT_EQ(out[0], 0);
    // The room bounds the list.
    EXPECT_EQ(analog::MapFormsByFeatures(3, none, none, out, 2), 2);

    for (auto [a, b, equivalent] : {std::tuple{11, 14, true},
                                    {14, 11, true},
                                    {12, 15, true},
                                    {7, 7, true},
                                    {11, 15, false},
                                    {12, 14, false}})
        EXPECT_EQ(analog::AreKindsEquivalent(a, b), equivalent) << a << " " << b;

    for (auto [a, b, allowed] : {std::tuple{0, 12, true},
                                 {0, 18, true},
                                 {0, 1, false},
                                 {3, 0, false},
                                 {16, 17, true},
                                 {2, 2, true},
                                 {2, 11, false},
                                 {1, 20, true},
                                 {-1, 0, false},
                                 {0, -1, false},
                                 {21, 0, false}})
        EXPECT_EQ(analog::GroupAllows(a, b), allowed) << a << " " << b;
}

TEST_F(AnalogTest, ParadigmGroupsDecideCompatibility) {
    morf_->entries["a"] = Entry(0, 0, {0}, 0);
    morf_->entries["b"] = Entry(0, 0, {0}, 12);
    morf_->entries["c"] = Entry(0, 0, {0}, 3);
    int32_t flag = 7;
    tagAnalysisItem a = Item("a"), b = Item("b"), c = Item("c");
    EXPECT_EQ(analog_->AreClassesCompatible(&a, &b, 1, &flag), VELT_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(analog_->AreClassesCompatible(&c, &a, 1, &flag), VELT_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(analog_->AreClassesCompatible(&a, nullptr, 1, &flag), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(analog_->AreClassesCompatible(&a, &b, 1, nullptr), VELT_E_BAD_ARGUMENT);
}

// Source and target classes, their flags and forms, the source codes and what is chosen.
struct MatchCase {
    const char* name;
    FakeEntry source, target;
    std::vector<tagMatchRecord> codes;
    int32_t max;
    V chosen;
    uint32_t sourceFlags = 0;
    uint8_t kind = 0;
};

// Word classes and kinds no Russian paradigm gives: the real morphology never answers class 8,
// a pronoun with neither 0x4000 nor 0x8000, or a verb of neither aspect.
TEST_F(AnalogTest, MatchersChooseNothingForClassesTheMorphologyNeverGives) {
    const MatchCase cases[] = {
        {"class 8: nothing", Entry(8, 0, {0}), Entry(0, 0, {0}), {Code(0)}, 3, {}},
        {"pronoun target without a kind: nothing",
         Entry(4, 0, {1}),
         Entry(4, 0, {1}),
         {Code(1)},
         3,
         {}},
        {"verb without an aspect: nothing",
         Entry(2, 0, {1}),
         Entry(2, 0x200, {1}),
         {Code(1)},
         3,
         {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        morf_->entries["src"] = c.source;
        morf_->entries["dst"] = c.target;
        std::vector<int> chosen = Chosen("src", "dst", c.codes, c.max, c.sourceFlags, c.kind);
        // Chosen codes whose form the target lacks emit nothing; compare the emitted forms.
        std::vector<int> existing;
        for (int form : chosen)
            if (c.target.forms.count(form)) existing.push_back(form);
        EXPECT_EQ(existing, c.chosen);
    }
}

TEST_F(AnalogTest, TheSecondVerbMapKeepsTheOldFormAsSecondNumber) {
    morf_->entries["src"] = Entry(2, 0x100, {3});
    morf_->entries["dst"] = Entry(2, 0x200, {0, 18});
    EXPECT_EQ(Chosen("src", "dst", {Code(0, 9), Code(3), Code(15, 4)}, 3), (V{0, 0, 18}));
    ASSERT_EQ(lastCodes_.size(), 3u);
    EXPECT_EQ(lastCodes_[0].alignment, 9);
    EXPECT_EQ(lastCodes_[1].alignment, 3);
    EXPECT_EQ(lastCodes_[2].alignment, 0);
}

TEST_F(AnalogTest, ChosenCodesNeverPassTheArraysRoom) {
    // Each source code in form 3 gives four targets towards a substantivised noun: 400 wanted.
    std::set<int> many;
    for (int f = 0; f < 30; ++f)
        many.insert(f);
    morf_->entries["src"] = Entry(0, 0, many);
    morf_->entries["dst"] = Entry(0, 0x80, many);
    std::vector<tagMatchRecord> codes(kAnalogCodeRoom, Code(3));
    const std::vector<int> chosen = Chosen("src", "dst", codes, 1000);
    ASSERT_EQ(chosen.size(), static_cast<size_t>(kAnalogCodeRoom));
    EXPECT_EQ(V(chosen.begin(), chosen.begin() + 5), (V{0, 1, 2, 8, 0}));
}

// Over the fake: the Russian morphology's MatchForm reads a verb's written participles itself
// and clears the item's marks, so a marked participle source is only ever made by the
// derived-article search, which that morphology never reaches; and it never gives a derivation
// 54 with articles in hand.
TEST_F(AnalogTest, DerivedArticlesStandForTheirVerb) {
    // A participle (an adjective reading of kind 12) towards a verb whose participles come in a
    // full room: the equivalent kind 15 is taken and its forms stand for the verb's.
    morf_->entries["part"] = Entry(1, 0, {2});
    morf_->entries["verb"] = Entry(2, 0x200, {0});
    morf_->entries["verb"].derived = {{"p11", 11}, {"p15", 15}};
    morf_->entries["verb"].derivedResult = VELT_E_BUFFER_TOO_SMALL;
    morf_->entries["p15"] = Entry(1, 0, {2, 3});
    tagAnalysisItem s = Item("part", kAnalogDerivedItem, 12), t = Item("verb");
    std::vector<tagMatchRecord> codes = {Code(2), Code(3)};
    codes.resize(kAnalogCodeRoom);
    int32_t count = 2;
    EXPECT_EQ(analog_->BuildAnalogousForms(&s, &t, codes.data(), &count, 3), VELT_OK);
    // Strings are made only for GetAnalogousForms: the count is that of the texts.
    EXPECT_EQ(count, 0);

    // Through GetAnalogousForms: a verb source whose written word only a participle matches is
    // marked as that participle.
    morf_->entries["src"] = Entry(2, 0x200, {0});
    morf_->entries["src"].derived = {{"q12", 12}};
    morf_->entries["q12"] = Entry(1, 0, {2});
    morf_->entries["q12"].matches["x"] = {Code(2)};
    EXPECT_EQ(Forms("src", "verb", "x"), (S{"p152"}));
    // Another derived kind with no equivalent: nothing.
    morf_->entries["src"].derived = {{"q13", 13}};
    morf_->entries["q13"] = morf_->entries["q12"];
    EXPECT_EQ(Forms("src", "verb", "x"), S{});
    // A failing derivation is returned; its 54 never is.
    morf_->entries["src"].derivedResult = VELT_E_NOT_AVAILABLE;
    Forms("src", "verb", "x", 3, 0, VELT_E_NOT_AVAILABLE);
}

TEST_F(AnalogTest, MarkedAdjectivesKeepEquivalentKinds) {
    morf_->entries["src"] = Entry(1, 0, {1, 2});
    morf_->entries["dst"] = Entry(1, 0, {1, 2});
    tagAnalysisItem s = Item("src", kAnalogDerivedItem, 11),
                    t = Item("dst", kAnalogDerivedItem, 14);
    EXPECT_EQ(ChosenOf(&s, &t, {Code(1), Code(2)}, 3), (V{1, 2}));
    t.parent = 15;
    EXPECT_EQ(ChosenOf(&s, &t, {Code(1), Code(2)}, 3), V{});
    t.flags = 0; // a plain adjective target takes any kind
    EXPECT_EQ(ChosenOf(&s, &t, {Code(1), Code(2)}, 3), (V{1, 2}));
}

TEST_F(AnalogTest, FormsAreCopiedWithTheirSizes) {
    morf_->entries["src"] = Entry(0, 0, {0, 2});
    morf_->entries["src"].matches["w"] = {Code(2)};
    morf_->entries["dst"] = Entry(0, 0, {2});
    morf_->entries["dst2"] = Entry(0, 0, {2});
    tagAnalysisItem s = Item("src"), t = Item("dst"), t2 = Item("dst2");
    tagMatchQuery query = {};
    std::snprintf(query.word, sizeof query.word, "w");
    // Without a buffer: 54 and the needed size, "dst2" + NUL + the list's NUL.
    int32_t size = 0;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, nullptr, &size),
              VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 6);
    // Exactly that size: everything, and the size stays.
    char out[64];
    std::memset(out, 'x', sizeof out);
    size = 6;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, out, &size), VELT_OK);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(std::memcmp(out, "dst2\0\0", 6), 0);
    EXPECT_EQ(out[6], 'x');

    // A one-byte buffer keeps the list for the same call...
    size = 1;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, out, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(analog_->GetResultCount(), 1);
    // ...and any other call builds anew: another target's forms, never the kept ones.
    size = sizeof out;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t2, &query, 3, out, &size), VELT_OK);
    EXPECT_EQ(Split(out, size), (S{"dst22"}));
    size = 1;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, out, &size), VELT_E_BUFFER_TOO_SMALL);
    morf_->entries["dst"].forms = {}; // the kept list serves the same call as it was
    size = sizeof out;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, out, &size), VELT_OK);
    EXPECT_EQ(Split(out, size), (S{"dst2"}));

    // No form: 0 with size 0 without a buffer, one zero with one.
    size = 5;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, nullptr, &size), VELT_OK);
    EXPECT_EQ(size, 0);
    size = 5;
    out[0] = 'x';
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, out, &size), VELT_OK);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(out[0], 0);
}

TEST_F(AnalogTest, ModeThreeEmitsEachFormOnce) {
    morf_->entries["src"] = Entry(0, 0x80, {1, 2});
    morf_->entries["src"].matches["w"] = {Code(1), Code(2)};
    morf_->entries["dst"] = Entry(0, 0x80, {1, 2});
    EXPECT_EQ(Forms("src", "dst", "w"), (S{"dst1", "dst2"}));
}

TEST_F(AnalogTest, FailuresAndMissingArguments) {
    morf_->entries["src"] = Entry(0, 0, {0});
    morf_->entries["src"].matches["w"] = {Code(0)};
    morf_->entries["dst"] = Entry(0, 0, {0});
    EXPECT_EQ(Forms("src", "dst", "w"), (S{"dst0"}));
    morf_->matchResult = VELT_E_NOT_AVAILABLE;
    Forms("src", "dst", "w", 3, 0, VELT_E_NOT_AVAILABLE);
    morf_->matchResult = VELT_OK;
    morf_->infoResult = VELT_E_DAMAGED_SECTION;
    tagAnalysisItem s = Item("src"), t = Item("dst");
    tagMatchRecord codes[kAnalogCodeRoom] = {Code(0)};
    int32_t count = 1;
    EXPECT_EQ(analog_->BuildAnalogousForms(&s, &t, codes, &count, 3), VELT_E_DAMAGED_SECTION);
    morf_->infoResult = VELT_OK;
    EXPECT_EQ(analog_->BuildAnalogousForms(nullptr, &t, codes, &count, 3), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(analog_->BuildAnalogousForms(&s, &t, nullptr, &count, 3), VELT_E_BAD_ARGUMENT);
    tagMatchQuery query = {};
    int32_t size = 10;
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, nullptr, 3, nullptr, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(analog_->GetAnalogousForms(&s, &t, &query, 3, nullptr, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(analog_->Attach(nullptr), VELT_E_BAD_ARGUMENT);
    // Detached, there is nothing to build with.
    EXPECT_EQ(analog_->Detach(), VELT_OK);
    EXPECT_EQ(analog_->BuildAnalogousForms(&s, &t, codes, &count, 3), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(analog_->Attach(morf_), VELT_OK);
    EXPECT_EQ(analog_->BuildAnalogousForms(&s, &t, codes, &count, 3), VELT_OK);
}

} // namespace
