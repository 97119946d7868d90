// Small thesaurus and explanatory dictionary files from their records: articles (DOCS), headword
// records (REFS) with their article references and links, the word index over the invented
// Russian paradigms of the morphology tests, and the headword list, written by the independent
// fixture writers, plain or packed, sealed with the ELLIPSIS checksum when asked. Any of REFS,
// DOCS and TITLES can be given as raw bytes instead, for damaged files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dictionaries/lzo/lzo.h"
#include "store/writers/lexbuilder.h"
#include "store/writers/scratch.h"
#include "store/writers/theslex.h"
#include "testsupport/cp1251text.h"
#include "testsupport/rus_fixture.h"

namespace velt::test {

// Grammatical information of a line: part of speech and flags.
inline std::array<uint8_t, 16> ArticleInfo(int32_t partOfSpeech, int32_t flags = 1) {
    std::array<uint8_t, 16> info{};
    std::memcpy(info.data(), &partOfSpeech, 4);
    std::memcpy(info.data() + 4, &flags, 4);
    return info;
}

inline ThesDocsLine DocsLine(const std::string& utf8, std::vector<std::string> labels = {},
                             uint8_t type = 3, int32_t partOfSpeech = 0) {
    ThesDocsLine line;
    line.type = type;
    line.text = Cp1251(utf8);
    for (std::string& label : labels)
        label = Cp1251(label);
    line.labels = std::move(labels);
    line.info = ArticleInfo(partOfSpeech);
    return line;
}

// One LZO1X-1 block of the bytes.
inline Bytes PackBlock(const Bytes& plain) {
    Bytes out(velt::lzo::PackedBound(plain.size()));
    size_t length = 0;
    EXPECT_TRUE(velt::lzo::Compress(plain.data(), plain.size(), out.data(), &length));
    out.resize(length);
    return out;
}

struct SectionHeadword {
    std::string stem;             // UTF-8, the word index's stem
    std::vector<int16_t> classes; // its class numbers
    ThesRefsRecord record;        // name, phrase and line fields
    std::vector<int32_t> articles;
    std::vector<int32_t> links;         // indices of other headwords
    int32_t rawDocsOffset = -1;         // a reference given as a raw DOCS offset
    std::vector<int32_t> rawReferences; // further references as they are
    bool indexed = true;                // has a word index entry
};

class SectionFixture {
public:
    std::vector<std::vector<ThesDocsLine>> articles;
    std::vector<SectionHeadword> headwords;
    std::vector<std::string> titles; // UTF-8, sorted on writing
    bool packed = false;
    bool sealed = false;
    std::optional<Bytes> image, xmlDescription;
    // Raw sections in place of the written ones, packed or not as given.
    std::optional<Bytes> rawRefs, rawDocs, rawTitles;
    // Word-index stems (nouns of class 4) that name a raw REFS offset.
    std::vector<std::pair<std::string, int32_t>> rawIndex;

    int32_t AddArticle(std::vector<ThesDocsLine> lines) {
        articles.push_back(std::move(lines));
        return static_cast<int32_t>(articles.size()) - 1;
    }
    int32_t AddHeadword(const std::string& stem, std::vector<int16_t> classes,
                        const std::string& name, std::vector<int32_t> articleIndices,
                        uint8_t lineIndex = 0, uint16_t words = 1, uint16_t position = 0) {
        SectionHeadword headword;
        headword.stem = stem;
        headword.classes = std::move(classes);
        headword.record.name = Cp1251(name);
        headword.record.lineIndex = lineIndex;
        headword.record.wordsInPhrase = words;
        headword.record.positionInPhrase = position;
        headword.articles = std::move(articleIndices);
        headword.indexed = !stem.empty();
        headwords.push_back(std::move(headword));
        return static_cast<int32_t>(headwords.size()) - 1;
    }

    Bytes Docs() const {
        Bytes docs;
        for (const auto& article : articles) {
            const Bytes bytes = EncodeDocsArticle(article);
            docs.insert(docs.end(), bytes.begin(), bytes.end());
        }
        return docs;
    }
    std::vector<uint32_t> DocsOffsets() const {
        std::vector<uint32_t> offsets;
        uint32_t at = 0;
        for (const auto& article : articles) {
            offsets.push_back(at);
            at += static_cast<uint32_t>(EncodeDocsArticle(article).size());
        }
        return offsets;
    }
    std::vector<uint32_t> RefsOffsets() const {
        std::vector<uint32_t> offsets;
        uint32_t at = static_cast<uint32_t>(PlainRefsHeader().size());
        for (const SectionHeadword& h : headwords) {
            offsets.push_back(at);
            at += static_cast<uint32_t>(38 + h.record.name.size() +
                                        4 * (h.articles.size() + h.links.size() +
                                             h.rawReferences.size() +
                                             (h.rawDocsOffset >= 0 ? 1 : 0)));
        }
        return offsets;
    }

    ThesLexBuilder Builder() const {
        ThesLexBuilder builder;
        builder.sealed = sealed;
        builder.morphology.SetGroups(RusTestGroups());
        ThesSubDictionary sub;
        sub.packed = packed;
        const std::vector<uint32_t> docsAt = DocsOffsets(), refsAt = RefsOffsets();
        Bytes refs = PlainRefsHeader();
        for (const SectionHeadword& h : headwords) {
            ThesRefsRecord record = h.record;
            for (const int32_t article : h.articles)
                record.references.push_back(static_cast<int32_t>(docsAt[article]));
            if (h.rawDocsOffset >= 0) record.references.push_back(h.rawDocsOffset);
            for (const int32_t raw : h.rawReferences)
                record.references.push_back(raw);
            for (const int32_t link : h.links)
                record.references.push_back(static_cast<int32_t>(refsAt[link] | 0x80000000u));
            const Bytes bytes = EncodeRefsRecord(record);
            refs.insert(refs.end(), bytes.begin(), bytes.end());
        }
        for (size_t i = 0; i < headwords.size(); ++i) {
            if (!headwords[i].indexed) continue;
            _VELT_Article word = LexArticle(RusText(headwords[i].stem), headwords[i].classes);
            word.addInfoIndex = static_cast<int32_t>(refsAt[i]);
            sub.words.push_back(word);
        }
        for (const auto& [stem, offset] : rawIndex) {
            _VELT_Article word = LexArticle(RusText(stem), {4, 0, 0});
            word.addInfoIndex = offset;
            sub.words.push_back(word);
        }
        std::vector<std::string> sorted;
        for (const std::string& title : titles)
            sorted.push_back(Cp1251(title));
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
        sub.refs = rawRefs ? *rawRefs : refs;
        sub.docs = rawDocs ? *rawDocs : Docs();
        sub.titles = rawTitles ? *rawTitles : EncodeTitles(sorted);
        if (rawRefs || rawDocs || rawTitles) {
            // The raw sections stay as given; the others are packed here when asked.
            sub.packed = false;
            if (packed) {
                if (!rawRefs) sub.refs = PackBlock(*sub.refs);
                if (!rawDocs) sub.docs = PackBlock(*sub.docs);
                if (!rawTitles) sub.titles = PackBlock(*sub.titles);
            }
        }
        sub.image = image;
        sub.xmlDescription = xmlDescription;
        builder.dictionaries.push_back(sub);
        return builder;
    }

    // Writes the file; the path.
    std::string Save(ScratchDir& scratch, const std::string& name = "thes.lex") const {
        const std::string path = scratch.file(name);
        EXPECT_EQ(Builder().Save(path), VELT_OK);
        return path;
    }
};

// UTF-16 Cyrillic back to UTF-8, for messages and comparisons.
inline std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace velt::test
