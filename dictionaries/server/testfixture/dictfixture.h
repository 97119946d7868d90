// The processor over small explanatory dictionary files of the section fixture: opening one, and
// its answers as UTF-8 texts. A folder of its own, as the processor tests and the data tests
// share it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/server/dictionarytable.h"
#include "dictionaries/server/dictprocessor.h"
#include "testsupport/sectionfixture.h"

namespace dictserver_test {

using velt::test::Bytes;
using velt::test::Cp1251;
using velt::test::DocsLine;
using velt::test::PackBlock;
using velt::test::Utf8;

using DictFixture = velt::test::SectionFixture;

inline std::u16string Wide(const std::string& path) {
    return std::u16string(path.begin(), path.end());
}

inline std::unique_ptr<CDictionaryProcessor> OpenProcessor(const std::string& path,
                                                           bool expectOpen = true) {
    auto processor = std::make_unique<CDictionaryProcessor>(Wide(path).c_str());
    EXPECT_EQ(processor->Open(), expectOpen) << path;
    return processor;
}

// The entries of a list as UTF-8.
inline std::vector<std::string> Entries(const DictionaryList& list) {
    std::vector<std::string> entries;
    int32_t at = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        std::u16string entry;
        while (at < list.length && list.text[at] != 0)
            entry += list.text[at++];
        ++at;
        entries.push_back(Utf8(entry));
    }
    EXPECT_EQ(at, list.length);
    return entries;
}

// Searches the UTF-8 text and reads the articles: their first lines' texts (UTF-8) in table
// order, with each matched line marked by "*".
inline std::vector<std::string> Found(CDictionaryProcessor& processor, const std::string& utf8,
                                      int32_t cursor) {
    const std::string text = Cp1251(utf8);
    const int32_t count = processor.Search(text.c_str(), cursor);
    CObjectCollection<CDocumentArticle> articles;
    std::unique_ptr<CVeltBasedFormGenerator> generator;
    const bool any = processor.GetArticles(&articles, &generator);
    EXPECT_EQ(any, count > 0);
    EXPECT_EQ(articles.GetCount(), count);
    std::vector<std::string> out;
    for (int32_t i = 0; i < articles.GetCount(); ++i) {
        std::string lines;
        const CDocumentArticle* article = articles.GetAt(i);
        for (int32_t k = 0; k < article->GetLineCount(); ++k) {
            std::u16string wide(std::strlen(article->GetLine(k)->text) + 1, u'\0');
            const int64_t n =
                AnsiToUnicode(wide.data(), article->GetLine(k)->text, wide.size(), 1251);
            wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
            if (k) lines += " / ";
            lines += Utf8(wide);
            const uint8_t type = article->GetLine(k)->lineType;
            if ((type == 2 || type == 3 || type == 6) &&
                article->GetLine(k)->matchMark == kMatchedLine)
                lines += "*";
        }
        out.push_back(lines);
    }
    return out;
}

// Two articles of лес: its own (stressed on «е», priority 2, a definition holding «<» and «>»)
// and «лесной край», and the headword стол without articles.
inline DictFixture ForestDictionary() {
    DictFixture f;
    const int32_t forest =
        f.AddArticle({DocsLine("лес", {"A2", "P2"}), DocsLine("много <деревьев>", {}, 4)});
    const int32_t region = f.AddArticle({DocsLine("лесной край"), DocsLine("пример", {}, 4)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {region, forest});
    f.AddHeadword("стол", {4, 0, 0}, "стол", {});
    f.titles = {"лес", "стол"};
    f.image = Bytes{7, 0, 9};
    return f;
}

// The forest dictionary saved and opened in slot 0 of a server table.
struct ForestTable {
    ForestTable() : path(Wide(ForestDictionary().Save(scratch))) {
        int32_t index = -1;
        EXPECT_EQ(table.OpenDictionary(path.c_str(), &index), dictresult::kOk);
        EXPECT_EQ(index, 0);
    }
    velt::test::ScratchDir scratch;
    std::u16string path;
    CDictionaryTable table;
};

} // namespace dictserver_test
