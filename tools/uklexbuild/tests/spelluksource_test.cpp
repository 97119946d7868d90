// The readers over the real spell-uk 1.8.0 source that ./build.sh dict unpacks (skipped without
// it): every line reads, every flag a list names has its rules, and the counts of the source's
// rules, erroneous and rare words hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>
#include <string>
#include <utility>

#include "tools/uklexbuild/expansion.h"
#include "tools/uklexbuild/source.h"

namespace velt::uklexbuild {
namespace {

std::string SpellUkPath() {
    const char* given = std::getenv("VELT_SPELL_UK");
    return given && given[0] ? given : VELT_SPELL_UK_DEFAULT;
}

TEST(SpellUkSourceTest, TheWholeSourceReadsAndExpands) {
    if (!std::filesystem::exists(SpellUkPath() + "/src/Affix/uk_affix.tag"))
        GTEST_SKIP() << SpellUkPath() << " is not unpacked (./build.sh dict)";
    SpellUkSource source;
    std::string error;
    ASSERT_TRUE(ReadSpellUk(SpellUkPath(), &source, &error)) << error;
    size_t suffixRules = 0, prefixRules = 0;
    for (const auto& [flag, rules] : source.affixes.Flags())
        (rules.prefix ? prefixRules : suffixRules) += rules.rules.size();
    // The file's 4,799 SFX and 7 PFX lines, less one header line a flag.
    EXPECT_EQ(suffixRules + prefixRules + source.affixes.Flags().size(), 4806u);
    EXPECT_EQ(prefixRules + 3, 7u);

    ExpansionReport report;
    size_t lexemes = 0, forms = 0, bad = 0, vocatives = 0;
    std::unordered_set<std::string> texts, good;
    for (const ListEntry& entry : source.entries) {
        for (const Lexeme& lexeme : ExpandEntry(entry, source.affixes, &report)) {
            ++lexemes;
            for (const TaggedForm& form : lexeme.forms) {
                ++forms;
                texts.insert(form.text);
                if (IsBad(form.reading))
                    ++bad;
                else
                    good.insert(form.text);
                if (form.reading.find("v_kly") != std::string::npos) ++vocatives;
            }
        }
    }
    EXPECT_TRUE(report.unknownFlags.empty()) << report.unknownFlags.front();
    std::printf("entries %zu, lexemes %zu, tagged forms %zu (%zu distinct, %zu of them correct), "
                ":bad %zu, vocatives %zu, flags that fit nothing %zu\n",
                source.entries.size(), lexemes, forms, texts.size(), good.size(), bad, vocatives,
                report.inapplicable.size());
    for (size_t i = 0; i < report.inapplicable.size() && i < 5; ++i)
        std::printf("  %s\n", report.inapplicable[i].c_str());
    // The source's size: some 135,000 lemmas, well over two million tagged forms.
    EXPECT_GT(source.entries.size(), 120000u);
    EXPECT_GT(forms, 2000000u);
    EXPECT_GT(bad, 10000u);
}

} // namespace
} // namespace velt::uklexbuild
