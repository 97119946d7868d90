// A small grammar dictionary: the Russian test lexicon (рук, лес, зелен in VOCW with value
// areas; и, в in COMM), its trigram table, placeholder rule messages, a few abbreviation lines
// and a pattern directory. Built with the writers alone, so that the host harness, which links
// nothing of the engine, writes the same dictionary as the engine's own tests.
#pragma once

#include <gtest/gtest.h>

#include "testsupport/rus_fixture.h"
#include "store/writers/gramdictwriter.h"
#include "store/writers/trigramwriter.h"

namespace velt::gram {

inline test::Bytes RussianBase() {
    test::RusLexBuilder builder;
    builder.SetGroups(test::RusTestGroups());
    builder.AddEntry(test::RusText("рук"), {0, 0, 0});
    builder.AddEntry(test::RusText("лес"), {1, 0, 0});
    builder.AddEntry(test::RusText("зелен"), {300, 0, 0});
    builder.common = {test::MakeArticle(test::RusText("и"), {480}),
                      test::MakeArticle(test::RusText("в"), {480}),
                      test::MakeArticle(test::RusText("лес"), {1})};
    test::Bytes image;
    EXPECT_EQ(builder.Build(&image), VELT_OK);
    return image;
}

inline test::GramDictWriter GrammarDictionary() {
    test::GramDictWriter writer(RussianBase());
    test::TrigSection trig;
    trig.AddWord(test::RusText("лес"));
    writer.Set("TRIG", trig.Build());
    writer.Set("MESS_R", test::EncodeMessageSection(test::PlaceholderMessages()));
    writer.Set("ABBR", test::EncodeAbbrLines({test::RusText("двух"), test::RusText("юго")}));
    writer.Set("PATTERN", test::EncodePatternDirectory({{test::PatternKey("10i"), 1025, 40},
                                                        {test::PatternKey("97a"), 1065, 12}}));
    return writer;
}

} // namespace velt::gram
