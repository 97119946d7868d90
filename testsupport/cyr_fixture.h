// Set-up the Russian and Ukrainian morphology tests share: a dictionary written by a builder and
// opened with its language object, its main vocabulary and a word checker over it (every
// reference given back at the end), and a verb's participle articles as the morphology makes
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/article.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/writers/scratch.h"

namespace velt::test {

template <class T> T* ComponentOf(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

class CyrDictTest : public ::testing::Test {
protected:
    // Saves the builder's dictionary as `name` in a scratch folder and opens it through `open`
    // (OpenRusLex, OpenUkrLex); called from SetUp.
    template <class Builder>
    void Open(const Builder& builder, const char* name,
              tagVELTErrorCode (*open)(const std::string&, CVELT_Object**)) {
        live_ = VeltLiveReferences();
        path_ = scratch_.file(name);
        ASSERT_EQ(builder.Save(path_), VELT_OK);
        ASSERT_EQ(open(path_, &language_), VELT_OK);
        voc_ = ComponentOf<CVELT_IVoc>(language_, VELT_CID_MAIN_VOC);
        ASSERT_NE(voc_, nullptr);
        ASSERT_EQ(CreateCheck(nullptr, &check_, language_), VELT_OK);
    }
    void TearDown() override {
        ReleaseAndClear(&check_);
        ReleaseAndClear(&voc_);
        if (language_) {
            EXPECT_EQ(language_->Close(), VELT_OK);
            ReleaseAndClear(&language_);
        }
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    int32_t live_ = 0;
    ScratchDir scratch_;
    std::string path_;
    CVELT_Object* language_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
};

// The participle articles GetExtraArticles gives the verb in a list of `capacity` places: the
// answer is checked against `expected` and, when `count` is not negative, the count against it;
// the articles that fitted.
inline std::vector<_VELT_Article> ExtraArticlesOf(CVELT_IMorf* morf, _VELT_Article verb,
                                                  int32_t capacity, tagVELTErrorCode expected,
                                                  int32_t count) {
    std::vector<_VELT_Article> out(static_cast<size_t>(capacity) + 1);
    int32_t n = capacity;
    EXPECT_EQ(morf->GetExtraArticles(&verb, out.data(), &n), expected);
    if (count >= 0) {
        EXPECT_EQ(n, count);
    }
    out.resize(static_cast<size_t>(n < 0 ? 0 : n < capacity ? n : capacity));
    return out;
}

// "word $ class numbers &form", the word in UTF-8 through `utf8`.
inline std::string DescribeArticle(const _VELT_Article& article,
                                   std::string (*utf8)(const std::string&)) {
    std::string out = utf8(std::string(article.word, article.wordLength)) + " $";
    for (int16_t i = 0; i < article.classCount; ++i)
        out += " " + std::to_string(article.classes[i]);
    return out + " &" + std::to_string(article.formNumber);
}

} // namespace velt::test
