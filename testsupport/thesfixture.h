// Small thesaurus files for the engine's tests: articles (DOCS), headword records (REFS) with
// their article references and links, the word index over the invented Russian paradigms of
// the morphology tests, and the headword list, written by the independent fixture writers of
// testsupport and sealed with the ELLIPSIS checksum.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engines/thesaurus/thesaurus.h"
#include "testsupport/rus_fixture.h"
#include "testsupport/cp1251text.h"
#include "store/writers/scratch.h"
#include "store/writers/theslex.h"

namespace thesaurus_test {

using velt::test::Bytes;
using velt::test::Cp1251;
using velt::test::RusText;
using velt::test::ThesDocsLine;
using velt::test::ThesRefsRecord;

// Grammatical information of a line: part of speech and flags.
inline std::array<uint8_t, 16> Info(int32_t partOfSpeech, int32_t flags = 1) {
    std::array<uint8_t, 16> info{};
    std::memcpy(info.data(), &partOfSpeech, 4);
    std::memcpy(info.data() + 4, &flags, 4);
    return info;
}

inline ThesDocsLine Line(const std::string& utf8, std::vector<std::string> labels = {},
                         uint8_t type = 3, int32_t partOfSpeech = 0) {
    ThesDocsLine line;
    line.type = type;
    line.text = Cp1251(utf8);
    for (std::string& label : labels)
        label = Cp1251(label);
    line.labels = std::move(labels);
    line.info = Info(partOfSpeech);
    return line;
}

struct Headword {
    std::string stem;             // UTF-8, the word index's stem
    std::vector<int16_t> classes; // its class numbers
    ThesRefsRecord record;        // name, phrase and line fields
    std::vector<int32_t> articles;
    std::vector<int32_t> links; // indices of other headwords
    int32_t rawDocsOffset = -1; // references given as raw DOCS offsets instead
    bool indexed = true;        // has a word index entry
};

class ThesFixture {
public:
    std::vector<std::vector<ThesDocsLine>> articles;
    std::vector<Headword> headwords;
    std::vector<std::string> titles; // UTF-8
    bool packed = false;
    // A raw REFS section in place of the records (for damage tests).
    std::vector<int32_t> extraRawReferences;

    int32_t AddArticle(std::vector<ThesDocsLine> lines) {
        articles.push_back(std::move(lines));
        return static_cast<int32_t>(articles.size()) - 1;
    }
    int32_t AddHeadword(const std::string& stem, std::vector<int16_t> classes,
                        const std::string& name, std::vector<int32_t> articleIndices,
                        uint8_t lineIndex = 0, uint16_t words = 1, uint16_t position = 0) {
        Headword headword;
        headword.stem = stem;
        headword.classes = std::move(classes);
        headword.record.name = Cp1251(name);
        headword.record.lineIndex = lineIndex;
        headword.record.wordsInPhrase = words;
        headword.record.positionInPhrase = position;
        headword.articles = std::move(articleIndices);
        headwords.push_back(std::move(headword));
        return static_cast<int32_t>(headwords.size()) - 1;
    }

    std::vector<uint32_t> DocsOffsets() const {
        std::vector<uint32_t> offsets;
        uint32_t at = 0;
        for (const auto& article : articles) {
            offsets.push_back(at);
            at += static_cast<uint32_t>(velt::test::EncodeDocsArticle(article).size());
        }
        return offsets;
    }

    velt::test::ThesLexBuilder Builder() const {
        velt::test::ThesLexBuilder builder;
        builder.sealed = true;
        builder.morphology.SetGroups(velt::test::RusTestGroups());
        velt::test::ThesSubDictionary synonyms;
        synonyms.packed = packed;
        Bytes docs;
        for (const auto& article : articles) {
            const Bytes bytes = velt::test::EncodeDocsArticle(article);
            docs.insert(docs.end(), bytes.begin(), bytes.end());
        }
        const std::vector<uint32_t> docsAt = DocsOffsets();
        std::vector<uint32_t> refsAt;
        uint32_t at = static_cast<uint32_t>(velt::test::PlainRefsHeader().size());
        for (const Headword& headword : headwords) {
            refsAt.push_back(at);
            at += static_cast<uint32_t>(38 + headword.record.name.size() +
                                        4 * (headword.articles.size() + headword.links.size() +
                                             (headword.rawDocsOffset >= 0 ? 1 : 0)));
        }
        Bytes refs = velt::test::PlainRefsHeader();
        for (const Headword& headword : headwords) {
            ThesRefsRecord record = headword.record;
            for (const int32_t article : headword.articles)
                record.references.push_back(static_cast<int32_t>(docsAt[article]));
            if (headword.rawDocsOffset >= 0) record.references.push_back(headword.rawDocsOffset);
            for (const int32_t link : headword.links)
                record.references.push_back(static_cast<int32_t>(refsAt[link] | 0x80000000u));
            const Bytes bytes = velt::test::EncodeRefsRecord(record);
            refs.insert(refs.end(), bytes.begin(), bytes.end());
        }
        for (size_t i = 0; i < headwords.size(); ++i) {
            if (!headwords[i].indexed) continue;
            _VELT_Article word =
                velt::test::LexArticle(RusText(headwords[i].stem), headwords[i].classes);
            word.addInfoIndex = static_cast<int32_t>(refsAt[i]);
            synonyms.words.push_back(word);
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
        synonyms.refs = refs;
        synonyms.docs = docs;
        synonyms.titles = velt::test::EncodeTitles(sorted);
        builder.dictionaries.push_back(synonyms);
        return builder;
    }

    // Writes the file; the path.
    std::string Save(velt::test::ScratchDir& scratch, const std::string& name = "thes.lex") const {
        const std::string path = scratch.file(name);
        EXPECT_EQ(Builder().Save(path), VELT_OK);
        return path;
    }
};

// A result record over buffers of its own.
struct HostResult {
    explicit HostResult(int32_t textChars = 1061, int32_t codes = 128)
        : text(static_cast<size_t>(textChars), u'\0'), codeArray(static_cast<size_t>(codes), 0) {
        record.text = text.data();
        record.codes = codeArray.data();
        record.word = word;
        record.textSize = textChars * 2;
        record.codeCapacity = codes;
    }
    // The items as UTF-8 texts (code page 1251 letters only).
    std::vector<std::string> Items() const;
    std::u16string text;
    std::vector<uint32_t> codeArray;
    char16_t word[64] = {};
    ThesaurusResult record = {};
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

inline std::vector<std::string> HostResult::Items() const {
    std::vector<std::string> items;
    size_t at = 0;
    for (int32_t i = 0; i < record.itemCount && at < text.size(); ++i) {
        const size_t end = text.find(u'\0', at);
        items.push_back(Utf8(text.substr(at, end - at)));
        at = end + 1;
    }
    return items;
}

// The engine lives on the heap (its fixed lists are large).
inline std::unique_ptr<CThesaurus> OpenEngine(const std::string& path) {
    auto engine = std::make_unique<CThesaurus>();
    EXPECT_TRUE(engine->Open(path.c_str())) << path;
    return engine;
}

} // namespace thesaurus_test
