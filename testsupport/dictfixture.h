// An invented dictionary for the word-analysis, checker and suggestion tests: a small English-like
// paradigm set (MORF), its endings (FLEX, with one special ending), a trigram model (3GRAM) learnt
// from every form, and a vocabulary (VOCW) of a few hundred articles, written into a .lex in a
// scratch folder and opened by a language object (LANGID 1033, internal code ASCII) whose
// creators are the real factories.
//
// Paradigm groups (class numbers, forms):
//   0 nouns        1 ""  "s"  "'s"           2 "a" "ae" "as"
//   1 verbs       10 ""  "s"  "ed"  "ing" "ed"   11 "e" "es" "ed" "ing" "ed"
//                 (forms 2 and 4, past and participle, are written alike)
//   2 plain       20 no endings
//   3 abbrev.     30 no endings, written with "." (group flag 4)
//   4 names       40 capital initial by default: "" "s"
//   5 folding     50 "" "e" "é" (e acute in the internal code: kDictEAcute), so that with the
//                    normalisation flags a written "e" is two forms
// Special form: a noun stem followed by "ish" ("greenish"); its inflection code carries mark 2.
//
// Hand-picked articles (besides about 300 generated stems of the letters b d f g k l m n p r t v
// z and a i o u, which never contain c, e, h, s or w):
//   walk {1} and walk {10}, formul {2}, bak {11}, green {1}, ohm {20}, etc {30},
//   chen {40 0 0 0} (a name: capital initial),
//   wheel {1}, chew {10}, watch {20}, caf {50}
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "store/writers/flexwriter.h"
#include "store/writers/morfwriter.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"
#include "store/writers/vocwriter.h"

class CVELT_IChar;
class CVELT_IFlex;
class CVELT_IMorf;
class CVELT_I3Gram;
class CVELT_Object;
class CVELT_Voc;

namespace velt::test {

inline constexpr uint16_t kDictLangId = 1033;

// Class numbers of the invented paradigms.
inline constexpr int16_t kDictNoun = 1;
inline constexpr int16_t kDictNounA = 2;
inline constexpr int16_t kDictVerb = 10;
inline constexpr int16_t kDictVerbE = 11;
inline constexpr int16_t kDictPlain = 20;
inline constexpr int16_t kDictAbbrev = 30;
inline constexpr int16_t kDictName = 40;
inline constexpr int16_t kDictFold = 50;
// Their paradigm groups.
inline constexpr int16_t kDictNounGroup = 0;
inline constexpr int16_t kDictVerbGroup = 1;
inline constexpr int16_t kDictPlainGroup = 2;
inline constexpr int16_t kDictAbbrevGroup = 3;
inline constexpr int16_t kDictNameGroup = 4;
inline constexpr int16_t kDictFoldGroup = 5;
// "é" in the internal code of the class (ASCII stays ASCII there).
inline constexpr char kDictEAcute = '\xBD';

// The mark of the special ending's auxiliary table.
inline constexpr uint16_t kDictSpecialMark = 2;

struct DictOptions {
    // Vocabulary cutting and layout (VocWriter's fields).
    int wordsPerSegment = 6;
    int segmentsPerBlock = 6;
    uint8_t keyLength = 3;
    bool maps = true;
    bool valueAreas = false;
    // Generated stems besides the hand-picked ones.
    int generated = 300;
    // Further articles, merged into the vocabulary in order.
    std::vector<_VELT_Article> extra;
    // Write and open the trigram model.
    bool trigram = true;
    // Forms the trigram model is not taught (their trigrams may still come from other forms).
    std::vector<std::string> untaught;
    // Done to the container's bytes before they are written (the fuzz targets damage them).
    std::function<void(Bytes&)> damage;
};

// The sections, for tests that build their own containers.
MorfWriter DictParadigms();
FlexWriter DictEndings();
// Every form of the articles (without the "." of the abbreviations) and the special forms of
// the nouns of row 0.
std::vector<std::string> DictForms(const std::vector<_VELT_Article>& articles);
GramSection DictTrigrams(const std::vector<std::string>& forms);
// The hand-picked and `generated` generated articles, in vocabulary order.
std::vector<_VELT_Article> DictArticles(int generated = 300,
                                        const std::vector<_VELT_Article>& extra = {});

class InventedDictionary {
public:
    InventedDictionary();
    ~InventedDictionary();
    InventedDictionary(const InventedDictionary&) = delete;
    InventedDictionary& operator=(const InventedDictionary&) = delete;

    // Writes the container and opens it: character class, morphology ("MORF"), inflection
    // ("FLEX"), packers, trigram model ("3GRAM") and the main vocabulary ("VOCW"). A second
    // Open closes the first dictionary.
    tagVELTErrorCode Open(const DictOptions& options = {});
    void Close();

    // No references added; valid until Close.
    CVELT_Object* Language() const { return language_; }
    CVELT_IChar* Chars() const { return chars_; }
    CVELT_IMorf* Morf() const { return morf_; }
    CVELT_IFlex* Flex() const { return flex_; }
    CVELT_I3Gram* Trigram() const { return trigram_; } // none without options.trigram
    CVELT_Voc* Vocabulary() const { return voc_; }     // the language object's main vocabulary

    // Another vocabulary over the same section (for example preloaded, 0x40) with the language
    // object's components; the caller releases it.
    tagVELTErrorCode OpenVocabulary(int32_t flags, CVELT_Voc** out, int32_t withTrigram = 1) const;

    const std::vector<_VELT_Article>& Articles() const { return articles_; }
    const std::vector<std::string>& Forms() const { return forms_; }
    // Where the writer put each article (index as in Articles()).
    const VocPlan& Plan() const { return plan_; }
    const std::string& Path() const { return path_; }

private:
    ScratchDir scratch_;
    std::string path_;
    std::vector<_VELT_Article> articles_;
    std::vector<std::string> forms_;
    VocPlan plan_;
    CVELT_Object* language_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IFlex* flex_ = nullptr;
    CVELT_I3Gram* trigram_ = nullptr;
    CVELT_Voc* voc_ = nullptr;
};

} // namespace velt::test
