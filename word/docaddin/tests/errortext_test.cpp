// The error texts: known codes, codes between rows and beyond the table.
#include <gtest/gtest.h>

#include <string>

#include "word/docaddin/errortext.h"

namespace {

TEST(ErrorTextTest, EachCodeHasItsTextAndOthersTheUnknownOne) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // Code 2 has a text of its own, one word shorter than the fallback "Unknown error code". Codes
    // 3 and 19 fall between rows, 82 and 100 lie above the highest listed code, 81, and -1 lies
    // below zero.
    for (const Case& c :
         {Case{0, "The operation completed successfully"}, Case{2, "Unknown error"},
          Case{3, "Unknown error code"}, Case{18, "Read,write,or share error with Udr"},
          Case{19, "Unknown error code"}, Case{55, "File not found"}, Case{71, "Error in registry"},
          Case{74, "No such interface supported"}, Case{81, "Invalid pointer"},
          Case{82, "Unknown error code"}, Case{100, "Unknown error code"},
          Case{-1, "Unknown error code"}}) {
        SCOPED_TRACE(c.code);
        // The std::string makes this compare characters, not pointers.
        EXPECT_EQ(std::string(GetErrorText(c.code)), c.text);
    }
}

} // namespace
