// The pattern compiler: the sections it writes read back by an independent reader, the sections
// printed as source and compiled again to the same bytes, and the sources it refuses.
#include <gtest/gtest.h>

#include <map>

#include "engines/grammar/gram_pattern_format.h"
#include "store/writers/ruslex.h"
#include "tools/grambuild/patterns.h"

namespace velt::grambuild {
namespace {

using test::Bytes;

// Articles of a small invented lexicon; 526 and 941 pinned.
class FixtureResolver : public ArticleResolver {
public:
    // The map is keyed by lemma, slash and part of speech, so двое/числ gives the article дво$941
    // and group 13, the group that the index line is later expected to carry. A miss fills why
    // alone and leaves article and group as they were.
    bool Resolve(const std::string& lemma, const std::string& pos, std::string* article, int* group,
                 std::string* why) const override {
        static const std::map<std::string, std::string> kArticles = {
            {test::RusText("двое") + "/числ", test::RusText("дво") + "$941"},
            {test::RusText("кофе") + "/сущ", test::RusText("кофе") + "$12 3"},
            {test::RusText("оплатить") + "/глаг", test::RusText("оплат") + "$640 2"},
        };
        const auto found = kArticles.find(lemma + "/" + pos);
        if (found == kArticles.end()) {
            *why = "not in the dictionary";
            return false;
        }
        *article = found->second;
        *group = pos == "сущ" ? 0 : pos == "числ" ? 13 : 16;
        return true;
    }
    // Makes @"стол$526" in the fixture acceptable as a written article, while the refusal table
    // uses $300 to get the "not pinned" error.
    bool IsPinnedClass(int number) const override { return number == 526 || number == 941; }
};

// Order matters here: noun_gen takes functor slot 0 and any_noun slot 1, which the dump later
// prints as f0 and f1. In a raw string the backslash before a line break reaches the compiler as
// text, so the long pattern also exercises line continuation. Entry 96i has a trigger and 103a has
// none, and so one index line is expected.
const char kSource[] = R"(# the fixture: every construct once
functor noun_gen: #0 ?558
functor any_noun: { #0 / #12 ~ #0 } &noun_gen
rule 22
entry 96i "Собирательное числительное"
record
  trigger двое/числ !двое ?!556 ^AC
  condition 4 min 1: bound ?case
  pattern anchor 0 min 2 alternate: @двое/числ << ( #0 | #12 !| _ ) >> [ "и" ] p{ p"," / p? } \
      gap{ + } gap mark span part2 report"," ^ $ phrase:3 ?570 <девушка> &any_noun
  message "Собирательное числительное *1! не сочетается с %2+GEN"
end
rule 24
entry 103a "Согласование прилагательного"
record
  guard min 3: @"стол$526" p","
  pattern: _ _ $
end
)";

// Copies n stored bytes as they are, with no conversion and no bounds check, so the caller must
// know that at + n lies inside the vector.
std::string Cp866(const Bytes& bytes, size_t at, size_t n) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), n);
}

// High byte first, as the directory stores offsets and sizes: 00 00 03 21 reads as 801. The first
// byte is widened before the shift because a promoted int could not hold a top byte of 0x80 or
// more.
uint32_t BE32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Low byte first, unlike the directory numbers: the bytes 5F EA read as 59999, the list end mark.
uint16_t U16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// A failed compile is recorded with EXPECT, which does not stop the test, so the caller still gets
// whatever out holds. The name fixture.pat is the one that error positions start with.
CompiledPatterns CompileOrFail(const std::string& source, PatternCompileOptions options = {}) {
    CompiledPatterns out;
    std::string error;
    EXPECT_TRUE(
        CompilePatterns({{"fixture.pat", source}}, FixtureResolver(), options, &out, &error))
        << error;
    return out;
}

TEST(PatternCompiler, AnIndependentReaderFindsTheDirectoryRecordsAndEndMarks) {
    const CompiledPatterns out = CompileOrFail(kSource);
    const Bytes& p = out.pattern;
    // Must stop the test on failure, because the reads of the count and of both directory rows
    // below are unchecked.
    ASSERT_GT(p.size(), gram::kPatternDirectoryRead);
    ASSERT_EQ(p[0], 2);
    EXPECT_EQ(Cp866(p, 1, 8), "VI i  96");
    EXPECT_EQ(Cp866(p, 17, 8), "VI a 103");
    for (int e = 0; e < 2; ++e) {
        // A directory row takes 16 bytes from byte 1: an 8-byte key, then offset and size. Row 0
        // therefore has its offset at 9 and its size at 13, and row 1 has them at 25 and 29.
        const uint32_t offset = BE32(p, 9 + 16 * e), size = BE32(p, 13 + 16 * e);
        ASSERT_LE(offset + size, p.size());
        EXPECT_EQ(Cp866(p, offset, 8), Cp866(p, 1 + 16 * e, 8)) << "the head begins with the key";
        // Walk the records by their lengths to the 59999 mark, which ends the entry exactly.
        size_t at = offset;
        while (at < offset + size && U16(p, at) != gram::kPatternListEnd) {
            // Runs on the first pass, when at still points to the text head, and moves past its
            // line end to the first length field. The loop condition has tested the key bytes by
            // then, not a length, so the mark is tested again below for an entry without records.
            if (at == offset) at = Cp866(p, offset, size).find("\r\n") + offset + 2;
            const uint16_t length = U16(p, at);
            if (length == gram::kPatternListEnd) break;
            // The length covers the whole record, its own two bytes included, since at moves on by
            // exactly that much. The lower bound also keeps the walk moving: a zero length would
            // never leave the spot.
            ASSERT_GE(length, 5);
            ASSERT_LE(length, gram::kPatternRecordRead);
            at += length;
        }
        // The walk stops on the mark itself, so its two bytes must be the last ones the directory
        // counts for the entry.
        EXPECT_EQ(at + 2, offset + size) << "entry " << e;
    }
    // The first record of 96i: its head, then a condition block whose node 2 holds the group.
    const uint32_t first = BE32(p, 9);
    // The title follows the 8-byte key and runs up to the line end, so the first record starts two
    // bytes after that is found. A window of 100 bytes is enough for this short title.
    const size_t record = Cp866(p, first, 100).find("\r\n") + first + 2;
    EXPECT_EQ(Cp866(p, first + 8, record - 2 - first - 8),
              test::RusText("Собирательное числительное"));
    // Nodes are three bytes, a kind and a 16-bit operand, and start after the record's length
    // field. Node 2 is thus 6 bytes further on with its operand at 7, and the 4 there comes from
    // "condition 4" in the source.
    EXPECT_EQ(p[record + 2], gram::kPnConditionBlock);
    EXPECT_EQ(p[record + 2 + 6], gram::kPnBlockHeader);
    EXPECT_EQ(U16(p, record + 2 + 7), 4);
    // The index line points at that record's offset inside its entry.
    ASSERT_EQ(out.indexLines.size(), 1u);
    EXPECT_EQ(out.indexLines[0].lemma, test::RusText("двое"));
    EXPECT_EQ(out.indexLines[0].group, 13);
    // The offset is counted from the entry's start, not the section's. The literal is split after
    // \xFB because a hex escape would otherwise swallow the digits of 10556, which is how the
    // trigger's ?!556 is written.
    EXPECT_EQ(out.indexLines[0].line, "VI 96 " + std::to_string(record - first) + " !" +
                                          test::RusText("двое") +
                                          " \xFB"
                                          "10556 ^AC");
    // Functors: 50 offsets, then the bodies from byte 102; node 0 names the last node.
    const Bytes& f = out.functor;
    // Slot k is a 16-bit offset at byte 2k, relative to the base where the bodies start. Zero is
    // therefore a real offset for the first functor, though the unused slots further on hold zero
    // too.
    EXPECT_EQ(U16(f, 0), 0);
    const size_t second = gram::kFunctorBase + U16(f, 2);
    EXPECT_EQ(f[gram::kFunctorBase], gram::kPnPatternBlock);
    const uint16_t last = U16(f, gram::kFunctorBase + 1);
    EXPECT_EQ(f[gram::kFunctorBase + 3 * last], gram::kPnListEnd);
    // Were the last node number 3, nodes 0 to 3 would fill 12 bytes and the next body would start
    // at offset 12. Any gap would mean that the first functor had brought literal data with it.
    EXPECT_EQ(second, gram::kFunctorBase + 3 * (last + 1) + 0) << "no data area in noun_gen";
    EXPECT_EQ(U16(f, 4), 0) << "unused slots";
}

TEST(PatternCompiler, TheMessageAreaIsScrambledOrWrittenPlainForTests) {
    for (const bool scramble : {true, false}) {
        PatternCompileOptions options;
        options.scramble = scramble;
        const CompiledPatterns out = CompileOrFail(kSource, options);
        const std::string all = Cp866(out.pattern, 0, out.pattern.size());
        // The message is stored with its *1! and %2+GEN marks unexpanded, between a leading F2 4E
        // 20 and a closing pair of F2 bytes.
        std::string plain = "\xF2N " +
                            test::RusText("Собирательное числительное *1! не сочетается с %2+GEN") +
                            "\xF2\xF2";
        std::string stored = plain;
        // The expected bytes are built by XOR of each character with one fixed mask, which makes
        // scrambling its own inverse. Searching for both forms shows that the scrambled section
        // holds no plain copy of the message as well.
        if (scramble) {
            for (char& ch : stored)
                ch = static_cast<char>(ch ^ gram::kPatternMessageMask);
        }
        EXPECT_NE(all.find(stored), std::string::npos) << scramble;
        if (scramble) {
            EXPECT_EQ(all.find(plain), std::string::npos);
        }
    }
}

// Goes from source to sections, to a dump, to sections and to a second dump, once per scramble
// setting. The second compile reuses the setting, since the message bytes could not match
// otherwise.
TEST(PatternCompiler, TheDumpCompilesBackToTheSameSections) {
    for (const bool scramble : {true, false}) {
        PatternCompileOptions options;
        options.scramble = scramble;
        const CompiledPatterns out = CompileOrFail(kSource, options);
        std::string dump, error;
        ASSERT_TRUE(DumpPatterns(out.pattern, out.functor, &dump, &error)) << error;
        // Names and triggers do not live in the sections: the dump writes f0.. and articles.
        EXPECT_NE(dump.find("functor f1: { #0 / #12 ~ #0 } &f0"), std::string::npos) << dump;
        EXPECT_NE(dump.find("( #0 | #12 !| _ )"), std::string::npos) << dump;
        EXPECT_NE(dump.find("message \"Собирательное числительное *1! не сочетается с %2+GEN\""),
                  std::string::npos)
            << dump;
        // Set for the second compile alone: the dump spells out articles where the source named a
        // lemma and part of speech.
        options.anyWrittenArticle = true;
        CompiledPatterns again;
        // The dump has no triggers, so the 'i' record is read back as an 'a'-style record.
        std::string withTriggers;
        // Copies the dump line by line and adds a trigger after a "record" line that falls between
        // the two entry heads. An 'i' entry is refused without a trigger and an 'a' entry with
        // one, so the insertion has to stop at 103a. The loop relies on the dump's last line
        // ending in a newline.
        for (size_t at = 0; at < dump.size();) {
            const size_t end = dump.find('\n', at);
            const std::string line = dump.substr(at, end - at + 1);
            withTriggers += line;
            if (line == "record\n" && withTriggers.find("entry 96i") != std::string::npos &&
                withTriggers.find("entry 103a") == std::string::npos)
                withTriggers += "  trigger двое/числ\n";
            at = end + 1;
        }
        ASSERT_TRUE(CompilePatterns({{"dump.pat", withTriggers}}, FixtureResolver(), options,
                                    &again, &error))
            << error << "\n"
            << withTriggers;
        // Index lines are left out of the comparison, because the inserted trigger lacks the extra
        // terms of the fixture's own.
        EXPECT_EQ(again.pattern, out.pattern);
        EXPECT_EQ(again.functor, out.functor);
        std::string dumpAgain;
        ASSERT_TRUE(DumpPatterns(again.pattern, again.functor, &dumpAgain, &error)) << error;
        EXPECT_EQ(dumpAgain, dump);
    }
}

TEST(PatternCompiler, WhatTheMatcherCannotRunSafelyIsRefusedWithItsPlace) {
    const std::string head = "rule 22\nentry 96i \"t\"\nrecord\n  trigger двое/числ\n";
    std::string big = head + "  pattern:";
    for (int i = 0; i < 700; ++i)
        big += " \"w" + std::to_string(i) + "\"";
    big += "\nend\n";
    std::string functors;
    for (int i = 0; i < 51; ++i)
        functors += "functor f" + std::to_string(i) + ": _\n";
    const struct {
        std::string source;
        const char* where;
        const char* what;
    } kCases[] = {
        {big, "fixture.pat:3:", "bytes (at most 4000"},
        {functors, "fixture.pat:51:", "more than 50 functors"},
        {"functor a: &b\nfunctor b: _ &a\n", "fixture.pat:1:", "calls itself"},
        {"functor a: _ &a\n", "fixture.pat:1:", "calls itself"},
        {head + "  pattern: gap gap gap gap{ _ } gap gap gap\nend\n",
         "fixture.pat:5:", "deeper than 6"},
        {head + "  pattern: @стол/сущ\nend\n", "fixture.pat:5:", "unknown lemma"},
        {head + "  pattern: &nothing\nend\n", "fixture.pat:5:", "unknown functor"},
        {head + "  pattern: @\"стол$300\"\nend\n", "fixture.pat:5:", "not pinned"},
        {head + "  pattern: { _ ~ _\nend\n", "fixture.pat:5:", "not closed"},
        {head + "  pattern: _ )\nend\n", "fixture.pat:5:", "without its opening"},
        {head + "  pattern: ?700\nend\n", "fixture.pat:5:", "550 to 599"},
        {head + "  pattern: #40\nend\n", "fixture.pat:5:", "0 to 18"},
        {head + "  pattern: report\"длинная замена\"\nend\n", "fixture.pat:5:", "over 10"},
        // A literal is stored ended by NUL: one inside would cut it short.
        {head + "  pattern: \"сп" + std::string(1, '\0') + "1\"\nend\n",
         "fixture.pat:5:", "a control character"},
        {head + "  pattern: p{ _ }\nend\n", "fixture.pat:5:", "inside p{ }"},
        {head + "  pattern: \"a\"\n  message \"x\n", "fixture.pat:6:", "not closed"},
        {head + "  pattern: _\n", "fixture.pat:3:", "without its \"end\""},
        {"rule 22\nentry 97i \"t\"\n", "fixture.pat:2:", "no pattern-rule id"},
        {"rule 22\nentry 100i \"t\"\n", "fixture.pat:2:", "belongs to rule 24"},
        {"rule 22\nentry 96i \"t\"\nrecord\n  pattern: _\nend\n",
         "fixture.pat:3:", "needs a trigger"},
        {"rule 22\nentry 97a \"t\"\nrecord\n  trigger двое/числ\n  pattern: _\nend\n",
         "fixture.pat:4:", "in an 'a' entry"},
        {head + "  trigger нечто/сущ\n  pattern: _\nend\n", "fixture.pat:5:", "unknown lemma"},
        {head + "  pattern: _\n  guard: _\nend\n", "fixture.pat:6:", "last block"},
        {"rule 0\nentry 1i \"t\"\nentry 1i \"t\"\n", "fixture.pat:3:", "written twice"},
    };
    for (const auto& c : kCases) {
        // Fresh objects for each case keep one error from passing for the next one's, and EXPECT
        // lets the remaining cases run after a failure.
        CompiledPatterns out;
        std::string error;
        EXPECT_FALSE(
            CompilePatterns({{"fixture.pat", c.source}}, FixtureResolver(), {}, &out, &error))
            << c.what;
        // Searching backwards from position 0 can match only at the start, so this demands the
        // place as a prefix, while the reason may stand anywhere.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST(PatternDump, BytesTheCompilerDoesNotWriteAreRefused) {
    const CompiledPatterns out = CompileOrFail(kSource);
    std::string dump, error;
    Bytes cut = out.pattern;
    // The directory still states the old size, so the last entry now reaches two bytes past the
    // section.
    cut.resize(cut.size() - 2); // the last entry's end mark
    EXPECT_FALSE(DumpPatterns(cut, out.functor, &dump, &error));
    Bytes wrongKind = out.pattern;
    const uint32_t first = BE32(wrongKind, 9);
    const size_t record = Cp866(wrongKind, first, 100).find("\r\n") + first + 2;
    // Two bytes past the record's start is the kind byte of its first node, where a block head has
    // to stand.
    wrongKind[record + 2] = 40; // no block head
    EXPECT_FALSE(DumpPatterns(wrongKind, out.functor, &dump, &error));
    EXPECT_NE(error.find("block head of kind 40"), std::string::npos) << error;

    // Damage that used to dump, each refused with its reason.
    Bytes fewer = out.pattern;
    ASSERT_EQ(fewer[0], 2);
    // Only the count changes; the second row's key, offset and size stay behind, and these
    // leftovers are what the reader must notice.
    fewer[0] = 1; // the second entry still there
    Bytes moved = out.functor;
    ASSERT_NE(U16(moved, 2), 0) << "the fixture's second functor";
    // This is the low byte of slot 1. Moving the second body by one leaves a byte after the first
    // that belongs to neither, which is why the expected reason names functor 0.
    moved[2] = static_cast<uint8_t>(moved[2] + 1);
    Bytes control = out.pattern;
    const uint32_t data = BE32(control, 9);
    // The explicit length keeps the NUL in the search string, so the comma found is a whole stored
    // literal or the end of one. The position is relative to the entry, hence the addition of data
    // when the byte is overwritten.
    const size_t comma = Cp866(control, data, BE32(control, 13)).find(std::string(",\0", 2));
    ASSERT_NE(comma, std::string::npos) << "the fixture's literal \",\"";
    control[data + comma] = 0x01;
    const struct {
        const char* name;
        // References, so the damaged copies above must outlive the table.
        const Bytes& pattern;
        const Bytes& functor;
        const char* reason;
    } cases[] = {
        {"a directory counting fewer entries than it holds", fewer, out.functor,
         "directory bytes past its counted entries"},
        {"a functor offset moved by one", out.pattern, moved, "functor 0: bytes that are none"},
        {"a literal with a control character", control, out.functor,
         "a literal with a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(DumpPatterns(c.pattern, c.functor, &dump, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The undamaged sections must still dump, which shows that the refusals came from the damage.
    EXPECT_TRUE(DumpPatterns(out.pattern, out.functor, &dump, &error)) << error;
}

} // namespace
} // namespace velt::grambuild
