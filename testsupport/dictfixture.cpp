/*
 * Makes a small invented language, writes it to a scratch .lex file and opens that with a language
 * object using the factories defined here. DictForms spells the words from Paradigms, while the
 * file takes its endings from DictParadigms and DictEndings, so a changed ending has to be changed
 * in all three. InventedDictionary::Open runs the whole path, from articles through forms,
 * sections and saved image to the queried components, which Close gives back. The noun ending
 * "ish" stands outside the paradigms and needs the auxiliary ending table, its mark and DictMorf
 * together.
 */
#include "testsupport/dictfixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/factory.h"
#include "morph/flex.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "morph/trigram.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/writers/langfixture.h"

namespace velt::test {
namespace {

// The endings of one class as DictForms uses them to spell words, independently of the morphology
// and its tables.
struct Paradigm {
    int16_t classNumber;
    std::vector<std::string> endings; // "-" none; empty list: the word alone
    bool dotted;
};

// Built on the first call and shared afterwards, so the reference stays valid for the rest of the
// program.
const std::vector<Paradigm>& Paradigms() {
    static const std::vector<Paradigm> table = {
        {kDictNoun, {"", "s", "'s"}, false},
        {kDictNounA, {"a", "ae", "as"}, false},
        {kDictVerb, {"", "s", "ed", "ing", "ed"}, false},
        {kDictVerbE, {"e", "es", "ed", "ing", "ed"}, false},
        {kDictPlain, {}, false},
        {kDictAbbrev, {}, true},
        {kDictName, {"", "s"}, false},
        {kDictFold, {"", "e", std::string("") + kDictEAcute}, false},
    };
    return table;
}

// The invented language's morphology: the base one with the "ish" special form of nouns.
class DictMorf : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // A noun of row 0 read with "ish" after its stem: one reading of form 0 (the base form it
    // belongs to), whose text is the written word.
    tagVELTErrorCode AnalyseSpecialForm(const char* word, uint32_t code, tagAnalysisItem* item,
                                        tagAnalysisItem* out, int32_t* count,
                                        uint32_t flags) override {
        // The count is the room on entry and the number of readings on return, so it is read
        // before it is cleared. A null count gives room 0 and leaves at the next test, before
        // anything is written through it.
        const int32_t room = count ? *count : 0;
        if (count) *count = 0;
        (void)flags;
        if (!word || !item || !out || room < 1 || !(code & kDictSpecialMark)) return VELT_OK;
        if (item->article.classCount < 1 || item->article.classes[0] != kDictNoun) return VELT_OK;
        // For "greenish" with the stem "green" the lengths are 8 and 5 + 3, the first five letters
        // agree and the rest is "ish". The length test comes first, so a longer word such as
        // "greenishs" is turned down at once.
        const size_t length = std::strlen(word);
        const size_t stem = item->article.wordLength;
        if (length != stem + 3 || std::strncmp(word, item->article.word, stem) != 0 ||
            std::strcmp(word + stem, "ish") != 0)
            return VELT_OK;
        *out = *item;
        // Class and stem stay as copied from item; only the form, the parent and the text are set
        // anew.
        out->article.formNumber = 0;
        out->parent = 0;
        std::snprintf(out->text, sizeof out->text, "%s", word);
        *count = 1;
        return VELT_OK;
    }

protected:
    ~DictMorf() = default;
};

class DictFactoryMorf : public CVELT_FactoryMorf {
public:
    using CVELT_FactoryMorf::CVELT_FactoryMorf;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override {
        if (kind != VELT_CID_MORF) return nullptr;
        DictMorf* morf = nullptr;
        (void)NewComponent(&morf, outer); // none when out of memory, which the caller checks
        return morf;
    }

protected:
    ~DictFactoryMorf() = default;
};

// One auxiliary table, for the special ending.
class DictFactoryFlex : public CVELT_FactoryFlex {
public:
    DictFactoryFlex(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr)
        : CVELT_FactoryFlex(outer, source) {
        // The one mark belongs to the one auxiliary table, number 0 in DictEndings, and is the bit
        // that AnalyseSpecialForm looks for in its code.
        const uint16_t marks[1] = {kDictSpecialMark};
        PresetAux(1, marks);
    }

protected:
    ~DictFactoryFlex() = default;
};

tagVELTErrorCode CreateDictFactoryMorf(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) {
    return NewFactory<DictFactoryMorf>(outer, out, source);
}

tagVELTErrorCode CreateDictFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source) {
    return NewFactory<DictFactoryFlex>(outer, out, source);
}

// The void pointer is taken as CVELT_IUnknown first and then cast down to T, because a direct cast
// from void* would not adjust the address for the base class. The caller has to release the
// reference.
template <class T> T* Component(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK || !out) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

// These are not in dictionary order; DictArticles sorts them. "walk" stands here twice, as a noun
// and as a verb, to give two articles with one spelling.
std::vector<_VELT_Article> HandArticles() {
    return {MakeArticle("walk", {kDictNoun}),    MakeArticle("walk", {kDictVerb}),
            MakeArticle("formul", {kDictNounA}), MakeArticle("bak", {kDictVerbE}),
            MakeArticle("green", {kDictNoun}),   MakeArticle("ohm", {kDictPlain}),
            MakeArticle("etc", {kDictAbbrev}),   MakeArticle("chen", {kDictName, 0, 0, 0}),
            MakeArticle("wheel", {kDictNoun}),   MakeArticle("chew", {kDictVerb}),
            MakeArticle("watch", {kDictPlain}),  MakeArticle("caf", {kDictFold})};
}

} // namespace

MorfWriter DictParadigms() {
    MorfWriter writer;
    writer.SetLangId(kDictLangId);
    MorfEntryDesc nouns;
    // Row 0 has the endings that Paradigms lists for kDictNoun, row 1 those for kDictNounA; the
    // verb rows follow in the same way for kDictVerb and kDictVerbE.
    nouns.endings = {{"", "s", "'s"}, {"a", "ae", "as"}};
    MorfEntryDesc verbs;
    verbs.endings = {{"", "s", "ed", "ing", "ed"}, {"e", "es", "ed", "ing", "ed"}};
    MorfEntryDesc names;
    names.endings = {{"", "s"}};
    writer.AddGroup(kDictNoun, 2, 0, nouns)
        .AddGroup(kDictVerb, 2, 0, verbs)
        .AddGroup(kDictPlain, 1, VELT_GF_NO_ENDINGS, MorfEntryDesc::None())
        .AddGroup(kDictAbbrev, 1, VELT_GF_NO_ENDINGS | VELT_GF_FINAL_DOT, MorfEntryDesc::None())
        .AddGroup(kDictName, 1, VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT, names);
    MorfEntryDesc folds;
    folds.endings = {{"", "e", std::string(1, kDictEAcute)}};
    writer.AddGroup(kDictFold, 1, 0, folds);
    return writer;
}

FlexWriter DictEndings() {
    FlexWriter writer(1);
    // The root: every word may also be read without an ending.
    writer.AddEnding("");
    // An ending that several classes share is listed once: "s" serves nouns, verbs and names.
    for (const char* ending : {"s", "'s", "a", "ae", "as", "e", "es", "ed", "ing"})
        writer.AddEnding(ending);
    writer.AddEnding(std::string(1, kDictEAcute));
    // "ish": the main tree follows "sh", the auxiliary table adds the "i" in front of it.
    writer.SelectAux("sh", 0);
    writer.AddAuxEnding(0, "i");
    return writer;
}

// Only the first class number of an article chooses its paradigm. The noun "walk" gives walk,
// walks, walk's and walkish; the verb gives walk, walks, walked, walking and walked again. Repeats
// are kept, and an article without a matching paradigm adds nothing.
std::vector<std::string> DictForms(const std::vector<_VELT_Article>& articles) {
    std::vector<std::string> forms;
    for (const _VELT_Article& article : articles) {
        const std::string stem(article.word, article.wordLength);
        for (const Paradigm& paradigm : Paradigms()) {
            if (article.classCount < 1 || article.classes[0] != paradigm.classNumber) continue;
            if (paradigm.endings.empty()) forms.push_back(stem);
            for (const std::string& ending : paradigm.endings)
                if (ending != "-") forms.push_back(stem + ending);
            if (paradigm.classNumber == kDictNoun) forms.push_back(stem + "ish");
        }
    }
    return forms;
}

GramSection DictTrigrams(const std::vector<std::string>& forms) {
    GramSection section;
    section.langId = kDictLangId;
    section.alphabet = "'abcdefghijklmnopqrstuvwxyz";
    section.tableA = section.EmptyTable();
    section.tableB = section.EmptyTable();
    // A form listed twice, such as "walked", is also added twice.
    for (const std::string& form : forms)
        section.AddWord(form);
    return section;
}

std::vector<_VELT_Article> DictArticles(int generated, const std::vector<_VELT_Article>& extra) {
    std::vector<_VELT_Article> articles = HandArticles();
    articles.insert(articles.end(), extra.begin(), extra.end());
    static const char kConsonants[] = "bdfgklmnprtvz";
    static const char kVowels[] = "aiou";
    static const int16_t kClasses[] = {kDictNoun,  kDictNoun,  kDictNounA, kDictVerb,
                                       kDictVerbE, kDictPlain, kDictName,  kDictAbbrev};
    std::set<std::string> seen;
    // The fixed start value makes each run generate the same words. The unsigned product wraps at
    // 32 bits by definition, and the upper half is used because the low bits of such a generator
    // repeat quickly. The first draw is 54236, which is even, so the first word has two syllables.
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    // Only new words count towards generated. Two or three syllables out of 13 * 4 = 52 give at
    // most 2704 + 140608 = 143312 different words, and the loop cannot finish if more are asked
    // for.
    for (int made = 0; made < generated;) {
        std::string word;
        const uint32_t syllables = 2 + next(2);
        for (uint32_t i = 0; i < syllables; ++i) {
            word += kConsonants[next(13)];
            word += kVowels[next(4)];
        }
        // The set knows the generated words only; a word in extra may have the same spelling as
        // one of them.
        if (!seen.insert(word).second) continue;
        // Abbreviations are rare.
        uint32_t kind = next(8);
        // Three quarters of the draws of 7 become nouns, which leaves abbreviations about 1 word
        // in 32. The second draw happens only after a 7, and any added or removed draw changes all
        // the words that follow.
        if (kind == 7 && next(4) != 0) kind = 0;
        if (kClasses[kind] == kDictName)
            articles.push_back(MakeArticle(word, {kDictName, 0, 0, 0}));
        else
            articles.push_back(MakeArticle(word, {kClasses[kind]}));
        ++made;
    }
    // Words of equal spelling keep their order, so the noun "walk" stays in front of the verb
    // "walk".
    std::stable_sort(articles.begin(), articles.end(),
                     [](const _VELT_Article& a, const _VELT_Article& b) {
                         return std::strcmp(a.word, b.word) < 0;
                     });
    return articles;
}

InventedDictionary::InventedDictionary() = default;

// The body runs before the members are destroyed, so the dictionary is closed while scratch_ still
// exists.
InventedDictionary::~InventedDictionary() {
    Close();
}

// The components go back before the language object they were queried from is closed. This also
// runs after an Open that failed halfway and at the start of each Open, so any of the pointers may
// be null.
void InventedDictionary::Close() {
    ReleaseAndClear(&voc_);
    ReleaseAndClear(&trigram_);
    ReleaseAndClear(&flex_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&chars_);
    if (language_) {
        (void)language_->Close(); // closing a read-only language writes nothing
        ReleaseAndClear(&language_);
    }
}

// Replaces the dictionary that was open before. After a failure the members keep what had been
// obtained so far, until Close, the next Open or the destructor gives it back.
tagVELTErrorCode InventedDictionary::Open(const DictOptions& options) {
    Close();
    articles_ = DictArticles(options.generated, options.extra);
    forms_ = DictForms(articles_);

    // This reference is held by hand: each early return before the common Release further down has
    // to release it too.
    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    VocWriter voc(packer, "VOCW", kDictLangId);
    for (const _VELT_Article& article : articles_)
        voc.Add(article);
    voc.wordsPerSegment = options.wordsPerSegment;
    voc.segmentsPerBlock = options.segmentsPerBlock;
    voc.keyLength = options.keyLength;
    voc.valueAreas = options.valueAreas;
    voc.maps = options.maps;
    // The maps are laid out over the class's own alphabet.
    CVELT_IChar* chars = nullptr;
    if (CreateChar(nullptr, &chars, kDictLangId) != VELT_OK || !chars) {
        packer->Release();
        return VELT_E_OUT_OF_MEMORY;
    }
    // The buffer is zeroed and one byte longer than the size passed on, so the text stays
    // terminated even when the alphabet fills the whole room.
    char alphabet[VELT_VOC_ALPHABET_ROOM + 1] = {};
    uint32_t size = VELT_VOC_ALPHABET_ROOM;
    const tagVELTErrorCode told = chars->GetAlphabet(alphabet, &size, VELT_VOC_ALPHABET_KIND);
    chars->Release();
    if (told != VELT_OK) {
        packer->Release();
        return told;
    }
    voc.alphabet = alphabet;
    // Asked for only now, when the articles, the layout settings and the alphabet are all in
    // place.
    plan_ = voc.Plan();
    LexWriter lex;
    lex.SetLangId(kDictLangId);
    lex.Add("MORF", DictParadigms()).Add("FLEX", DictEndings());
    if (options.trigram) {
        // Untaught forms are missing from the trigrams only; their articles stay in the vocabulary
        // and the forms in forms_. The comparison is by spelling, so leaving out "walks" drops it
        // for both the noun and the verb.
        std::vector<std::string> taught;
        for (const std::string& form : forms_)
            if (std::find(options.untaught.begin(), options.untaught.end(), form) ==
                options.untaught.end())
                taught.push_back(form);
        lex.Add("3GRAM", DictTrigrams(taught));
    }
    lex.Add("VOCW", voc);
    packer->Release();
    path_ = scratch_.file("invented.lex");
    Bytes image = lex.Build();
    // The damage is done to the finished image, so the file differs from what articles_, forms_
    // and plan_ describe.
    if (options.damage) options.damage(image);
    if (!SaveBytes(path_, image)) return VELT_E_NOT_AVAILABLE;

    TestLanguageObject* object = nullptr;
    tagVELTErrorCode result = CreateTestObject(&object, kDictLangId);
    if (!object) return result == VELT_OK ? VELT_E_OUT_OF_MEMORY : result;
    // Stored before the result is looked at, so that an object returned along with an error is
    // still released by Close.
    language_ = object;
    if (result != VELT_OK) return result;
    // The factories have to be in place before OpenFile, which creates the requested components.
    object->morf = CreateDictFactoryMorf;
    object->flex = CreateDictFactoryFlex;
    object->pack = CreateFactoryPackEuro;
    object->voc = CreateVocFactory;
    object->trigram = CreateFactory3Gram;
    std::vector<ComponentRequest> list = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
    };
    if (options.trigram) list.push_back({VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, "3GRAM"});
    list.push_back({VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW"});
    // OpenFile gets a bare pointer without a length, so this entry has to stay the last one.
    list.push_back({VELT_REQ_END, 0, nullptr});
    result = object->OpenFile(path_.c_str(), list.data());
    if (result != VELT_OK) return result;

    chars_ = Component<CVELT_IChar>(object, VELT_CID_CHAR);
    morf_ = Component<CVELT_IMorf>(object, VELT_CID_MORF);
    flex_ = Component<CVELT_IFlex>(object, VELT_CID_FLEX);
    if (options.trigram) trigram_ = Component<CVELT_I3Gram>(object, VELT_CID_TRIGRAM);
    // The answer is cast to the class CVELT_Voc itself, so the factory set in object->voc has to
    // make objects of that class.
    voc_ = Component<CVELT_Voc>(object, VELT_CID_MAIN_VOC);
    // A missing trigram component is an error only when the options asked for one; otherwise
    // trigram_ stays null.
    if (!chars_ || !morf_ || !flex_ || !voc_ || (options.trigram && !trigram_))
        return VELT_E_NO_INTERFACE;
    return VELT_OK;
}

// Opens a further vocabulary over the "VOCW" section of the file that is already open, apart from
// voc_. The caller releases it, and out is null when the language or its storage is not there.
tagVELTErrorCode InventedDictionary::OpenVocabulary(int32_t flags, CVELT_Voc** out,
                                                    int32_t withTrigram) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!language_) return VELT_E_NOT_AVAILABLE;
    CVELT_IStorage* storage = Component<CVELT_IStorage>(language_, VELT_CID_DICTIONARY_STORAGE);
    if (!storage) return VELT_E_NOT_AVAILABLE;
    const tagVELTErrorCode result =
        CreateVoc(nullptr, out, language_, storage, "VOCW", flags, withTrigram);
    // The reference from the query is given back whether or not the vocabulary could be created.
    storage->Release();
    return result;
}

} // namespace velt::test
