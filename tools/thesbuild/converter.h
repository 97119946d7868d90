// The thesaurus converter: MyThes entries as article notation over ru.lex's morphology, the
// dictionary builder's run over that notation, and the thesaurus file assembled from ru.lex's
// morphology sections, the built sub-dictionary and the ELLIPSIS checksum.
//
// The rules of the notation:
// - A synonym line of headword H gives one synset article: H's line first, then one «R 1» line
//   per item; a member set already written is not written again.
// - An antonym item a gives the pair «R 1 H» + «^ a|противоп.» and its mirror, each once.
// - A similar or related item r gives «R 1 H|related» + «R 1 r|related», once per unordered pair.
// - A one-word item ru.lex analyses is written as one of its articles, «stem$classes&form»:
//   normal form equal to the item first, then the part of speech of most of the synset, then
//   the headword's, then index order; the form is its first form equal to the item. A word
//   ru.lex does not analyse is «word$504&0» (the one-form invariable class). Other words of
//   multiword items carry no class numbers; the builder indexes them under every analysis.
// - A trailing note becomes a label on the item's last word («шуточн.» as «шутл.»); «(гл.)»,
//   «(сущ.)», «(прил.)» and «(нареч.)» choose the analyses of that part of speech instead.
// - A one-word item that is a damage of the source is mended or left out: a row of the table
//   of mends; one letter in a line of nouns, adjectives, verbs or adverbs that it cannot be;
//   of the words ru.lex does not analyse, a doubled last letter (дорогаа) when the word without
//   it is analysed, and two letters.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"
#include "tools/thesbuild/mythes.h"

class CVeltBasedFormGenerator;

namespace velt::thesbuild {

using velt::test::Bytes;

struct NotationStats {
    int64_t synsets = 0;
    int64_t antonymPairs = 0;
    int64_t relatedPairs = 0;
    int64_t repeatedSynsets = 0;
    int64_t classedWords = 0;     // one-word items written as a ru.lex article
    int64_t unknownWords = 0;     // written in the invariable class
    int64_t labels = 0;           // notes kept as labels
    int64_t mendedFragments = 0;  // damaged items written as the word they stand for
    int64_t droppedFragments = 0; // items that are only a piece of a word, left out
};

// What a notation holds: the thesaurus (every relation), or one viewer dictionary: the synsets
// alone, or each unordered antonym pair once as one article of two «R 1» lines.
enum class NotationKind { Thesaurus, Synonyms, Antonyms };

class NotationWriter {
public:
    explicit NotationWriter(CVeltBasedFormGenerator* generator,
                            NotationKind kind = NotationKind::Thesaurus)
        : generator_(generator), kind_(kind) {}

    // The articles of every entry, each ended by a "#" line, after a first title line.
    std::string Write(const MyThesText& text);
    const NotationStats& Stats() const { return stats_; }

    // One item (code page 1251, normalised, its note kept) as notation tokens; `majority` and
    // `headwordPos` rank the analyses of a one-word item (-1 for none).
    std::string Token(const std::string& item, int32_t majority, int32_t headwordPos,
                      const char* extraLabel);
    // The part of speech ru.lex gives a word first (its first analysis whose normal form is the
    // word), -1 when it has none.
    int32_t PreferredPos(const std::string& item);
    // A one-word item of the headword's line that is a piece of a word or a typo of the
    // source: mended in place (true), or false when it is left out; counted either way.
    bool MendFragment(std::string* item, const std::string& headword,
                      const std::vector<std::string>& line);

private:
    struct Reading {
        std::string stem;
        std::vector<int32_t> classes;
        int32_t pos = -1;
        bool normalEqual = false;
        int32_t form = -1; // first form equal to the word
    };
    const std::vector<Reading>& Analyse(const std::string& word);
    int32_t Majority(const std::string& headword, const std::vector<std::string>& items);
    void WriteSynset(const std::string& headword, const std::vector<std::string>& items);
    void WriteAntonyms(const std::string& headword, const std::vector<std::string>& items);
    void WriteAntonymPairs(const std::string& headword, const std::vector<std::string>& items);
    void WriteRelated(const std::string& headword, const std::vector<std::string>& items);

    CVeltBasedFormGenerator* generator_;
    NotationKind kind_;
    std::map<std::string, std::vector<Reading>> analyses_;
    std::set<std::string> synsets_;
    std::set<std::string> antonyms_;
    std::set<std::string> related_;
    std::string out_;
    NotationStats stats_;
};

// What a MyThes Russian thesaurus must give at least, for the notation of that kind; another
// version of the source builds while it does. False with the reason.
bool ContentHolds(const MyThesText& text, const NotationStats& stats, NotationKind kind,
                  std::string* why);

// An item's text without its trailing note, the note (empty without one) and the part of
// speech the note chooses (-1 when it is no part-of-speech note).
struct ItemNote {
    std::string text;
    std::string label;
    int32_t pos = -1;
};
ItemNote SplitNote(const std::string& item);

// The builder's files in `folder` from the notation file: DOCS, REFS, TITLES and VOCW. False
// with the reason.
bool BuildSubDictionary(const std::string& notationPath, const std::string& ruLex,
                        const std::string& folder, std::string* error);

// The root of a Russian thesaurus or explanatory container: LANGID 1049, "TVLNC" in the header,
// and ru.lex's morphology sections (MORF, FLEX, 3GRAM or TRIG, CLSALT) byte for byte. False,
// saying why, when one is missing.
bool StartDictionaryRoot(const std::string& ruLex, velt::test::LexWriter* root, std::string* error);
// One of the builder's files in `folder` (VOCW, REFS, DOCS, TITLES); false, saying why, when it
// is missing or empty.
bool ReadBuiltSection(const std::string& folder, const char* name, Bytes* out, std::string* error);

// The thesaurus container: ru.lex's MORF, FLEX, 3GRAM and CLSALT byte for byte, "ELLIPSIS" and
// "SYNDIC" with the four files of `folder`, "TVLNC" in the header, the checksum sealed. Fails,
// saying why, when a section's size or absolute offset leaves 1..0xBFFFFF.
bool AssembleThesaurus(const std::string& ruLex, const std::string& folder, Bytes* out,
                       std::string* error);

} // namespace velt::thesbuild
