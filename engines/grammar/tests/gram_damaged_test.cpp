// Damaged copies of the real grammar dictionary: a flipped bit in the header, inside every
// section and at every section's first byte, a zeroed block, a cut at every section boundary.
// Each is refused with the open's error and leaves the handle without a dictionary, so that
// nothing is ever checked against it; the intact file still opens after them.
#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "testsupport/gram_fixture.h"

namespace velt::gram {
namespace {

class DamagedGrammarDictionary : public GramDictionaryTest {};

TEST_F(DamagedGrammarDictionary, EveryDamagedCopyIsRefusedAndTheIntactFileStillOpens) {
    const std::string real = RugramPath();
    if (!std::filesystem::exists(real)) GTEST_SKIP() << "rugram.lex is not built (./build.sh dict)";
    const test::Bytes image = test::LoadBytes(real);
    ASSERT_GT(image.size(), 200000u);
    struct Copy {
        std::string name;
        test::Bytes bytes;
    };
    std::vector<Copy> copies;
    auto flipped = [&](const std::string& name, size_t at) {
        test::Bytes bytes = image;
        test::FlipByte(bytes, at);
        copies.push_back({name + " flipped at " + std::to_string(at), bytes});
    };
    flipped("header", 0);
    flipped("header", 20);
    test::Bytes copy = image;
    const test::LexDirectory directory(copy);
    for (unsigned i = 0; i < directory.Count(); ++i) {
        const std::string name = "section " + std::to_string(i);
        const size_t at = directory.SectionPos(i), size = directory.SectionSize(i);
        if (size == 0) continue;
        flipped(name + " first byte", at);
        flipped(name + " middle", at + size / 2);
        copies.push_back({"cut before " + name, test::Bytes(image.begin(), image.begin() + at)});
    }
    {
        test::Bytes zeroed = image;
        const size_t from = image.size() / 2 - 32768;
        std::fill(zeroed.begin() + from, zeroed.begin() + from + 65536, 0);
        copies.push_back({"64 KB zeroed in the middle", zeroed});
    }
    copies.push_back({"last byte cut", test::Bytes(image.begin(), image.end() - 1)});
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(copies[i].name);
        const std::string path = Save("damaged" + std::to_string(i) + ".lex", copies[i].bytes);
        // A handle of its own: a handle with a dictionary keeps it through a later open.
        const uint16_t h = Init();
        EXPECT_EQ(Open(h, path), 7);
        EXPECT_EQ(LookUpHandle(h)->GetDictionaryPath(), nullptr);
        EXPECT_EQ(GramTerminate(h, nullptr), 0);
        std::filesystem::remove(path);
    }
    const uint16_t h = Init();
    EXPECT_EQ(Open(h, real), 0);
}

} // namespace
} // namespace velt::gram
