// velt_lexbuild: builds ru.lex from the OpenCorpora lexicon of the npm package "az".
//   velt_lexbuild --az DICTS --out RU.LEX [--unplaced FILE] [--sample N] [--refused FILE]
// --sample: the CheckWord sample of distinct OpenCorpora texts (50000; 0 for all of them).
// --refused: every sampled text the check refuses, one a line with its OpenCorpora tags
// ("text<TAB>tag|tag..."), for measuring which forms the rules do not reach.
// Writes the container beside the target and renames it into place only after the self-check
// (every article's forms as the Russian language object builds them) has passed.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "morph/morftables.h"
#include "store/writers/lexwriter.h"
#include "tools/lexbuild/allocator.h"
#include "tools/lexbuild/azreader.h"
#include "tools/lexbuild/lexout.h"
#include "tools/lexbuild/mapping.h"
#include "tools/lexbuild/selfcheck.h"
#include "tools/lexcore/phaseclock.h"

using namespace velt::lexbuild;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velt_lexbuild --az DICTS --out RU.LEX [--unplaced FILE] [--sample N] "
                 "[--refused FILE]\n");
    return 2;
}

bool HasEndings(int group) {
    return !(LayoutOf(group).flags & VELT_GF_NO_ENDINGS);
}

} // namespace

// The speller's check (CheckByArticles, the Russian rules over the word's parts) over a fixed
// sample of the distinct texts (every one with sample 0): every text an article stores must be
// accepted; the share of all texts accepted is reported, and typos that are no other word's text
// must be refused.
bool Coverage(const OpenedLex& opened, std::vector<std::string>& all,
              std::vector<std::string>& typos, const LexInput& input, size_t sample,
              std::vector<std::string>* allRefused) {
    const auto unique = [](std::vector<std::string>& texts) {
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    };
    unique(all);
    unique(typos);
    WordChecker checker(opened);
    if (!checker.Ready()) {
        std::fprintf(stderr, "velt_lexbuild: coverage: no checker over the main vocabulary\n");
        return false;
    }
    const size_t step = sample == 0 || sample >= all.size() ? 1 : all.size() / sample;
    // The texts are in their written case, the stored forms in lower case.
    const auto lower = [](std::string text) {
        for (char& ch : text) {
            const uint8_t c = static_cast<uint8_t>(ch);
            if (c >= 0x80 && c <= 0x8F)
                ch = static_cast<char>(c + 0x20);
            else if (c >= 0x90 && c <= 0x9F)
                ch = static_cast<char>(c + 0x50);
        }
        return text;
    };
    // Which texts of the sample some article stores.
    std::unordered_map<std::string, bool> chosen;
    for (size_t i = 0; i < all.size(); i += step)
        chosen.emplace(lower(all[i]), false);
    for (const std::string& form : input.forms) {
        const auto found = chosen.find(form);
        if (found != chosen.end()) found->second = true;
    }
    size_t checked = 0, accepted = 0, storedChecked = 0, storedRefused = 0;
    std::vector<std::string> refused;
    for (size_t i = 0; i < all.size(); i += step) {
        const std::string& text = all[i];
        const bool isStored = chosen[lower(text)];
        const bool ok = checker.Accepts(text);
        ++checked;
        accepted += ok ? 1 : 0;
        if (!ok && allRefused) allRefused->push_back(text);
        storedChecked += isStored ? 1 : 0;
        if (isStored && !ok) {
            ++storedRefused;
            if (refused.size() < 20) refused.push_back(InternalToUtf8(text));
        }
    }
    // Names as written, every one of them: a hyphenated name is accepted in its own case and
    // refused in lower case and with only its initial capital (Санкт-петербург), and any name
    // is refused in lower case, unless that text is another word's.
    const auto known = [&all](const std::string& text) {
        return std::binary_search(all.begin(), all.end(), text);
    };
    size_t hyphenated = 0, hyphenatedRefused = 0, namesMiscased = 0;
    for (const std::string& text : all) {
        const std::string small = lower(text);
        if (small == text) continue;
        const bool joined = text.find('-') != std::string::npos;
        if (joined) {
            ++hyphenated;
            if (!checker.Accepts(text)) {
                ++hyphenatedRefused;
                if (refused.size() < 30) refused.push_back("name " + InternalToUtf8(text));
            }
        }
        // In lower case, unless each part is a word of its own that the joint rules may join
        // (али-бек).
        bool parts = joined;
        for (size_t start = 0; parts && start <= small.size();) {
            size_t end = small.find('-', start);
            if (end == std::string::npos) end = small.size();
            parts = known(small.substr(start, end - start));
            start = end + 1;
        }
        // The -ою/-ею the rules make from a lower-case word's -ой/-ей (гулыгою: гулыга).
        const std::string oy = "\xAE\xEE", ey = "\xA5\xEE";
        const size_t n = small.size();
        const bool ruleMade =
            n > 2 && (small.compare(n - 2, 2, oy) == 0 || small.compare(n - 2, 2, ey) == 0) &&
            known(small.substr(0, n - 1) + "\xA9");
        if (!parts && !ruleMade && !known(small) && checker.Accepts(small)) {
            ++namesMiscased;
            if (refused.size() < 40) refused.push_back("in lower case " + InternalToUtf8(small));
        }
    }
    std::printf("names: %zu of %zu hyphenated names refused as written; %zu names accepted in "
                "lower case\n",
                hyphenatedRefused, hyphenated, namesMiscased);
    size_t typosAccepted = 0;
    for (const std::string& typo : typos)
        if (!std::binary_search(all.begin(), all.end(), typo) && checker.Accepts(typo)) {
            ++typosAccepted;
            if (refused.size() < 40) refused.push_back("typo " + InternalToUtf8(typo));
        }
    std::printf("speller check: %zu of %zu OpenCorpora texts accepted (%.3f%%); %zu stored "
                "texts checked, %zu refused; %zu typos, %zu accepted\n",
                accepted, checked, checked ? 100.0 * accepted / checked : 0.0, storedChecked,
                storedRefused, typos.size(), typosAccepted);
    for (const std::string& text : refused)
        std::fprintf(stderr, "coverage: refused %s\n", text.c_str());
    return storedRefused == 0 && typosAccepted == 0 && hyphenatedRefused == 0 && namesMiscased == 0;
}

// The refused texts with every tag (and the lemma) under which the lexicon has them.
void WriteRefused(const std::string& path, const std::vector<std::string>& refused,
                  std::vector<std::pair<std::string, std::string>>* tagged) {
    std::sort(tagged->begin(), tagged->end());
    std::ofstream out(path);
    for (const std::string& text : refused) {
        out << InternalToUtf8(text) << '\t';
        auto at =
            std::lower_bound(tagged->begin(), tagged->end(), std::make_pair(text, std::string()));
        for (bool first = true; at != tagged->end() && at->first == text; ++at, first = false)
            out << (first ? "" : "|") << at->second;
        out << '\n';
    }
}

namespace {

// The command line.
struct Options {
    std::string az;
    std::string outPath;
    std::string unplacedPath;
    std::string refusedPath;
    size_t sample = 50000;
};

using velt::lexcore::PhaseClock;

// What the conversion gathers from the lexicon on its way to the container.
struct Conversion {
    AzLexicon lexicon;
    std::vector<Tag> tags;
    // Per group with endings (abbreviations aside): the classes its articles are placed in.
    std::vector<std::unique_ptr<Allocator>> allocators;
    LexInput input;
    MappingCounts counts;
    std::vector<std::string> unplaced;
    // Prepositions of the lexicon that prepositions.txt does not list: every case is theirs.
    std::vector<std::string> ungoverned;
    // Every OpenCorpora text (internal code) and the typos among them, for the coverage check.
    std::vector<std::string> allTexts;
    std::vector<std::string> typoTexts;
    // With --refused: each text with its tag and lemma, to describe the refused ones.
    std::vector<std::pair<std::string, std::string>> tagged;
    velt::test::Bytes image;
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "velt_lexbuild: %s\n", message.c_str());
    return false;
}

// False for an unknown option, a missing value or a missing --az or
// --out.
bool ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--az")
            options->az = argv[i + 1];
        else if (option == "--out")
            options->outPath = argv[i + 1];
        else if (option == "--unplaced")
            options->unplacedPath = argv[i + 1];
        else if (option == "--refused")
            options->refusedPath = argv[i + 1];
        else if (option == "--sample")
            options->sample = std::strtoul(argv[i + 1], nullptr, 10);
        else
            return false;
    }
    return !options->az.empty() && !options->outPath.empty() && argc % 2 != 0;
}

std::unique_ptr<Allocator> NewAllocator(int group) {
    std::vector<ClassPin> pins;
    for (const ClassPin& pin : ClassPins())
        if (pin.group == group) pins.push_back(pin);
    return std::make_unique<Allocator>(group, pins);
}

// One lexeme's forms: their texts for the coverage check, its articles to their group's
// allocator (or, for a one-form group, straight into the vocabulary).
void AddLexeme(const Options& options, uint32_t paradigm, const std::string& stem,
               std::vector<LexemeForm>& forms, Conversion* c) {
    forms.clear();
    std::string lemma, lemmaText, first;
    for (const AzForm& form : c->lexicon.paradigms[paradigm]) {
        forms.push_back({AzPrefixes()[form.prefix] + stem + c->lexicon.suffixes[form.suffix],
                         &c->tags[form.tag]});
        std::string text;
        if (!ToInternal(forms.back().text, &text)) continue;
        const Tag& tag = c->tags[form.tag];
        if (lemmaText.empty()) lemmaText = text;
        if (forms.size() == 1) first = text;
        // A refused form joins the typos: merging adds it to no article, and the coverage check
        // proves the speller refuses it.
        const bool wrong = tag.erro || tag.dist || RefusedRow(first, text) >= 0;
        if (wrong)
            c->typoTexts.push_back(text);
        else
            c->allTexts.push_back(WrittenForm(text, tag, lemmaText));
        if (!options.refusedPath.empty() && !wrong) {
            if (lemma.empty()) {
                std::string first;
                lemma = ToInternal(forms[0].text, &first) ? InternalToUtf8(first) : "?";
            }
            c->tagged.emplace_back(text, c->lexicon.tags[form.tag] + " <" + lemma + ">");
        }
    }
    for (MappedArticle& article :
         MapLexeme(forms, &c->counts, &c->unplaced, BuiltInPrepositions(), &c->ungoverned)) {
        Allocator* allocator = c->allocators[static_cast<size_t>(article.group)].get();
        if (allocator) {
            allocator->Add(std::move(article));
        } else if (!article.builtIn) {
            c->input.articles.push_back(VocArticle(
                article.forms[0], {InvariableClass(article.group, article.interrogative)}));
            c->input.forms.push_back(article.forms[0]);
        }
    }
}

// The lexicon's tables and lexemes, mapped onto the groups, with the abbreviations and the
// compounds' first parts the lexicon lacks.
bool ReadSources(const Options& options, Conversion* c) {
    std::string error;
    if (!ReadAzTables(options.az, &c->lexicon, &error)) return Fail(error);
    if (!BuiltInPrepositionError().empty()) return Fail(BuiltInPrepositionError());
    c->tags.reserve(c->lexicon.tags.size());
    for (const std::string& text : c->lexicon.tags)
        c->tags.push_back(ParseTag(text));

    c->allocators.resize(kGroupCount);
    for (int g = 0; g < kGroupCount; ++g)
        if (HasEndings(g) && g != kAbbreviation)
            c->allocators[static_cast<size_t>(g)] = NewAllocator(g);
    c->allTexts.reserve(5200000); // the lexicon has 5.09 million forms
    std::vector<LexemeForm> forms;
    const bool read = ForEachLexeme(
        options.az, c->lexicon,
        [&](uint32_t paradigm, const std::string& stem) {
            AddLexeme(options, paradigm, stem, forms, c);
        },
        &error);
    if (!read) return Fail(error);
    // A row that refuses nothing no longer names a word of the lexicon: the table is out of date.
    for (size_t i = 0; i < RefusedWords().size(); ++i)
        if (i >= c->counts.refused.size() || c->counts.refused[i] == 0)
            return Fail(std::string("refused word not in the lexicon: ") + RefusedWords()[i].lemma);
    if (c->counts.refusedLost != 0)
        return Fail(std::to_string(c->counts.refusedLost) +
                    " good forms would go with the words refused on purpose");

    for (const std::string& text : DottedAbbreviations()) {
        c->input.articles.push_back(VocArticle(text, {LayoutOf(kAbbreviation).firstClass}));
        c->input.forms.push_back(text);
    }
    for (const std::string& part : CompoundFirstParts()) {
        c->input.articles.push_back(VocArticle(part, {518}));
        c->input.forms.push_back(part);
    }
    for (const std::string& text : c->ungoverned)
        std::printf("preposition not in prepositions.txt, kept with every case: %s\n",
                    InternalToUtf8(text).c_str());
    return true;
}

// One group's classes: the allocator run until the group fits.
bool AllocateGroup(int g, Conversion* c) {
    Allocator* allocator = c->allocators[static_cast<size_t>(g)].get();
    allocator->forbidden = c->typoTexts;
    const std::vector<size_t> passive = PassiveParticipleForms(g);
    // Merging gives no verb a participle it lacks.
    std::vector<size_t> participles = passive;
    if (g == kImperfective) participles.insert(participles.end(), {7, 14});
    if (g == kPerfective) participles.push_back(11);
    allocator->neverAdded = participles;
    // The passive participles make ending rows of their own: where the limits do not hold
    // them, the verbs of the rarest rows lose them from their paradigm (their participle
    // articles keep them), fewer rows each round, until the group fits.
    const std::vector<MappedArticle> articles = allocator->Articles();
    size_t dropped = 0;
    std::string error;
    for (size_t rare = 2; !allocator->Run(&error); rare *= 2) {
        if (passive.empty() || rare > articles.size()) return Fail(error);
        std::map<std::vector<std::string>, size_t> rows;
        for (const MappedArticle& article : articles)
            ++rows[NaturalRow(article)];
        c->allocators[static_cast<size_t>(g)] = NewAllocator(g);
        allocator = c->allocators[static_cast<size_t>(g)].get();
        allocator->forbidden = c->typoTexts;
        allocator->neverAdded = participles;
        dropped = 0;
        for (MappedArticle article : articles) {
            if (rows[NaturalRow(article)] < rare)
                for (const size_t f : passive)
                    if (!article.forms[f].empty()) {
                        article.forms[f].clear();
                        ++dropped;
                    }
            allocator->Add(std::move(article));
        }
    }
    if (dropped != 0)
        std::printf("group %2d: %zu passive participles left out of their verbs' paradigms\n", g,
                    dropped);
    const GroupTables& tables = allocator->Tables();
    std::printf("group %2d: %6zu articles, %3zu classes, %3zu alternation rows, %3zu texts, "
                "%zu forms added by merging\n",
                g, allocator->Count(), tables.endings.size(), tables.alternationRows.size(),
                tables.alternations.size(), allocator->AddedForms());
    c->input.tables[static_cast<size_t>(g)] = &tables;
    for (const _VELT_Article& article : GroupArticles(*allocator))
        c->input.articles.push_back(article);
    for (const MappedArticle& article : allocator->Articles())
        for (const std::string& form : article.forms)
            if (!form.empty()) c->input.forms.push_back(form);
    return true;
}

// Every group's classes, then the participle tables over them.
bool Allocate(Conversion* c) {
    std::sort(c->typoTexts.begin(), c->typoTexts.end());
    c->typoTexts.erase(std::unique(c->typoTexts.begin(), c->typoTexts.end()), c->typoTexts.end());
    c->input.tables.assign(kGroupCount, nullptr);
    for (int g = 0; g < kGroupCount; ++g)
        if (c->allocators[static_cast<size_t>(g)] && !AllocateGroup(g, c)) return false;
    c->input.participles = ParticipleTables(c->input.tables, c->input.articles);
    for (size_t i = 0; i < c->input.participles.size(); ++i)
        std::printf("participle %zu: %zu letter texts after %zu adjective endings; %zu verb "
                    "articles' participles only in their participle articles\n",
                    i + 1, c->input.participles[i].letters.size(),
                    c->input.participles[i].endings.size(), c->input.participles[i].dropped);
    return true;
}

// The container into the temporary file beside the target.
bool WriteTemporary(const Options& options, Conversion* c, const std::string& temporary) {
    std::string error;
    if (!BuildLex(c->input, options.outPath + ".work", &c->image, &error)) return Fail(error);
    if (!velt::test::SaveBytes(temporary, c->image)) return Fail("cannot write " + temporary);
    return true;
}

// The self-check: the dictionary as the Russian language object reads it, every article's
// forms and the speller's check over the texts. The number of articles that differ (1 for a
// failed coverage check); false when the dictionary does not open.
bool SelfCheck(const Options& options, Conversion* c, const std::string& temporary,
               PhaseClock* clock, uint64_t* differences) {
    std::string error;
    OpenedLex opened;
    if (!opened.Open(temporary, &error)) return Fail("self-check: " + error);
    std::vector<std::string> lines;
    for (int g = 0; g < kGroupCount; ++g)
        if (c->allocators[static_cast<size_t>(g)])
            *differences +=
                CompareForms(opened.Morf(), g, *c->allocators[static_cast<size_t>(g)], 20, &lines);
    *differences += CompareInverse(opened, InverseArticles(c->input.articles), 20, &lines);
    for (const std::string& line : lines)
        std::fprintf(stderr, "self-check: %s\n", line.c_str());
    clock->Done("comparing the forms");
    std::vector<std::string> refused;
    if (*differences == 0 && !Coverage(opened, c->allTexts, c->typoTexts, c->input, options.sample,
                                       options.refusedPath.empty() ? nullptr : &refused))
        *differences = 1;
    if (!options.refusedPath.empty()) WriteRefused(options.refusedPath, refused, &c->tagged);
    clock->Done("checking words");
    return true;
}

// The checked container into place, and the list of unplaced forms when asked.
bool PutInPlace(const Options& options, const Conversion& c, const std::string& temporary) {
    if (std::rename(temporary.c_str(), options.outPath.c_str()) != 0)
        return Fail("cannot rename into " + options.outPath);
    if (!options.unplacedPath.empty()) {
        std::ofstream list(options.unplacedPath);
        for (const std::string& text : c.unplaced)
            list << InternalToUtf8(text) << '\n';
    }
    return true;
}

void Report(const Conversion& c, const PhaseClock& clock) {
    const MappingCounts& counts = c.counts;
    std::printf("forms %llu: placed %llu, rules %llu, excluded %llu, unplaced %llu; "
                "%zu vocabulary articles; %zu bytes; %.1f s\n",
                static_cast<unsigned long long>(counts.forms),
                static_cast<unsigned long long>(counts.placed),
                static_cast<unsigned long long>(counts.rules),
                static_cast<unsigned long long>(counts.excluded),
                static_cast<unsigned long long>(counts.unplaced), c.input.articles.size(),
                c.image.size(), clock.Total());
    std::printf("left out as the lexicon marks them: typos (Erro) and distortions (Dist)\n");
    std::printf("left out on purpose, words the lexicon holds as correct:\n");
    for (size_t i = 0; i < RefusedWords().size(); ++i) {
        const RefusedWord& word = RefusedWords()[i];
        std::printf(
            "  %s%s%s (%s): %llu forms; %s\n", word.lemma, word.stem[0] ? ", forms " : "",
            word.stem, word.intended,
            static_cast<unsigned long long>(i < counts.refused.size() ? counts.refused[i] : 0),
            word.reason);
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, &options)) return Usage();
    PhaseClock clock;
    Conversion conversion;
    Conversion* c = &conversion;
    if (!ReadSources(options, c)) return 1;
    clock.Done("reading and mapping");
    if (!Allocate(c)) return 1;
    clock.Done("allocating");
    const std::string temporary = options.outPath + ".new";
    if (!WriteTemporary(options, c, temporary)) return 1;
    clock.Done("writing");
    uint64_t differences = 0;
    if (!SelfCheck(options, c, temporary, &clock, &differences)) {
        std::remove(temporary.c_str());
        return 1;
    }
    if (differences != 0) {
        std::fprintf(stderr, "velt_lexbuild: self-check: %llu articles differ\n",
                     static_cast<unsigned long long>(differences));
        if (!std::getenv("VELT_LEXBUILD_KEEP")) std::remove(temporary.c_str());
        return 1;
    }
    if (!PutInPlace(options, *c, temporary)) return 1;
    Report(*c, clock);
    return 0;
}
