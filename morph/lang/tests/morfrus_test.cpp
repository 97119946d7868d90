#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/lang/tests/rus_fixture.h"
#include "morph/morf.h"

namespace velt::test {
namespace {

// What MatchForm answered: the code, the entries as (form, flags) and the count.
struct Matched {
    tagVELTErrorCode result;
    std::vector<std::pair<int, uint32_t>> entries;
    int32_t count;
    tagAnalysisItem item;
};

class MorfRusTest : public RusMorfTest {
protected:
    Matched Match(const _VELT_Article& article, const char* word, uint32_t flags = 0,
                  int32_t capacity = 8, int32_t start = 0) {
        Matched out{};
        std::memset(&out.item, 0, sizeof out.item);
        out.item.article = article;
        tagMatchQuery query = {};
        const std::string text = RusText(word);
        std::strncpy(query.word, text.c_str(), sizeof query.word - 1);
        std::vector<tagMatchRecord> records(static_cast<size_t>(capacity) + 2,
                                            tagMatchRecord{-7, 0, 0xEEEE});
        out.count = capacity;
        out.result = morf_->MatchForm(&out.item, &query, start, flags, records.data(), &out.count);
        for (int32_t i = 0; i < out.count && i < capacity; ++i)
            out.entries.push_back({records[static_cast<size_t>(i)].form,
                                   records[static_cast<size_t>(i)].flags});
        // Nothing past the capacity is ever written.
        for (size_t i = static_cast<size_t>(capacity); i < records.size(); ++i)
            EXPECT_EQ(records[i].form, -7);
        return out;
    }
    std::vector<int> Forms(const Matched& m) {
        std::vector<int> forms;
        for (const auto& e : m.entries)
            forms.push_back(e.first);
        return forms;
    }
};

TEST_F(MorfRusTest, FolkShortForms) {
    const Matched m = Match(RusArticle("бел", {300, 0, 0}), "белу");
    EXPECT_EQ(m.result, VELT_OK);
    EXPECT_EQ(Forms(m), std::vector<int>{14});
}

} // namespace
} // namespace velt::test
