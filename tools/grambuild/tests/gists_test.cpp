// The summary section's builder: our gists.txt, its refusals, every line found by the engine's
// cue scan in a sentence written for it, the same bytes from a second build, and the section of
// rugram.lex as ./build.sh dict makes it, read through the grammar dictionary and opened by the
// summary engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/grammar/gram_dic.h"
#include "store/writers/ruslex.h"
#include "testsupport/gists_fixture.h"
#include "tools/grambuild/gistsource.h"
#include "word/summary/autosummary.h"
#include "word/summary/summarysection.h"

namespace velt::grambuild {
namespace {

// Binary mode hands the parser the bytes of gists.txt as they are stored, with no translation of
// line ends. A file that cannot be opened gives an empty string here; the count check in the first
// test then fails.
std::string ReadOurGists() {
    std::ifstream in(std::string(VELT_GRAMBUILD_SOURCES) + "/gists.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A parse failure is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The caller then goes on with whatever patterns were filled in.
std::vector<gists::CuePattern> OurPatterns() {
    std::vector<gists::CuePattern> patterns;
    std::string error;
    EXPECT_TRUE(ParseGists(ReadOurGists(), &patterns, &error)) << error;
    return patterns;
}

// A sentence that the pattern must match: its tokens, a word for "*", "!" for "?", and a word
// after them.
std::string SentenceFor(const gists::CuePattern& pattern) {
    // Tokens are joined in the order before, cue, after, each followed by a space so that it
    // stands as a token of its own. "^" adds nothing, since the first token already opens the
    // sentence: "^ [итак] ," becomes "итак , конец .". Tokens are held in code page 866, so they
    // go back to UTF-8 here.
    std::string text;
    auto add = [&](const std::string& token) {
        if (token == "^") return;
        text += (token == "*" ? "слово" : token == "?" ? "!" : test::RusUtf8(token)) + " ";
    };
    for (const std::string& token : pattern.before)
        add(token);
    add(pattern.cue);
    for (const std::string& token : pattern.after)
        add(token);
    // "конец" lies outside the pattern. The test of excluding lines relies on it as the one word
    // left in the list.
    return text + "конец .";
}

TEST(GistsSource, OurListParsesAndUsesEveryFlag) {
    const std::vector<gists::CuePattern> patterns = OurPatterns();
    ASSERT_GT(patterns.size(), 40u);
    // OR-ing the flags of all lines and comparing for equality checks both directions: each bit of
    // kGistsPatternFlags is used by some line, and no line carries a bit outside it.
    uint16_t used = 0;
    for (const gists::CuePattern& p : patterns)
        used |= p.flags;
    EXPECT_EQ(used, kGistsPatternFlags);
}

TEST(GistsSource, RefusesLinesItCannotEncode) {
    struct Case {
        const char* line;
        // A fragment of the expected error, so that a line refused for another reason than the
        // intended one still fails the test.
        const char* says;
    };
    const Case cases[] = {
        {"0x0020 в [заключение]", "FLAGS tokens | reason"},
        {"0 [итак] | none", "nonzero"},
        {"0x0800 [итак] | open end", "bits"},
        {"дважды [итак] | x", "nonzero"},
        {"0x0020 в заключение | no cue", "without a cue word"},
        {"0x0020 [итак] [так] | two", "two cue words"},
        {"0x0020 [itak] | Latin", "letter code"},
        {"0x0020 [итак] 5 | a digit", "letter code"},
        {"0x0020 [-то] | hyphen first", "hyphen"},
        {"0x0020 [итак] ™ | not in 866", "866"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<gists::CuePattern> patterns;
        std::string error;
        EXPECT_FALSE(ParseGists(std::string("# a comment\n") + c.line + "\n", &patterns, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("line 2:"), std::string::npos) << "the line is named: " << error;
    }
    // A body of 65535 bytes or more.
    std::vector<gists::CuePattern> many;
    // These patterns are built directly, without ParseGists, because the size limit is enforced by
    // EncodeGists.
    for (int i = 0; i < 3000; ++i) {
        gists::CuePattern p;
        p.cue = test::RusText("слово");
        for (int k = 0; k < 4; ++k)
            p.after.push_back(",");
        p.flags = 0x0100;
        many.push_back(p);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(gists::EncodeGists(many, &bytes, &error));
    EXPECT_NE(error.find("65535"), std::string::npos) << error;
}

TEST(GistsSource, EveryLineIsFoundInASentenceWrittenForIt) {
    const std::vector<gists::CuePattern> patterns = OurPatterns();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(gists::EncodeGists(patterns, &bytes, &error)) << error;
    SummaryTables tables;
    ASSERT_EQ(LoadSummarySection(bytes.data(), bytes.size(), &tables), VELT_OK);
    for (const gists::CuePattern& p : patterns) {
        const std::string sentence = SentenceFor(p);
        SCOPED_TRACE(sentence);
        // The lookup takes the cue as code page 866 bytes with an explicit length. Id 0 means that
        // the word is not known; real ids stay below idLimit.
        const uint16_t id = LookUpCueWord(p.cue.c_str(), p.cue.size(), tables);
        ASSERT_NE(id, 0);
        EXPECT_LT(id, tables.idLimit);
        const test::TextSentence text(sentence);
        char buffer[400];
        CueWordList list{buffer, sizeof buffer, false};
        uint16_t flags = 0;
        ASSERT_EQ(ScanSentenceCues(text, tables, 0, &list, &flags), VELT_OK);
        // Another line may match the same sentence and add its own flags, so only the bits of this
        // line are required. The exclusion bit is taken out here and checked below by its effect
        // on the word list.
        const uint16_t weights = p.flags & ~kCueExcludeWords;
        EXPECT_EQ(flags & weights, weights);
        const std::vector<std::string> words = test::ListWords(buffer);
        // (Another line may exclude the words of a line that only weighs: при этом.)
        if (p.flags & kCueExcludeWords) {
            // An excluding line must drop its cue and also the other words of the match, such as
            // the "слово" written for "*". Only "конец" may remain.
            EXPECT_EQ(std::find(words.begin(), words.end(), p.cue), words.end());
            EXPECT_EQ(words, std::vector<std::string>{test::RusText("конец")});
        }
    }
}

TEST(GistsSource, ASecondBuildWritesTheSameBytes) {
    // Parsing and encoding are both run twice, so an unstable order in either step would show as a
    // difference.
    std::vector<uint8_t> first, second;
    std::string error;
    ASSERT_TRUE(gists::EncodeGists(OurPatterns(), &first, &error)) << error;
    ASSERT_TRUE(gists::EncodeGists(OurPatterns(), &second, &error)) << error;
    EXPECT_EQ(first, second);
}

std::string GistsRugramPath() {
    // A variable that is set but empty counts as not set, and the default path is used.
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    return given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT;
}

TEST(GistsSource, RugramCarriesTheSectionOfOurList) {
    if (!std::filesystem::exists(GistsRugramPath())) {
        GTEST_SKIP() << GistsRugramPath() << " is not built (./build.sh dict)";
    }
    gram::CVELT_GrammarDic* dic = nullptr;
    ASSERT_EQ(gram::CreateGrammarDic(nullptr, &dic), VELT_OK);
    uint16_t language = 0;
    ASSERT_EQ(dic->OpenMdt(GistsRugramPath().c_str(), &language, 1, nullptr), 0);
    CVELT_IFile* section = nullptr;
    ASSERT_EQ(dic->OpenSection(kGistsSectionName, &section), 0);
    // The buffer is sized from the section itself, and the read must fill it completely; otherwise
    // the comparison below would run over zero bytes.
    std::vector<uint8_t> stored(section->GetSize());
    ASSERT_EQ(section->Seek(0, 0), 0u);
    ASSERT_EQ(section->Read(stored.data(), int32_t(stored.size())), int32_t(stored.size()));
    // The section is given back before its dictionary is closed further down.
    section->Release();
    std::vector<uint8_t> built;
    std::string error;
    ASSERT_TRUE(gists::EncodeGists(OurPatterns(), &built, &error)) << error;
    // The stored section must equal a fresh encoding byte for byte, so any change of gists.txt
    // that alters the encoding needs the dictionary built again.
    EXPECT_EQ(stored, built) << "rugram.lex is older than gists.txt";
    SummaryTables tables;
    EXPECT_EQ(ReadSummarySection(dic, &tables), VELT_OK);
    // The word is spelled in code page 866 bytes, one byte a letter, hence the length 4.
    EXPECT_NE(LookUpCueWord("\xA8\xE2\xA0\xAA", 4, tables), 0); // итак
    EXPECT_EQ(dic->CloseMdt(), 0);
    dic->Release();
    // And the summary engine takes it as its dictionary.
    CVELT_AutoSummary* engine = nullptr;
    // Calls run in nested order: Init, OpenMdt, CloseMdt, Terminate, Release. The grammar
    // dictionary was closed first, so the engine opens the file on its own.
    ASSERT_EQ(CreateCVELT_AutoSummary(nullptr, &engine), VELT_OK);
    ASSERT_EQ(engine->Init(nullptr), VELT_OK);
    EXPECT_EQ(engine->OpenMdt(GistsRugramPath().c_str()), VELT_OK);
    EXPECT_EQ(engine->CloseMdt(), VELT_OK);
    EXPECT_EQ(engine->Terminate(), VELT_OK);
    engine->Release();
}

} // namespace
} // namespace velt::grambuild
