// What the dictionary builders of every language share: the LANGID, the paradigm groups, the
// endings and participle endings of the ending tree, the vocabulary cutting and the common words,
// and the steps that write them (MORF, FLEX, the sorted VOCW and COMM); the opening of a built
// .lex through a language object. Each language's builder adds its own sections and packer. No
// test framework here: the lexicon converter drives the Russian builder.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "morph/article.h"
#include "base/errors.h"
#include "morph/langobject.h"
#include "store/writers/clsaltwriter.h"
#include "store/writers/flexwriter.h"
#include "store/writers/lexwriter.h"
#include "store/writers/morfwriter.h"
#include "store/writers/trigramwriter.h"
#include "store/writers/vocwriter.h"

class CVELT_Object;

namespace velt::test {

// A paradigm group: its class range, flags and tables.
struct LexGroup {
    int16_t firstClass = 0;
    int16_t classCount = 0;
    uint16_t flags = 0;
    MorfEntryDesc entry = MorfEntryDesc::None();
};

// Groups of the class ranges {first class, class count}, without tables and flags.
std::vector<LexGroup> GroupsOfRanges(const int16_t (*ranges)[2], size_t count);

// The article of a word (its first 63 bytes) with its first 16 class numbers, without a record.
_VELT_Article LexArticle(const std::string& word, const std::vector<int16_t>& classes);

// Appends a character below U+0800 in UTF-8.
void AppendUtf8(std::string* out, uint32_t c);

// The writer part both builders share. `Self` is the builder, whose setters answer itself.
template <class Self> class LexBuilder {
public:
    explicit LexBuilder(uint16_t langId) : langId_(langId) {}
    uint16_t LangId() const { return langId_; }

    // Groups in their order (group 0 first).
    Self& SetGroups(std::vector<LexGroup> groups) {
        groups_ = std::move(groups);
        return static_cast<Self&>(*this);
    }
    std::vector<LexGroup>& Groups() { return groups_; }
    // Prefix tables after the groups, in their order: a group with VELT_GF_PREFIX_TABLE takes
    // the next one.
    std::vector<LexGroup> prefixTables;
    // An ending of the ending tree besides those of the groups.
    Self& AddEnding(const std::string& ending) {
        endings_.push_back(ending);
        return static_cast<Self&>(*this);
    }
    // A participle ending: `stemLetters` in front of the adjective ending `ending`, through
    // auxiliary table `participle`. The tables then give for the word's ending the participle's
    // number with the length of `stemLetters` in bits 6 and up, which is the code the
    // vocabulary hands to the morphology.
    Self& AddParticipleEnding(unsigned participle, const std::string& stemLetters,
                              const std::string& ending) {
        participleEndings_.push_back({participle, stemLetters, ending});
        return static_cast<Self&>(*this);
    }

    // Vocabulary cutting (VocWriter's fields).
    int wordsPerSegment = 6;
    int segmentsPerBlock = 6;
    uint8_t keyLength = 5;
    // Articles of a common-words section "COMM" beside "VOCW", as the engines open a main
    // dictionary.
    std::vector<_VELT_Article> common;
    // A "CLSALT" section of class alternatives and a "3GRAM" trigram model after the
    // vocabularies, when set (the teach engine needs both).
    std::optional<ClsAltWriter> clsAlt;
    std::optional<GramSection> trigrams;

    MorfWriter Paradigms() const;
    // Every group ending (missing forms "-" left out), the empty ending and the further ones.
    std::vector<std::string> Endings() const;
    tagVELTErrorCode Save(const std::string& path) const;

protected:
    // The ending tree over an inflection of `auxTables` auxiliary tables.
    FlexWriter Flex(unsigned auxTables) const;
    // "VOCW" over the articles in their order, cut as the fields say.
    VocWriter MainVocabulary(CVELT_IPack* packer, const std::vector<_VELT_Article>& sorted) const;
    // "COMM" over the common articles sorted by word, cut as the writer cuts by default.
    VocWriter CommonVocabulary(CVELT_IPack* packer) const;

    uint16_t langId_;
    std::vector<LexGroup> groups_;
    std::vector<std::string> endings_;
    struct ParticipleEnding {
        unsigned table;
        std::string stemLetters, ending;
    };
    std::vector<ParticipleEnding> participleEndings_;
};

// Sorts by the words' texts, keeping the order of entries of one word.
void SortByWord(std::vector<_VELT_Article>* articles);

// Runs a write through the section writers: 0, 6 when memory ran out, 69 when a writer threw
// anything else (an article that does not survive packing).
template <class Write> tagVELTErrorCode CatchWriterFailure(Write write) {
    try {
        write();
        return VELT_OK;
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    } catch (const std::exception&) {
        return VELT_E_PACKING;
    }
}

// Opens a .lex with a language object of `create` and its real factories: MORF, FLEX, the
// packers, VOCW and, with `addInfo`, the additional information (request 19). On any failure
// the object is closed and released. The caller closes and releases the object it gets; none
// unless the answer is 0.
using LanguageCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_Object** out,
                                             uint16_t langId);
tagVELTErrorCode OpenLex(LanguageCreator create, uint16_t langId, bool addInfo,
                         const std::string& path, CVELT_Object** out);

template <class Self> MorfWriter LexBuilder<Self>::Paradigms() const {
    MorfWriter morf;
    morf.SetLangId(langId_);
    for (const LexGroup& group : groups_)
        morf.AddGroup(group.firstClass, group.classCount, group.flags, group.entry);
    for (const LexGroup& table : prefixTables)
        morf.AddPrefixTable(table.firstClass, table.classCount, table.flags, table.entry);
    return morf;
}

template <class Self> std::vector<std::string> LexBuilder<Self>::Endings() const {
    std::set<std::string> all = {""};
    for (const LexGroup& group : groups_)
        for (const std::vector<std::string>& row : group.entry.endings)
            for (const std::string& ending : row)
                if (ending.empty() || ending[0] != '-') all.insert(ending);
    all.insert(endings_.begin(), endings_.end());
    return {all.begin(), all.end()};
}

template <class Self> tagVELTErrorCode LexBuilder<Self>::Save(const std::string& path) const {
    Bytes image;
    const tagVELTErrorCode result = static_cast<const Self&>(*this).Build(&image);
    if (result != VELT_OK) return result;
    return SaveBytes(path, image) ? VELT_OK : VELT_E_READ_WRITE;
}

template <class Self> FlexWriter LexBuilder<Self>::Flex(unsigned auxTables) const {
    FlexWriter flex(auxTables);
    for (const std::string& ending : Endings())
        flex.AddEnding(ending);
    for (const ParticipleEnding& p : participleEndings_) {
        flex.SelectAux(p.ending, p.table);
        flex.AddAuxEnding(p.table, p.stemLetters);
    }
    return flex;
}

template <class Self>
VocWriter LexBuilder<Self>::MainVocabulary(CVELT_IPack* packer,
                                           const std::vector<_VELT_Article>& sorted) const {
    VocWriter voc(packer, "VOCW", langId_);
    for (const _VELT_Article& article : sorted)
        voc.Add(article);
    voc.wordsPerSegment = wordsPerSegment;
    voc.segmentsPerBlock = segmentsPerBlock;
    voc.keyLength = keyLength;
    return voc;
}

template <class Self> VocWriter LexBuilder<Self>::CommonVocabulary(CVELT_IPack* packer) const {
    std::vector<_VELT_Article> sorted = common;
    SortByWord(&sorted);
    VocWriter comm(packer, "COMM", langId_);
    for (const _VELT_Article& article : sorted)
        comm.Add(article);
    return comm;
}

} // namespace velt::test
