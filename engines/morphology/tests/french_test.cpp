// The engine over a French dictionary: the 1036 row opens a file of the French builder with its
// additional information, which the paradigm template reads the imperative mark from.
#include <gtest/gtest.h>

#include <string>

#include "engines/morphology/morphlib.h"
#include "morph/lang/addinfofra.h"
#include "testsupport/fra_fixture.h"
#include "morph/langtable.h"
#include "store/writers/scratch.h"

namespace {

using namespace velt::test;

TEST(FrenchEngine, TheDictionarysAdditionalInformationIsOpened) {
    ScratchDir scratch;
    const std::string path = scratch.file("fr.lex");
    ASSERT_EQ(FraTestDictionary().Save(path), VELT_OK);
    CVELT_IMorphLib* made = nullptr;
    ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 1036, 1033), VELT_OK);
    auto* engine = static_cast<CVELT_MorphLib*>(made);
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    const std::u16string wide(path.begin(), path.end());
    const tagMorphLexDesc desc = {wide.c_str(), 0, 1, 0, 0};
    tagMorphLexResult result = {};
    ASSERT_EQ(engine->OpenDictionary(&desc, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1036);
    CVELT_Object* language = engine->LanguageObject();
    ASSERT_NE(dynamic_cast<CVELT_ObjectFra*>(language), nullptr);
    // The nested container "ADDINFO" is opened although no section of the short name exists.
    CVELT_IAddInfo* info = AddInfoOf(language);
    ASSERT_NE(dynamic_cast<CVELT_AddInfoFra*>(info), nullptr);
    uint64_t size = 5;
    EXPECT_EQ(info->Lookup(kVRecord, VELT_AIF_IMPERATIVE, nullptr, &size), VELT_OK);
    EXPECT_EQ(info->Lookup(kAimRecord, VELT_AIF_IMPERATIVE, nullptr, &size), VELT_E_NO_INFORMATION);
    info->Release();
    EXPECT_EQ(engine->Release(), 0u);
}

} // namespace
