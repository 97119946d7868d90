// lexhost's switches: prefixes, letter case, whole tokens, and COM's own "-Embedding".
#include <gtest/gtest.h>

#include "dictionaries/server/lexhostargs.h"

namespace {

TEST(LexhostSwitches, OnlyAWholePrefixedTokenIsASwitch) {
    using S = LexhostSwitch;
    const struct {
        const char* line;
        LexhostSwitch expected;
    } cases[] = {
        {"/RegServer", S::RegServer},
        {"-regserver", S::RegServer},
        {"REGSERVER", S::Serve}, // no prefix: the program serves
        {"/UnregServer", S::UnregServer},
        {"/RegServerPerUser", S::RegServerPerUser},
        {"-UNREGSERVERPERUSER", S::UnregServerPerUser},
        {"-Embedding", S::Serve},
        {"-Embedding /RegServer", S::RegServer},
        {"/RegServerX", S::Serve}, // not the whole token
        {"/Reg", S::Serve},
        {"/RegServer\t-x", S::RegServer},
        {"-UnregServer /RegServer", S::UnregServer}, // the first decides
        {"--RegServer", S::RegServer},               // the second "-" begins a token too
        {"", S::Serve},
        {"-", S::Serve},
        {nullptr, S::Serve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(none)");
        EXPECT_EQ(ScanLexhostSwitches(c.line), c.expected);
    }
}

} // namespace
