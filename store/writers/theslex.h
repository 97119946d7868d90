// Builds thesaurus and explanatory dictionary files (.lex) for tests: the root sections of a
// Russian dictionary (the paradigms, the ending tree, the packing, a trigram table and the class
// alternatives, which the thesaurus language object opens), and nested containers "SYNDIC",
// "ANTDIC" and "RELDIC", each with its word index "VOCW", "REFS", "DOCS", "TITLES" and optionally
// "IMAGE" and "XMLDESCR". No test framework here, so that a converter can drive it too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"
#include "store/writers/ruslex.h"

namespace velt::test {

// One sub-dictionary's sections; a section left out (nullopt) is not written.
struct ThesSubDictionary {
    std::string name = "SYNDIC";
    // The words of the word index (any order), each with its value (addInfoIndex, the offset of
    // its headword record in REFS). The store's new-dictionary writer writes them over the
    // language object of the root sections, its packer in value mode.
    std::vector<_VELT_Article> words;
    std::optional<Bytes> refs = Bytes{};
    std::optional<Bytes> docs = Bytes{};
    std::optional<Bytes> titles = Bytes{};
    std::optional<Bytes> image;
    std::optional<Bytes> xmlDescription;
    bool withWordIndex = true;
    // REFS, DOCS and TITLES each as one LZO1X-1 block (the packed form).
    bool packed = false;
};

// Independent writers of the sub-dictionary records, for fixtures (little-endian).
// A headword record of REFS.
struct ThesRefsRecord {
    std::string name; // code page 1251
    uint16_t form = 0;
    uint16_t wordsInPhrase = 1;
    uint16_t positionInPhrase = 0;
    uint8_t capitalisation = 0;
    std::array<uint8_t, 16> info{};
    float priority = 255.0f;
    uint16_t language = kRusLangId;
    uint8_t firstLetter = 0;
    std::vector<int32_t> references; // DOCS offsets, or REFS offsets with bit 31
    uint8_t lineIndex = 0;
};
Bytes EncodeRefsRecord(const ThesRefsRecord& record);

// One line of a DOCS article record.
struct ThesDocsLine {
    uint8_t type = 3; // 2 "E", 3 "R", 4 "T", 6 "^"
    uint16_t language = kRusLangId;
    std::string text; // code page 1251
    std::vector<std::string> labels;
    uint16_t mainWords = 1;
    std::array<uint8_t, 16> info{};
};
Bytes EncodeDocsArticle(const std::vector<ThesDocsLine>& lines);

// TITLES: the count, then each title's 16-bit length and bytes (in the order given).
Bytes EncodeTitles(const std::vector<std::string>& titles);

// The 40-byte header of a plain REFS section.
Bytes PlainRefsHeader();

class ThesLexBuilder {
public:
    // The morphology of the root sections (its own words, if any, are left out of the root).
    RusLexBuilder morphology;
    std::vector<ThesSubDictionary> dictionaries;
    // "TVLNC" in the container's header and the root section "ELLIPSIS" whose checksum value
    // and spare bytes make the file's byte sum C + A, as a thesaurus engine checks it.
    bool sealed = false;

    // The whole container; 0, or the morphology builder's failure.
    tagVELTErrorCode Build(Bytes* out) const;
    tagVELTErrorCode Save(const std::string& path) const;
};

// Sets the checksum value and spare bytes of the image's root "ELLIPSIS" section so that the byte
// sum of the whole image is C + A; false without such a section of 96 bytes.
bool SealThesaurusChecksum(Bytes* image);

} // namespace velt::test
