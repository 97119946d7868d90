// A West European dictionary opened end to end (CyrDictTest's opening) and its words checked
// and analysed through the word checker: the enumerator, the look-up in the main vocabulary and
// the language's FinishAnalysis. Words in the internal letter code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/lang/tests/cyr_fixture.h"

namespace velt::test {

class EuroDictTest : public CyrDictTest {
protected:
    // Through the enumerator and FinishAnalysis (the parts looked up in selected vocabularies).
    bool CorrectInternal(const std::string& word) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, word.c_str(), 0, &verdict), VELT_OK);
        return (verdict & VELT_CHECK_CORRECT) != 0;
    }
    // The finished readings of the word's articles, as the engine's analysis asks for them.
    std::vector<tagAnalysisItem> ReadingsInternal(const std::string& word) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        std::vector<tagAnalysisItem> readings;
        CVELT_IEnum* articles = nullptr;
        EXPECT_EQ(check_->EnumArticles(list, 1, word.c_str(), 0, &articles), VELT_OK);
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
};

} // namespace velt::test
