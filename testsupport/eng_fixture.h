// The English morphology over the test paradigms of testsupport/englex.h, with its MORF header
// (18 groups) or without (the factory's 17 preset groups).
#pragma once

#include <gtest/gtest.h>

#include "store/charclass/chareuro.h"
#include "morph/lang/morfeng.h"
#include "testsupport/langmorf_fixture.h"
#include "morph/langtable.h"
#include "testsupport/englex.h"

namespace velt::test {

template <bool Header> class EngMorfTestOf : public LanguageMorfTest<CVELT_MorfEng> {
protected:
    void SetUp() override {
        Make(CreateCharEngEuro, kEngLangId, CreateFactoryMorfEng, EngLexBuilder(Header).Morf());
    }
};
using EngMorfTest = EngMorfTestOf<true>;
using EngHeaderlessMorfTest = EngMorfTestOf<false>;

} // namespace velt::test
