// The teach rules' hooks over a scripted morphology (the base morphology with the answers the
// hooks read replaced) and a counting word checker.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engines/teach/teachrules.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"

namespace {

// Scripted morphology: a test fills the public maps and values, the rules under test call the
// overridden methods, and the test then reads back what was asked for and written. Nothing is
// looked up in real tables, since the base gets a null constructor argument and the answers come
// from the members.
class FakeMorf : public CVELT_Morf {
public:
    FakeMorf() : CVELT_Morf(nullptr) {}

    // A group that was not scripted has no flags. Tests rely on this to get the ordinary case
    // without setting anything, as group 8 does in the candidate test.
    uint16_t GetGroupFlags(int32_t group) override {
        auto found = groupFlags.find(group);
        return found == groupFlags.end() ? 0 : found->second;
    }
    // An unlisted class number belongs to no group, reported as -1. Returning 0 instead would
    // wrongly place it in group 0, which the noun test uses as a real group.
    int16_t FindGroup(int16_t classNumber) override {
        auto found = groupOfClass.find(classNumber);
        return found == groupOfClass.end() ? -1 : found->second;
    }
    // One number serves for every group. A row is the distance of a class from it: with firstClass
    // 100, class 104 asks for row 4.
    int16_t GetGroupFirstClass(int32_t) override { return firstClass; }
    // Logs the form before the lookup, so endingsAsked shows the order of the questions even when
    // nothing is scripted. A missing ending is the text "-" with length 1, not a null or empty
    // text, and a scripted one must stay in the map while the caller uses the pointer.
    int32_t GetEnding(int32_t, int32_t row, int32_t form, const char** text,
                      const char** second) override {
        endingsAsked.push_back(form);
        // The second text is optional for the caller and is never supplied here, so it is cleared
        // rather than left with an old pointer.
        if (second) *second = nullptr;
        auto found = endings.find({row, form});
        *text = found == endings.end() ? "-" : found->second.c_str();
        return static_cast<int32_t>(std::strlen(*text));
    }
    // The info is copied out even when infoAnswer is a failure, so a caller has to go by the
    // returned code and not by the contents of out.
    tagVELTErrorCode GetArticleInfo(_VELT_Article*, tagArticleInfo* out) override {
        *out = info;
        return infoAnswer;
    }
    // Overwrites the same info that GetArticleInfo hands out, so a later read sees the write. The
    // counter is kept apart because a write of equal values would otherwise leave no trace.
    tagVELTErrorCode SetArticleInfo(_VELT_Article*, const tagArticleInfo* in) override {
        info = *in;
        ++infoWrites;
        return VELT_OK;
    }
    // Plain and cased forms both come from the one scripted list, so a test need not know which of
    // the two calls a rule uses.
    tagVELTErrorCode GetForms(_VELT_Article*, tagVELT_Forms* out) override { return Fill(out); }
    tagVELTErrorCode GetCasedForms(_VELT_Article*, tagVELT_Forms* out) override {
        return Fill(out);
    }
    // There are two different answers for "nothing": 0 with text left untouched when the form has
    // no entry, and 1 with an empty text when an empty alternation is scripted. The French cases
    // depend on telling them apart.
    int32_t GetPrefixAlternation(int32_t, int32_t, int32_t form, const char** text) override {
        auto found = prefixes.find(form);
        if (found == prefixes.end()) return 0;
        *text = found->second.c_str();
        return 1;
    }
    // Uses data() because the table holds zero bytes between its entries; a reader walks entry by
    // entry until the empty one. An unscripted table is a null pointer, not an empty table.
    const char* GetPrefixTableText(int32_t) override {
        return prefixTable.empty() ? nullptr : prefixTable.data();
    }
    // The normal form is form 0 of the scripted list, cut to size if it is too long, and an empty
    // text when there are no forms. On failure out is not written.
    tagVELTErrorCode GetNormalForm(_VELT_Article*, char* out, int32_t size) override {
        if (normalAnswer != VELT_OK) return normalAnswer;
        std::snprintf(out, static_cast<size_t>(size), "%s", forms.empty() ? "" : forms[0].c_str());
        return VELT_OK;
    }
    tagVELTErrorCode GetArticleCasePattern(_VELT_Article*, tagCasePattern* out) override {
        *out = articlePattern;
        return VELT_OK;
    }
    // Keeps the written pattern apart from articlePattern. A test can thus compare the pattern the
    // article started with and the one it was given, even after both calls.
    tagVELTErrorCode SetArticleCasePattern(_VELT_Article*, const tagCasePattern* in) override {
        givenPattern = *in;
        return VELT_OK;
    }

    std::map<int32_t, uint16_t> groupFlags;
    std::map<int16_t, int16_t> groupOfClass;
    int16_t firstClass = 0;
    // Keyed by row and form; the ending table number that GetEnding receives plays no part in the
    // lookup.
    std::map<std::pair<int32_t, int32_t>, std::string> endings;
    std::vector<int32_t> endingsAsked;
    // Shared state of the two info methods: the starting flags of a test go in here, and the flags
    // a rule has written are read back from here.
    tagArticleInfo info = {};
    tagVELTErrorCode infoAnswer = VELT_OK;
    int infoWrites = 0;
    std::vector<std::string> forms;
    tagVELTErrorCode formsAnswer = VELT_OK;
    std::map<int32_t, std::string> prefixes;
    std::string prefixTable; // entries with their terminators, then an empty entry
    tagVELTErrorCode normalAnswer = VELT_OK;
    tagCasePattern articlePattern = {};
    tagCasePattern givenPattern = {};

protected:
    // Protected, so the object cannot be deleted directly through this type. Tests create it
    // inside VeltObject and give it up by releasing it.
    ~FakeMorf() = default;

private:
    // Copies the scripted list into the caller's form set. Allocate must come first because it
    // makes the room SetForm writes into, and its count is 16 bits, which bounds the length of a
    // scripted list. A failure part way leaves the earlier forms set.
    tagVELTErrorCode Fill(tagVELT_Forms* out) {
        if (formsAnswer != VELT_OK) return formsAnswer;
        if (!out->Allocate(static_cast<int16_t>(forms.size()))) return VELT_E_OUT_OF_MEMORY;
        for (size_t i = 0; i < forms.size(); ++i) {
            if (!out->SetForm(static_cast<int16_t>(i), forms[i].c_str())) return VELT_E_TOO_LONG;
        }
        return VELT_OK;
    }
};

// Rules of a language over a fresh scripted morphology, with the language's character class.
class Rules {
public:
    // Creates the rules, then the scripted morphology and the character class, and only then joins
    // them with SetMorphology, which needs both. EXPECT is used since googletest's ASSERT macros
    // cannot return from a constructor; the check on rules keeps a failed creation from being
    // dereferenced here. The term language is the same as the rules' language.
    explicit Rules(TeachCustomCreator create, uint16_t langId = 1049) {
        EXPECT_EQ(create(nullptr, &rules, langId, langId), VELT_OK);
        morf = new VeltObject<FakeMorf>();
        EXPECT_EQ(CreateChar(nullptr, &chars, langId), VELT_OK);
        if (rules) {
            EXPECT_EQ(rules->SetMorphology(morf, chars), VELT_OK);
        }
    }
    // The rules are released first, so the morphology and character class they were given are
    // still held here while the rules go away.
    ~Rules() {
        ReleaseAndClear(&rules);
        ReleaseAndClear(&chars);
        ReleaseAndClear(&morf);
    }
    // Forwards hook calls to the rules, so a test writes rules->Hook() for the code under test and
    // rules.morf for the script behind it.
    CTeach_ICustom* operator->() const { return rules; }

    CTeach_ICustom* rules = nullptr;
    FakeMorf* morf = nullptr;
    CVELT_IChar* chars = nullptr;
};

// Builds a zeroed article, so class numbers beyond those given read as 0. The caller keeps the
// word and the class list within the article's arrays: wordLength is taken from the whole word,
// not from the copied text, and classCount from the whole list.
_VELT_Article Article(const char* word, std::vector<int16_t> classes, int16_t group = 0) {
    _VELT_Article article = {};
    std::snprintf(article.word, sizeof article.word, "%s", word);
    article.wordLength = static_cast<uint8_t>(std::strlen(word));
    article.classCount = static_cast<int16_t>(classes.size());
    for (size_t i = 0; i < classes.size(); ++i)
        article.classes[i] = classes[i];
    article.groupIndex = group;
    return article;
}

// Creates each language's rules without a morphology, so these answers must not depend on
// SetMorphology having been called. The term language is 1049 throughout, which shows that it is
// stored apart from the rules' own language.
TEST(TeachRules, EachLanguageCarriesItsConstants) {
    struct Case {
        TeachCustomCreator create;
        uint16_t langId;
        uint16_t defaultClass;
        uint32_t checkFlags;
        uint32_t codePage;
    } const cases[] = {
        {CreateTeachCustomEng, 1033, 400, 0x100000, 1252},
        {CreateTeachCustomFra, 1036, 451, 0x100000, 1252},
        {CreateTeachCustomDeu, 1031, 955, 0x4100100, 1252},
        {CreateTeachCustomIta, 1040, 420, 0x100000, 1252},
        {CreateTeachCustomPrt, 2070, 521, 0x100000, 1252},
        {CreateTeachCustomRus, 1049, 502, 0x180000, 1251},
        {CreateTeachCustomEsp, 1034, 421, 0x100000, 1252},
        {CreateTeachCustomUkr, 1058, 502, 0x180000, 1251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        CTeach_ICustom* rules = nullptr;
        // A fatal check, because every following line of the loop dereferences the rules.
        ASSERT_EQ(c.create(nullptr, &rules, c.langId, 1049), VELT_OK);
        EXPECT_EQ(rules->langId, c.langId);
        EXPECT_EQ(rules->GetDefaultClass(), c.defaultClass);
        EXPECT_EQ(rules->GetCheckFlags(), c.checkFlags);
        EXPECT_EQ(rules->GetCodePage(), c.codePage);
        EXPECT_EQ(rules->GetTermLanguage(), 1049);
        // Just the Russian rules carry an exclusion list; the Ukrainian ones, which otherwise
        // share its constants in this table, have none.
        EXPECT_EQ(rules->exclusions != nullptr, c.langId == 1049);
        CTeach_ITree* tree = nullptr;
        EXPECT_EQ(rules->GetTree(&tree), VELT_OK);
        ReleaseAndClear(&tree);
        // The language object of the rules' language, by its creator.
        CVELT_Object* object = nullptr;
        EXPECT_EQ(rules->CreateLanguageObject(nullptr, &object), VELT_OK);
        ASSERT_NE(object, nullptr);
        CVELT_IChar* chars = nullptr;
        // The language is compared only when the object offers the character class interface; an
        // object that answers otherwise is accepted as it is.
        if (object->QueryInterface(VELT_CID_CHAR, reinterpret_cast<void**>(&chars)) == VELT_OK) {
            EXPECT_EQ(chars->GetLangId(), c.langId);
            ReleaseAndClear(&chars);
        }
        ReleaseAndClear(&object);
        // The count must reach zero here, which proves that neither the tree nor the language
        // object left a reference to the rules behind.
        EXPECT_EQ(rules->Release(), 0u);
    }
}

// Words are bytes in code page 866. The capital and the small spelling of the same two letters
// both match, while a longer word starting with them and a single letter of them do not, so the
// whole word is compared and not a prefix.
TEST(TeachRules, IsExcludedWordComparesTheLowerCaseWord) {
    Rules russian(CreateTeachCustomRus);
    struct Case {
        std::string word;
        uint32_t excluded;
    } const cases[] = {
        {"\x8F\x8E", 1},           // ПО
        {"\xAF\xAE", 1},           // по
        {"\xAF\xAE\xA4", 0},       // под
        {"\xAF", 0},               // п
        {std::string(64, 'a'), 0}, // too long to be a word
    };
    for (const Case& c : cases) {
        EXPECT_EQ(russian->IsExcludedWord(c.word.c_str()), c.excluded) << c.word.size();
    }
    // Rules without an exclusion list answer 0 rather than failing.
    Rules english(CreateTeachCustomEng, 1033);
    EXPECT_EQ(english->IsExcludedWord("po"), 0u);
}

// A triple holds the group, the class number and a third number, in that order. Group flag 2 means
// one class number is enough: {7, 120, 3} gives the single class 120 and drops the 3. Without the
// flag, {8, 130, 4} gives the three numbers 130, 4, 0.
TEST(TeachRules, BuildCandidateArticleGivesOneOrThreeClassNumbers) {
    Rules rules(CreateTeachCustomEsp, 1034);
    rules.morf->groupFlags[7] = 2; // no endings
    const tagClsAltTriple withoutEndings = {7, 120, 3};
    const tagClsAltTriple withEndings = {8, 130, 4};
    _VELT_Article article = Article("x", {1, 2, 3, 4, 5});
    // A value no pass has, so the check for 0 below proves that the hook writes pass itself.
    uint32_t pass = 9;
    EXPECT_EQ(rules->BuildCandidateArticle(&withoutEndings, &article, &pass), 1u);
    EXPECT_EQ(article.classCount, 1);
    EXPECT_EQ(article.classes[0], 120);
    EXPECT_EQ(article.groupIndex, 7);
    EXPECT_EQ(pass, 0u);
    // The same article is reused on purpose: its group, count and class numbers have to be
    // replaced, not merged with those of the previous candidate.
    EXPECT_EQ(rules->BuildCandidateArticle(&withEndings, &article, &pass), 1u);
    EXPECT_EQ(article.classCount, 3);
    EXPECT_EQ(article.classes[0], 130);
    EXPECT_EQ(article.classes[1], 4);
    EXPECT_EQ(article.classes[2], 0);
}

// The pass number is both input and output: the caller keeps calling while it comes back non-zero.
// For group 1, pass 0 gives the candidate and asks for pass 1; pass 1 gives the same selection
// again as a noun, provided the class has no short form, and ends with 0.
TEST(TeachRules, CyrillicGroupOneComesInTwoPassesAndTheSecondChecksTheShortForms) {
    struct Case {
        TeachCustomCreator create;
        uint16_t langId;
        // The form numbers whose endings the second pass asks for, in the expected order; they
        // differ between the two languages.
        std::vector<int32_t> forms;
    } const cases[] = {
        {CreateTeachCustomRus, 1049, {13, 14, 15, 16, 17}},
        {CreateTeachCustomUkr, 1058, {1, 15, 29, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        Rules rules(c.create, c.langId);
        // Makes class 104 fall on row 4, the row under which the short form is scripted further
        // down.
        rules.morf->firstClass = 100;
        const tagClsAltTriple selection = {1, 104, 0};
        _VELT_Article article = {};
        uint32_t pass = 0;
        EXPECT_EQ(rules->BuildCandidateArticle(&selection, &article, &pass), 1u);
        EXPECT_EQ(pass, 1u);
        // The first pass must not look at endings at all; the log stays empty until the second.
        EXPECT_TRUE(rules.morf->endingsAsked.empty());

        // Second pass, no short forms: the noun is written as animate and inanimate.
        EXPECT_EQ(rules->BuildCandidateArticle(&selection, &article, &pass), 1u);
        EXPECT_EQ(pass, 0u);
        // With every ending missing, the whole list is asked. One ending found is enough to
        // refuse, so only a complete run proves that there is none.
        EXPECT_EQ(rules.morf->endingsAsked, c.forms);
        EXPECT_EQ(rules.morf->info.category, 0);
        // 0xC is 0x4 and 0x8 together, the animate and the inanimate flag.
        EXPECT_EQ(rules.morf->info.flags, 0xCu);

        // A class with a short form is not a candidate of this pass.
        rules.morf->endings[{4, c.forms.back()}] = "a";
        // The accepted second pass has set pass back to 0, so it is put to 1 again to reach the
        // same branch.
        pass = 1;
        rules.morf->infoWrites = 0;
        EXPECT_EQ(rules->BuildCandidateArticle(&selection, &article, &pass), 0u);
        // The refusal comes before any write, so a rejected class leaves the article's info as it
        // was.
        EXPECT_EQ(rules.morf->infoWrites, 0);

        // Other groups and passes: the base answer.
        const tagClsAltTriple other = {2, 104, 0};
        pass = 0;
        EXPECT_EQ(rules->BuildCandidateArticle(&other, &article, &pass), 1u);
        EXPECT_EQ(pass, 0u);
        // A pass number other than 1 does not enter the short form check, although row 4 still has
        // its scripted ending and would be refused there.
        pass = 2;
        EXPECT_EQ(rules->BuildCandidateArticle(&selection, &article, &pass), 1u);
    }
}

// Builds a case pattern from letter classes. The length is the position after the last capital and
// not the number of letters: {1, 3, 1, 3} gives 4, {3, 1, 1, 1} gives 1, and a pattern of small
// letters gives 0.
tagCasePattern Pattern(int32_t kind, const std::vector<uint8_t>& classes) {
    tagCasePattern pattern = {};
    pattern.kind = kind;
    int16_t last = 0;
    for (size_t i = 0; i < classes.size(); ++i) {
        pattern.classes[i] = classes[i];
        if (classes[i] & 2) last = static_cast<int16_t>(i + 1);
    }
    pattern.length = last;
    return pattern;
}

// Keeps caseKind equal to the kind inside the pattern, since the analysis carries the kind twice
// and a test with differing values would describe no real word.
tagTeachWordAnalysis Analysis(const char* lower, const tagCasePattern& pattern) {
    tagTeachWordAnalysis analysis = {};
    std::snprintf(analysis.lowerWord, sizeof analysis.lowerWord, "%s", lower);
    analysis.casePattern = pattern;
    analysis.caseKind = static_cast<uint32_t>(pattern.kind);
    return analysis;
}

// The result says whether the word's case fits the article, and exact whether it fits without any
// difference. "initial, capitals" gives 1 and 0: a name in full capitals is accepted but is no
// exact match. "initial, lower" gives 0, and the article then takes the word's pattern.
TEST(TeachRules, ApplyWordStemOverTheCaseKindsOfWordAndArticle) {
    // Letter classes: 1 small, 3 capital (the capital mark is 2).
    const tagCasePattern lower = Pattern(0, {1, 1, 1, 1});
    const tagCasePattern initial = Pattern(1, {3, 1, 1, 1});
    const tagCasePattern capitals = Pattern(2, {3, 3, 3, 3});
    const tagCasePattern twoCapitals = Pattern(2, {3, 3, 1, 1});
    const tagCasePattern mixed = Pattern(3, {1, 3, 1, 3});
    const tagCasePattern mixedOther = Pattern(3, {3, 1, 1, 3});
    struct Case {
        const char* what;
        tagCasePattern article;
        tagCasePattern word;
        uint32_t exact;
        uint32_t result;
        // Where both patterns are equal, as in "capitals, capitals", this column makes no
        // difference to the comparison below.
        bool takesWord; // the article is given the word's pattern
    } const cases[] = {
        {"lower, lower", lower, lower, 1, 1, false},
        {"lower, capital initial", lower, initial, 0, 1, false},
        {"lower, mixed", lower, mixed, 0, 0, true},
        {"initial, lower", initial, lower, 0, 0, true},
        {"initial, initial", initial, initial, 1, 1, false},
        {"initial, capitals", initial, capitals, 0, 1, false},
        {"initial, mixed", initial, mixed, 0, 0, true},
        {"capitals, capitals", capitals, capitals, 1, 1, true},
        {"fewer capitals in the article", twoCapitals, capitals, 0, 1, true},
        {"capitals, initial", capitals, initial, 0, 0, true},
        {"capitals, lower", capitals, lower, 0, 0, true},
        {"mixed, the same marks", mixed, mixed, 1, 1, true},
        {"mixed, other marks", mixed, mixedOther, 0, 1, true},
        {"mixed, lower", mixed, lower, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rules rules(CreateTeachCustomEng, 1033);
        rules.morf->articlePattern = c.article;
        _VELT_Article article = Article("xyz", {400});
        // The word has five letters and the call cuts one, so the stem is "word" whatever the case
        // patterns say. The article's former word "xyz" must be gone even when the result is 0.
        const tagTeachWordAnalysis analysis = Analysis("words", c.word);
        // A start value that is neither answer, so an exact left unwritten is noticed.
        uint32_t exact = 7;
        EXPECT_EQ(rules->ApplyWordStem(&article, &analysis, 1, &exact), c.result);
        EXPECT_EQ(exact, c.exact);
        EXPECT_STREQ(article.word, "word");
        EXPECT_EQ(article.wordLength, 4);
        const tagCasePattern& expected = c.takesWord ? c.word : c.article;
        EXPECT_EQ(rules.morf->givenPattern.kind, expected.kind);
        // Compares all 64 marks, so those after the stem have to agree as well; Pattern leaves
        // them zero. A pattern is given to the article in every case, be it the article's own or
        // the word's.
        EXPECT_EQ(std::memcmp(rules.morf->givenPattern.classes, expected.classes, 64), 0);
    }
}

// In group 16 the number n in the fourth class number moves with the stem. "прочитать" less 3
// letters is "прочит", three letters longer than "чит", so n = 1 becomes 4 and the field 4 << 2.
// Nine letters in front of "чит" with n = 3 would give 12, over the limit of 7, and the stem is
// refused.
TEST(TeachRules, RussianApplyWordStemShiftsTheVowelAlternationOrRefuses) {
    // Code page 866 letters.
    const std::string so = "\xE1\xAE";     // со
    const std::string sp = "\xE1\xAF";     // сп
    const std::string o = "\xAE";          // о
    const std::string ch = "\xE7\xA8\xE2"; // чит
    struct Case {
        const char* what;
        std::string articleWord;
        int16_t fourth; // bits 2 to 4: n
        std::string word;
        uint16_t cut;
        uint32_t result; // 0 refused
        int16_t fourthAfter;
    } const cases[] = {
        {"the stem grows by two letters", ch, 1 << 2, "\xAF\xE0\xAE" + ch + "\xA0\xE2\xEC", 3, 1,
         4 << 2},
        {"the same length keeps n", ch, 2 << 2, ch + "\xA0\xE2\xEC", 3, 1, 2 << 2},
        {"more than seven", ch, 3 << 2, std::string(9, '\xA0') + ch, 0, 0, 3 << 2},
        {"a stem shorter than the article's word", ch, 1 << 2, "\xE2\xEC", 0, 0, 1 << 2},
        {"too few common trailing letters", ch, 1 << 2, "\xA0\xA0\xA0\xA0", 0, 0, 1 << 2},
        {"n = 1 and a word beginning with o", o + ch, 1 << 2, o + ch, 0, 0, 1 << 2},
        {"n = 1, с before п in a longer stem", sp + o, 1 << 2, "\xA0" + sp + o, 0, 0, 1 << 2},
        {"n = 1, со then п", so + "\xAF" + o, 1 << 2, "\xA0" + so + "\xAF" + o, 0, 0, 1 << 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rules rules(CreateTeachCustomRus);
        // Puts class 600 into group 16, which brings the alternation rules into play; without this
        // entry FindGroup would answer -1.
        rules.morf->groupOfClass[600] = 16;
        _VELT_Article article = Article(c.articleWord.c_str(), {600, 1, 2, c.fourth});
        // Both sides have case kind 0, the article's by default, so a result of 0 here comes from
        // the alternation and not from the case comparison.
        const tagTeachWordAnalysis analysis = Analysis(c.word.c_str(), Pattern(0, {1}));
        uint32_t exact = 7;
        EXPECT_EQ(rules->ApplyWordStem(&article, &analysis, c.cut, &exact), c.result);
        // Checked for refusals too: there the fourth class number has to stay as it was, since the
        // article must not be left half changed.
        EXPECT_EQ(article.classes[3], c.fourthAfter);
        if (c.result == 0) {
            EXPECT_EQ(exact, 7u); // a refusal leaves exact alone
        }
    }
}

// For a noun of group 0 the fifth class number is both zeroed and left out of the count, so
// neither a reader of the array nor one that goes by classCount finds the old mark 3.
TEST(TeachRules, RussianApplyWordStemDropsTheNounsFifthClassMarks) {
    Rules rules(CreateTeachCustomRus);
    rules.morf->groupOfClass[500] = 0;
    _VELT_Article article = Article("\xE1\xE2\xAE\xAB", {500, 1, 2, 0, 3});
    const tagTeachWordAnalysis analysis = Analysis("\xE1\xE2\xAE\xAB", Pattern(0, {1}));
    uint32_t exact = 0;
    EXPECT_EQ(rules->ApplyWordStem(&article, &analysis, 0, &exact), 1u);
    EXPECT_EQ(article.classes[4], 0);
    EXPECT_EQ(article.classCount, 4);
    // Group 17 reads the fourth class number only when there is one (three classes: n = 0).
    rules.morf->groupOfClass[601] = 17;
    // "читать" less three letters is as long as the article's word "чит", so n stays 0. The count
    // must stay 3: the missing fourth number is neither read from the array nor added to the
    // article.
    _VELT_Article verb = Article("\xE7\xA8\xE2", {601, 1, 2});
    const tagTeachWordAnalysis reading = Analysis("\xE7\xA8\xE2\xA0\xE2\xEC", Pattern(0, {1}));
    EXPECT_EQ(rules->ApplyWordStem(&verb, &reading, 3, &exact), 1u);
    EXPECT_EQ(verb.classCount, 3);
}

// A mark moves up by four bits to become a gender: marks 5 (1 and 4) give 0x10 and 0x40, mark 2
// gives 0x20. The old genders and lives in 0x7C are cleared first, while other bits such as 0x80
// survive. Level 3 or empty marks leave a noun alone. Russian verbs gain 0x100000 when a certain
// form exists.
TEST(TeachRules, ApplyNounFlagsTurnsMarksIntoGendersAndMarksRussianVerbs) {
    struct Case {
        const char* what;
        TeachCustomCreator create;
        int32_t category;
        uint32_t flags;
        uint8_t marks;
        uint8_t level;
        uint32_t state;
        // The position in the list is the form number: 16 entries include form 15 and 15 entries
        // do not. In the two perfective lists forms 12 and 15 are set opposite to each other,
        // which shows that the perfective verb depends on form 12 and not on form 15.
        std::vector<std::string> forms;
        uint32_t flagsAfter;
    } const cases[] = {
        {"masculine and neuter marks",
         CreateTeachCustomEng,
         0,
         0x7C | 0x80,
         5,
         2,
         0,
         {},
         0x10 | 0x40 | 0x80},
        {"feminine mark", CreateTeachCustomRus, 0, 0x10, 2, 1, 0, {}, 0x20},
        {"a dictionary reading stays", CreateTeachCustomRus, 0, 0x10, 2, 3, 0, {}, 0x10},
        {"no marks", CreateTeachCustomRus, 0, 0x10, 0, 2, 0, {}, 0x10},
        {"not a noun", CreateTeachCustomEng, 1, 0x10, 2, 2, 0, {}, 0x10},
        {"imperfective verb with form 15", CreateTeachCustomRus, 2, 0x200, 0, 2, 0,
         std::vector<std::string>(16, "a"), 0x200 | 0x100000},
        {"imperfective verb without form 15", CreateTeachCustomRus, 2, 0x200, 0, 2, 0,
         std::vector<std::string>(15, "a"), 0x200},
        {"perfective verb with form 12",
         CreateTeachCustomRus,
         2,
         0x100,
         0,
         2,
         0,
         {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "-", "-", "-"},
         0x100 | 0x100000},
        {"perfective verb, form 12 missing",
         CreateTeachCustomRus,
         2,
         0x100,
         0,
         2,
         0,
         {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "-", "a", "a", "a"},
         0x100},
        {"a verb from a dictionary", CreateTeachCustomRus, 2, 0x200, 0, 3,
         kTeachStateFromDictionary, std::vector<std::string>(16, "a"), 0x200},
        {"not in the English rules", CreateTeachCustomEng, 2, 0x200, 0, 2, 0,
         std::vector<std::string>(16, "a"), 0x200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language id stays at the default even for the English creator, since it is the
        // creator that selects the rules being tested.
        Rules rules(c.create);
        rules.morf->forms = c.forms;
        rules.morf->info = {c.category, c.flags, 0, 0};
        tagTeachWordItem item = {};
        item.alternativeMarks = c.marks;
        item.level = c.level;
        item.state = c.state;
        // Starts as a copy of the article's info, as the hook changes both: the caller's copy and,
        // through SetArticleInfo, the article itself.
        tagArticleInfo info = {c.category, c.flags, 0, 0};
        EXPECT_EQ(rules->ApplyNounFlags(&item, &info), VELT_OK);
        EXPECT_EQ(info.flags, c.flagsAfter);
        EXPECT_EQ(rules.morf->info.flags, c.flagsAfter); // written into the article
    }
}

// What DescribeArticle leaves in the word item, gathered so that one table row can state the whole
// expectation: word class, subclass and both flag words.
struct Described {
    uint32_t wordClass;
    uint16_t subclass;
    uint32_t a;
    uint32_t b;
};

// Runs DescribeArticle on one item over fresh rules and returns the item's description. The level
// is fixed at 3, so whether the word counts as a dictionary word is decided by state alone.
Described Describe(TeachCustomCreator create, tagArticleInfo info, uint32_t state = 0,
                   int16_t group = 5, uint8_t marks = 0, const char* normal = nullptr) {
    Rules rules(create, 1033);
    rules.morf->info = info;
    tagTeachWordItem item = {};
    item.article.groupIndex = group;
    item.state = state;
    item.level = 3;
    item.alternativeMarks = marks;
    item.normalForm = normal;
    tagArticleInfo out = {};
    EXPECT_EQ(rules->DescribeArticle(&item, &out), VELT_OK);
    return {item.wordClass, item.subclass, item.flagsA, item.flagsB};
}

// Article flags are packed into the node's bits: genders 0x10, 0x20, 0x40 become 1, 2, 4 and the
// lives 0x4, 0x8 become 0x10, 0x20. So 0x68 gives 2 + 4 + 0x20 = 0x26. Verbs carry 0x100 for
// reflexive and 0x200 for not reflexive, and French group 4 carries both.
TEST(TeachRules, DescribeArticleForEveryPartOfSpeech) {
    constexpr uint32_t kDict = kTeachStateFromDictionary;
    struct Case {
        const char* what;
        TeachCustomCreator create;
        // The third value matters for nouns: 0x100 in it sets both life bits when the word is new,
        // giving 0x31, and is ignored for a dictionary word, which keeps 0x1.
        tagArticleInfo info;
        uint32_t state;
        int16_t group;
        uint8_t marks;
        // Read for new Italian verbs: an ending "si" with something before it makes the verb
        // reflexive. "si" alone and a missing normal form leave both reflexivity bits clear, and a
        // dictionary verb goes by its flag 1 << 30 instead.
        const char* normal;
        // The English rows show when the extra bits 0x40 appear: group 17 with mark 1 has them,
        // while group 0 with mark 2 and group 5 with mark 1 do not.
        Described expected;
    } const cases[] = {
        {"masculine animate noun",
         CreateTeachCustomRus,
         {0, 0x14, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {0, 0, 0x11, 0}},
        {"feminine neuter inanimate",
         CreateTeachCustomRus,
         {0, 0x68, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {0, 0, 0x26, 0}},
        {"derived from an adjective",
         CreateTeachCustomRus,
         {0, 0x90, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {0, 1, 0x1, 0x1}},
        {"surname", CreateTeachCustomUkr, {0, 0x80020, 0, 0}, kDict, 5, 0, nullptr, {1, 2, 0x2, 0}},
        {"both lives for a new word",
         CreateTeachCustomRus,
         {0, 0x10, 0x100, 0},
         0,
         5,
         0,
         nullptr,
         {0, 0, 0x31, 0}},
        {"both lives only for new words",
         CreateTeachCustomRus,
         {0, 0x10, 0x100, 0},
         kDict,
         5,
         0,
         nullptr,
         {0, 0, 0x1, 0}},
        {"German adjective",
         CreateTeachCustomDeu,
         {1, 0x3000, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {2, 3, 0xC00, 0}},
        {"perfective verb",
         CreateTeachCustomRus,
         {2, 0x100, 0, 0},
         0,
         5,
         0,
         nullptr,
         {3, 5, 0x200, 0}},
        {"imperfective verb",
         CreateTeachCustomRus,
         {2, 0x200, 0, 0},
         0,
         5,
         0,
         nullptr,
         {3, 6, 0x200, 0}},
        {"strong verb",
         CreateTeachCustomDeu,
         {2, 0x100 | 1u << 25, 0, 0},
         0,
         5,
         0,
         nullptr,
         {3, 7, 0x200, 0}},
        {"weak verb",
         CreateTeachCustomDeu,
         {2, 1u << 24, 0, 0},
         0,
         5,
         0,
         nullptr,
         {3, 8, 0x200, 0}},
        {"reflexive dictionary verb",
         CreateTeachCustomRus,
         {2, 1u << 30, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {3, 4, 0x100, 0}},
        {"plain dictionary verb",
         CreateTeachCustomRus,
         {2, 0, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {3, 4, 0x200, 0}},
        {"fourth class", CreateTeachCustomRus, {3, 0, 0, 0}, kDict, 5, 0, nullptr, {4, 10, 0, 0}},
        {"invariable 11", CreateTeachCustomRus, {11, 0, 0, 0}, kDict, 5, 0, nullptr, {5, 11, 0, 0}},
        {"invariable 12", CreateTeachCustomRus, {12, 0, 0, 0}, kDict, 5, 0, nullptr, {5, 11, 0, 0}},
        {"abbreviation", CreateTeachCustomRus, {13, 0, 0, 0}, kDict, 5, 0, nullptr, {6, 11, 0, 0}},
        {"none",
         CreateTeachCustomRus,
         {-1, 0, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {0xFFFFFFFF, 0xFFFE, 0, 0}},
        {"unknown",
         CreateTeachCustomRus,
         {7, 0, 0, 0},
         kDict,
         5,
         0,
         nullptr,
         {0xFFFFFFFF, 0xFFFE, 0, 0}},
        {"Italian reflexive new verb",
         CreateTeachCustomIta,
         {2, 0, 0, 0},
         0,
         5,
         0,
         "lavarsi",
         {3, 9, 0x100, 0}},
        {"Italian new verb",
         CreateTeachCustomIta,
         {2, 0, 0, 0},
         0,
         5,
         0,
         "lavare",
         {3, 4, 0x200, 0}},
        {"Italian new verb \"si\" alone",
         CreateTeachCustomIta,
         {2, 0, 0, 0},
         0,
         5,
         0,
         "si",
         {3, 4, 0, 0}},
        {"Italian new verb without normal form",
         CreateTeachCustomIta,
         {2, 0, 0, 0},
         0,
         5,
         0,
         nullptr,
         {3, 4, 0, 0}},
        {"Italian dictionary verb",
         CreateTeachCustomIta,
         {2, 1u << 30, 0, 0},
         kDict,
         5,
         0,
         "lavarsi",
         {3, 4, 0x100, 0}},
        {"French group 4", CreateTeachCustomFra, {2, 0, 0, 0}, 0, 4, 0, nullptr, {3, 9, 0x300, 0}},
        {"French group 3", CreateTeachCustomFra, {2, 0, 0, 0}, 0, 3, 0, nullptr, {3, 4, 0x200, 0}},
        {"English foreign noun of group 17",
         CreateTeachCustomEng,
         {0, 0x10, 0, 0},
         kDict,
         17,
         1,
         nullptr,
         {0, 0, 0x41, 0x40}},
        {"English group 0 without mark",
         CreateTeachCustomEng,
         {0, 0x10, 0, 0},
         kDict,
         0,
         2,
         nullptr,
         {0, 0, 0x1, 0}},
        {"English group 5 with mark",
         CreateTeachCustomEng,
         {0, 0x10, 0, 0},
         kDict,
         5,
         1,
         nullptr,
         {0, 0, 0x1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Described got = Describe(c.create, c.info, c.state, c.group, c.marks, c.normal);
        EXPECT_EQ(got.wordClass, c.expected.wordClass);
        EXPECT_EQ(got.subclass, c.expected.subclass);
        EXPECT_EQ(got.a, c.expected.a);
        EXPECT_EQ(got.b, c.expected.b);
    }
}

// The morphology's error code comes back unchanged. Out is null here, so the failure has to be
// returned before anything is stored through it.
TEST(TeachRules, DescribeArticleReportsTheMorphologysFailure) {
    Rules rules(CreateTeachCustomRus);
    rules.morf->infoAnswer = VELT_E_BAD_ARGUMENT;
    tagTeachWordItem item = {};
    EXPECT_EQ(rules->DescribeArticle(&item, nullptr), VELT_E_BAD_ARGUMENT);
}

// The opposite direction of DescribeArticle: node bits 1, 2, 4 go back to 0x10, 0x20, 0x40 and
// 0x10, 0x20 to 0x4, 0x8, after 0x7C has been cleared. Node 0x26 thus gives 0x20 + 0x40 + 0x8.
TEST(TeachRules, SetArticleFlagsWritesTheNodesGendersLivesAndReflexivity) {
    struct Case {
        const char* what;
        uint32_t wordClass;
        // Subclass 1, a derived noun, gets its lives alone: 0x13 over 0x40 ends as 0x4, with the
        // old gender cleared and the node's genders dropped. If the node names neither life, both
        // are set, so 0x1 over 0x10 ends as 0xC.
        uint16_t subclass;
        // For a verb the test is whether 0x200 is absent: node flags 0 set the reflexive bit 1 <<
        // 30, and 0x200 clears it. Bit 0x100 of the article survives in both cases.
        uint32_t nodeFlags;
        uint32_t flags;
        uint32_t flagsAfter;
    } const cases[] = {
        {"masculine animate", 0, 0, 0x11, 0x7C | 0x80, 0x10 | 0x4 | 0x80},
        {"feminine neuter inanimate", 0, 0, 0x26, 0, 0x20 | 0x40 | 0x8},
        {"derived: the lives only", 0, 1, 0x13, 0x40, 0x4},
        {"derived: neither life gives both", 0, 1, 0x1, 0x10, 0xC},
        {"reflexive node", 3, 4, 0, 0x100, 0x100 | 1u << 30},
        {"not reflexive", 3, 4, 0x200, 0x100 | 1u << 30, 0x100},
        {"adjective untouched", 2, 3, 0x11, 0x7C, 0x7C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rules rules(CreateTeachCustomRus);
        rules.morf->info = {0, c.flags, 0, 0};
        tagTeachWordItem item = {};
        item.wordClass = c.wordClass;
        item.subclass = c.subclass;
        _VELT_Article article = Article("a", {500});
        EXPECT_EQ(rules->SetArticleFlags(&item, c.nodeFlags, &article, nullptr), VELT_OK);
        EXPECT_EQ(rules.morf->info.flags, c.flagsAfter);
    }
}

// Groups 3 and 4 have rules of their own, and another group passes even with "l'ami". Group 3
// refuses a form with text after an elision, so "l'ami" fails and a bare "l'" passes. Group 4
// allows one elision but not two in a row, and refuses a normal form beginning with a vowel.
TEST(TeachRules, FrenchIsArticleAcceptableCases) {
    // Forms: 0 the normal form; "-" a form the paradigm lacks.
    struct Case {
        const char* what;
        int16_t group;
        // The value 2 matters in group 4: the article is refused if forms 1 and 2 both exist, and
        // accepted once form 2 is "-".
        int16_t fourth;
        std::vector<std::string> forms;
        // Alternations by form number. A text must begin its form: "re" fits "reporte" but not
        // "porte". An empty text means the form must not begin with a prefix of the table, so
        // "deporte" is refused because of "de".
        std::map<int32_t, std::string> prefixes;
        uint32_t accepted;
    } const cases[] = {
        {"another group", 7, 0, {"l'ami"}, {}, 1},
        {"group 3 without elision", 3, 0, {"ami", "-", "amis"}, {}, 1},
        {"group 3 with an elided form", 3, 0, {"ami", "l'ami"}, {}, 0},
        {"group 3, the elision alone", 3, 0, {"ami", "l'"}, {}, 1},
        {"group 4 plain", 4, 0, {"porter", "porte", "-"}, {}, 1},
        {"group 4, one elision", 4, 0, {"porter", "l'porte"}, {}, 1},
        {"group 4, two elisions in a row", 4, 0, {"porter", "l'l'porte"}, {}, 0},
        {"group 4, c-cedilla then qu'", 4, 0, {"porter", "\xB9'qu'a"}, {}, 0},
        {"group 4, the alternation begins the form", 4, 0, {"porter", "reporte"}, {{1, "re"}}, 1},
        {"group 4, the alternation does not begin the form",
         4,
         0,
         {"porter", "porte"},
         {{1, "re"}},
         0},
        {"group 4, an empty alternation and a table prefix",
         4,
         0,
         {"porter", "deporte"},
         {{1, ""}},
         0},
        {"group 4, an empty alternation, no table prefix", 4, 0, {"porter", "porte"}, {{1, ""}}, 1},
        {"group 4, fourth class 2 with forms 1 and 2", 4, 2, {"porter", "a", "b"}, {}, 0},
        {"group 4, fourth class 2 with form 2 missing", 4, 2, {"porter", "a", "-"}, {}, 1},
        {"group 4, normal form beginning with a vowel", 4, 0, {"aimer", "aime"}, {}, 0},
        {"group 4, y counts as a vowel", 4, 0, {"yodler"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rules rules(CreateTeachCustomFra, 1036);
        rules.morf->forms = c.forms;
        rules.morf->prefixes = c.prefixes;
        // The length 7 is given explicitly, because the constructor would otherwise stop at the
        // first zero byte and keep just "de". The seven bytes are two entries with their
        // terminators and the empty entry that ends the table.
        rules.morf->prefixTable = std::string("de\0re\0\0", 7);
        _VELT_Article article = Article("x", {451, 1, 2, c.fourth}, c.group);
        EXPECT_EQ(rules->IsArticleAcceptable(&article), c.accepted);
    }
    Rules rules(CreateTeachCustomFra, 1036);
    // A plain group 4 verb of the kind accepted in the table above, so the refusals that follow
    // come from the scripted failures.
    rules.morf->forms = {"porter"};
    _VELT_Article article = Article("x", {451}, 4);
    rules.morf->normalAnswer = VELT_E_NOT_FOUND;
    EXPECT_EQ(rules->IsArticleAcceptable(&article), 0u);
    // The normal form has to succeed again, otherwise the next refusal would not show that a
    // failure to get the forms is handled.
    rules.morf->normalAnswer = VELT_OK;
    rules.morf->formsAnswer = VELT_E_OUT_OF_MEMORY;
    EXPECT_EQ(rules->IsArticleAcceptable(&article), 0u);
    EXPECT_EQ(rules->IsArticleAcceptable(nullptr), 0u);
}

// A checker that answers from a table of word parts and counts what it is asked.
class CountingCheck : public CVELT_ICheck {
public:
    CountingCheck() : CVELT_ICheck(nullptr) {}

    // The count is room on input and number of readings on output, so it is logged before it is
    // overwritten. While askForMore is positive the call reports too little room and asks for 25.
    // An unknown part is a success with zero readings, not an error.
    tagVELTErrorCode AnalyseWord(const tagVocListEntry*, uint64_t, const char* word, uint32_t,
                                 tagAnalysisItem* readings, uint64_t* count) override {
        asked.push_back(word);
        rooms.push_back(*count);
        if (askForMore > 0) {
            --askForMore;
            *count = 25;
            return VELT_E_BUFFER_TOO_SMALL;
        }
        auto found = parts.find(word);
        if (found == parts.end()) {
            *count = 0;
            return VELT_OK;
        }
        // Writes the first reading without looking at the room, so the caller has to offer at
        // least one.
        readings[0] = {};
        readings[0].article.groupIndex = found->second.first;
        readings[0].article.formNumber = found->second.second;
        *count = 1;
        return VELT_OK;
    }
    // This and the other methods below refuse, so a rule that used anything but AnalyseWord would
    // get an error instead of a made-up answer.
    tagVELTErrorCode CheckWord(const tagVocListEntry*, uint64_t, const char*, uint32_t,
                               uint32_t*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode Reserved1(void**) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode CheckByArticles(const tagVocListEntry*, uint64_t, const char*, uint32_t,
                                     uint32_t*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode EnumArticles(const tagVocListEntry*, uint64_t, const char*, uint32_t,
                                  CVELT_IEnum**) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode Reserved2(void**) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode EnumSuggestions(const tagVocListEntry*, uint64_t, const char*, uint32_t,
                                     CVELT_IEnum**) override {
        return VELT_E_NOT_SUPPORTED;
    }

    std::map<std::string, std::pair<int16_t, int16_t>> parts; // group, form number
    std::vector<std::string> asked;
    std::vector<uint64_t> rooms;
    // How many of the next questions are to be answered with too little room; each such answer
    // uses up one.
    int askForMore = 0;

protected:
    ~CountingCheck() = default;
};

// Two masks with opposite senses, where bit i stands for the split before letter i. A set bit in
// heads marks a known first part, while a cleared bit in tails marks a known second part.
struct Splits {
    uint32_t heads = 0;
    uint32_t tails = 0;
};

// Runs the hook with an empty vocabulary list, as the counting checker does not read it. Both
// masks start at 0, so a tails value of all ones must have been written by the hook.
Splits Split(CTeach_ICustom* rules, CountingCheck* check, const char* word) {
    Splits splits;
    EXPECT_EQ(rules->GetCompoundSplits(word, check, nullptr, 0, &splits.heads, &splits.tails),
              VELT_OK);
    return splits;
}

// In "haustuer" the tails "austuer", "stuer" and "tuer" begin at 1, 3 and 4, so these three bits
// are cleared. The heads "hau" and "haus" end at 3 and 4. "h" is known too, but its form number 3
// keeps bit 1 out of heads.
TEST(TeachRules, GermanCompoundSplitsFindHeadsAndTailsOfKnownParts) {
    Rules rules(CreateTeachCustomDeu, 1031);
    VeltObject<CountingCheck>* check = new VeltObject<CountingCheck>();
    check->parts = {{"tuer", {1, 0}}, {"haus", {954, 0}},  {"stuer", {2, 0}},
                    {"hau", {5, 0}},  {"austuer", {3, 0}}, {"h", {5, 3}}};
    const Splits splits = Split(rules.rules, check, "haustuer");
    EXPECT_EQ(splits.tails, ~((1u << 1) | (1u << 3) | (1u << 4)));
    EXPECT_EQ(splits.heads, (1u << 3) | (1u << 4)); // "h" is a stem of form 3: no head

    // One letter: nothing asked, nothing found.
    check->asked.clear();
    const Splits single = Split(rules.rules, check, "h");
    EXPECT_EQ(single.heads, 0u);
    EXPECT_EQ(single.tails, 0xFFFFFFFFu);
    EXPECT_TRUE(check->asked.empty());

    // The base rules split nothing.
    Rules english(CreateTeachCustomEng, 1033);
    // The same word and the same checker as above, so the empty result comes from the rules and
    // not from missing parts.
    const Splits none = Split(english.rules, check, "haustuer");
    EXPECT_EQ(none.heads, 0u);
    EXPECT_EQ(none.tails, 0xFFFFFFFFu);
    check->Release();
}

// The masks have 32 bits, so position 31 is the last that can be reported, however long the word
// is. The second half of the test covers an answer that does not fit into the room offered.
TEST(TeachRules, GermanCompoundSplitsAnalyseNoPositionAbove31AndGrowTheirRoom) {
    Rules rules(CreateTeachCustomDeu, 1031);
    VeltObject<CountingCheck>* check = new VeltObject<CountingCheck>();
    const std::string word(50, 'a');
    // Makes just one tail known: 50 - 31 = 19 letters, the one that begins at the last permitted
    // position.
    check->parts = {{std::string(50 - 31, 'a'), {1, 0}}};
    const Splits splits = Split(rules.rules, check, word.c_str());
    size_t shortestTail = word.size();
    for (const std::string& part : check->asked) {
        if (part.size() > 31) shortestTail = std::min(shortestTail, part.size());
    }
    // Tails from position 1 to 31 (the tail at 31 has 19 letters) and the one head at 31.
    EXPECT_EQ(check->asked.size(), 32u);
    // The 31st question is the tail at position 31, so tails are asked from left to right. A head
    // is asked only where the tail is known, which accounts for the single question left after the
    // 31 tails.
    EXPECT_EQ(check->asked[30], std::string(19, 'a'));
    EXPECT_EQ(splits.tails, ~(1u << 31));

    // 54: the room grows to what the checker reported and the position is asked again.
    check->asked.clear();
    // Cleared together with asked, so that the same index in both lists means the same question.
    check->rooms.clear();
    check->askForMore = 1;
    check->parts = {{"tuer", {1, 0}}};
    const Splits grown = Split(rules.rules, check, "xtuer");
    // A fatal check, since the lines below index the first two questions.
    ASSERT_GE(check->asked.size(), 2u);
    EXPECT_EQ(check->asked[0], check->asked[1]);
    // The first question offers room for 20 readings; the repeated one offers exactly the 25 the
    // checker reported.
    EXPECT_EQ(check->rooms[0], 20u);
    EXPECT_EQ(check->rooms[1], 25u);
    // The retried position still counts: "tuer" begins at 1 in "xtuer", and its bit is cleared
    // although the first attempt at it failed.
    EXPECT_EQ(grown.tails, ~(1u << 1));
    check->Release();
}

} // namespace
