// The user-dictionary descriptor: a receiver copies no more than the caller's size field says.
#include <gtest/gtest.h>

#include "engines/speller/api/vocdescriptor.h"

namespace {

TEST(VocDescriptor, CopiesAtMostTheCallersSizeAndNeverMoreThanTheRecord) {
    velt::tagVocDescriptor given = {};
    given.path = "a.dic";
    given.pathW = u"a.dic";
    given.type = velt::kVocTypeWordList;
    given.flags = velt::kVocMayTeach;
    struct Case {
        uint32_t size;
        bool copied;
        bool widePath, typeAndFlags;
    };
    // The sizes fall between the fields: 24 stops before pathW, so the copy has no wide path; 32
    // takes in pathW but leaves type and flags at 0; 4000 is cut to the 48 bytes of the record; 2
    // is refused.
    const Case cases[] = {{48, true, true, true},
                          {32, true, true, false},
                          {24, true, false, false},
                          {4000, true, true, true},
                          {2, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        given.size = c.size;
        velt::tagVocDescriptor copy = {};
        // The 9 stands for old content of the target. The refused case expects a type of 0 as
        // well, so a failed copy must clear the record too.
        copy.type = 9;
        EXPECT_EQ(velt::CopyVocDescriptor(&given, &copy), c.copied);
        EXPECT_LE(copy.size, 48u);
        EXPECT_EQ(copy.pathW != nullptr, c.widePath);
        EXPECT_EQ(copy.type, c.typeAndFlags ? velt::kVocTypeWordList : 0u);
        EXPECT_EQ(copy.flags, c.typeAndFlags ? velt::kVocMayTeach : 0u);
    }
    velt::tagVocDescriptor copy = {};
    EXPECT_FALSE(velt::CopyVocDescriptor(nullptr, &copy));
}

} // namespace
