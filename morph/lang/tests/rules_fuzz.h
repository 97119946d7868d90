// Seeded fuzzing of a language's enumerator and rules: random words (from the language's
// pieces) through EnumForms with any room, their answers (with random stems of the language's
// classes looked up) and fully random raw items through FinishAnalysis. Every answer is one the
// operations may give and nothing is read or written outside the items (the native build runs
// this under the address and undefined-behaviour sanitizers).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "morph/analysis.h"
#include "morph/enumwf.h"

namespace velt::test {

// MorfTest: the language's morphology fixture (its morf_). The test sets pieces_ and classes_.
template <class MorfTest> class RulesFuzz : public MorfTest {
protected:
    std::mt19937 random_{20261217u};
    std::vector<std::string> pieces_;
    std::vector<int16_t> classes_;
    int32_t Pick(int32_t n) { return static_cast<int32_t>(random_() % static_cast<uint32_t>(n)); }

    std::string Word() {
        std::string word;
        const int32_t pieces = Pick(12);
        for (int32_t i = 0; i < pieces; ++i)
            word += pieces_[static_cast<size_t>(Pick(static_cast<int32_t>(pieces_.size())))];
        if (!Pick(10)) word.append(static_cast<size_t>(Pick(70)), 'a');
        return word;
    }

    // A stem as the look-up leaves it: a random article of the groups' classes, its form text.
    void LookUp(tagAnalysisItem* item) {
        item->article.classCount = static_cast<int16_t>(Pick(6));
        for (int16_t& c : item->article.classes)
            c = Pick(4) ? classes_[static_cast<size_t>(Pick(static_cast<int32_t>(classes_.size())))]
                        : static_cast<int16_t>(random_());
        item->article.groupIndex =
            Pick(5) ? this->morf_->FindGroup(item->article.classes[0]) : VELT_GROUP_NO_PARADIGM;
        item->article.formNumber = static_cast<int16_t>(Pick(90) - 2);
        const size_t length = static_cast<size_t>(Pick(64));
        for (size_t i = 0; i < sizeof item->article.word; ++i)
            item->article.word[i] = i < length ? static_cast<char>('a' + Pick(26)) : '\0';
        item->article.wordLength = static_cast<uint8_t>(length);
        if (!Pick(4)) item->text[63] = '\0';
    }

    void Finish(std::vector<tagAnalysisItem> raw) {
        std::vector<tagAnalysisItem> out(raw.size() + 4);
        const int32_t room = Pick(3) ? static_cast<int32_t>(out.size()) : Pick(4);
        int32_t capacity = room;
        const tagVELTErrorCode result = this->morf_->FinishAnalysis(
            raw.data(), static_cast<int32_t>(raw.size()), out.data(), &capacity);
        EXPECT_TRUE(result == VELT_OK || result == VELT_E_BAD_ARGUMENT ||
                    result == VELT_E_BUFFER_TOO_SMALL || result == VELT_E_TOO_LONG)
            << result;
        if (result == VELT_OK) {
            EXPECT_LE(capacity, room);
        }
    }

    void RandomWordsThroughTheEnumeratorAndTheRules(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            const std::string word = Word();
            CVELT_IEnum* e = nullptr;
            const tagVELTErrorCode made =
                this->morf_->EnumForms(word.c_str(), Pick(2) ? 0x10 : 0, &e);
            if (made != VELT_OK) {
                EXPECT_EQ(made, VELT_E_BAD_ARGUMENT) << word;
                EXPECT_EQ(e, nullptr);
                continue;
            }
            for (int step = 0; step < 300; ++step) {
                if (!Pick(40)) {
                    ASSERT_EQ(e->Reset(), VELT_OK);
                }
                tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS] = {};
                uint64_t count = Pick(6) ? VELT_ENUMWF_MAX_ITEMS : static_cast<uint64_t>(Pick(5));
                const tagVELTErrorCode next = e->Next(items, &count);
                if (next == VELT_E_END_OF_DATA) break;
                if (next == VELT_E_BUFFER_TOO_SMALL) {
                    EXPECT_LE(count, static_cast<uint64_t>(VELT_ENUMWF_MAX_ITEMS));
                    continue;
                }
                ASSERT_EQ(next, VELT_OK) << word;
                ASSERT_GE(count, 1u);
                ASSERT_LE(count, static_cast<uint64_t>(VELT_ENUMWF_MAX_ITEMS));
                std::vector<tagAnalysisItem> raw(items, items + count);
                for (tagAnalysisItem& item : raw)
                    if (item.article.groupIndex == VELT_GROUP_NO_PARADIGM && Pick(3)) LookUp(&item);
                Finish(raw);
            }
            e->Release();
        }
    }

    // maxLeading, maxTrailing: the affix numbers to draw from (a few past the lists).
    void RandomRawItems(int rounds, int32_t maxLeading, int32_t maxTrailing) {
        for (int round = 0; round < rounds; ++round) {
            std::vector<tagAnalysisItem> raw(static_cast<size_t>(1 + Pick(9)));
            for (tagAnalysisItem& item : raw) {
                auto* bytes = reinterpret_cast<uint8_t*>(&item);
                for (size_t i = 0; i < sizeof item; ++i)
                    bytes[i] = static_cast<uint8_t>(random_());
                if (Pick(2)) {
                    // Mostly links inside the items, so that the rules are reached.
                    item.article.classCount = static_cast<int16_t>(Pick(6));
                    for (int16_t& c : item.article.classes)
                        c = static_cast<int16_t>(Pick(static_cast<int32_t>(raw.size()) + 2));
                    item.categories = static_cast<uint32_t>(Pick(8));
                    item.pieceNumbers[0] = static_cast<uint8_t>(Pick(maxLeading));
                    item.pieceNumbers[1] = static_cast<uint8_t>(Pick(maxTrailing));
                }
                if (Pick(2)) LookUp(&item);
            }
            Finish(raw);
        }
    }
};

} // namespace velt::test
