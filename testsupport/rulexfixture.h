// The teach engine over the real Russian dictionary: made and started as the host starts it,
// skipped when ru.lex is not built; the helpers the tests over it and over invented
// dictionaries share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engines/teach/teachobject.h"
#include "testsupport/rulexpath.h"
#include "store/vocmanager.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"

// Check mode 0 over the given dictionaries: the status.
inline uint32_t CheckStatus(CVELT_ITeach* engine, const std::string& text,
                            std::vector<uint32_t> mains, std::vector<uint32_t> users) {
    // The request holds pointers into text, mains and users, so all three must outlive the Check
    // call; as parameters they do. The length and the counts go through 16 bits, which limits text
    // to 65535 bytes.
    const tagTeachWordRequest request = {text.c_str(),
                                         static_cast<uint16_t>(text.size()),
                                         0,
                                         static_cast<uint16_t>(text.size()),
                                         static_cast<uint16_t>(mains.size()),
                                         static_cast<uint16_t>(users.size()),
                                         mains.data(),
                                         users.data()};
    tagTeachWordInfo info = {};
    // Preset so that a Check that returns 0 but writes no status shows up as 99, not as a
    // plausible 0.
    info.status = 99;
    EXPECT_EQ(engine->Check(0, &request, &info), 0) << text;
    return info.status;
}

// An empty user dictionary as spellcore makes it: the manager's new file, saved.
inline void MakeEmptyUserDictionary(CVELT_Teach* object, const std::string& path, int32_t kind) {
    CVELT_IVocManager* manager = nullptr;
    // A failed ASSERT leaves only this function, so a caller that must stop too wraps the call in
    // ASSERT_NO_FATAL_FAILURE, as MakeEmpty does.
    ASSERT_EQ(CreateCommonManager(nullptr, &manager, object->Language()), VELT_OK);
    const tagVocSpec request = {kind, 4, path.c_str(), nullptr};
    CVELT_IVoc* voc = nullptr;
    ASSERT_EQ(manager->CreateVocFile(&request, &voc), VELT_OK);
    (void)voc->CheckLanguage(object->Chars(), 1);
    EXPECT_EQ(voc->Save(nullptr), VELT_OK);
    voc->Release();
    manager->Release();
}

// SetUp leaves the engine started but with no dictionary open: a test calls OpenMain or OpenUser
// itself, and mainId_ stays 0 until OpenMain.
class RuLexTeachTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = DictionaryPath();
        // The skip returns from SetUp with engine_ still null, hence the check in TearDown.
        if (path_.empty()) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        ASSERT_EQ(CreateTeachEngine(nullptr, &engine_, 0x0419, 0, nullptr), VELT_OK);
        const uint8_t special[10] = {0, 0, 0xAD, 0, 0, 0x96, 0, 0, 0, 0};
        ASSERT_EQ(engine_->Init(0, special), 0);
    }
    void TearDown() override {
        if (engine_) engine_->Release();
    }
    // The cast is unchecked and relies on the engine made in SetUp being a CVELT_Teach.
    CVELT_Teach* object() const { return static_cast<CVELT_Teach*>(engine_); }

    void OpenMain() {
        uint16_t langId = 0x0419;
        // langId is passed by address and compared afterwards, so an opening that changes the
        // language fails the test.
        ASSERT_EQ(engine_->OpenMdr(path_.c_str(), &langId, &mainId_), 0);
        EXPECT_EQ(mainId_, 1u);
        EXPECT_EQ(langId, 0x0419);
    }

    // The word as the host writes it (the ANSI code page).
    std::string External(const std::string& utf8) const {
        // Goes through the internal letter code, since the engine's character object converts from
        // that. The result is read up to its first zero, so a word has to fit in 127 bytes.
        const std::string internal = velt::test::RusText(utf8);
        char out[128] = {};
        object()->Chars()->FromInternalText(internal.c_str(), out, sizeof out);
        return out;
    }

    uint32_t Status(const std::string& text, std::vector<uint32_t> mains,
                    std::vector<uint32_t> users) {
        return CheckStatus(engine_, text, std::move(mains), std::move(users));
    }

    void MakeEmpty(const std::string& path, int32_t kind) {
        ASSERT_NO_FATAL_FAILURE(MakeEmptyUserDictionary(object(), path, kind));
    }

    uint32_t OpenUser(const std::string& path) {
        uint32_t id = 0;
        // A failure is recorded but does not stop the test; the id starts as 0.
        EXPECT_EQ(engine_->OpenUdr(path.c_str(), &id, 0), 0) << path;
        return id;
    }

    std::string path_;
    CVELT_ITeach* engine_ = nullptr;
    uint32_t mainId_ = 0;
    velt::test::ScratchDir dir_;
};
