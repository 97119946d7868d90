// The explanatory dictionary builder: article notation (a source text, or the notation the
// thesaurus converter writes from a MyThes text) through the dictionary builder into the
// sub-dictionary "SYNDIC" of a .lex file over ru.lex's morphology, with its description and
// picture; and the check that reads such a file back through the dictionary server's processor.
//
// The file: "TVLNC" in the header, ru.lex's MORF, FLEX, 3GRAM and CLSALT byte for byte, and
// "SYNDIC" with VOCW, REFS, DOCS, TITLES and, when given, IMAGE and XMLDESCR. Packed, REFS,
// DOCS and TITLES are each one LZO1X-1 block. A plain file's reader takes at most 32,768 bytes
// of an article, so a plain build refuses a longer article, naming it.
#pragma once

#include <cstdint>
#include <string>

#include "store/writers/lexwriter.h"
#include "tools/thesbuild/converter.h"

namespace velt::dictbuild {

using velt::test::Bytes;

struct BuildRequest {
    std::string lex; // ru.lex
    std::string out;
    std::string source; // article notation, or
    std::string mythes; // a MyThes text, converted as `kind` says
    thesbuild::NotationKind kind = thesbuild::NotationKind::Synonyms;
    std::string description; // XMLDESCR, UTF-8 XML (optional)
    std::string image;       // IMAGE, any bytes (optional)
    bool packed = false;
};

// Builds the file: written beside the target and renamed into place only when every step
// passed. False with the reason; `report` gets the lines worth printing.
bool BuildDictionary(const BuildRequest& request, std::string* report, std::string* error);

// The file from the builder's VOCW, REFS, DOCS and TITLES in `folder`.
bool AssembleDictionary(const std::string& ruLex, const std::string& folder, bool packed,
                        const Bytes& description, const Bytes& image, Bytes* out,
                        std::string* error);

// The longest article of a DOCS section, for the plain reader's bound: false when the records
// do not parse; `first` gets its first line's text (code page 1251) and `size` its length.
bool LongestArticle(const Bytes& docs, int64_t* size, std::string* first);

struct CheckResult {
    int64_t titles = 0;
    int64_t filtered = 0; // titles holding characters the search blanks
    int64_t articles = 0; // distinct articles the searches found
    int64_t indexWords = 0;
};

// Opens the file through the dictionary processor and searches every title, which must find an
// article the article reader accepts. False with the titles that did not (at most ten named).
bool CheckDictionary(const std::string& path, CheckResult* result, std::string* error);

} // namespace velt::dictbuild
