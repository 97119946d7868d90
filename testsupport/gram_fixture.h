// The grammar engine's tests over the small grammar dictionary (gram_dictionary.h), with a
// user-dictionary list that the tests fill in place of the product registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_seams.h"
#include "testsupport/gram_dictionary.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/gramdictwriter.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"

namespace velt::gram {

// The registry's list of user dictionaries for the tests.
struct FakeUserDictionaries {
    // A function-local static gives one list for the whole process; it outlives each test, which
    // is why SetUp empties it.
    static std::vector<GramUserDictionaryEntry>& Entries() {
        static std::vector<GramUserDictionaryEntry> entries;
        return entries;
    }
    class Source : public GramUserDictionarySource {
    public:
        // A zero continueWalk restarts at the first entry. With two entries, Next(0) and Next(1)
        // return 0 and fill the entry; another Next(1) returns 2 and leaves it untouched.
        int32_t Next(int continueWalk, GramUserDictionaryEntry* entry) override {
            if (continueWalk == 0) at_ = 0;
            if (at_ >= Entries().size()) return 2;
            *entry = Entries()[at_++];
            return 0;
        }

    private:
        // Kept per Source, so two walks over the shared list do not disturb each other.
        size_t at_ = 0;
    };
    static GramUserDictionarySource* Make(uint16_t) { return new Source; }
    static void Add(const std::string& path, bool active) {
        GramUserDictionaryEntry entry = {};
        // A path longer than the field is cut to fit and still ends in a null.
        std::snprintf(entry.path, sizeof entry.path, "%s", path.c_str());
        entry.flags = active ? kGramDictionaryActive : 0;
        Entries().push_back(entry);
    }
};

// Gives each test a scratch directory holding the grammar dictionary beside the module path the
// engine is told. Tests add user dictionaries to the fake list, then use Init and Open; handles
// they leave open are closed in TearDown.
class GramDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        GramProcessAttach();
        FakeUserDictionaries::Entries().clear();
        SetGramUserDictionaryFactory(&FakeUserDictionaries::Make);
        SetGramModulePath(scratch_.file("syntaxer.dll").c_str());
        path_ = scratch_.file("rugram.lex");
        // A failed save is fatal here, so the test body is skipped, though TearDown still runs.
        ASSERT_TRUE(test::SaveBytes(path_, GrammarDictionary().Build()));
    }
    void TearDown() override {
        // Walks every slot, so a test need not close its own handles and none leaks into the next
        // test. This happens before the factory and module path are reset.
        for (uint16_t h = 0; h < kHandleSlots; ++h) {
            if (LookUpHandle(h)) {
                EXPECT_EQ(GramTerminate(h, nullptr), 0);
            }
        }
        SetGramUserDictionaryFactory(nullptr);
        SetGramModulePath(nullptr);
    }
    // EXPECT is used because ASSERT cannot appear in a function that returns a value; after a
    // failed GramInit the test carries on with whatever h holds.
    uint16_t Init(uint16_t builtin = 3, uint16_t user = 3) {
        char names[6 * 40];
        GramSetsInfo sets = {builtin, user, names};
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        uint16_t h = 0;
        EXPECT_EQ(GramInit(&h, &host, &sets, nullptr), 0);
        return h;
    }
    // Returns the engine's code unchecked, so a test can expect a failure as well as success.
    uint16_t Open(uint16_t h, const std::string& path, uint16_t column = 0,
                  uint16_t language = 1049) {
        return GramOpenMdt(h, path.c_str(), &language, column, nullptr);
    }
    std::string Save(const std::string& name, const test::Bytes& bytes) {
        const std::string file = scratch_.file(name);
        EXPECT_TRUE(test::SaveBytes(file, bytes));
        return file;
    }

    // Destroyed after TearDown, so the files still exist while the remaining handles are
    // terminated.
    test::ScratchDir scratch_;
    std::string path_;
};

} // namespace velt::gram
