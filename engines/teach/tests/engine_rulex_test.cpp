// The teach engine over the real dictionary (build/data/ru.lex, or the folder VELT_DICT_DATA
// names): opening it, the unknown-word check, and the writer putting a known reading with all
// its forms into empty morphological and plain-text user dictionaries and taking it out again,
// also when a file step or an allocation fails on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/faultseam.h"
#include "engines/teach/teachenum.h"
#include "engines/teach/teachobject.h"
#include "engines/teach/teachwordset.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/morftables.h"
#include "morph/langtable.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "testsupport/rus_fixture.h"
#include "testsupport/faultseam.h"
#include "store/writers/ruslex.h"
#include "testsupport/rulexfixture.h"
#include "store/writers/scratch.h"

namespace {

std::string FileText(const std::string& path) {
    // Binary mode keeps the bytes as they are, so two results can be compared for an unchanged
    // file. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A word set of one reading, the article that the dialog would build.
class OneReadingSet : public CIWordSet {
public:
    // Lets a test hand the writer a chosen article without any analysis. The article is copied, so
    // the caller's may go away.
    explicit OneReadingSet(const _VELT_Article& article) : article_(article) {}
    uint32_t GetCount() override { return 1; }
    // Selection and texts are refused, so a write that succeeds with this set can have relied on
    // nothing but the article.
    tagVELTErrorCode Filtrate(const tagTeachWordQuery*, tagTeachFilterResult*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode GetWordInfo(uint32_t, const tagTeachWordQuery*, tagTeachWordInfo*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    // The query is ignored: whatever item, case or node it names, the same article comes back.
    tagVELTErrorCode BuildArticle(const tagTeachWordQuery*, _VELT_Article* article) override {
        *article = article_;
        return VELT_OK;
    }

protected:
    // Protected, so that the object ends through Release and not through a plain delete.
    ~OneReadingSet() = default;

private:
    _VELT_Article article_;
};

// A user-dictionary modifier that refuses the third form sent to it and counts its saves.
class ThirdFormFails : public CVELT_IVoc {
public:
    // The counters belong to the manager that creates this object, not to the object itself. They
    // can therefore still be read after the writer has released the modifier.
    ThirdFormFails(CVELT_IVoc* real, int* forms, int* saves)
        : real_(AddRefed(real)), forms_(forms), saves_(saves) {}
    tagVELTErrorCode GetInfo(tagVocStatInfo* info) override { return real_->GetInfo(info); }
    tagVELTErrorCode Query(const tagWordRequest* r, int32_t f, tagWordResult* out) override {
        return real_->Query(r, f, out);
    }
    tagVELTErrorCode ListNeighbours(const tagWordRequest* r, tagWordResult* out, int16_t* p,
                                    uint64_t w) override {
        return real_->ListNeighbours(r, out, p, w);
    }
    tagVELTErrorCode EnumerateFrom(const tagWordRequest* r, int32_t f, CVELT_IEnumVoc** out,
                                   int32_t k, int16_t w) override {
        return real_->EnumerateFrom(r, f, out, k, w);
    }
    tagVELTErrorCode Enumerate(int32_t f, CVELT_IEnumVoc** out, int32_t k) override {
        return real_->Enumerate(f, out, k);
    }
    tagVELTErrorCode AddWords(const tagWordRequest* r, int32_t d) override {
        // Just the third call fails; a fourth would go through to the real dictionary. A count of
        // exactly 3 afterwards therefore shows that the writer stopped at the first failure. The
        // failing call does not reach the real object.
        return ++*forms_ == 3 ? VELT_E_READ_WRITE : real_->AddWords(r, d);
    }
    tagVELTErrorCode RemoveWords(const tagWordRequest* r) override {
        // Removal shares the counter with adding, so one manager serves one write; the test makes
        // a new one for each direction.
        return ++*forms_ == 3 ? VELT_E_READ_WRITE : real_->RemoveWords(r);
    }
    tagVELTErrorCode RemoveAll() override { return real_->RemoveAll(); }
    tagVELTErrorCode CheckLanguage(CVELT_IChar* c, int32_t set) override {
        return real_->CheckLanguage(c, set);
    }
    int32_t IsModified() override { return real_->IsModified(); }
    tagVELTErrorCode Save(CVELT_IFile* target) override {
        // Counted before the call is passed on, so an attempt to save shows even if it fails.
        ++*saves_;
        return real_->Save(target);
    }
    tagVELTErrorCode Reserved() override { return real_->Reserved(); }

protected:
    ~ThirdFormFails() { ReleaseAndClear(&real_); }

private:
    CVELT_IVoc* real_;
    int* forms_;
    int* saves_;
};

// The engine's own manager, whose modifiers refuse their third form.
class ThirdFormManager : public CVELT_IVocManager {
public:
    explicit ThirdFormManager(CVELT_IVocManager* real) : real_(AddRefed(real)) {}
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        // Passed on whole: an interface asked for in this way is the real manager's and bypasses
        // the wrapper.
        return real_->QueryInterface(id, out);
    }
    tagVELTErrorCode CreateVocCache(const tagVocSpec* s, CVELT_IFactory** out,
                                    CVELT_IUnknown* a) override {
        return real_->CreateVocCache(s, out, a);
    }
    tagVELTErrorCode CreateVocFile(const tagVocSpec* s, CVELT_IVoc** out) override {
        return real_->CreateVocFile(s, out);
    }
    tagVELTErrorCode RemoveVoc(const tagVocSpec* s) override { return real_->RemoveVoc(s); }
    tagVELTErrorCode OpenVoc(const tagVocSpec* s, CVELT_IVoc** out, int32_t m) override {
        return real_->OpenVoc(s, out, m);
    }
    tagVELTErrorCode CreateModifier(const tagVocSpec* s, CVELT_IVoc** out) override {
        // The real modifier is held just for this call. The wrapper takes a reference of its own,
        // so the local one is released on both paths, and the caller gets null when creation
        // failed.
        CVELT_IVoc* modifier = nullptr;
        const tagVELTErrorCode result = real_->CreateModifier(s, &modifier);
        *out = nullptr;
        if (result == VELT_OK && modifier)
            *out = new VeltObject<ThirdFormFails>(modifier, &forms, &saves);
        ReleaseAndClear(&modifier);
        return result;
    }
    tagVELTErrorCode Reserved(const tagVocSpec* s) override { return real_->Reserved(s); }
    tagVELTErrorCode EnumerateVoc(const tagVocSpec* s, CVELT_IEnumVoc** out, int32_t f,
                                  int32_t k) override {
        return real_->EnumerateVoc(s, out, f, k);
    }
    tagVELTErrorCode GetVocCount(const tagVocSpec* s, int32_t* c, uint16_t* l) override {
        return real_->GetVocCount(s, c, l);
    }
    tagVELTErrorCode GetVocInfo(const tagVocSpec* s, tagVocStatInfo* info) override {
        return real_->GetVocInfo(s, info);
    }

    // Public so that the test can read them after the write; they add up over all modifiers this
    // manager hands out.
    int forms = 0;
    int saves = 0;

protected:
    ~ThirdFormManager() { ReleaseAndClear(&real_); }

private:
    CVELT_IVocManager* real_;
};

// The Russian builder's inverse vocabulary, read back through the language object's component
// 14: each word reversed with its classes, in the vocabulary's order, a repeated article once.
TEST(TeachFixtureDictionary, TheRussianBuilderWritesTheInverseVocabulary) {
    using velt::test::RusText;
    velt::test::ScratchDir dir;
    velt::test::RusLexBuilder builder;
    builder.SetGroups(velt::test::RusTestGroups());
    builder.AddEntry(RusText("лес"), {1, 0, 0});
    builder.AddEntry(RusText("стол"), {1, 0, 0});
    builder.AddEntry(RusText("стул"), {1, 0, 0});
    // The same article a second time: the list expected at the end has it once, so three words
    // come out of four entries.
    builder.AddEntry(RusText("лес"), {1, 0, 0});
    // Asks the builder for the inverse vocabulary, so it has to be set before Save.
    builder.inverse = true;
    const std::string path = dir.file("inverse.lex");
    ASSERT_EQ(builder.Save(path), VELT_OK);
    CVELT_Object* language = nullptr;
    // 1049 is the language number of Russian, 0x0419.
    ASSERT_EQ(CreateObjectRus(nullptr, &language, 1049), VELT_OK);
    // Tells the language object which components to load and where each one lives; the
    // VELT_REQ_END row closes the table.
    const ComponentRequest requests[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW"},
        {VELT_REQ_INVERSE_VOC, VELT_STORAGE_DICTIONARY, "INVE"},
        {VELT_REQ_END, 0, nullptr},
    };
    ASSERT_EQ(language->OpenFile(path.c_str(), requests), VELT_OK);
    void* out = nullptr;
    ASSERT_EQ(language->QueryInterface(VELT_CID_INVERSE_VOC, &out), VELT_OK);
    // The void pointer holds an IUnknown, so it is turned back into that type first and only then
    // into the derived interface. A direct cast could give a wrong address.
    auto* inverse = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
    CVELT_IEnumVoc* enumerator = nullptr;
    ASSERT_EQ(inverse->Enumerate(0, &enumerator, VELT_ENUM_REQUEST_ARTICLES), VELT_OK);
    std::vector<std::string> words;
    for (;;) {
        // Both structures are made anew for each word, so nothing of the previous article can pass
        // for the current one. The result has one slot, and the article is written to the buffer
        // it points to.
        _VELT_Article article = {};
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &article;
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        // The walk ends at an error or at an answer without words. An early error would leave the
        // list short, and the comparison at the end would show it.
        if (enumerator->Next(&item, &size) != VELT_OK || item.count == 0) break;
        EXPECT_EQ(article.classCount, 3);
        EXPECT_EQ(article.classes[0], 1);
        words.push_back(article.word);
    }
    enumerator->Release();
    inverse->Release();
    (void)language->Close();
    language->Release();
    // лес, стол and стул reversed are сел, лотс and лутс. In alphabetical order лотс precedes
    // лутс, because о comes before у, and сел follows both.
    EXPECT_EQ(words, (std::vector<std::string>{RusText("лотс"), RusText("лутс"), RusText("сел")}));
}

class TeachOverRuLex : public RuLexTeachTest {
protected:
    // The dictionary readings of a word in the main dictionary, through the engine's checker.
    _VELT_Article Reading(const std::string& utf8, int16_t wantGroup = -1) {
        const std::string word = velt::test::RusText(utf8);
        // The list has one entry, the main dictionary, so user dictionaries opened by a test
        // cannot contribute readings.
        const tagVocListEntry list[] = {{object()->MainSlots().GetDictionary(mainId_), 1, 0}};
        std::vector<tagAnalysisItem> readings(256);
        uint64_t count = readings.size();
        EXPECT_EQ(
            object()->Checker()->AnalyseWord(list, 1, word.c_str(), 0, readings.data(), &count),
            VELT_OK);
        // The first reading with a paradigm is taken; entries with a negative group index are
        // passed over. A wantGroup of 0 or more narrows the choice to one group.
        for (uint64_t i = 0; i < count; ++i)
            if (readings[i].article.groupIndex >= 0 &&
                (wantGroup < 0 || readings[i].article.groupIndex == wantGroup))
                return readings[i].article;
        // The failure is recorded without ending the test, and an empty article goes back to the
        // caller.
        ADD_FAILURE() << "no reading of " << utf8;
        return {};
    }

    void UseReading(const _VELT_Article& article) {
        // The engine is given the set first and the test's own reference is dropped afterwards. In
        // the opposite order the set could be gone before the engine took it.
        OneReadingSet* set = new VeltObject<OneReadingSet>(article);
        object()->ReplaceWordSet(set);
        set->Release();
    }

    // Every distinct written form of the article and of what the morphology adds to it for a
    // plain-text dictionary (external code, "-" left out).
    std::set<std::string> AllForms(_VELT_Article article) {
        CVELT_IMorf* morf = object()->Morphology();
        // The article itself stays at index 0, and the additional ones are written from index 1
        // on.
        std::vector<_VELT_Article> entries{article};
        int32_t count = 0;
        // Without a buffer this call just asks for the number. Being told that the buffer is too
        // small is therefore as good an answer as success.
        const tagVELTErrorCode counted = morf->GetExtraArticles(&article, nullptr, &count);
        EXPECT_TRUE(counted == VELT_OK || counted == VELT_E_BUFFER_TOO_SMALL) << counted;
        if (count > 0) {
            entries.resize(static_cast<size_t>(count) + 1);
            EXPECT_EQ(morf->GetExtraArticles(&article, entries.data() + 1, &count), VELT_OK);
        }
        // A set, because different cases often share one spelling, and a word list is compared
        // here by its distinct lines.
        std::set<std::string> out;
        for (_VELT_Article& entry : entries) {
            tagVELT_Forms forms;
            EXPECT_EQ(morf->GetCasedForms(&entry, &forms), VELT_OK);
            for (int16_t f = 0; f < forms.count; ++f) {
                // A gap in the paradigm comes as a null pointer or as the text "-"; neither is a
                // word that a plain-text dictionary would hold.
                if (!forms.forms[f]) continue;
                char text[128] = {};
                object()->Chars()->FromInternalText(forms.forms[f], text, sizeof text);
                if (std::string(text) != "-") out.insert(text);
            }
        }
        return out;
    }

    static std::set<std::string> Lines(const std::string& text) {
        std::set<std::string> lines;
        std::string line;
        for (char ch : text) {
            // Carriage returns are dropped, so files with either kind of line end give the same
            // words.
            if (ch == '\r') continue;
            if (ch == '\n') {
                // The language line of a word list is no word.
                if (!line.empty() && line.rfind("#LID", 0) != 0) lines.insert(line);
                line.clear();
            } else {
                line += ch;
            }
        }
        // A last line without a newline still counts.
        if (!line.empty()) lines.insert(line);
        return lines;
    }
};

TEST_F(TeachOverRuLex, OpensAndFindsTheComponents) {
    OpenMain();
    void* out = nullptr;
    // Asked for again after the close below, where the same number must be refused.
    EXPECT_EQ(engine_->QueryInterface(27, &out), VELT_OK); // the morphology the host object uses
    ASSERT_NE(out, nullptr);
    // A successful query hands out a reference, which has to be given back even though the test
    // needs just the pointer's existence.
    static_cast<CVELT_IUnknown*>(out)->Release();
    EXPECT_EQ(object()->MainSlots().UsedSlot(1)->flags & kTeachSlotMainBase, kTeachSlotMainBase);
    // A second main dictionary takes the next slot; closing one closes the components.
    uint16_t langId = 0;
    uint32_t second = 0;
    EXPECT_EQ(engine_->OpenMdr(path_.c_str(), &langId, &second), 0);
    EXPECT_EQ(second, 2u);
    // The first main dictionary still has its slot at this point, yet the morphology can no longer
    // be had and the language reads 0.
    EXPECT_EQ(engine_->CloseMdr(2), 0);
    EXPECT_EQ(engine_->QueryInterface(27, &out), VELT_E_NO_INTERFACE);
    EXPECT_EQ(object()->DictionaryLanguage(), 0);
}

TEST_F(TeachOverRuLex, MainDictionaryMissingOrOfAnotherLanguage) {
    uint16_t langId = 0x0419;
    // A value that no failed opening should leave behind, so the zeros expected below show that
    // the id was really written.
    uint32_t id = 5;
    EXPECT_EQ(engine_->OpenMdr(dir_.file("absent.lex").c_str(), &langId, &id), kTeachMainNotFound);
    EXPECT_EQ(id, 0u);
    // A dictionary without the trigram model, the inverse vocabulary and the class alternatives
    // serves the speller but not the teach engine; nothing of it stays open.
    velt::test::RusLexBuilder builder;
    // One group set and one word: enough for the file to be a valid dictionary, so the refusal is
    // about the components it lacks.
    builder.SetGroups(velt::test::RusTestGroups());
    builder.AddEntry(velt::test::RusText("лес"), {1, 0, 0});
    const std::string small = dir_.file("small.lex");
    ASSERT_EQ(builder.Save(small), VELT_OK);
    EXPECT_EQ(engine_->OpenMdr(small.c_str(), &langId, &id), kTeachFailed);
    EXPECT_EQ(id, 0u);
    // The language object and the morphology are both looked at, because a partly opened
    // dictionary could leave one of them set.
    EXPECT_EQ(object()->Language(), nullptr);
    EXPECT_EQ(object()->Morphology(), nullptr);
    // The engine is bound to Russian: a Ukrainian request is refused and nothing stays open.
    langId = 0x0422;
    EXPECT_EQ(engine_->OpenMdr(path_.c_str(), &langId, &id), kTeachFailed);
    EXPECT_EQ(object()->Language(), nullptr);
    // After three refusals the proper dictionary still has to open, which shows that the failures
    // left nothing in its way.
    OpenMain();
}

TEST_F(TeachOverRuLex, UnknownWordsAreTheNewOnes) {
    OpenMain();
    struct Case {
        const char* word;
        uint32_t status;
    };
    // Status 0 means known and 1 unknown. The known words include an inflected form, читали, and a
    // capitalised one, Стол, so the check is not a mere comparison with headwords.
    const Case cases[] = {
        {"блогер", 0},  {"смартфон", 0}, {"стол", 0},     {"читали", 0}, {"Стол", 0},
        {"гуглить", 1}, {"лайкнуть", 1}, {"хайповый", 1}, {"хейтер", 1}, {"хештег", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status(External(c.word), {mainId_}, {}), c.status) << c.word;
    // Without any dictionary in the request every word is unknown.
    EXPECT_EQ(Status(External("стол"), {}, {}), 1u);
}

TEST_F(TeachOverRuLex, RequestsTheAnalysisRefuses) {
    OpenMain();
    // Twelve characters in the external code, one byte each: seven, a space and four. The ranges
    // below are measured against that length.
    const std::string text = External("большой стол");
    tagTeachWordInfo info = {};
    struct Case {
        uint16_t textLength, start, length;
    };
    // An empty selection, one that ends at 8 + 5 = 13 in a text of 12, and one that starts behind
    // the end.
    const Case refused[] = {{12, 0, 0}, {12, 8, 5}, {12, 13, 1}};
    for (const Case& c : refused) {
        tagTeachWordRequest request = {text.c_str(), c.textLength, c.start, c.length, 1, 0,
                                       &mainId_,     nullptr};
        EXPECT_EQ(engine_->Check(0, &request, &info), kTeachFailed) << c.start << " " << c.length;
    }
    // A range that would be valid, but without a text.
    tagTeachWordRequest request = {nullptr, 12, 0, 4, 1, 0, &mainId_, nullptr};
    EXPECT_EQ(engine_->Check(0, &request, &info), kTeachFailed);
    // The two sides of the length limit: a word of 63 characters is analysed, one of 64 is refused
    // as too long. Neither request names a dictionary, so the limit alone decides.
    const std::string word63(63, 'a'), word64(64, 'a');
    tagTeachWordAnalysis analysis;
    tagTeachDicEntry entries[4];
    uint64_t count = 4;
    tagTeachWordRequest longOne = {word63.c_str(), 63, 0, 63, 0, 0, nullptr, nullptr};
    EXPECT_EQ(AnalyseWordRequest(object(), &longOne, &analysis, entries, &count), VELT_OK);
    longOne = {word64.c_str(), 64, 0, 64, 0, 0, nullptr, nullptr};
    EXPECT_EQ(AnalyseWordRequest(object(), &longOne, &analysis, entries, &count), VELT_E_TOO_LONG);
}

TEST_F(TeachOverRuLex, AnalysisOfTheSelectionInItsToken) {
    OpenMain();
    // "сто<soft hyphen>лы" in a sentence: the soft hyphen is left out of the word and the token
    // and marked invisible; the case kinds follow the word's capitals.
    std::string text = External("на сто") + "\xAD" + External("лы");
    // The selection starts after "на " and takes six bytes: three letters, the soft hyphen and two
    // letters.
    const uint16_t start = 3, length = static_cast<uint16_t>(text.size() - 3);
    tagTeachWordRequest request = {
        text.c_str(), static_cast<uint16_t>(text.size()), start, length, 1, 0, &mainId_, nullptr};
    tagTeachWordAnalysis analysis;
    tagTeachDicEntry entries[4];
    uint64_t count = 4;
    ASSERT_EQ(AnalyseWordRequest(object(), &request, &analysis, entries, &count), VELT_OK);
    EXPECT_EQ(std::string(analysis.word), velt::test::RusText("столы"));
    EXPECT_EQ(analysis.tokenStart, start);
    EXPECT_EQ(analysis.tokenLength, length);
    // Offsets in the token are с 0, т 1, о 2, the soft hyphen 3, л 4 and ы 5, so just index 3 is
    // invisible.
    EXPECT_EQ(analysis.visible[2], 1);
    EXPECT_EQ(analysis.visible[3], 0);
    EXPECT_EQ(analysis.visible[4], 1);
    EXPECT_EQ(analysis.selectionIsWord, 1u);
    // No capitals give kind 0, and the mask then allows kind 0 alone, its bit being 1.
    EXPECT_EQ(analysis.caseKind, 0u);
    EXPECT_EQ(analysis.allowedCaseKinds, 1);
    EXPECT_EQ(count, 2u); // the main slot's common words first, then its words
    EXPECT_EQ(entries[0].flags, 0x201u);
    EXPECT_EQ(entries[1].flags, 1u);
    // Room for one entry where two are needed: the call fails, but it reports the needed number in
    // the same variable.
    uint64_t none = 1;
    EXPECT_EQ(AnalyseWordRequest(object(), &request, &analysis, entries, &none),
              VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(none, 2u);
    // Skipping 3 visible characters lands after the soft hyphen; 2 more take "лы".
    uint16_t at = 0, taken = 0;
    EXPECT_EQ(MapVisibleRange(&analysis, start, 3, 2, &at, &taken), VELT_OK);
    // Three visible letters bring the position to the soft hyphen at offset 3, which is passed
    // over, so л at offset 4 is the start.
    EXPECT_EQ(at, start + 4);
    EXPECT_EQ(taken, 2);
    // Across the soft hyphen it counts towards the length.
    EXPECT_EQ(MapVisibleRange(&analysis, start, 2, 2, &at, &taken), VELT_OK);
    // Two visible letters from offset 2 are о and л; with the soft hyphen between them the range
    // is three bytes long.
    EXPECT_EQ(at, start + 2);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(MapVisibleRange(&analysis, start, 4, 9, &at, &taken), VELT_OK);
    // More characters than the token has left: the call still succeeds, and both outputs are 0.
    EXPECT_EQ(at + taken, 0);
    // Position 1 lies before the token, which starts at 3, so this is an error and not an empty
    // range.
    EXPECT_EQ(MapVisibleRange(&analysis, 1, 0, 1, &at, &taken), VELT_E_BAD_ARGUMENT);

    struct CaseKind {
        const char* word;
        uint32_t kind;
        uint8_t allowed;
    };
    // The last column is a mask with bit k for case mode k: a capital initial allows modes 0 and 1
    // (3), while full or mixed capitals allow 0, 1 and 2 (7).
    const CaseKind kinds[] = {{"Стол", 1, 3}, {"СТОЛ", 2, 7}, {"СтОл", 3, 7}};
    for (const CaseKind& c : kinds) {
        const std::string word = External(c.word);
        tagTeachWordRequest one = {word.c_str(),
                                   static_cast<uint16_t>(word.size()),
                                   0,
                                   static_cast<uint16_t>(word.size()),
                                   0,
                                   0,
                                   nullptr,
                                   nullptr};
        // No dictionary is named, so a null array with a count of 0 is enough.
        count = 0;
        ASSERT_EQ(AnalyseWordRequest(object(), &one, &analysis, nullptr, &count), VELT_OK);
        EXPECT_EQ(analysis.caseKind, c.kind) << c.word;
        EXPECT_EQ(analysis.allowedCaseKinds, c.allowed) << c.word;
    }
}

TEST_F(TeachOverRuLex, EntryNotationGivesTheExplicitArticle) {
    OpenMain();
    // The classes come from the dictionary itself, so the notation built from them is sure to name
    // an existing paradigm.
    const _VELT_Article table = Reading("стол");
    // The notation is the word, a dollar sign and the class numbers separated by spaces, such as
    // стол$1 0 0.
    std::string valid = External("стол") + "$" + std::to_string(table.classes[0]);
    for (int i = 1; i < table.classCount; ++i)
        valid += " " + std::to_string(table.classes[i]);
    tagTeachWordAnalysis analysis;
    uint64_t count = 0;
    tagTeachWordRequest request = {valid.c_str(),
                                   static_cast<uint16_t>(valid.size()),
                                   0,
                                   static_cast<uint16_t>(valid.size()),
                                   0,
                                   0,
                                   nullptr,
                                   nullptr};
    ASSERT_EQ(AnalyseWordRequest(object(), &request, &analysis, nullptr, &count), VELT_OK);
    EXPECT_STREQ(analysis.explicitArticle.word, velt::test::RusText("стол").c_str());
    EXPECT_STREQ(analysis.word, velt::test::RusText("стол").c_str());
    // A base form beyond the paradigm's forms: the morphology refuses the article.
    const std::string beyond = External("стол") + "$" + std::to_string(table.classes[0]) + " " +
                               std::to_string(table.classes[1]) + " 99";
    // The request holds a pointer into the string, so it is set up again for each text.
    request = {beyond.c_str(),
               static_cast<uint16_t>(beyond.size()),
               0,
               static_cast<uint16_t>(beyond.size()),
               0,
               0,
               nullptr,
               nullptr};
    // A bad notation does not make the request fail: the analysis succeeds and just the explicit
    // article stays empty, which an empty word shows.
    ASSERT_EQ(AnalyseWordRequest(object(), &request, &analysis, nullptr, &count), VELT_OK);
    EXPECT_EQ(analysis.explicitArticle.word[0], 0);
    // A class number the morphology does not have: no explicit article.
    const std::string invalid = External("стол") + "$9999";
    request = {invalid.c_str(),
               static_cast<uint16_t>(invalid.size()),
               0,
               static_cast<uint16_t>(invalid.size()),
               0,
               0,
               nullptr,
               nullptr};
    ASSERT_EQ(AnalyseWordRequest(object(), &request, &analysis, nullptr, &count), VELT_OK);
    // The analysis object still held the result of the earlier calls, so this also shows that an
    // explicit article does not survive into the next request.
    EXPECT_EQ(analysis.explicitArticle.word[0], 0);
}

TEST_F(TeachOverRuLex, UserDictionaryRecordedBeforeTheMainOneOpensIntoItsId) {
    const std::string user = dir_.file("plain.dic");
    // Creates an empty file; its content gives the engine no hint of the kind of dictionary.
    std::ofstream(user) << "";
    // The id is also an input: the caller asks for slot 4 and must get that number back.
    uint32_t id = 4;
    ASSERT_EQ(engine_->OpenUdr(user.c_str(), &id, 0), 0);
    EXPECT_EQ(id, 4u);
    // The opening is accepted, but without a main dictionary there is no language to read words
    // with, so the slot has no vocabulary yet.
    EXPECT_EQ(object()->UserSlots().GetDictionary(4), nullptr);
    OpenMain();
    EXPECT_NE(object()->UserSlots().GetDictionary(4), nullptr);
    // Compared for equality, not bit by bit, so a read-only or morphological mark would fail the
    // test as well.
    EXPECT_EQ(object()->UserSlots().UsedSlot(4)->flags, kTeachSlotUserBase | kTeachSlotPlainText);
}

TEST_F(TeachOverRuLex, WritingAKnownReadingIntoEmptyUserDictionaries) {
    OpenMain();
    const std::string morphPath = dir_.file("user.voc"), plainPath = dir_.file("user.txt");
    MakeEmpty(morphPath, VELT_VOC_KIND_USER);
    MakeEmpty(plainPath, VELT_VOC_KIND_LIST);
    const uint32_t morph = OpenUser(morphPath), plain = OpenUser(plainPath);
    // Makes sure that the engine has recognised the two kinds, since the writer is expected to
    // treat them differently below.
    ASSERT_EQ(object()->UserSlots().UsedSlot(morph)->flags & kTeachSlotMorphological,
              kTeachSlotMorphological);
    ASSERT_EQ(object()->UserSlots().UsedSlot(plain)->flags & kTeachSlotPlainText,
              kTeachSlotPlainText);
    tagTeachWordQuery query = {};
    // Nothing to write without a word set.
    EXPECT_EQ(engine_->AddUdr(morph, &query), kTeachFailed);

    const _VELT_Article blogger = Reading("блогер");
    UseReading(blogger);
    const std::set<std::string> forms = AllForms(blogger);
    // Protects the loops below from passing without having checked anything.
    ASSERT_GT(forms.size(), 5u);
    // Unknown beforehand, so that a form found after the write can only have come from it.
    for (const std::string& form : forms)
        EXPECT_EQ(Status(form, {}, {morph}), 1u);
    EXPECT_EQ(engine_->AddUdr(morph, &query), 0);
    EXPECT_EQ(engine_->AddUdr(plain, &query), 0);
    for (const std::string& form : forms) {
        EXPECT_EQ(Status(form, {}, {morph}), 0u);
        EXPECT_EQ(Status(form, {}, {plain}), 0u);
    }
    // A related word that is not a form of the paradigm stays unknown, so the dictionary does not
    // accept whatever begins like an entry.
    EXPECT_EQ(Status(External("блогерша"), {}, {morph}), 1u);
    // The file has the forms and no other line, which a check through the engine alone could not
    // tell.
    EXPECT_EQ(Lines(FileText(plainPath)), forms);

    // The removal goes through the same word set and query as the writing, so it has to undo
    // exactly those forms.
    EXPECT_EQ(engine_->DelUdr(morph, &query), 0);
    EXPECT_EQ(engine_->DelUdr(plain, &query), 0);
    for (const std::string& form : forms) {
        EXPECT_EQ(Status(form, {}, {morph}), 1u);
        EXPECT_EQ(Status(form, {}, {plain}), 1u);
    }
    // Nothing but a language line may remain, which Lines leaves out.
    EXPECT_TRUE(Lines(FileText(plainPath)).empty());
    // A main dictionary's id names a user slot, which is free.
    EXPECT_EQ(engine_->DelUdr(9, &query), kTeachFailed);
}

TEST_F(TeachOverRuLex, PlainTextGetsTheParticiplesOfAVerb) {
    OpenMain();
    const std::string plainPath = dir_.file("verbs.txt");
    MakeEmpty(plainPath, VELT_VOC_KIND_LIST);
    const uint32_t plain = OpenUser(plainPath);
    const _VELT_Article read = Reading("читать");
    UseReading(read);
    tagTeachWordQuery query = {};
    ASSERT_EQ(engine_->AddUdr(plain, &query), 0);
    const std::set<std::string> lines = Lines(FileText(plainPath));
    // AllForms includes the additional articles of the verb, so this comparison fails if the
    // writer keeps to the verb's own paradigm.
    EXPECT_EQ(lines, AllForms(read));
    // One verb form and two participles by name, in case AllForms and the writer should both leave
    // out the same words.
    EXPECT_TRUE(lines.count(External("читаю")));
    EXPECT_TRUE(lines.count(External("читающий")));
    EXPECT_TRUE(lines.count(External("читавший")));
}

// The first failing form ends a plain-text write: nothing is saved and the file stays as it was,
// whether the words were being added or removed.
TEST_F(TeachOverRuLex, APlainTextWriteWhoseThirdFormFailsSavesNothing) {
    OpenMain();
    const std::string path = dir_.file("third.txt");
    MakeEmpty(path, VELT_VOC_KIND_LIST);
    const uint32_t id = OpenUser(path);
    UseReading(Reading("блогер"));
    tagTeachWordQuery query = {};
    // Held by the test, because replacing the manager may end the engine's own reference, and the
    // real one is needed again in the second pass and at the end.
    CVELT_IVocManager* real = AddRefed(object()->VocManager());
    ASSERT_NE(real, nullptr);
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "adding" : "removing");
        // The first pass added nothing, so the words are written with the real manager before
        // their removal can be made to fail.
        if (!adding) {
            object()->ReplaceVocManager(real);
            ASSERT_EQ(engine_->AddUdr(id, &query), 0);
        }
        // Taken after that preparation: in the second pass it includes the words that must
        // survive.
        const std::string before = FileText(path);
        auto* failing = new VeltObject<ThirdFormManager>(real);
        object()->ReplaceVocManager(failing);
        EXPECT_EQ(adding ? engine_->AddUdr(id, &query) : engine_->DelUdr(id, &query), kTeachFailed);
        // Exactly three calls: the writer made no fourth attempt after the refusal.
        EXPECT_EQ(failing->forms, 3);
        // Forms one and two had already changed the vocabulary in memory, so a save at this point
        // would put half a paradigm into the file.
        EXPECT_EQ(failing->saves, 0);
        EXPECT_EQ(FileText(path), before);
        // The engine's own view must agree with the file: still unknown after a failed adding,
        // still known after a failed removal.
        EXPECT_EQ(Status(External("блогер"), {}, {id}), adding ? 1u : 0u);
        // Gives up the test's reference after the counters have been read.
        failing->Release();
    }
    // The real manager goes back before the test lets go of it, so the engine does not keep the
    // failing one.
    object()->ReplaceVocManager(real);
    real->Release();
}

TEST_F(TeachOverRuLex, RefusedWrites) {
    OpenMain();
    const std::string morphPath = dir_.file("user.voc");
    MakeEmpty(morphPath, VELT_VOC_KIND_USER);
    const uint32_t morph = OpenUser(morphPath);
    const std::string before = FileText(morphPath);
    tagTeachWordQuery query = {};
    // A word without a paradigm has no place in a morphological dictionary.
    _VELT_Article fixed = {};
    // Built by hand, since Reading returns nothing without a paradigm. The -2 is the same mark
    // that the word sets use for such words.
    std::strcpy(fixed.word, velt::test::RusText("хейтер").c_str());
    fixed.wordLength = static_cast<uint8_t>(std::strlen(fixed.word));
    fixed.groupIndex = -2;
    fixed.addInfoIndex = -1;
    UseReading(fixed);
    EXPECT_EQ(engine_->AddUdr(morph, &query), kTeachFailed);
    EXPECT_EQ(FileText(morphPath), before);
    // A dictionary that cannot be changed.
    UseReading(Reading("блогер"));
    // Just reading is left, so the next opening has to notice that the file cannot be written.
    std::filesystem::permissions(morphPath, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read);
    uint32_t readOnly = 0;
    // The same file under a second id; the slot opened earlier keeps its own flags.
    ASSERT_EQ(engine_->OpenUdr(morphPath.c_str(), &readOnly, 0), 0);
    ASSERT_EQ(object()->UserSlots().UsedSlot(readOnly)->flags & kTeachSlotReadOnly,
              kTeachSlotReadOnly);
    EXPECT_EQ(engine_->AddUdr(readOnly, &query), kTeachFailed);
    // The file is compared again, because a refusal must not come after a partial write.
    EXPECT_EQ(FileText(morphPath), before);
    // The word the read-only dictionary could not take is the close's failure too; a request
    // refused before any dictionary was asked is not.
    EXPECT_EQ(engine_->CloseUdr(readOnly), kTeachFailed);
    // This slot also saw a refused word, the one without a paradigm, and yet it closes without a
    // failure.
    EXPECT_EQ(engine_->CloseUdr(morph), 0);
}

// Every file step and allocation of a write, failed once and from then on: a failed write
// answers a code, leaves the dictionary and its backup as they were and the slot open.
TEST_F(TeachOverRuLex, EveryFaultPointOfTheWriterLeavesTheFilesAsTheyWere) {
    OpenMain();
    const _VELT_Article blogger = Reading("блогер");
    const std::string form = External("блогера");
    // Four nested choices of two give sixteen combinations, and each of them walks through its own
    // fault points.
    for (const bool morphological : {true, false}) {
        for (const bool adding : {true, false}) {
            for (const faultseam::Seam seam :
                 {faultseam::Seam::File, faultseam::Seam::Allocation}) {
                for (const bool persistent : {false, true}) {
                    SCOPED_TRACE(std::to_string(morphological) + std::to_string(adding) +
                                 std::to_string(static_cast<int>(seam)) +
                                 std::to_string(persistent));
                    int runs = 0, lateFailures = 0;
                    velt::test::ForEachFaultPoint(
                        seam, persistent, [&](const velt::test::FaultRun& run) {
                            // The number goes into the file name, so a run cannot meet what an
                            // earlier one left behind.
                            ++runs;
                            const std::string path = dir_.file("fault" + std::to_string(runs) +
                                                               (morphological ? ".voc" : ".txt"));
                            MakeEmpty(path,
                                      morphological ? VELT_VOC_KIND_USER : VELT_VOC_KIND_LIST);
                            uint32_t id = OpenUser(path);
                            UseReading(blogger);
                            tagTeachWordQuery query = {};
                            // For a removal the words are written first, before any fault is
                            // armed, so that failure cannot disturb the preparation.
                            if (!adding) {
                                ASSERT_EQ(engine_->AddUdr(id, &query), 0);
                            }
                            const std::string file = FileText(path);
                            // An older backup of its own, which only a completed save may refresh.
                            const std::string backupPath = path.substr(0, path.size() - 3) + "bak";
                            const std::string older = "an older backup";
                            {
                                std::ofstream out(backupPath, std::ios::binary | std::ios::trunc);
                                out << older;
                            }
                            uint16_t result = 0;
                            {
                                // The faults are in force for this block alone. The checks
                                // afterwards read files and allocate memory themselves and must
                                // not be hit.
                                velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                                result = adding ? engine_->AddUdr(id, &query)
                                                : engine_->DelUdr(id, &query);
                            }
                            // Whatever the write answered, the slot must still have its
                            // vocabulary, because the checks below go on using it.
                            ASSERT_NE(object()->UserSlots().GetDictionary(id), nullptr);
                            // A failure code together with a changed file: the save went through
                            // and something after it failed.
                            if (result != 0 && FileText(path) != file) {
                                // Only the re-opening after a completed save can fail so late:
                                // the slot keeps its vocabulary and the file holds the whole
                                // change.
                                EXPECT_EQ(result, kTeachFailed);
                                ++lateFailures;
                                // Closing and opening again makes the check read the file instead
                                // of the vocabulary in memory. The close reports no failure, since
                                // the change was saved.
                                ASSERT_EQ(engine_->CloseUdr(id), 0);
                                id = OpenUser(path);
                                EXPECT_EQ(Status(form, {}, {id}), adding ? 0u : 1u);
                                // The backup is the older one or the whole replaced file.
                                const std::string backup = FileText(backupPath);
                                // A plain-text dictionary must leave the older backup alone; a
                                // morphological one may have replaced it, but only with the
                                // complete former file.
                                EXPECT_TRUE(backup == older || (morphological && backup == file));
                            } else if (result != 0) {
                                EXPECT_EQ(result, kTeachFailed);
                                EXPECT_EQ(FileText(path), file);
                                EXPECT_EQ(FileText(backupPath), older);
                                // Nothing changed on disk, and the open vocabulary must not show
                                // the change either.
                                EXPECT_EQ(Status(form, {}, {id}), adding ? 1u : 0u);
                            } else {
                                // A run can succeed if the fault was not reached or the writer
                                // managed without the step that failed.
                                EXPECT_EQ(Status(form, {}, {id}), adding ? 0u : 1u);
                                const std::string backup = FileText(backupPath);
                                EXPECT_TRUE(backup == older || (morphological && backup == file));
                            }
                            // No temporary copy of the backup may stay behind, whatever the
                            // outcome.
                            EXPECT_FALSE(std::filesystem::exists(backupPath + ".tmp"));
                            // A change that never reached the file is the close's failure too.
                            const bool unsaved = result != 0 && FileText(path) == file;
                            EXPECT_EQ(engine_->CloseUdr(id), unsaved ? kTeachFailed : 0);
                        });
                    // A single run would mean that no fault point was met, and the test would have
                    // shown nothing.
                    EXPECT_GT(runs, 1);
                    std::printf("faults %d, after the save %d\n", runs, lateFailures);
                }
            }
        }
    }
}

// ---- the readings of a known word ----

class TeachReadingsOverRuLex : public TeachOverRuLex {
protected:
    uint16_t Explain(const std::string& utf8) {
        // The request keeps a pointer into this string, so it is a member and lives on after the
        // call.
        word_ = External(utf8);
        request_ = {word_.c_str(),
                    static_cast<uint16_t>(word_.size()),
                    0,
                    static_cast<uint16_t>(word_.size()),
                    1,
                    0,
                    &mainId_,
                    nullptr};
        // A value that is unlikely as a real count, so an answer that was not written stands out.
        uint16_t count = 99;
        EXPECT_EQ(engine_->ExplainWord(0, &request_, &count, 0), 0) << utf8;
        return count;
    }
    std::string Text(uint32_t code, uint16_t index, uint8_t caseMode = 0) {
        tagTeachWordQuery query = {};
        query.itemIndex = index;
        // No subclass filter. A zeroed query would otherwise ask for subclass 0.
        query.subclass = 0xFFFF;
        query.caseMode = caseMode;
        char buffer[512] = {};
        tagTeachWordInfo info = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        EXPECT_EQ(engine_->GetWordInfo(code, &query, &info), 0);
        // The engine answers 0 even when the text does not fit, so the status has to be checked as
        // well.
        EXPECT_EQ(info.status, 0u);
        return std::string(buffer);
    }
    // The forms code 1025 lists.
    std::vector<std::string> Forms(uint16_t index) {
        tagTeachWordQuery query = {};
        query.itemIndex = index;
        char buffer[8192] = {};
        tagTeachWordInfo info = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        EXPECT_EQ(engine_->GetWordInfo(1025, &query, &info), 0);
        std::vector<std::string> forms;
        // Steps from one text to the next and stops at the empty one that ends the list. Comparing
        // the number with info.count afterwards catches an empty form in the middle, where the
        // walk would end early.
        for (const char* at = buffer; *at; at += std::strlen(at) + 1)
            forms.emplace_back(at);
        EXPECT_EQ(forms.size(), info.count);
        return forms;
    }
    uint16_t Best(uint16_t node) {
        tagTeachWordQuery query = {};
        // Without a focused item the answer is the first item, in the order of the set, that
        // passes the node.
        query.itemIndex = 0xFFFF;
        query.subclass = 0xFFFF;
        query.node = node;
        tagTeachFilterResult result = {};
        EXPECT_EQ(engine_->Filtrate(&query, &result, 0), 0);
        return result.bestIndex;
    }

    std::string word_;
    tagTeachWordRequest request_ = {};
};

TEST_F(TeachReadingsOverRuLex, SteelAndBecomeAreTheReadingsOfStali) {
    OpenMain();
    const uint16_t count = Explain("стали");
    // Two readings are the least the test needs; more are tolerated, since the dictionary may know
    // others.
    ASSERT_GE(count, 2);
    std::set<std::string> normals;
    for (uint16_t i = 0; i < count; ++i)
        normals.insert(Text(1024, i));
    EXPECT_TRUE(normals.count(External("сталь")));
    EXPECT_TRUE(normals.count(External("стать")));
    // The feminine node selects the noun, the perfective node the verb.
    const uint16_t feminine = Best(5), perfective = Best(30);
    // Checked before use, because 0xFFFF as an index would just be refused by the calls below.
    ASSERT_NE(feminine, 0xFFFF);
    ASSERT_NE(perfective, 0xFFFF);
    EXPECT_EQ(Text(1024, feminine), External("сталь"));
    EXPECT_EQ(Text(1024, perfective), External("стать"));
    for (uint16_t i = 0; i < count; ++i) {
        EXPECT_FALSE(Text(1026, i).empty());
        EXPECT_FALSE(Text(1027, i).empty());
    }
    // A capital initial asked of the item.
    EXPECT_EQ(Text(1024, feminine, 1), External("Сталь"));

    // The masks of a filter over the whole set: both nodes have readings, the root selects
    // both items, and a position of the focused noun differs from the verb's forms.
    std::vector<uint8_t> items(count, 9), nodes(128, 9), positions(256, 9);
    tagTeachWordQuery query = {};
    // The noun is focused, so it must come back as the best item, although the verb passes the
    // same query.
    query.itemIndex = feminine;
    query.subclass = 0xFFFF;
    tagTeachFilterResult result = {};
    result.itemMask = items.data();
    result.nodeMask = nodes.data();
    result.positionMask = positions.data();
    ASSERT_EQ(engine_->Filtrate(&query, &result, 0), 0);
    EXPECT_EQ(result.bestIndex, feminine);
    EXPECT_EQ(items[feminine], 1);
    // The focus alone excludes nothing: without marked positions the verb stays selected.
    EXPECT_EQ(items[perfective], 1);
    EXPECT_EQ(nodes[0], 1);
    EXPECT_EQ(nodes[5], 1);
    EXPECT_EQ(nodes[30], 1);
    EXPECT_EQ(result.caseKindMask & 1, 1);
    EXPECT_EQ(result.levelMask, 0x0F); // dictionary readings: level 3
    // Marking every position of the noun's paradigm keeps only the noun.
    std::vector<uint8_t> marked(256, 1);
    query.positionMask = marked.data();
    // Turns off the position output for this call. The other mask pointers stay in the result, as
    // Filtrate restores them.
    result.positionMask = nullptr;
    ASSERT_EQ(engine_->Filtrate(&query, &result, 0), 0);
    EXPECT_EQ(items[feminine], 1);
    // The verb has no such set of forms, so one differing position is enough to drop it.
    EXPECT_EQ(items[perfective], 0);
    // An index beyond the set is refused.
    query.itemIndex = static_cast<uint16_t>(count);
    // The first index past the end, the closest value that has to fail.
    EXPECT_EQ(engine_->Filtrate(&query, &result, 0), kTeachFailed);
}

TEST_F(TeachReadingsOverRuLex, OutputsThatDoNotFitAndAnEmptySet) {
    OpenMain();
    ASSERT_GE(Explain("стол"), 1);
    const std::vector<std::string> forms = Forms(0);
    // Starts at 1 for the NUL that closes the list, and each form then adds its own NUL.
    size_t total = 1;
    for (const std::string& form : forms)
        total += form.size() + 1;
    struct Case {
        uint32_t code;
        size_t capacity;
        uint32_t status;
    };
    // Each size is tried at its limit: the exact room succeeds and one byte less does not. 144 is
    // the size of an article, and two bytes are too few for any notation of this word.
    const Case cases[] = {
        {1025, total, 0},
        {1025, total - 1, kTeachStatusNoRoom},
        {2048, 144, 0},
        {2048, 143, kTeachStatusNoRoom},
        {2051, 2, kTeachStatusNoRoom},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.capacity + 1, 'x');
        tagTeachWordInfo info = {};
        info.buffer = buffer.data();
        info.capacity = static_cast<uint16_t>(c.capacity);
        tagTeachWordQuery query = {};
        // Too little room is no failure of the call; the status alone tells it.
        EXPECT_EQ(engine_->GetWordInfo(c.code, &query, &info), 0);
        EXPECT_EQ(info.status, c.status) << c.code << " " << c.capacity;
        if (c.code == 1025 && c.status == 0) {
            EXPECT_EQ(info.length, total);
        }
    }
    tagTeachWordQuery beyond = {};
    beyond.itemIndex = 500;
    tagTeachWordInfo info = {};
    // An index beyond the set is a real failure, unlike a lack of room.
    EXPECT_EQ(engine_->GetWordInfo(1024, &beyond, &info), kTeachFailed);

    // An unknown word has no readings: the masks of the caller stay as they were.
    EXPECT_EQ(Explain("хейтер"), 0);
    uint8_t items[4] = {7, 7, 7, 7}, nodes[4] = {7, 7, 7, 7};
    tagTeachFilterResult result = {};
    result.itemMask = items;
    result.nodeMask = nodes;
    tagTeachWordQuery query = {};
    query.itemIndex = 0xFFFF;
    query.subclass = 0xFFFF;
    EXPECT_EQ(engine_->Filtrate(&query, &result, 0), 0);
    EXPECT_EQ(result.bestIndex, 0xFFFF);
    // Sevens would turn into 0 or 1 if the filter wrote anything.
    EXPECT_EQ(items[0], 7);
    EXPECT_EQ(nodes[0], 7);
}

// A set of its own over the analysis of a word, its items added one by one.
class TeachFixtureSetOverRuLex : public TeachReadingsOverRuLex {
protected:
    CHomonSet* NewSet(const std::string& utf8) {
        word_ = External(utf8);
        request_ = {word_.c_str(),
                    static_cast<uint16_t>(word_.size()),
                    0,
                    static_cast<uint16_t>(word_.size()),
                    1,
                    0,
                    &mainId_,
                    nullptr};
        tagTeachWordAnalysis analysis;
        // Room for more entries than one main dictionary gives, so the analysis does not fail for
        // lack of space.
        tagTeachDicEntry entries[22];
        uint64_t count = 22;
        EXPECT_EQ(AnalyseWordRequest(object(), &request_, &analysis, entries, &count), VELT_OK);
        CHomonSet* set = new VeltObject<CHomonSet>(nullptr);
        EXPECT_EQ(set->Initialise(object(), analysis), VELT_OK);
        object()->ReplaceWordSet(set);
        // The engine's reference keeps the set alive from here on. The returned pointer is good
        // until another word set replaces this one.
        set->Release();
        return set;
    }
    static tagTeachWordItem DictionaryItem(const _VELT_Article& article) {
        tagTeachWordItem item = {};
        // Just what AddItem expects from its caller; the forms, the normal form and the case flags
        // are worked out there.
        item.article = article;
        item.state = kTeachStateFromDictionary;
        item.dictionaryMask = 1;
        return item;
    }
};

// The readings compare over at most four class positions: two that differ only in the fifth
// are one reading, and the selection keeps one of them.
TEST_F(TeachFixtureSetOverRuLex, TwoReadingsEqualUpToTheComparedPositionsKeepOne) {
    OpenMain();
    CHomonSet* set = NewSet("стол");
    const _VELT_Article table = Reading("стол");
    _VELT_Article other = table;
    // Positions the real article does not use are set to 0, so the two articles differ in the
    // fifth class and in nothing else.
    for (int i = table.classCount; i < 5; ++i)
        other.classes[i] = 0;
    other.classCount = std::max<int16_t>(table.classCount, 5);
    other.classes[4] = static_cast<int16_t>(other.classes[4] + 1);
    ASSERT_EQ(set->AddItem(DictionaryItem(table)), VELT_OK);
    ASSERT_EQ(set->AddItem(DictionaryItem(other)), VELT_OK);
    // AddItem stores both; it is the selection that treats them as one.
    ASSERT_EQ(set->GetCount(), 2u);
    uint8_t items[2] = {9, 9};
    tagTeachFilterResult result = {};
    result.itemMask = items;
    tagTeachWordQuery query = {};
    query.itemIndex = 0xFFFF;
    query.subclass = 0xFFFF;
    ASSERT_EQ(engine_->Filtrate(&query, &result, 0), 0);
    // The sum is 1 whichever of the two stays, so the test does not depend on which one wins. The
    // initial nines would show a mask that was not written.
    EXPECT_EQ(items[0] + items[1], 1);
    EXPECT_NE(result.bestIndex, 0xFFFF);
}

// A set holds 1024 items; the next is refused and the set stays as it was.
TEST_F(TeachFixtureSetOverRuLex, ASetHoldsAtMost1024Items) {
    OpenMain();
    CHomonSet* set = NewSet("стол");
    const tagTeachWordItem item = DictionaryItem(Reading("стол"));
    // The same item over and over: equal readings are not merged on adding, so each one takes a
    // place.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(set->AddItem(item), VELT_OK) << i;
    EXPECT_EQ(set->AddItem(item), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(set->GetCount(), 1024u);
    tagTeachWordQuery query = {};
    // The last valid index must still give its text, and the next one must fail.
    query.itemIndex = 1023;
    char buffer[64] = {};
    tagTeachWordInfo info = {};
    info.buffer = buffer;
    info.capacity = sizeof buffer;
    EXPECT_EQ(engine_->GetWordInfo(1024, &query, &info), 0);
    EXPECT_STREQ(buffer, External("стол").c_str());
    query.itemIndex = 1024;
    EXPECT_EQ(engine_->GetWordInfo(1024, &query, &info), kTeachFailed);
}

TEST_F(TeachReadingsOverRuLex, BloggerFromItsReadingIntoEmptyUserDictionaries) {
    OpenMain();
    const std::string morphPath = dir_.file("user.voc"), plainPath = dir_.file("user.txt");
    MakeEmpty(morphPath, VELT_VOC_KIND_USER);
    MakeEmpty(plainPath, VELT_VOC_KIND_LIST);
    const uint32_t morph = OpenUser(morphPath), plain = OpenUser(plainPath);
    // With a single reading, index 0 in the zeroed query below is sure to name it.
    ASSERT_EQ(Explain("блогер"), 1);
    const std::vector<std::string> forms = Forms(0);
    ASSERT_GT(forms.size(), 5u);
    tagTeachWordQuery query = {};
    ASSERT_EQ(engine_->AddUdr(morph, &query), 0);
    ASSERT_EQ(engine_->AddUdr(plain, &query), 0);
    for (const std::string& form : forms) {
        EXPECT_EQ(Status(form, {}, {morph}), 0u) << form;
        EXPECT_EQ(Status(form, {}, {plain}), 0u) << form;
    }
    EXPECT_EQ(Status(External("блогерша"), {}, {morph}), 1u);
    // The forms come from the word set and the lines from the file, so the two ways of listing a
    // paradigm are checked against each other.
    EXPECT_EQ(Lines(FileText(plainPath)), std::set<std::string>(forms.begin(), forms.end()));
    ASSERT_EQ(engine_->DelUdr(morph, &query), 0);
    ASSERT_EQ(engine_->DelUdr(plain, &query), 0);
    for (const std::string& form : forms) {
        EXPECT_EQ(Status(form, {}, {morph}), 1u) << form;
        EXPECT_EQ(Status(form, {}, {plain}), 1u) << form;
    }
}

// ---- lemma hypotheses and dictionary readings ----

struct Lemma {
    std::string text;
    uint16_t start, length;
    // The place counts as well as the text, so a right lemma at a wrong offset is not accepted.
    bool operator==(const Lemma& o) const {
        return text == o.text && start == o.start && length == o.length;
    }
};

class TeachLemmasOverRuLex : public TeachOverRuLex {
protected:
    // Every lemma a start mode and its next mode give, and the status that ended them.
    std::vector<Lemma> All(uint32_t startMode, const std::string& text, uint32_t* endStatus) {
        std::vector<Lemma> out;
        request_ = {text.c_str(),
                    static_cast<uint16_t>(text.size()),
                    0,
                    static_cast<uint16_t>(text.size()),
                    1,
                    0,
                    &mainId_,
                    nullptr};
        // The first call starts an enumeration and the later ones, with the mode one higher,
        // continue it: 1 then 2, or 3 then 4.
        for (uint32_t mode = startMode;; mode = startMode + 1) {
            char buffer[64] = {};
            tagTeachWordInfo info = {};
            info.buffer = buffer;
            info.capacity = sizeof buffer;
            EXPECT_EQ(engine_->Check(mode, &request_, &info), 0);
            // An answer without a text ends the list, and its status says why. The limit of 50
            // keeps a faulty enumerator from looping for ever.
            if (info.count == 0 || out.size() > 50) {
                *endStatus = info.status;
                return out;
            }
            out.push_back({buffer, info.lemmaStart, info.lemmaLength});
        }
    }
    tagTeachWordRequest request_ = {};
};

TEST_F(TeachLemmasOverRuLex, HypothesesOfNewWords) {
    OpenMain();
    uint32_t end = 0;
    std::vector<Lemma> lemmas = All(1, External("блогер-хейтер"), &end);
    EXPECT_EQ(end, 3u);
    // блогер and the hyphen take seven characters, so хейтер starts at 7 and is six long.
    EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), Lemma{External("хейтер"), 7, 6}),
              lemmas.end());
    lemmas = All(1, External("гуглить-то"), &end);
    // The lemma is the part before the hyphen: offset 0, seven letters.
    EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), Lemma{External("гуглить"), 0, 7}),
              lemmas.end());
    // One unknown word that nothing splits: the word itself at its own place.
    lemmas = All(1, External("хейтер"), &end);
    ASSERT_EQ(lemmas.size(), 1u);
    EXPECT_EQ(lemmas[0], (Lemma{External("хейтер"), 0, 6}));
    // Two unknown parts: neither is the one unknown lemma of its group.
    lemmas = All(1, External("хейтер-хештег"), &end);
    for (const Lemma& lemma : lemmas) {
        EXPECT_NE(lemma.text, External("хейтер"));
        EXPECT_NE(lemma.text, External("хештег"));
    }
    // "по" is never offered as a lemma: its group gives nothing.
    lemmas = All(1, External("по-хейтерски"), &end);
    ASSERT_EQ(lemmas.size(), 1u);
    // The whole compound is 2 + 1 + 9 = 12 characters long.
    EXPECT_EQ(lemmas[0], (Lemma{External("по-хейтерски"), 0, 12}));
    // After the end, a next mode has no enumerator and says the same.
    tagTeachWordInfo info = {};
    // Asked twice, because the end must be repeatable and not just the last answer of an
    // enumeration.
    EXPECT_EQ(engine_->Check(2, &request_, &info), 0);
    EXPECT_EQ(info.status, 3u);
    EXPECT_EQ(engine_->Check(2, &request_, &info), 0);
    EXPECT_EQ(info.status, 3u);
}

TEST_F(TeachLemmasOverRuLex, ReadingsOfAKnownWord) {
    OpenMain();
    uint32_t end = 0;
    const std::vector<Lemma> lemmas = All(3, External("стали"), &end);
    EXPECT_EQ(end, 4u);
    ASSERT_EQ(lemmas.size(), 3u);
    // The word as it was written comes first, at its own place, before the normal forms.
    EXPECT_EQ(lemmas[0], (Lemma{External("стали"), 0, 5}));
    // A set, since the order of the two normal forms is not what is tested here.
    const std::set<std::string> rest = {lemmas[1].text, lemmas[2].text};
    EXPECT_EQ(rest, (std::set<std::string>{External("сталь"), External("стать")}));
    tagTeachWordInfo info = {};
    EXPECT_EQ(engine_->Check(4, &request_, &info), 0);
    EXPECT_EQ(info.status, 4u);
    // A selection that is no word has nothing to enumerate.
    const std::string signs = "!!!";
    tagTeachWordRequest none = {signs.c_str(), 3, 0, 3, 1, 0, &mainId_, nullptr};
    EXPECT_EQ(engine_->Check(3, &none, &info), 0);
    // Status 2 differs from the 4 that ends a real enumeration, so a caller can tell the two cases
    // apart.
    EXPECT_EQ(info.status, 2u);
}

TEST_F(TeachLemmasOverRuLex, ALemmaThatDoesNotFitStaysForTheNextCall) {
    OpenMain();
    const std::string text = External("стали");
    tagTeachWordRequest request = {text.c_str(), 5, 0, 5, 1, 0, &mainId_, nullptr};
    char buffer[8] = {};
    tagTeachWordInfo info = {};
    info.buffer = buffer;
    info.capacity = 5; // "стали" needs 6 with its terminator
    EXPECT_EQ(engine_->Check(3, &request, &info), 0);
    EXPECT_EQ(info.status, kTeachStatusNoRoom);
    // Added together, since both must be 0 when nothing was delivered.
    EXPECT_EQ(info.count + info.length, 0);
    info.capacity = 6;
    // Mode 4 continues the enumeration and yet gives the first lemma: the failed delivery did not
    // use it up.
    EXPECT_EQ(engine_->Check(4, &request, &info), 0);
    EXPECT_EQ(info.status, 0u);
    EXPECT_EQ(std::string(buffer), text);
}

TEST_F(TeachLemmasOverRuLex, NextOfTheEnumeratorsChecksTheSize) {
    OpenMain();
    tagTeachWordAnalysis analysis;
    tagTeachDicEntry entries[4];
    uint64_t count = 4;
    const std::string text = External("хейтер");
    tagTeachWordRequest request = {text.c_str(), 6, 0, 6, 1, 0, &mainId_, nullptr};
    ASSERT_EQ(AnalyseWordRequest(object(), &request, &analysis, entries, &count), VELT_OK);
    CEnumHypoth* hypotheses = nullptr;
    ASSERT_EQ(CreateEnumHypoth(nullptr, &hypotheses, object()->Morphology(), object()->Checker(),
                               object()->Rules(), entries, count, analysis),
              VELT_OK);
    tagTeachHypothesis item = {};
    // One byte less than an item needs. The call is refused and writes the needed size, 72, into
    // the variable, so the next call succeeds with it.
    uint64_t size = 71;
    EXPECT_EQ(hypotheses->Next(&item, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 72u);
    EXPECT_EQ(hypotheses->Next(&item, &size), VELT_OK);
    // The word has a single hypothesis. That the call before delivered it also shows that the
    // refusal for size had not consumed it.
    EXPECT_EQ(hypotheses->Next(&item, &size), VELT_E_END_OF_DATA);
    hypotheses->Release();
    CEnumSuggest* readings = nullptr;
    ASSERT_EQ(CreateEnumSuggest(nullptr, &readings, object()->Morphology(), object()->Checker(),
                                object()->Rules()->GetCheckFlags(), entries, count, analysis),
              VELT_OK);
    tagTeachReading reading = {};
    // The same check with the smaller item of the other enumerator, which needs 68.
    size = 67;
    EXPECT_EQ(readings->Next(&reading, &size), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 68u);
    readings->Release();
}

TEST(TeachLemmaOrder, PlacedLemmasFirstThenByTheirPlace) {
    struct Case {
        uint16_t aStart, aLength, bStart, bLength;
        int sign; // of the comparison of a with b
    };
    // The third row has ends at 2 + 3 = 5 and 0 + 5 = 5, so the start decides; in the last row the
    // ends are 3 and 6 and the starts 0 and 4, so neither tie applies.
    const Case cases[] = {
        {0, 0, 3, 2, 1},                    // a lemma without a place sorts last
        {3, 2, 0, 0, -1}, {0, 3, 0, 5, -1}, // equal starts: the shorter first
        {2, 3, 0, 5, -1},                   // equal ends: the larger start first
        {0, 3, 4, 2, -1},                   // else the smaller start
    };
    for (const Case& c : cases) {
        tagTeachHypothesis a = {}, b = {};
        a.lemmaStart = c.aStart;
        a.lemmaLength = c.aLength;
        b.lemmaStart = c.bStart;
        b.lemmaLength = c.bLength;
        const int order = CompareHypotheses(a, b);
        // Reduces the comparison to -1, 0 or 1, since only the sign of the order is fixed, not its
        // size.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.aStart << c.aLength << c.bStart;
    }
    tagTeachReading x = {}, y = {};
    // Equal starts, and y is the shorter, but a length of 0 means no place, so x still comes
    // first.
    x.start = 0, x.length = 5;
    y.start = 0, y.length = 0;
    EXPECT_LT(CompareReadings(x, y), 0);
}

} // namespace
