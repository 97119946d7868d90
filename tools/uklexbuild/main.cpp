// velt_uklexbuild: builds uk.lex from the spell-uk source of the Debian source package ispell-uk.
//   velt_uklexbuild --spell-uk DIR --out UK.LEX [--refused FILE]
// --refused: every distinct spell-uk text (erroneous ones aside) the speller's check refuses,
// one a line.
// Writes the container beside the target and renames it into place only after the self-check
// (every article's forms as the Ukrainian language object builds them, the inverse vocabulary,
// the speller's check over the source's texts) has passed.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "morph/morftables.h"
#include "store/writers/lexwriter.h"
#include "tools/lexcore/allocator.h"
#include "tools/lexcore/lexout.h"
#include "tools/lexcore/phaseclock.h"
#include "tools/lexcore/selfcheck.h"
#include "tools/uklexbuild/expansion.h"
#include "tools/uklexbuild/language.h"
#include "tools/uklexbuild/mapping.h"
#include "tools/uklexbuild/source.h"

using namespace velt::uklexbuild;
using velt::lexcore::Allocator;
using velt::lexcore::PhaseClock;

namespace {

struct Options {
    std::string spellUk;
    std::string outPath;
    std::string refusedPath;
};

int Usage() {
    std::fprintf(stderr, "usage: velt_uklexbuild --spell-uk DIR --out UK.LEX [--refused FILE]\n");
    return 2;
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "velt_uklexbuild: %s\n", message.c_str());
    return false;
}

// False for an unknown option, one without its value, or no --spell-uk or --out.
bool ParseArguments(int argc, char** argv, Options* options) {
    const std::pair<const char*, std::string*> known[] = {{"--spell-uk", &options->spellUk},
                                                          {"--out", &options->outPath},
                                                          {"--refused", &options->refusedPath}};
    for (int i = 1; i < argc; i += 2) {
        std::string* value = nullptr;
        for (const auto& [name, field] : known)
            if (std::string(argv[i]) == name) value = field;
        if (!value || i + 1 >= argc) return false;
        *value = argv[i + 1];
    }
    return !options->spellUk.empty() && !options->outPath.empty();
}

struct Conversion {
    std::vector<std::unique_ptr<Allocator>> allocators; // groups with endings
    velt::lexcore::LexInput input;
    MappingCounts counts;
    size_t refusedArticles = 0; // a form the letter code cannot hold
    // The distinct texts of the source (internal code), and the erroneous ones.
    std::vector<std::string> allTexts;
    std::vector<std::string> badTexts;
    velt::test::Bytes image;
};

void SortUnique(std::vector<std::string>* texts) {
    std::sort(texts->begin(), texts->end());
    texts->erase(std::unique(texts->begin(), texts->end()), texts->end());
}

bool ReadAndMap(const Options& options, Conversion* c) {
    SpellUkSource source;
    std::string error;
    if (!ReadSpellUk(options.spellUk, &source, &error)) return Fail(error);
    ExpansionReport report;
    std::vector<Lexeme> lexemes;
    for (const ListEntry& entry : source.entries)
        for (Lexeme& lexeme : ExpandEntry(entry, source.affixes, &report))
            lexemes.push_back(std::move(lexeme));
    for (const std::string& flag : report.unknownFlags)
        std::printf("flag with no rule: %s\n", flag.c_str());
    lexemes = JoinTagged(std::move(lexemes));
    for (const Lexeme& lexeme : lexemes)
        for (const TaggedForm& form : lexeme.forms) {
            std::string text;
            if (!ToInternal(form.text, &text)) continue;
            (IsBad(form.reading) ? c->badTexts : c->allTexts).push_back(text);
        }
    SortUnique(&c->allTexts);
    SortUnique(&c->badTexts);
    // An erroneous text that is another lexeme's text stays correct.
    std::vector<std::string> bad;
    std::set_difference(c->badTexts.begin(), c->badTexts.end(), c->allTexts.begin(),
                        c->allTexts.end(), std::back_inserter(bad));
    c->badTexts = std::move(bad);

    c->allocators.resize(kGroupCount);
    for (int g = 0; g < kGroupCount; ++g)
        if (!(UkrLayoutOf(g).flags & VELT_GF_NO_ENDINGS)) {
            c->allocators[static_cast<size_t>(g)] =
                std::make_unique<Allocator>(UkrainianGroupRules(g));
            ConfigureAllocator(g, c->allocators[static_cast<size_t>(g)].get());
            c->allocators[static_cast<size_t>(g)]->forbidden = c->badTexts;
        }
    for (const Lexeme& lexeme : lexemes)
        for (MappedArticle& article : MapLexeme(lexeme, &c->counts)) {
            // Stored in lower case with the case kind of the first form: a noun's in its
            // fifth class number, an adjective's in its fourth, an abbreviation's in its
            // second, a mixed one's capital-letter bitmap after them.
            bool held = true;
            int kind = -1;
            std::vector<int16_t> bitmap;
            for (std::string& form : article.forms) {
                std::string text, lower;
                if (form.empty()) continue;
                // The packer holds no ".": a word with one cannot be stored.
                held = held && ToInternal(form, &text) && text.find('.') == std::string::npos;
                std::vector<int16_t> bits;
                const int formKind = CaseKindOf(text, &lower, &bits);
                if (kind < 0) {
                    kind = formKind;
                    bitmap = bits;
                }
                form = lower;
            }
            const int g = article.group;
            if (kind > 0 && g == kNoun) {
                article.fifth = static_cast<int16_t>(article.fifth | kind << 3);
                article.capitals = bitmap;
            } else if (kind > 0 && g == kAdjective) {
                article.fourth = static_cast<int16_t>(article.fourth | kind << 2);
                article.capitals = bitmap;
            } else if (kind > 0 && !(g == kAbbreviation && kind < 3)) {
                held = false; // no place for the case pattern in this group
            }
            if (!held) {
                ++c->refusedArticles;
                continue;
            }
            Allocator* allocator = c->allocators[static_cast<size_t>(article.group)].get();
            if (allocator) {
                allocator->Add(std::move(article));
            } else {
                std::vector<int16_t> classes = {UkrLayoutOf(g).firstClass};
                if (g == kAbbreviation && kind > 0) classes.push_back(static_cast<int16_t>(kind));
                c->input.articles.push_back(velt::lexcore::VocArticle(article.forms[0], classes));
                c->input.forms.push_back(article.forms[0]);
            }
        }
    return true;
}

bool Allocate(Conversion* c) {
    c->input.tables.assign(kGroupCount, nullptr);
    for (int g = 0; g < kGroupCount; ++g) {
        Allocator* allocator = c->allocators[static_cast<size_t>(g)].get();
        // A group with no articles (the surnames) still gets its tables, empty: a group with
        // none stands for its whole class range in CLSALT, more than it can count.
        if (!allocator) continue;
        std::string error;
        if (!allocator->Run(&error)) return Fail(error);
        const velt::lexcore::GroupTables& tables = allocator->Tables();
        std::printf("group %2d: %6zu articles, %3zu classes, %3zu alternation rows, %3zu texts, "
                    "%zu forms added by merging\n",
                    g, allocator->Count(), tables.endings.size(), tables.alternationRows.size(),
                    tables.alternations.size(), allocator->AddedForms());
        c->input.tables[static_cast<size_t>(g)] = &tables;
        for (const _VELT_Article& article : velt::lexcore::GroupArticles(*allocator))
            c->input.articles.push_back(article);
        for (const MappedArticle& article : allocator->Articles())
            for (const std::string& form : article.forms)
                if (!form.empty()) c->input.forms.push_back(form);
    }
    return true;
}

// The speller's check over every distinct text: the share accepted as written, and the
// erroneous texts refused. False when the dictionary does not open or the check fails.
bool SelfCheck(const Options& options, Conversion* c, const std::string& path, PhaseClock* clock) {
    std::string error;
    velt::lexcore::OpenedLex opened;
    if (!opened.Open(UkrainianLanguage(), path, &error)) return Fail("self-check: " + error);
    std::vector<std::string> lines;
    uint64_t differences = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const Allocator* allocator = c->allocators[static_cast<size_t>(g)].get();
        if (allocator && allocator->Count() != 0)
            differences += velt::lexcore::CompareForms(opened.Morf(), g, *allocator, 20, &lines);
    }
    differences += velt::lexcore::CompareInverse(
        opened, velt::lexcore::InverseArticles(c->input.articles, &UkrainianLanguage()), 20,
        &lines);
    for (const std::string& line : lines)
        std::fprintf(stderr, "self-check: %s\n", line.c_str());
    clock->Done("comparing the forms");
    if (differences != 0)
        return Fail("self-check: " + std::to_string(differences) + " articles differ");
    velt::lexcore::WordChecker checker(opened);
    if (!checker.Ready()) return Fail("self-check: no speller over the dictionary");
    std::vector<std::string> refused;
    for (const std::string& text : c->allTexts)
        if (!checker.Accepts(text)) refused.push_back(text);
    size_t badAccepted = 0;
    for (const std::string& text : c->badTexts)
        badAccepted += checker.Accepts(text) ? 1 : 0;
    const size_t accepted = c->allTexts.size() - refused.size();
    std::printf("speller check: %zu of %zu spell-uk texts accepted (%.3f%%); %zu of %zu "
                "erroneous texts accepted\n",
                accepted, c->allTexts.size(),
                c->allTexts.empty() ? 0.0 : 100.0 * accepted / c->allTexts.size(), badAccepted,
                c->badTexts.size());
    if (!options.refusedPath.empty()) {
        std::ofstream list(options.refusedPath);
        for (const std::string& text : refused)
            list << FromInternal(text) << '\n';
        if (!list) return Fail("cannot write " + options.refusedPath);
    }
    clock->Done("checking words");
    return true;
}

} // namespace

// The container beside the target: written, then checked; removed when the check fails.
bool WriteChecked(const Options& options, Conversion* c, PhaseClock* clock) {
    std::string error;
    if (!velt::lexcore::BuildLex(c->input, UkrainianLanguage(), options.outPath + ".work",
                                 &c->image, &error))
        return Fail(error);
    const std::string temporary = options.outPath + ".new";
    if (!velt::test::SaveBytes(temporary, c->image)) return Fail("cannot write " + temporary);
    clock->Done("writing");
    if (!SelfCheck(options, c, temporary, clock)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), options.outPath.c_str()) != 0)
        return Fail("cannot rename into " + options.outPath);
    return true;
}

int main(int argc, char** argv) {
    Options options;
    Conversion conversion;
    if (!ParseArguments(argc, argv, &options)) return Usage();
    Conversion* c = &conversion;
    PhaseClock clock;
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"reading and mapping", [&] { return ReadAndMap(options, c); }},
        {"allocating", [&] { return Allocate(c); }},
    };
    for (const auto& [name, step] : steps) {
        if (!step()) return 1;
        clock.Done(name);
    }
    if (!WriteChecked(options, c, &clock)) return 1;
    const MappingCounts& counts = c->counts;
    std::printf("forms %llu: placed %llu, rules %llu, excluded %llu, unplaced %llu; -тиму forms "
                "made %llu; %zu articles refused (letters); %zu vocabulary articles; %zu bytes; "
                "%.1f s\n",
                static_cast<unsigned long long>(counts.forms),
                static_cast<unsigned long long>(counts.placed),
                static_cast<unsigned long long>(counts.rules),
                static_cast<unsigned long long>(counts.excluded),
                static_cast<unsigned long long>(counts.unplaced),
                static_cast<unsigned long long>(counts.future), c->refusedArticles,
                c->input.articles.size(), c->image.size(), clock.Total());
    return 0;
}
