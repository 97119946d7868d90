// A classic and a session speller over the test dictionary in a scratch folder, driven through
// the exported functions as a host drives them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/speller/api/exports.h"
#include "engines/speller/speller.h"
#include "store/vocabulary.h"
#include "base/faultseam.h"
#include "store/writers/scratch.h"
#include "testsupport/classiccall.h"
#include "testsupport/spelldict.h"

namespace velt::test {

// Makes every save of a dictionary file fail until Lift. Natively the file is replaced by a
// folder that holds a file; under Wine, whose MoveFileEx puts a file in place of even such a
// folder, the file layer's seam fails every file step instead.
class SaveBlocker {
public:
    explicit SaveBlocker(std::string path) : path_(std::move(path)) {
#ifdef _WIN32
        faultseam::Arm(faultseam::Seam::File, 1, true);
#else
        std::filesystem::remove(path_);
        std::filesystem::create_directory(path_);
        std::ofstream(path_ + "/keep") << "keep";
#endif
    }
    ~SaveBlocker() {
        Lift();
    }
    SaveBlocker(const SaveBlocker&) = delete;
    SaveBlocker& operator=(const SaveBlocker&) = delete;

    void Lift() {
        if (lifted_) return;
        lifted_ = true;
#ifdef _WIN32
        faultseam::Disarm(faultseam::Seam::File);
#else
        std::filesystem::remove_all(path_);
#endif
    }

private:
    std::string path_;
    bool lifted_ = false;
};

class ClassicSpeller : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("main.lex");
        ASSERT_TRUE(WriteSpellerDictionary(path, options));
        ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
        ASSERT_NE(speller, 0u);
    }
    void TearDown() override {
        if (speller) {
            EXPECT_EQ(SpellTerminate(speller, 1), 0);
        }
    }
    // The object behind the handle (a test may reach into it).
    CVELT_Speller* Object() const {
        return static_cast<CVELT_Speller*>(reinterpret_cast<CVELT_ISpeller*>(speller));
    }
    // Adds one 8-bit line to the list of a user-dictionary handle.
    void AddLine(uint64_t udr, const std::string& line) {
        tagDicSlot* slot = Object()->UserSlot(udr);
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->first, nullptr);
        tagWordRequest request = {6, 0, 1, line.c_str()};
        ASSERT_EQ(slot->first->AddWords(&request, 0), VELT_OK);
    }
    uint16_t OpenMain(uint16_t language = 0) {
        return SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, language, &mdr);
    }

    SpellerDictOptions options;
    ScratchDir scratch;
    std::string path;
    uint64_t speller = 0;
    SpellMdrRecord mdr = {};
};

} // namespace velt::test
