// The readers of spell-uk's affix file and word lists, and the expansion of entries into
// lexemes, over small invented fixtures in the source's own formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/uklexbuild/affixes.h"
#include "tools/uklexbuild/expansion.h"
#include "tools/uklexbuild/wordlists.h"

namespace velt::uklexbuild {
namespace {

// Each condition is tried at both ends of its word, since a suffix rule anchors it at the end and
// a prefix rule at the start. The Cyrillic letters take two bytes each in UTF-8, so the words are
// decoded first and a set such as [^ц] stands for one whole letter. For "куций" the letter before
// "ий" is ц, so "[^ц]ий" fails there, while "червоний" has н and passes.
TEST(SpellUkCondition, MatchesLettersSetsAndNegatedSetsByCodePoint) {
    struct Case {
        const char* condition;
        const char* word;
        bool end, start;
    } const cases[] = {
        {"[^ц]ий", "червоний", true, false},
        {"[^ц]ий", "куций", false, false},
        {"[їі]й", "синій", true, false},
        {"[їі]й", "безкраїй", true, false},
        {".", "а", true, true},
        {"тися", "читати", false, false},
        {"ти", "читати", true, false},
        {"в[^']", "вбити", false, true},
        {"в[^']", "в'їзд", false, false},
        {"в'", "в'їзд", false, true},
        {"ий", "й", false, false}, // longer than the word
        {"", "слово", true, true},
    };
    // The trace names the condition and the word, because the expectations below would otherwise
    // not say which row of the table failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " " + c.word);
        Condition condition;
        // The assertion ends the test when a condition does not parse, as matching against an
        // unparsed one would tell nothing.
        ASSERT_TRUE(condition.Parse(c.condition));
        EXPECT_EQ(condition.MatchesEnd(DecodeUtf8(c.word)), c.end);
        EXPECT_EQ(condition.MatchesStart(DecodeUtf8(c.word)), c.start);
    }
    // Four ways a set can be malformed: not closed, empty, negated but empty, and closed without
    // being opened. Parse must refuse them all, so that a bad rule is reported and not silently
    // matched.
    for (const char* damaged : {"[аб", "[]", "[^]", "а]"}) {
        SCOPED_TRACE(damaged);
        Condition condition;
        EXPECT_FALSE(condition.Parse(damaged));
    }
}

// A slash swaps as many trailing parts as the text after it has. In "adj:m:v_rod/v_zna//n:v_rod"
// the part v_zna replaces only v_rod, giving adj:m:v_zna; then n:v_rod replaces the last two
// parts, giving adj:n:v_rod. The other rows fix the edges: spaces around the tags are dropped, a
// "//" with nothing after it adds no reading, and empty tags give an empty list.
TEST(SpellUkReadings, SlashesGiveCasesAndDoubleSlashesReplaceTrailingParts) {
    using List = std::vector<std::string>;
    struct Case {
        const char* tags;
        List readings;
    } const cases[] = {
        {"adj:m:v_rod/v_zna//n:v_rod", {"adj:m:v_rod", "adj:m:v_zna", "adj:n:v_rod"}},
        {"adj:m:v_oru//n:v_oru//p:v_dav", {"adj:m:v_oru", "adj:n:v_oru", "adj:p:v_dav"}},
        {"noun:m:v_naz//f:nv", {"noun:m:v_naz", "noun:f:nv"}},
        {"verb:rev:past:m", {"verb:rev:past:m"}},
        {" impers ", {"impers"}},
        {"noun:m:v_dav/v_mis/v_kly", {"noun:m:v_dav", "noun:m:v_mis", "noun:m:v_kly"}},
        {"", {}},
        {"adj:m:v_rod//", {"adj:m:v_rod"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags);
        EXPECT_EQ(ExpandReadings(c.tags), c.readings);
    }
}

// A header line gives the flag, Y and the number of its rules; a rule line gives strip, add and
// condition, with 0 for an empty strip and the readings after "@". The tests depend on the order
// and place of these lines: they address rules by index and check a line number. When adding a
// rule, raise the count in its header and put it after the existing ones of its flag.
const char kAffixes[] = "# a comment line\n"
                        "SFX a Y 3\n"
                        "SFX a а и а # хата хати @ noun:f:v_rod//p:v_naz/v_zna\n"
                        "SFX a а і а # хата хаті @ noun:f:v_dav/v_mis\n"
                        "SFX a 0 ю [^а] # невідоме @ noun:m:v_dav\n"
                        "SFX A Y 3\n"
                        "SFX A ти ла [^с]ти # читати читала @ verb:past:f\n"
                        "SFX A ти ючи ати # читати читаючи @ adp:imperf\n"
                        "SFX A ти ний ати # читати читаний @ adj:m:v_naz\n"
                        "SFX B Y 3\n"
                        "SFX B 0 ся ти # ~ти ~тися @ verb:inf:rev\n"
                        "SFX B ти лася [^с]ти # читати читалася @ verb:rev:past:f\n"
                        "SFX B ся сь тися # ~тися ~тись @ verb:inf:rev\n"
                        "SFX W Y 1\n"
                        "SFX W ий о [^жшщ]ий # швидкий швидко @ adv\n"
                        "SFX V Y 1\n"
                        "SFX V ий ого ий # швидкий швидкого @ adj:m:v_rod/v_zna\n"
                        "SFX p Y 6\n"
                        "SFX p о ович о # Петро Петрович @ noun:m:v_naz\n"
                        "SFX p о івна о # Петро Петрівна @ noun:f:v_naz\n"
                        "SFX p о івни о # Петро Петрівни @ noun:f:v_rod\n"
                        "SFX p о овичів о # Петро Петровичів (Р.З.ч.м.)\n"
                        "SFX p о овичу о # Петро Петровичу (Д.М.ч.о.)\n"
                        "SFX p о овичко о # Петро Петровичко (пестл.)\n"
                        "PFX Z Y 1\n"
                        "PFX Z 0 не . # голосний > неголосний\n"
                        "PFX X Y 2\n"
                        "PFX X в у в[^'] # вбити > убити\n"
                        "PFX X в' у в' # в'їзд > уїзд\n";

// Parses the fixture anew for each caller. A fatal assertion is not possible in a function that
// returns a value, so a failed read is recorded with its error and the table is returned anyway.
AffixTable Table() {
    AffixTable table;
    std::string error;
    EXPECT_TRUE(table.Read(kAffixes, "uk_affix.tag", &error)) << error;
    return table;
}

TEST(SpellUkAffixes, ReadsFlagsRulesStripZeroAndReadings) {
    const AffixTable table = Table();
    // The fixture has the suffix flags a, A, B, W, V and p and the prefix flags Z and X.
    ASSERT_EQ(table.Flags().size(), 8u);
    const AffixFlag* a = table.Find('a');
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->prefix);
    EXPECT_TRUE(a->crossProduct);
    ASSERT_EQ(a->rules.size(), 3u);
    EXPECT_EQ(a->rules[0].line, 3);
    // The tags noun:f:v_rod//p:v_naz/v_zna are already expanded when the table is read: p:v_naz
    // replaces f:v_rod, then v_zna replaces v_naz within the plural.
    EXPECT_EQ(a->rules[0].readings,
              (std::vector<std::string>{"noun:f:v_rod", "noun:p:v_naz", "noun:p:v_zna"}));
    // The "0" in the strip column is read as an empty string; kept as a character it would be
    // looked for at the end of the word.
    EXPECT_EQ(a->rules[2].strip, "");
    const AffixFlag* x = table.Find('X');
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->prefix);
    EXPECT_TRUE(x->rules[0].readings.empty());
    EXPECT_EQ(table.Find('Q'), nullptr);
    // Untagged suffix rules read the cases their comment names, after the flag's part of speech.
    const AffixFlag* p = table.Find('p');
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->rules.size(), 6u);
    // The rule has no "@", so its readings come from the comment: "(Р.З.ч.м.)" gives v_rod and
    // v_zna in the plural, with "noun" taken from the tagged rules of the same flag. "(Д.М.ч.о.)"
    // gives v_dav and v_mis, with m. "(пестл.)" names no case, so the last rule is left without
    // readings.
    EXPECT_EQ(p->rules[3].readings, (std::vector<std::string>{"noun:p:v_rod", "noun:p:v_zna"}));
    EXPECT_EQ(p->rules[4].readings, (std::vector<std::string>{"noun:m:v_dav", "noun:m:v_mis"}));
    EXPECT_TRUE(p->rules[5].readings.empty());

    struct Case {
        char flag;
        size_t rule;
        const char* word;
        const char* out; // nullptr: the rule does not apply
    } const cases[] = {
        {'a', 0, "хата", "хати"},     {'a', 2, "стіл", "стілю"},
        {'a', 2, "хата", nullptr},    {'A', 0, "читати", "читала"},
        {'A', 0, "нестися", nullptr}, {'B', 2, "сміятися", "сміятись"},
        {'X', 0, "вбити", "убити"},   {'X', 0, "в'їзд", nullptr},
        {'X', 1, "в'їзд", "уїзд"},    {'Z', 0, "голосний", "неголосний"},
    };
    // Some rows show why a rule is refused: "хата" ends in the а that [^а] excludes, and "нестися"
    // does not end in "ти". The two rules of X divide the words by the apostrophe: "в'їзд" is
    // refused by the first, while the second strips в' and adds у, giving "уїзд".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.flag) + " " + c.word);
        const AffixFlag* flag = table.Find(c.flag);
        ASSERT_NE(flag, nullptr);
        std::string out;
        EXPECT_EQ(ApplyRule(*flag, flag->rules[c.rule], c.word, &out), c.out != nullptr);
        // The output is compared only where the rule applies; what it holds after a refusal is not
        // part of what this test demands.
        if (c.out) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(SpellUkAffixes, ADamagedFileNamesItsFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } const cases[] = {
        {"SFX a Y 2\nSFX a а и а @ noun:f:v_rod\n", "t.tag:1: flag a declares 2 rules, 1 follow"},
        {"SFX a Y 1\nSFX a а и а\nSFX b Y 2\nSFX b а и а\n",
         "t.tag:3: flag b declares 2 rules, 1 follow"},
        {"SFX a а и а @ noun\n", "t.tag:1: a rule of flag a outside its header"},
        {"SFX a Y 1\nSFX b а и а\n", "t.tag:2: a rule of flag b outside its header"},
        {"SFX a Y 1\nSFX a а и [аб @ noun\n", "t.tag:2: a damaged condition \"[аб\""},
        {"SFX a Y 1\nSFX a а и\n", "t.tag:2: a rule needs strip, add and condition"},
        {"SFX a Y 1\nSFX a а и а\nSFX a Y 1\nSFX a а и а\n", "t.tag:3: flag a has a second header"},
        {"PFX a Y 1\nSFX a а и а\n", "t.tag:2: a rule of flag a of the other kind"},
        {"SFX ab Y 1\n", "t.tag:1: no affix flag (one letter or digit)"},
        {"# nothing\n", "t.tag:2: no affix rules"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AffixTable table;
        std::string error;
        EXPECT_FALSE(table.Read(c.text, "t.tag", &error));
        EXPECT_EQ(error, c.error);
        // A failed read leaves no flags behind, even in the second row, where flag a was complete
        // before flag b failed.
        EXPECT_TRUE(table.Flags().empty());
    }
}

// The file name matters as much as the text, because the reader takes the extra tags and the
// special line shapes from it.
std::vector<ListEntry> Read(const char* text, const char* file) {
    std::vector<ListEntry> entries;
    std::string error;
    EXPECT_TRUE(ReadList(text, file, &entries, &error)) << error;
    return entries;
}

TEST(SpellUkLists, ReadsEachLineShapeWithItsFilesMeaning) {
    const std::vector<ListEntry> base = Read("# comment\n"
                                             "стіл/abc\n"
                                             "кінь/abcd<>>\n"
                                             "бути/AO :imperf\n"
                                             "вбік/X ^adv\n"
                                             "авантюрин/ef-\n"
                                             "абияк adv\n"
                                             "адже part|conj\n"
                                             "його він pron:m:v_rod\n"
                                             "\n"
                                             "Абашидзе\r\n",
                                             "src/base.lst");
    // Eleven lines give ten entries: the comment and the blank line give none, and "адже
    // part|conj" gives two.
    ASSERT_EQ(base.size(), 10u);
    EXPECT_EQ(base[0].word, "стіл");
    EXPECT_EQ(base[0].flags, "abc");
    EXPECT_EQ(base[0].line, 2);
    // Only the base name is kept, without the "src/" that was passed in.
    EXPECT_EQ(base[0].file, "base.lst");
    EXPECT_EQ(base[1].flags, "abcd");
    EXPECT_TRUE(base[1].person);
    // The marks "<" and ">" set these two fields and stay out of the flags; the second ">" changes
    // nothing.
    EXPECT_TRUE(base[1].male);
    EXPECT_EQ(base[2].extra, ":imperf");
    EXPECT_EQ(base[3].mainTag, "adv");
    EXPECT_EQ(base[4].flags, "ef");
    EXPECT_TRUE(base[5].tagged);
    EXPECT_EQ(base[5].lemma, "");
    EXPECT_EQ(base[5].tags, "adv");
    // One line makes entries 6 and 7, the same word with one reading each.
    EXPECT_EQ(base[6].tags, "part");
    EXPECT_EQ(base[7].tags, "conj");
    EXPECT_EQ(base[8].word, "його");
    EXPECT_EQ(base[8].lemma, "він");
    EXPECT_FALSE(base[9].tagged);
    // The carriage return before the newline is not part of the word.
    EXPECT_EQ(base[9].word, "Абашидзе");

    const std::vector<ListEntry> bad = Read("абстрагуючий/V що абстрагує|абстракційний\n"
                                            "автозак/efg\n",
                                            "twisters.lst");
    // The text after the first field is the correction. It is cut before the shape of the line is
    // checked, or its two extra fields would be refused as too many.
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].word, "абстрагуючий");
    EXPECT_EQ(bad[0].extra, ":bad");
    const std::vector<ListEntry> rare = Read("бридити/AO :imperf:rare\nбюрко\n", "rare.lst");
    // The file's tag is appended without a look at what the line already has, so ":rare" stands
    // twice here.
    EXPECT_EQ(rare[0].extra, ":imperf:rare:rare");
    EXPECT_EQ(rare[1].extra, ":rare");
    EXPECT_EQ(Read("ЮНІСЕФ noun:m:nv\n", "base-abbr.lst")[0].extra, ":abbr");

    const std::vector<ListEntry> forms = Read("# !noun\nматір матері матір'ю\n", "exceptions.lst");
    // The header comment sets the tags of the line below, and the first word is both the lemma and
    // a form of its own, which makes three entries.
    ASSERT_EQ(forms.size(), 3u);
    for (const ListEntry& form : forms) {
        EXPECT_EQ(form.lemma, "матір");
        EXPECT_EQ(form.tags, "noun:unknown");
    }
    EXPECT_EQ(forms[2].word, "матір'ю");
}

// The rows reach the different refusals of the reader. "imperf" fails because extra tags must
// start with ":" and a part of speech with "^"; "слово Слово Слово" fails because its last field
// does not start with a small Latin letter, as tags do.
TEST(SpellUkLists, ADamagedLineNamesItsFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } const cases[] = {
        {"стіл/abc\nхата/a$\n", "base.lst:2: a flag that is no letter or digit in \"хата/a$\""},
        {"бути/AO imperf\n", "base.lst:1: \"imperf\" is neither extra tags nor a part of speech"},
        {"бути/AO :a :b\n", "base.lst:1: more than one field after \"бути/AO\""},
        {"слово Слово Слово\n",
         "base.lst:1: a tagged line needs \"word tags\" or \"form lemma tags\""},
        {"адже part|\n", "base.lst:1: an empty reading between \"|\""},
        {"/abc\n", "base.lst:1: an entry without a word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ListEntry> entries;
        std::string error;
        EXPECT_FALSE(ReadList(c.text, "base.lst", &entries, &error));
        EXPECT_EQ(error, c.error);
    }
}

// The lexeme of the expansion whose lemma is this, or null.
const Lexeme* Find(const std::vector<Lexeme>& lexemes, const std::string& lemma) {
    // The pointer leads into the caller's vector, so it holds only while that vector is alive and
    // unchanged. With two lexemes of one lemma the first is returned.
    for (const Lexeme& lexeme : lexemes)
        if (lexeme.lemma == lemma) return &lexeme;
    return nullptr;
}

// Collects the readings in the order of the forms, so a comparison with a list checks that order
// too. A text that is not among the forms gives an empty list.
std::vector<std::string> Readings(const Lexeme& lexeme, const std::string& text) {
    std::vector<std::string> out;
    for (const TaggedForm& form : lexeme.forms)
        if (form.text == text) out.push_back(form.reading);
    return out;
}

// The line must make exactly one entry, so a line with "|" between readings does not belong here.
// If nothing was read, at(0) throws instead of reading past the end.
std::vector<Lexeme> Expand(const char* line, const char* file, ExpansionReport* report) {
    const std::vector<ListEntry> entries = Read(line, file);
    EXPECT_EQ(entries.size(), 1u);
    return ExpandEntry(entries.at(0), Table(), report);
}

TEST(SpellUkExpansion, MakesTheFormsOfEachLexemeWithTheirReadings) {
    using List = std::vector<std::string>;
    ExpansionReport report;
    const std::vector<Lexeme> hata = Expand("хата/a\n", "base.lst", &report);
    ASSERT_EQ(hata.size(), 1u);
    // The lemma is the first form. No rule of flag a gives its nominative singular, so that
    // reading comes from the expansion itself.
    EXPECT_EQ(hata[0].forms[0].text, "хата");
    EXPECT_EQ(hata[0].forms[0].reading, "noun:f:v_naz");
    EXPECT_EQ(Readings(hata[0], "хати"), (List{"noun:f:v_rod", "noun:p:v_naz", "noun:p:v_zna"}));
    EXPECT_EQ(Readings(hata[0], "хаті"), (List{"noun:f:v_dav", "noun:f:v_mis"}));

    // A verb and the reflexive verb its flag B makes, each with its own lemma; the participle
    // stays the verb's. The entry's extra tags are on every reading.
    const std::vector<Lexeme> chytaty = Expand("читати/AB :imperf\n", "base.lst", &report);
    ASSERT_EQ(chytaty.size(), 2u);
    EXPECT_EQ(chytaty[0].lemma, "читати");
    EXPECT_EQ(chytaty[0].forms[0].reading, "verb:inf:imperf");
    EXPECT_EQ(Readings(chytaty[0], "читала"), (List{"verb:past:f:imperf"}));
    // The rule's own tags end in imperf and the entry adds ":imperf"; the two are joined as they
    // are, without removing the repeat.
    EXPECT_EQ(Readings(chytaty[0], "читаючи"), (List{"adp:imperf:imperf"}));
    EXPECT_EQ(Readings(chytaty[0], "читаний"), (List{"adj:m:v_naz:imperf"}));
    EXPECT_EQ(chytaty[1].lemma, "читатися");
    EXPECT_EQ(chytaty[1].forms[0].text, "читатися");
    EXPECT_EQ(Readings(chytaty[1], "читалася"), (List{"verb:rev:past:f:imperf"}));

    // A reflexive lemma: its forms are its own.
    const std::vector<Lexeme> smiiatysia = Expand("сміятися/B\n", "base.lst", &report);
    // Two of the three rules of B need a word in "ти" and do not fit "сміятися". Only the one that
    // turns ся into сь applies, so no second verb arises.
    ASSERT_EQ(smiiatysia.size(), 1u);
    EXPECT_EQ(smiiatysia[0].forms[0].reading, "verb:rev:inf");
    EXPECT_EQ(Readings(smiiatysia[0], "сміятись"), (List{"verb:inf:rev"}));

    // Adverbs and patronymics are lexemes of their own.
    const std::vector<Lexeme> shvydkyi = Expand("швидкий/VW\n", "base.lst", &report);
    ASSERT_EQ(shvydkyi.size(), 2u);
    EXPECT_EQ(shvydkyi[0].forms[0].reading, "adj:m:v_naz");
    EXPECT_EQ(Readings(shvydkyi[1], "швидко"), (List{"adv"}));
    const std::vector<Lexeme> petro = Expand("Петро/p<>\n", "names.lst", &report);
    ASSERT_EQ(petro.size(), 3u);
    // All forms of flag p belong to the patronymics, so the name keeps only itself; "Петровичко",
    // whose rule has no reading, is not among its forms.
    EXPECT_EQ(petro[0].forms.size(), 1u);
    ASSERT_NE(Find(petro, "Петрович"), nullptr);
    const Lexeme* petrivna = Find(petro, "Петрівна");
    ASSERT_NE(petrivna, nullptr);
    EXPECT_TRUE(petrivna->person);
    EXPECT_EQ(Readings(*petrivna, "Петрівни"), (List{"noun:f:v_rod"}));
    // One report served all the calls above, so these two lines cover the flags of all those
    // entries.
    EXPECT_TRUE(report.unknownFlags.empty());
    EXPECT_TRUE(report.inapplicable.empty());
}

TEST(SpellUkExpansion, APrefixRuleMakesALexemeWithEveryFormPrefixed) {
    ExpansionReport report;
    // X picks its first rule, as the letter after в is ш and not an apostrophe: в gives way to у.
    // Z puts не before the word. The two prefixes are not combined, so there is no fourth lexeme,
    // and V then gives each of the three its "ого" form.
    const std::vector<Lexeme> lexemes = Expand("вшвидкий/VZX\n", "base.lst", &report);
    // The word, its не- form and its у- alternant, each with its suffix forms.
    ASSERT_EQ(lexemes.size(), 3u);
    EXPECT_EQ(lexemes[0].prefix, 0);
    const Lexeme* ne = Find(lexemes, "невшвидкий");
    ASSERT_NE(ne, nullptr);
    EXPECT_EQ(ne->prefix, 'Z');
    EXPECT_EQ(Readings(*ne, "невшвидкого"),
              (std::vector<std::string>{"adj:m:v_rod", "adj:m:v_zna"}));
    const Lexeme* u = Find(lexemes, "ушвидкий");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->prefix, 'X');
    EXPECT_EQ(Readings(*u, "ушвидкого").size(), 2u);
}

// An unknown flag is reported but does not stop the expansion: flag a still gives "стілю" through
// its third rule, the only one for a word that does not end in а.
TEST(SpellUkExpansion, ReportsAFlagWithNoRuleAndOneThatFitsNothing) {
    ExpansionReport report;
    const std::vector<Lexeme> lexemes = Expand("стіл/aQ\n", "base.lst", &report);
    ASSERT_EQ(lexemes.size(), 1u);
    EXPECT_EQ(Readings(lexemes[0], "стілю"), (std::vector<std::string>{"noun:m:v_dav"}));
    EXPECT_EQ(report.unknownFlags, (std::vector<std::string>{"base.lst:1: flag Q has no rule"}));
    // Cleared so that the next check sees only the second entry. "стіл" does not end in "ти",
    // which the rules of A all need.
    report = {};
    (void)Expand("стіл/A\n", "base.lst", &report);
    EXPECT_EQ(report.inapplicable,
              (std::vector<std::string>{"base.lst:1: no rule of flag A fits \"стіл\""}));
}

TEST(SpellUkExpansion, TaggedLinesAndFileTagsKeepTheirLemmaAndMarks) {
    ExpansionReport report;
    const std::vector<Lexeme> yoho =
        Expand("його він pron:m:v_rod/v_zna//n:v_rod\n", "pronouns.lst", &report);
    // The middle field is the lemma, and the one word "його" becomes three forms, one for each
    // reading of its tags.
    ASSERT_EQ(yoho.size(), 1u);
    EXPECT_EQ(yoho[0].lemma, "він");
    EXPECT_EQ(yoho[0].forms.size(), 3u);
    const std::vector<Lexeme> bad = Expand("автозак/a\n", "twisters.lst", &report);
    ASSERT_FALSE(bad.empty());
    for (const TaggedForm& form : bad[0].forms)
        EXPECT_TRUE(IsBad(form.reading)) << form.text << " " << form.reading;
    const std::vector<Lexeme> vbik = Expand("вбік/X ^adv\n", "base.lst", &report);
    // The tag after "^" becomes the reading of the word itself, and the prefix rule makes the
    // second lexeme: в before б turns to у.
    ASSERT_EQ(vbik.size(), 2u);
    EXPECT_EQ(vbik[0].forms[0].reading, "adv");
    EXPECT_EQ(vbik[1].lemma, "убік");
    // The mark must be a whole part between colons; a tag that merely begins with "bad" does not
    // count.
    EXPECT_FALSE(IsBad("noun:badge"));
}

} // namespace
} // namespace velt::uklexbuild
