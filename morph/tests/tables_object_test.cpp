// The table components opened by a language object from one container: the morphology, the
// inflection tables and the class alternatives of an invented language, each aggregated into
// the object.
#include <gtest/gtest.h>

#include <string>

#include "store/charclass/charclass.h"
#include "morph/clsalt.h"
#include "morph/flex.h"
#include "morph/morftables.h"
#include "testsupport/tables_fixture.h"
#include "store/container/storage.h"
#include "store/writers/clsaltwriter.h"
#include "store/writers/flexwriter.h"
#include "store/writers/langfixture.h"
#include "store/writers/morfwriter.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::ClsAltClassDesc;
using velt::test::ClsAltRecordDesc;
using velt::test::ClsAltWriter;
using velt::test::FlexWriter;
using velt::test::MorfEntryDesc;
using velt::test::MorfWriter;

// Writes one container with three sections, opens it through a language object, and then checks
// each component's data, the way from one component to another, and that the components outlive
// the owner's reference.
TEST(TableComponents, LanguageObjectOpensAllThreeFromOneContainer) {
    const int32_t live = VeltLiveReferences();
    MorfEntryDesc nouns;
    // Two rows of three endings. The lookup Ending(0, 1, 0) below reads group 0, row 1, column 0,
    // which is the "o".
    nouns.endings = {{"a", "y", "e"}, {"o", "a", "e"}};
    MorfWriter morf;
    morf.SetLangId(1049)
        .AddGroup(1, 2, 0, nouns)
        .AddGroup(3, 1, VELT_GF_NO_ENDINGS, MorfEntryDesc::None());
    FlexWriter flex(3);
    // "a" and "y" are main endings, and only "a" leads on to auxiliary table 1, which holds "n".
    // That is what tells "kana" from "my" below.
    flex.AddEnding("a").AddEnding("y").SelectAux("a", 1).AddAuxEnding(1, "n");
    ClsAltWriter alternatives;
    alternatives.AddGroup(1, {ClsAltClassDesc{true, {ClsAltRecordDesc{0, true, 0, 7, {}}}},
                              ClsAltClassDesc{true, {}}});
    velt::test::ScratchDir dir;
    const std::string path = dir.file("invented.lex");
    ASSERT_TRUE(velt::test::LexWriter()
                    .SetLangId(1049)
                    .Add("MORF", morf)
                    .Add("FLEX", flex)
                    .Add("CLSALT", alternatives)
                    .Save(path));

    velt::test::TestLanguageObject* object = nullptr;
    ASSERT_EQ(velt::test::CreateTestObject(&object, 1049), VELT_OK);
    // The creators have to be in place before OpenFile, which makes the requested components.
    object->morf = NewFactory<velt::test::InventedFactoryMorf>;
    object->flex = CreateFactoryFlexUkr;
    object->clsAlt = CreateFactoryClsAlt;
    // The list is passed without a count, so the VELT_REQ_END row has to close it.
    const ComponentRequest requests[] = {{VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
                                         {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
                                         {VELT_REQ_CLSALT, VELT_STORAGE_DICTIONARY, nullptr},
                                         {VELT_REQ_END, 0, nullptr}};
    ASSERT_EQ(object->OpenFile(path.c_str(), requests), VELT_OK);

    void* found = nullptr;
    ASSERT_EQ(object->QueryInterface(VELT_CID_MORF, &found), VELT_OK);
    // The void pointer holds the interface, so it is cast back to that interface first and only
    // then down to the class. Going straight to the class would skip any pointer adjustment
    // between the two.
    auto* morphology = static_cast<CVELT_Morf*>(static_cast<CVELT_IMorf*>(found));
    ASSERT_EQ(object->QueryInterface(VELT_CID_FLEX, &found), VELT_OK);
    auto* inflection = static_cast<CVELT_Flex*>(static_cast<CVELT_IFlex*>(found));
    ASSERT_EQ(object->QueryInterface(VELT_CID_CLSALT, &found), VELT_OK);
    auto* classes = static_cast<CVELT_ClsAlt*>(static_cast<CVELT_IClsAlt*>(found));
    ASSERT_EQ(object->QueryInterface(VELT_CID_CHAR, &found), VELT_OK);
    auto* charClass = static_cast<CVELT_IChar*>(found);

    // The morphology found its sibling, the object's character class, through the factory.
    EXPECT_EQ(morphology->CharClass(), charClass);
    EXPECT_EQ(morphology->GroupCount(), 2);
    const char* text = nullptr;
    EXPECT_EQ(morphology->Tables().Ending(0, 1, 0, &text), 1);
    // The text is taken by the returned length of 1, without relying on a terminator after it.
    EXPECT_EQ(std::string(text, 1), "o");
    // A component's sibling is reached through its own QueryInterface.
    void* sibling = nullptr;
    ASSERT_EQ(inflection->QueryInterface(VELT_CID_CLSALT, &sibling), VELT_OK);
    // Both sides are interface pointers turned into void pointers, so equality means the same
    // component and not a second one made for the query.
    EXPECT_EQ(sibling, static_cast<void*>(static_cast<CVELT_IClsAlt*>(classes)));
    // The query handed out a counted reference; it is given back here, which also clears the
    // variable for its next use.
    ReleaseAndClear(reinterpret_cast<CVELT_IClsAlt**>(&sibling));

    tagEndingResult ending;
    ASSERT_EQ(inflection->AnalyseEnding("kana", &ending), VELT_OK);
    // "kana" ends in the main ending "a", and the "n" before it is in the auxiliary table chosen
    // for "a", so the longest ending is "na" with length 2.
    EXPECT_EQ(ending.longest, 2);
    EXPECT_EQ(ending.perLength[2], 4 | (1 << VELT_FLEX_AUX_COUNT_SHIFT));
    // The triple finds the single record written above, whose value is 7.
    tagClsAltTriple triple = {-1, 1, 0};
    tagClsAltRecord record;
    EXPECT_EQ(classes->FindAlternatives(&triple, &record), VELT_OK);
    EXPECT_EQ(record.value, 7);

    // The owner lets go of the object first: the references on its components keep it alive.
    ReleaseAndClear(&object);
    ASSERT_EQ(inflection->QueryInterface(VELT_CID_MORF, &sibling), VELT_OK);
    EXPECT_EQ(sibling, static_cast<void*>(static_cast<CVELT_IMorf*>(morphology)));
    ReleaseAndClear(reinterpret_cast<CVELT_IMorf**>(&sibling));
    EXPECT_EQ(inflection->AnalyseEnding("my", &ending), VELT_OK);
    // "my" ends in "y", for which no auxiliary table was selected, so length 1 carries the main
    // ending mark and nothing else.
    EXPECT_EQ(ending.perLength[1], VELT_FLEX_MAIN_ENDING);
    ReleaseAndClear(&charClass);
    ReleaseAndClear(reinterpret_cast<CVELT_IMorf**>(&morphology));
    ReleaseAndClear(reinterpret_cast<CVELT_IFlex**>(&inflection));
    ReleaseAndClear(reinterpret_cast<CVELT_IClsAlt**>(&classes));
    // The four references above were the last ones on the object, so only now can the count return
    // to its starting value.
    EXPECT_EQ(VeltLiveReferences(), live);
}

} // namespace
