// The reader of spell-uk's word lists (src/Dictionary/*.lst). A line is one of
//   word/FLAGS [:extra:tags | ^tags]   a lemma with its affix flags ("<" a person, ">" male)
//   word                               a word of one form, untagged
//   word tags                          a word with its readings (ЮНІСЕФ noun:m:nv)
//   form lemma tags                    a form of a lemma with its readings (його він pron:...)
// "|" offers alternatives of the last field (адже part|conj is two lines), a "-" that ends a
// field is dropped, "#" starts a comment line. Some files carry a meaning of their own:
// twisters.lst holds the erroneous words (":bad", whatever follows the word is its correction),
// rare.lst and verify.lst rare ones (":rare"), base-abbr.lst abbreviations (":abbr"), and
// exceptions.lst lines of forms of one lemma, untagged but for the part of speech a "# !pos"
// line sets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velt::uklexbuild {

struct ListEntry {
    std::string word;  // UTF-8, as written
    std::string flags; // affix flags, without the markers
    bool person = false;
    bool male = false;
    // A tagged line: the lemma ("" for a line that names none: the word is its own lemma) and
    // its readings as written.
    bool tagged = false;
    std::string lemma;
    std::string tags;
    // Tags added to every reading (":perf:rare"; the file's own ":bad", ":rare", ":abbr") and
    // the part of speech that replaces the readings' own ("^adv").
    std::string extra;
    std::string mainTag;
    std::string file;
    int line = 0;
};

// The files of the tagged dictionary, in the order they are read.
const std::vector<std::string>& SourceLists();

// The entries of one list file's text (its name gives its meaning); false with "file:line: why"
// for a damaged line.
bool ReadList(std::string_view text, const std::string& file, std::vector<ListEntry>* entries,
              std::string* error);

} // namespace velt::uklexbuild
