// Merge and conversion over articles of the real Russian dictionary (skipped when ru.lex is not
// built): user dictionaries written by the Russian writer, merged and converted through the
// Russian language object's own components.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engines/teach/manager/uservocman.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "testsupport/userdict.h"
#include "testsupport/winepath.h"

using namespace velt::test;

namespace {

// Writes user dictionaries from sampled real articles, merges or converts them, and checks the
// files against expectations computed here with CompareArticles and GetCasedForms. SetUp opens the
// language object first, because both managers are created over it and chars_ and morf_ are
// queried from it. TakeArticles then fills articles_ through manager_. The tests write parts of
// that sample with Write and load results back with Read, all under dir_.
class RuLexUserVocMan : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        const std::string lex = Windows(VELT_RU_LEX);
#else
        const std::string lex = VELT_RU_LEX;
#endif
        // The skip leaves SetUp here and the test body does not run, but TearDown still does, with
        // every pointer null.
        if (!std::filesystem::exists(lex)) GTEST_SKIP() << "ru.lex is not built";
        ASSERT_EQ(OpenRusLex(lex, &language_), VELT_OK);
        ASSERT_EQ(CreateCommonManager(nullptr, &manager_, language_), VELT_OK);
        ASSERT_EQ(CreateUserVocMan(language_, &vocMan_, manager_), VELT_OK);
        void* given = nullptr;
        ASSERT_EQ(language_->QueryInterface(5, &given), VELT_OK);
        chars_ = static_cast<CVELT_IChar*>(given);
        ASSERT_EQ(language_->QueryInterface(27, &given), VELT_OK);
        morf_ = static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(given));
        TakeArticles();
    }
    // Interfaces and managers obtained through the language object go first, so nothing uses it
    // when Close runs. A skipped or failed SetUp can leave language_ null, hence the check before
    // Close.
    void TearDown() override {
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&chars_);
        ReleaseAndClear(&vocMan_);
        ReleaseAndClear(&manager_);
        if (language_) (void)language_->Close(); // released next in any case
        ReleaseAndClear(&language_);
    }

    // Every 97th base article of the main dictionary, 1,500 at most.
    void TakeArticles() {
        const tagVocSpec main{VELT_VOC_KIND_MAIN, VELT_CID_DICTIONARY_STORAGE, "VOCW", nullptr};
        CVELT_IEnumVoc* all = nullptr;
        ASSERT_EQ(manager_->EnumerateVoc(&main, &all, VELT_ENUM_BASE_VARIANTS, 1), VELT_OK);
        _VELT_Article article = {};
        // The size is tested before NextArticle, so reading stops once 1,500 are taken. Indexes 0,
        // 97, 194 and so on are kept. The last one is 1499 * 97 = 145403, so a dictionary with
        // fewer than 145,404 base articles fails the count below.
        for (size_t i = 0; articles_.size() < 1500 && NextArticle(all, &article) == VELT_OK; ++i)
            if (i % 97 == 0) articles_.push_back(article);
        all->Release();
        ASSERT_EQ(articles_.size(), 1500u);
    }

    std::string Path(const char* name) const {
        return dir_.file(name);
    }

    // A failed ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well. Articles are added one per request, in the order given.
    void Write(const std::string& path, const std::vector<_VELT_Article>& articles) {
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(),
                                 nullptr};
        CVELT_IVoc* voc = nullptr;
        ASSERT_EQ(manager_->CreateVocFile(&vocFile, &voc), VELT_OK);
        for (const _VELT_Article& article : articles) {
            const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, 1, &article};
            ASSERT_EQ(voc->AddWords(&request, 1), VELT_OK);
        }
        ASSERT_EQ(voc->Save(nullptr), VELT_OK);
        voc->Release();
    }
    // ASSERT macros need a void function, so this one uses EXPECT and answers an empty list when
    // there is no enumerator.
    std::vector<_VELT_Article> Read(const std::string& path) {
        const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(),
                                 nullptr};
        CVELT_IEnumVoc* all = nullptr;
        std::vector<_VELT_Article> out;
        EXPECT_EQ(manager_->EnumerateVoc(&vocFile, &all, 0, 1), VELT_OK);
        if (!all) return out;
        _VELT_Article article = {};
        while (NextArticle(all, &article) == VELT_OK)
            out.push_back(article);
        all->Release();
        return out;
    }
    // The sizes are compared first, which keeps b[i] in range. Equality means CompareArticles
    // answers 0, not that the bytes match.
    bool Same(const std::vector<_VELT_Article>& a, const std::vector<_VELT_Article>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (CompareArticles(chars_, &a[i], &b[i]) != 0) return false;
        return true;
    }

    CVELT_Object* language_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_IUserVocMan* vocMan_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    std::vector<_VELT_Article> articles_;
    ScratchDir dir_;
};

TEST_F(RuLexUserVocMan, TwoDictionariesMergeIntoTheWholeInArticleOrder) {
    std::vector<_VELT_Article> odd, even;
    for (size_t i = 0; i < articles_.size(); ++i)
        (i % 2 ? odd : even).push_back(articles_[i]);
    // The target holds the last 500 articles, which the two sources of 750 each contain too. The
    // merge must therefore give 1,500 articles, not 2,000.
    const std::vector<_VELT_Article> tail(articles_.begin() + 1000, articles_.end());
    const std::string target = Path("user.voc"), a = Path("a.voc"), b = Path("b.voc");
    ASSERT_NO_FATAL_FAILURE(Write(target, tail));
    ASSERT_NO_FATAL_FAILURE(Write(a, odd));
    ASSERT_NO_FATAL_FAILURE(Write(b, even));
    const char* sources[] = {a.c_str(), b.c_str(), nullptr};
    ASSERT_EQ(vocMan_->MergeVocs(target.c_str(), sources, 1), VELT_OK);
    std::vector<_VELT_Article> expected = articles_;
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& x, const auto& y) {
        return CompareArticles(chars_, &x, &y) < 0;
    });
    EXPECT_TRUE(Same(Read(target), expected));
    // The former target survives under the bak name with its own 500 articles.
    EXPECT_TRUE(Same(Read(Path("user.bak")), tail));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(Path("a.bak")));
}

TEST_F(RuLexUserVocMan, ConversionWritesEveryCasedFormOnceSorted) {
    const std::vector<_VELT_Article> some(articles_.begin(), articles_.begin() + 300);
    const std::string dictionary = Path("user.voc"), list = Path("user.txt");
    ASSERT_NO_FATAL_FAILURE(Write(dictionary, some));
    ASSERT_EQ(vocMan_->ConvertVoc(dictionary.c_str(), list.c_str()), VELT_OK);

    std::ifstream in(list, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    // Each step cuts one line and skips its two end bytes: "ab\r\ncd\r\n" gives ends 2 and 6, then
    // at = 8 stops the loop. Text after the last CR LF fails the assertion.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // std::string compares bytes as unsigned, so letters above 0x7F come after ASCII. Sorting also
    // puts equal lines side by side, which the adjacent_find check relies on.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "a repeated line";
    const std::set<std::string> listed(lines.begin(), lines.end());
    // Each article's forms, as the host's code page writes them, are in the list; no "-".
    for (_VELT_Article article : some) {
        tagVELT_Forms forms;
        ASSERT_EQ(morf_->GetCasedForms(&article, &forms), VELT_OK);
        for (int16_t k = 0; k < forms.count; ++k) {
            if (!forms.forms[k] || forms.forms[k][0] == '-') continue;
            char external[64] = {};
            chars_->FromInternalText(forms.forms[k], external, sizeof external);
            EXPECT_EQ(listed.count(external), 1u) << RusUtf8(forms.forms[k]);
        }
    }
    // With position 0, rfind can match only at the start, so a hyphen inside a word is accepted.
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind('-', 0), 0u) << line;
    // More than 900 lines from 300 articles shows that inflected forms were written, not just one
    // line per article.
    EXPECT_GT(lines.size(), some.size() * 3);
}

} // namespace
