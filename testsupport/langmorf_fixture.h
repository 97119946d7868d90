// A language's morphology as the language modules' tests make it: its factory over a MORF
// section, with the language's character class behind a stand-in language object; every
// reference given back at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "testsupport/tables_fixture.h"

namespace velt::test {

template <class Morf> class LanguageMorfTest : public ::testing::Test {
protected:
    using CharCreator = tagVELTErrorCode (*)(CVELT_IUnknown*, CVELT_IChar**, uint16_t);
    using FactoryCreator = tagVELTErrorCode (*)(CVELT_IUnknown*, CVELT_IFactory**, CVELT_IUnknown*);

    // Called from SetUp.
    void Make(CharCreator makeChar, uint16_t langId, FactoryCreator makeFactory,
              const Bytes& section) {
        live_ = VeltLiveReferences();
        ASSERT_EQ(makeChar(nullptr, &chars_, langId), VELT_OK);
        language_ = FakeLanguage::Make(chars_);
        ASSERT_EQ(makeFactory(nullptr, &factory_, language_), VELT_OK);
        ASSERT_EQ(CreateOver(factory_, section, VELT_CID_MORF, &morf_, "MORF"), VELT_OK);
        ASSERT_NE(morf_, nullptr);
    }
    void TearDown() override {
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&factory_);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&chars_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    int32_t live_ = 0;
    CVELT_IChar* chars_ = nullptr;
    FakeLanguage* language_ = nullptr;
    CVELT_IFactory* factory_ = nullptr;
    Morf* morf_ = nullptr;
};

} // namespace velt::test
