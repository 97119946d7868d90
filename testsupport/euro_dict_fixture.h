// A West European dictionary opened by its language object, with the word checker's two paths
// that the engines take: CheckByArticles and EnumArticles (the enumerator and FinishAnalysis).
// Words are given in the West European internal code, or in UTF-8 and converted to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/eurolex.h"

namespace velt::test {

class EuroDictTest : public CyrDictTest {
protected:
    // Through the enumerator and FinishAnalysis (the parts looked up in selected vocabularies).
    bool CorrectInternal(const std::string& word, uint32_t flags = 0) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, word.c_str(), flags, &verdict), VELT_OK);
        return (verdict & VELT_CHECK_CORRECT) != 0;
    }
    bool Correct(const char* utf8, uint32_t flags = 0) {
        return CorrectInternal(EuroText(utf8), flags);
    }
    // The finished readings of the word's articles, as the engine's analysis asks for them.
    std::vector<tagAnalysisItem> ReadingsInternal(const std::string& word, uint32_t flags = 0) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        std::vector<tagAnalysisItem> readings;
        CVELT_IEnum* articles = nullptr;
        EXPECT_EQ(check_->EnumArticles(list, 1, word.c_str(), flags, &articles), VELT_OK);
        if (!articles) return readings;
        for (int guard = 0; guard < 100; ++guard) {
            tagAnalysisItem items[16] = {};
            uint64_t count = 16;
            const tagVELTErrorCode next = articles->Next(items, &count);
            if (next == VELT_E_END_OF_DATA) break;
            EXPECT_EQ(next, VELT_OK);
            if (next != VELT_OK) break;
            readings.insert(readings.end(), items, items + count);
        }
        articles->Release();
        return readings;
    }
    std::vector<tagAnalysisItem> Readings(const char* utf8, uint32_t flags = 0) {
        return ReadingsInternal(EuroText(utf8), flags);
    }
    // The words of the readings' paradigm items (group 0 and up).
    std::vector<std::string> ReadingWords(const char* utf8, uint32_t flags = 0) {
        std::vector<std::string> words;
        for (const tagAnalysisItem& item : Readings(utf8, flags))
            if (item.article.groupIndex >= 0) words.push_back(item.article.word);
        return words;
    }
};

} // namespace velt::test
