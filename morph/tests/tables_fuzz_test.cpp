// Seeded mutation runs over the loaders of the morphology, inflection and class-alternative
// tables: damaged copies of valid sections are loaded, and whatever loads is queried all over.
// The loaders answer with codes; the sanitizers of the native build watch for anything else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "morph/clsalt.h"
#include "morph/flex.h"
#include "store/charclass/charrus.h"
#include "morph/morftables.h"
#include "testsupport/tables_fixture.h"
#include "store/writers/morfwriter.h"
#include "store/writers/random.h"

namespace {

using velt::test::Bytes;
using velt::test::CreateOver;
using velt::test::FixCheckByte;

using velt::test::Random;

// Rounds per inner loop, not per test: the morphology test runs them for two kinds of source and
// the inflection test for three factories, so their upper bounds are 8000 and 12000.
constexpr int kRounds = 4000;

// One to four changes; the check byte is usually made right again so the damage reaches the
// table checks.
Bytes Mutate(const Bytes& valid, Random& random) {
    Bytes image = valid;
    // A cut can leave no bytes at all, and then there is no position left to change, so the loop
    // also ends on an empty image.
    for (size_t n = 1 + random.Below(4); n > 0 && !image.empty(); --n) {
        const size_t at = random.Below(image.size());
        switch (random.Below(6)) {
        case 0:
            // The mask runs from 1 to 255 and is never zero, so this case is sure to change the
            // byte; the next one may write back the value already there.
            image[at] ^= static_cast<uint8_t>(1 + random.Below(255));
            break;
        case 1:
            image[at] = static_cast<uint8_t>(random.Below(256));
            break;
        case 2: { // a 16-bit field to a boundary value
            // Zero, one, both sides of the sign bit, all ones, and a number up to seven past the
            // image size, so that a count or offset lands just inside or just outside the data.
            const uint16_t values[] = {
                0,      1,      0x7FFF,
                0x8000, 0xFFFF, static_cast<uint16_t>(random.Below(image.size() + 8))};
            velt::test::PutU16(image, at & ~size_t{1}, values[random.Below(6)]);
            break;
        }
        case 3: // cut short
            // The new length runs from zero to the full size, so a cut may take everything or
            // nothing.
            image.resize(random.Below(image.size() + 1));
            break;
        case 4: // grown
            image.resize(image.size() + random.Below(40), static_cast<uint8_t>(random.Below(256)));
            break;
        default: // a 32-bit field
            // The value stays below twice the image size plus 8. For a 100-byte image that is 0 to
            // 207, so offsets inside and outside the image both come up often instead of nearly
            // all being huge.
            velt::test::PutU32(image, at & ~size_t{3},
                               static_cast<uint32_t>(random.Next() % (image.size() * 2 + 8)));
            break;
        }
    }
    // About one image in eight keeps whatever check byte the damage left, so the refusal of a
    // wrong check byte is exercised too.
    if (random.Below(8) != 0) FixCheckByte(image);
    return image;
}

// Reads every table the morphology holds; its letter set stays a text of at most 63 bytes.
void ReadAll(const CVELT_Morf* morf) {
    (void)velt::test::ReadMorfTables(morf);
    // The count stops at 64, so a text without its terminator fails here instead of being read on
    // past the limit.
    EXPECT_LT(strnlen(morf->LetterSet(), 64), 64u);
}

TEST(TablesFuzz, MorfLoaderGivesCodesOnly) {
    // Taken before anything is made and compared after everything is released, so a reference lost
    // in any of the loads, refused ones included, shows up as a difference.
    const int32_t baseline = VeltLiveReferences();
    CVELT_IChar* charClass = nullptr;
    ASSERT_EQ(CreateCharRus(nullptr, &charClass, 0), VELT_OK);
    velt::test::FakeLanguage* language = velt::test::FakeLanguage::Make(charClass);
    CVELT_IFactory* made = nullptr;
    ASSERT_EQ(NewFactory<velt::test::InventedFactoryMorf>(nullptr, &made, language), VELT_OK);
    auto* factory = static_cast<velt::test::InventedFactoryMorf*>(made);
    const tagMorfGroup preset[] = {{1, 3, VELT_GF_PREFIX_TABLE, 2}, {4, 2, VELT_GF_NO_ENDINGS, 0}};
    factory->PresetGroups(preset, 2);

    // The seed is fixed, so a failing round comes up again when the same build is run again.
    Random random(0x4D4F5246);
    int loaded = 0;
    // For each kind of source the undamaged section has to load first; if it did not, refusals of
    // the damaged copies would prove nothing.
    for (const bool header : {true, false}) {
        const Bytes valid = velt::test::MorfTablesSource(header);
        CVELT_Morf* morf = nullptr;
        ASSERT_EQ(CreateOver(factory, valid, VELT_CID_MORF, &morf, "MORF"), VELT_OK);
        ReleaseAndClear(&morf);
        for (int round = 0; round < kRounds; ++round) {
            const tagVELTErrorCode result =
                CreateOver(factory, Mutate(valid, random), VELT_CID_MORF, &morf, "MORF");
            // Code and object must agree: an object comes with VELT_OK only, and a failure leaves
            // the pointer null.
            ASSERT_EQ(result == VELT_OK, morf != nullptr);
            if (morf) {
                ++loaded;
                ReadAll(morf);
                ReleaseAndClear(&morf);
            }
        }
    }
    // Some damage misses every checked field, so both outcomes are exercised.
    EXPECT_GT(loaded, 0);
    // Only damaged copies are counted here, so staying below the total means that at least one was
    // refused.
    EXPECT_LT(loaded, 2 * kRounds);
    ReleaseAndClear(&made);
    ReleaseAndClear(&language);
    ReleaseAndClear(&charClass);
    EXPECT_EQ(VeltLiveReferences(), baseline);
}

TEST(TablesFuzz, FlexLoaderGivesCodesOnly) {
    const int32_t baseline = VeltLiveReferences();
    Random random(0x464C4558);
    const VELT_FactoryCreator creators[] = {CreateFactoryFlex, CreateFactoryFlexUkr,
                                            CreateFactoryFlexRus};
    // Paired with the creators by index: the plain factory gets the source made with 0, the
    // Ukrainian one 3 and the Russian one 6.
    const unsigned counts[] = {0, 3, 6};
    const char* const words[] = {"kanna", "vshbom", "domami",
                                 "a",     "",       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"};
    int loaded = 0;
    for (int c = 0; c < 3; ++c) {
        CVELT_IFactory* factory = nullptr;
        ASSERT_EQ(creators[c](nullptr, &factory, nullptr), VELT_OK);
        const Bytes valid = velt::test::FlexTablesSource(counts[c]);
        for (int round = 0; round < kRounds; ++round) {
            CVELT_Flex* flex = nullptr;
            // Round 0 loads the undamaged section, which must succeed; the later rounds each
            // damage a fresh copy of it.
            const tagVELTErrorCode result = CreateOver(
                factory, round ? Mutate(valid, random) : valid, VELT_CID_FLEX, &flex, "FLEX");
            ASSERT_EQ(result == VELT_OK, flex != nullptr);
            if (round == 0) {
                ASSERT_EQ(result, VELT_OK);
            }
            if (!flex) continue;
            ++loaded;
            for (const char* word : words) {
                tagEndingResult ending;
                ASSERT_EQ(flex->AnalyseEnding(word, &ending), VELT_OK);
                // The limits hold for any word and any table that loaded: neither the long run of
                // n nor a damaged length may push the result past the maximum ending length.
                EXPECT_LE(ending.longest, VELT_FLEX_MAX_LENGTH);
                EXPECT_LE(ending.examined, VELT_FLEX_MAX_LENGTH);
            }
            // Random words over the letters the tables know.
            char word[48];
            // The length is 0 to 47, which leaves room for the terminator in the 48 bytes.
            const size_t length = random.Below(sizeof word);
            for (size_t i = 0; i < length; ++i)
                word[i] = "anmiyovshbcd"[random.Below(12)];
            word[length] = '\0';
            tagEndingResult ending;
            ASSERT_EQ(flex->AnalyseEnding(word, &ending), VELT_OK);
            ReleaseAndClear(&flex);
        }
        ReleaseAndClear(&factory);
    }
    // The three undamaged loads are counted too, so more than 3 means that at least one damaged
    // section loaded.
    EXPECT_GT(loaded, 3);
    EXPECT_LT(loaded, 3 * kRounds);
    EXPECT_EQ(VeltLiveReferences(), baseline);
}

TEST(TablesFuzz, ClsAltLoaderGivesCodesOnly) {
    const int32_t baseline = VeltLiveReferences();
    Random random(0x434C5341);
    CVELT_IFactory* factory = nullptr;
    ASSERT_EQ(CreateFactoryClsAlt(nullptr, &factory, nullptr), VELT_OK);
    const Bytes valid = velt::test::ClsAltTablesSource();
    int loaded = 0;
    for (int round = 0; round < kRounds; ++round) {
        CVELT_ClsAlt* component = nullptr;
        const tagVELTErrorCode result = CreateOver(factory, round ? Mutate(valid, random) : valid,
                                                   VELT_CID_CLSALT, &component, "CLSALT");
        ASSERT_EQ(result == VELT_OK, component != nullptr);
        if (round == 0) {
            ASSERT_EQ(result, VELT_OK);
        }
        if (!component) continue;
        ++loaded;
        // Starts one below the first group and ends one past the last: with 2 groups the numbers
        // are -1, 0, 1 and 2.
        for (int32_t g = -1; g <= component->GetGroupCount(); ++g) {
            tagClsAltGroup group;
            // A damaged input may be refused: the test is that nothing breaks.
            (void)component->GetGroup(static_cast<int16_t>(g), &group);
        }
        for (int i = 0; i < 40; ++i) {
            // The first field runs from -1 to 3, so the lookups include the -1 that the object
            // test uses for a successful one.
            tagClsAltTriple triple = {static_cast<int16_t>(static_cast<int>(random.Below(5)) - 1),
                                      static_cast<uint16_t>(random.Below(30)),
                                      static_cast<int16_t>(random.Below(8))};
            tagClsAltRecord record;
            (void)component->FindAlternatives(&triple, &record);
        }
        for (const uint32_t markedOnly : {0u, 1u}) {
            CVELT_IEnum* enumerator = nullptr;
            ASSERT_EQ(component->EnumAlternatives(&enumerator, markedOnly, 0), VELT_OK);
            tagClsAltTriple triple;
            uint64_t size = 0;
            int items = 0;
            // The cap ends the loop even if damaged tables made the enumerator answer VELT_OK
            // without end.
            while (enumerator->Next(&triple, &size) == VELT_OK && items < 100000)
                ++items;
            ReleaseAndClear(&enumerator);
        }
        ReleaseAndClear(&component);
    }
    // Round 0 is counted as loaded, so the bound is 1 and not 0.
    EXPECT_GT(loaded, 1);
    EXPECT_LT(loaded, kRounds);
    ReleaseAndClear(&factory);
    EXPECT_EQ(VeltLiveReferences(), baseline);
}

} // namespace
