// The host's command line and the benchmark's generated text.
#include "tools/velthost/options.h"

#include <gtest/gtest.h>

#include "tools/velthost/benchtext.h"
#include "tools/velthost/textscan.h"

namespace velthost {
namespace {

// These tests hand vectors of UTF-16 arguments to ParseHostOptions and read back the filled
// HostOptions or the text of the refusal. Which language can run what is a second step:
// LanguageRefusal judges options that have already parsed. The benchmark helpers are tested by
// their results alone, the generated text through CountWords and FitsCodePage1251 and the
// latencies through known ranks. Tests share no state, but the first one passes the same options
// and error to one call after another.
TEST(ParseHostOptions, ReadsEveryOptionAndRefusesWhatDoesNotParse) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(ParseHostOptions({u"--hyphenate", u"--user-dictionary", u"w.txt", u"--encoding",
                                  u"cp1251", u"--suggestions", u"0", u"text.txt"},
                                 &options, &error))
        << error;
    EXPECT_TRUE(options.hyphenate);
    EXPECT_EQ(options.userDictionary, u"w.txt");
    EXPECT_EQ(options.encoding, TextEncoding::Cp1251);
    EXPECT_EQ(options.suggestions, 0u);
    EXPECT_EQ(options.input, u"text.txt");

    // The word stands for the input as it is, not as a path.
    ASSERT_TRUE(ParseHostOptions({u"--thesaurus-library", u"C:\\s.dll", u"--thesaurus", u"дом..\\x",
                                  u"--thesaurus-dictionary", u"t.lex"},
                                 &options, &error))
        << error;
    EXPECT_TRUE(options.thesaurus);
    EXPECT_EQ(options.thesaurusWord, u"дом..\\x");
    EXPECT_EQ(options.thesaurusLibrary, u"C:\\s.dll");
    EXPECT_EQ(options.thesaurusDictionary, u"t.lex");
    // The same options object held text.txt after the first call, so an empty input here also
    // shows that a parse does not keep what an earlier one set.
    EXPECT_TRUE(options.input.empty());

    const struct {
        std::vector<std::u16string> args;
        const char* message;
    } bad[] = {
        {{}, "no input file"},
        {{u"a.txt", u"b.txt"}, "more than one input file"},
        {{u"--user-dictionary"}, "--user-dictionary needs a value"},
        {{u"--encoding", u"koi8-u", u"a.txt"}, "unknown encoding koi8-u"},
        {{u"--suggestions", u"101", u"a.txt"}, "--suggestions takes a number from 0 to 100"},
        {{u"--bench", u"--bench-words", u"0"}, "--bench-words takes a number"},
        {{u"--colour", u"a.txt"}, "unknown option --colour"},
        {{u"--thesaurus"}, "--thesaurus needs a value"},
        {{u"--thesaurus", u"дом", u"a.txt"}, "no input file"},
        {{u"--language", u"be", u"a.txt"}, "unknown language be (ru, uk)"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(ParseHostOptions(c.args, &options, &error));
        // A fragment is searched for, not the whole message, so the wording around it may differ:
        // "no input file" has to appear both for an empty command line and for --thesaurus given
        // with a.txt.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_TRUE(ParseHostOptions({u"--bench"}, &options, &error)) << "the bench needs no file";
    // std::pair deduces its types by value, so names of different lengths all decay to const
    // char16_t* and the four pairs can stand in one initializer list.
    for (const auto& [name, encoding] :
         {std::pair{u"koi8-r", TextEncoding::Koi8r}, std::pair{u"cp866", TextEncoding::Cp866},
          std::pair{u"utf-8", TextEncoding::Utf8}, std::pair{u"auto", TextEncoding::Auto}}) {
        ASSERT_TRUE(ParseHostOptions({u"--encoding", name, u"a.txt"}, &options, &error)) << error;
        EXPECT_EQ(options.encoding, encoding);
    }
}

// Each row must parse, even one whose language cannot run what it asks for; the refusal comes only
// from LanguageRefusal afterwards. This lets the options stand in any order, as in the row where
// --thesaurus precedes --language.
TEST(LanguageRefusal, UkrainianHasNoGrammarCheckerOrThesaurus) {
    const struct {
        std::vector<std::u16string> args;
        uint16_t language;
        const char* refusal; // empty: runs
    } cases[] = {
        {{u"a.txt"}, kHostRussian, ""},
        {{u"--language", u"uk", u"--hyphenate", u"a.txt"}, kHostUkrainian, ""},
        {{u"--language", u"uk", u"--language", u"ru", u"--grammar", u"a.txt"}, kHostRussian, ""},
        {{u"--language", u"uk", u"--grammar", u"a.txt"},
         kHostUkrainian,
         "--grammar is for Russian"},
        {{u"--thesaurus", u"дім", u"--language", u"uk"},
         kHostUkrainian,
         "--thesaurus is for Russian"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        HostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(c.args, &options, &error)) << error;
        // Where --language is given twice the last one counts: uk and then ru gives Russian, and
        // --grammar is accepted.
        EXPECT_EQ(options.language, c.language);
        const std::string refusal = LanguageRefusal(options);
        EXPECT_EQ(refusal.empty(), *c.refusal == 0) << refusal;
        // The refusal must begin with the fragment. Searching for an empty string gives 0 in any
        // text, so for the rows that run it is the check above that proves something.
        EXPECT_EQ(refusal.find(c.refusal), 0u) << refusal;
    }
    EXPECT_EQ(DefaultDictionary(kHostUkrainian), std::u16string(u"uk.lex"));
    EXPECT_EQ(DefaultHyphenator(kHostUkrainian), std::u16string(u"syllabua.dll"));
}

TEST(GenerateBenchText, GivesExactlyTheWordsAskedForTheSameEveryRun) {
    const std::u16string text = GenerateBenchText(1000, 7);
    EXPECT_EQ(CountWords(text), 1000u);
    EXPECT_EQ(text, GenerateBenchText(1000, 7));
    EXPECT_NE(text, GenerateBenchText(1000, 8));
    EXPECT_TRUE(FitsCodePage1251(text)) << "the classic set gets the same text in 1251";
}

// With nearest rank the result is one of the measured values, not a mean of two. For 101 values
// the median has rank 51 (half of 101, rounded up) and p99 has rank 100 (99.99 rounded up). No
// values at all give 0.
TEST(SummariseLatencies, TakesTheNearestRank) {
    EXPECT_EQ(SummariseLatencies({}).median, 0);
    const Latencies one = SummariseLatencies({7});
    EXPECT_EQ(one.median, 7);
    EXPECT_EQ(one.p99, 7);
    std::vector<double> times;
    // Descending input gives the right ranks only if the values are put in order first.
    for (int i = 100; i >= 1; --i)
        times.push_back(i); // 1 to 100, backwards
    times.push_back(1000);  // one slow call of 101
    const Latencies many = SummariseLatencies(times);
    EXPECT_EQ(many.median, 51);
    // Rank 100 of 101 holds 100; the slow call of 1000 has rank 101 and stays out of p99.
    EXPECT_EQ(many.p99, 100);
}

} // namespace
} // namespace velthost
