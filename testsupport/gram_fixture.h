// A small grammar dictionary: the Russian test lexicon (рук, лес, зелен in VOCW with value
// areas; и, в in COMM), its trigram table, placeholder rule messages, a few abbreviation lines
// and a pattern directory; and a user-dictionary list that the tests fill in place of the
// product registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_seams.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/gramdictwriter.h"
#include "store/writers/scratch.h"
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

// The registry's list of user dictionaries for the tests.
struct FakeUserDictionaries {
    static std::vector<GramUserDictionaryEntry>& Entries() {
        static std::vector<GramUserDictionaryEntry> entries;
        return entries;
    }
    class Source : public GramUserDictionarySource {
    public:
        int32_t Next(int continueWalk, GramUserDictionaryEntry* entry) override {
            if (continueWalk == 0) at_ = 0;
            if (at_ >= Entries().size()) return 2;
            *entry = Entries()[at_++];
            return 0;
        }

    private:
        size_t at_ = 0;
    };
    static GramUserDictionarySource* Make(uint16_t) { return new Source; }
    static void Add(const std::string& path, bool active) {
        GramUserDictionaryEntry entry = {};
        std::snprintf(entry.path, sizeof entry.path, "%s", path.c_str());
        entry.flags = active ? kGramDictionaryActive : 0;
        Entries().push_back(entry);
    }
};

class GramDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        GramProcessAttach();
        FakeUserDictionaries::Entries().clear();
        SetGramUserDictionaryFactory(&FakeUserDictionaries::Make);
        SetGramModulePath(scratch_.file("syntaxer.dll").c_str());
        path_ = scratch_.file("rugram.lex");
        ASSERT_TRUE(test::SaveBytes(path_, GrammarDictionary().Build()));
    }
    void TearDown() override {
        for (uint16_t h = 0; h < kHandleSlots; ++h) {
            if (LookUpHandle(h)) {
                EXPECT_EQ(GramTerminate(h, nullptr), 0);
            }
        }
        SetGramUserDictionaryFactory(nullptr);
        SetGramModulePath(nullptr);
    }
    uint16_t Init(uint16_t builtin = 3, uint16_t user = 3) {
        char names[6 * 40];
        GramSetsInfo sets = {builtin, user, names};
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        uint16_t h = 0;
        EXPECT_EQ(GramInit(&h, &host, &sets, nullptr), 0);
        return h;
    }
    uint16_t Open(uint16_t h, const std::string& path, uint16_t column = 0,
                  uint16_t language = 1049) {
        return GramOpenMdt(h, path.c_str(), &language, column, nullptr);
    }
    std::string Save(const std::string& name, const test::Bytes& bytes) {
        const std::string file = scratch_.file(name);
        EXPECT_TRUE(test::SaveBytes(file, bytes));
        return file;
    }

    test::ScratchDir scratch_;
    std::string path_;
};

} // namespace velt::gram
