// The small thesaurus the thesaurus fuzz targets share: лес, стол and рука as one meaning, an
// antonym pair, related words and the phrase «белый стол», over the invented Russian paradigms,
// written by the fixture writers of testsupport (no test framework here).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/rus_fixture.h"
#include "testsupport/cp1251text.h"
#include "store/writers/theslex.h"

namespace thesfuzz {

using velt::test::Bytes;
using velt::test::Cp1251;
using velt::test::RusText;

inline velt::test::ThesDocsLine Line(const char* utf8, const char* label = nullptr,
                                     uint8_t type = 3, uint16_t mainWords = 1) {
    velt::test::ThesDocsLine line;
    line.type = type;
    line.text = Cp1251(utf8);
    if (label) line.labels.push_back(Cp1251(label));
    line.mainWords = mainWords;
    const int32_t noun = 0, flags = 1;
    std::memcpy(line.info.data(), &noun, 4);
    std::memcpy(line.info.data() + 4, &flags, 4);
    return line;
}

struct Headword {
    const char* stem;
    std::vector<int16_t> classes;
    std::vector<int32_t> articles;
    uint8_t line;
    uint16_t words;
    uint16_t position;
};

// The builder of the file; `refs`, `docs` and `titles` are written as given when not empty.
inline velt::test::ThesLexBuilder Thesaurus() {
    const std::vector<std::vector<velt::test::ThesDocsLine>> articles = {
        {Line("лес"), Line("стол", "разг."), Line("рука", "уст.")},
        {Line("лес"), Line("стол", "противоп.", 6)},
        {Line("лес", "related"), Line("рука", "related")},
        {Line("белый стол", nullptr, 3, 2)},
    };
    const std::vector<Headword> headwords = {
        {"лес", {1, 0, 0}, {0, 1, 2}, 0, 1, 0},
        {"стол", {4, 0, 0}, {0}, 1, 1, 0},
        {"рук", {0, 0, 0}, {0, 2}, 2, 1, 0},
        {"бел", {300, 0, 0}, {3}, 0, 2, 0},
    };
    Bytes docs;
    std::vector<uint32_t> docsAt;
    for (const auto& article : articles) {
        docsAt.push_back(static_cast<uint32_t>(docs.size()));
        const Bytes bytes = velt::test::EncodeDocsArticle(article);
        docs.insert(docs.end(), bytes.begin(), bytes.end());
    }
    Bytes refs = velt::test::PlainRefsHeader();
    velt::test::ThesSubDictionary synonyms;
    for (const Headword& h : headwords) {
        velt::test::ThesRefsRecord record;
        record.lineIndex = h.line;
        record.wordsInPhrase = h.words;
        record.positionInPhrase = h.position;
        for (const int32_t a : h.articles)
            record.references.push_back(static_cast<int32_t>(docsAt[static_cast<size_t>(a)]));
        _VELT_Article word = velt::test::LexArticle(RusText(h.stem), h.classes);
        word.addInfoIndex = static_cast<int32_t>(refs.size());
        synonyms.words.push_back(word);
        const Bytes bytes = velt::test::EncodeRefsRecord(record);
        refs.insert(refs.end(), bytes.begin(), bytes.end());
    }
    synonyms.refs = refs;
    synonyms.docs = docs;
    synonyms.titles = velt::test::EncodeTitles(
        {Cp1251("белый стол"), Cp1251("лес"), Cp1251("рука"), Cp1251("стол")});
    velt::test::ThesLexBuilder builder;
    builder.sealed = true;
    builder.morphology.SetGroups(velt::test::RusTestGroups());
    builder.dictionaries.push_back(synonyms);
    return builder;
}

} // namespace thesfuzz
