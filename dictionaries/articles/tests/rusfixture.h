// A small Russian morphology dictionary for the article engine's tests, written by the Russian
// builder over the invented paradigms of the morphology tests (nouns of group 0 with forms
// 0-11, adjectives, verbs), and a form generator opened over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dictionaries/articles/formgenerator.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/scratch.h"

namespace articles_test {

inline velt::test::RusLexBuilder ArticleTestDictionary() {
    using velt::test::RusText;
    velt::test::RusLexBuilder builder;
    builder.SetGroups(velt::test::RusTestGroups());
    builder.AddEntry(RusText("рук"), {0, 0, 0}); // рука: а ы е у ой е ы "" ам ами ах ы
    builder.AddEntry(RusText("лес"), {1, 0, 0}); // лес: "" а у "" ом е ы ов ам ами ах ы
    builder.AddEntry(RusText("стол"), {4, 0, 0});  // стол
    builder.AddEntry(RusText("бел"), {300, 0, 0}); // белый
    builder.AddEntry(RusText("чита"), {605, 0, 0});
    // Adjectives whose fourth class number carries bits 6 and 7, which GetArticles clears.
    builder.AddEntry(RusText("син"), {300, 0, 0, 0x41});
    builder.AddEntry(RusText("зелен"), {300, 0, 0, 0xC0});
    return builder;
}

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = scratch_.file("ru.lex");
        ASSERT_EQ(ArticleTestDictionary().Save(path_), VELT_OK);
        generator_ = std::make_unique<CVeltBasedFormGenerator>(path_.c_str(), 1049);
        ASSERT_TRUE(generator_->Open());
    }
    velt::test::ScratchDir scratch_;
    std::string path_;
    std::unique_ptr<CVeltBasedFormGenerator> generator_;
};

} // namespace articles_test
