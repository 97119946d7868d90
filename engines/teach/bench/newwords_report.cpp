/*
 * Grades a teach engine's guesses at the paradigm and reading of unfamiliar words. ModelReadings
 * looks up a known word and moves its forms to the new word's stem, and the engine's hypotheses
 * are set against the result. CollectNewWordCases hands the expectations out as data, while
 * RunNewWordsReport scores and prints them. Both walk kWords alike: Status, then the model, then
 * Explain and FirstQuery once per mode. An item index names no word, so it belongs to the latest
 * Explain and must be read before the next one.
 */
#include "engines/teach/bench/newwords_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"

namespace {

// Serves both ways: in a query it names no particular item, in a filter result it says that there
// is no best one.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kSubclassParadigm = 0xFFFE;
constexpr uint16_t kSubclassFixedForm = 0xFFFD;

// A new word: its lemma, a dictionary word whose paradigm and reading it must take (the model's
// stem replaced by the word's), and a form of it as met in text.
struct NewWord {
    // All three strings are UTF-8; the -w option is compared with this one byte for byte.
    const char* lemma;
    // Must be a lemma the dictionary holds, or the word is skipped. The longer the ending it
    // shares with the new lemma, the more stem changes carry over: "тратить" and "донатить" share
    // "атить", so "трачу" gives "доначу".
    const char* model;
    const char* text;
};

// clang-format off
const NewWord kWords[] = {
    // masculine inanimate nouns
    {"кешбэк", "парк", "кешбэками"},
    {"дедлайн", "закон", "дедлайнов"},
    {"лайфхак", "парк", "лайфхаками"},
    {"коворкинг", "митинг", "коворкингах"},
    {"фидбэк", "парк", "фидбэку"},
    {"лонгрид", "сайт", "лонгридов"},
    {"вебинар", "семинар", "вебинарах"},
    {"подкаст", "тост", "подкастами"},
    {"челлендж", "пейзаж", "челленджами"},
    {"краудфандинг", "митинг", "краудфандингом"},
    {"мерч", "матч", "мерчем"},
    {"стрим", "режим", "стримами"},
    {"лутбокс", "бокс", "лутбоксами"},
    {"хакатон", "закон", "хакатонами"},
    {"каршеринг", "митинг", "каршеринга"},
    {"тимбилдинг", "митинг", "тимбилдингами"},
    {"дашборд", "сайт", "дашбордами"},
    {"маркетплейс", "бокс", "маркетплейсах"},
    // masculine animate nouns
    {"тиктокер", "менеджер", "тиктокерами"},
    {"инфлюенсер", "менеджер", "инфлюенсеров"},
    {"донатер", "менеджер", "донатерам"},
    {"ютубер", "менеджер", "ютуберами"},
    {"косплеер", "менеджер", "косплеерами"},
    {"айтишник", "школьник", "айтишникам"},
    {"зумер", "менеджер", "зумеров"},
    {"фолловер", "менеджер", "фолловерами"},
    // feminine nouns
    {"движуха", "краюха", "движухами"},
    {"флешка", "чашка", "флешками"},
    {"айтишница", "ученица", "айтишницами"},
    {"кофемашина", "машина", "кофемашинами"},
    {"аватарка", "марка", "аватарками"},
    {"геолокация", "станция", "геолокациями"},
    {"нейросеть", "сеть", "нейросетями"},
    // neuter nouns, declined and indeclinable
    {"селфи", "кафе", "селфи"},
    {"смузи", "кафе", "смузи"},
    {"эмодзи", "кафе", "эмодзи"},
    {"инфополе", "поле", "инфополями"},
    // adjectives
    {"кринжовый", "фруктовый", "кринжового"},
    {"трендовый", "фруктовый", "трендовую"},
    {"фейковый", "фруктовый", "фейковыми"},
    {"криптовалютный", "валютный", "криптовалютной"},
    {"мемный", "фруктовый", "мемного"},
    {"геймерский", "детский", "геймерскую"},
    // imperfective verbs
    {"шеймить", "кормить", "шеймила"},
    {"донатить", "тратить", "донатили"},
    {"хайповать", "голосовать", "хайповала"},
    {"вейпить", "лепить", "вейпила"},
    {"хейтить", "тратить", "хейтила"},
    {"стримить", "кормить", "стримил"},
    {"апгрейдить", "вредить", "апгрейдила"},
    {"майнить", "чинить", "майнили"},
    {"флудить", "будить", "флудила"},
    {"спамить", "кормить", "спамили"},
    {"постить", "гостить", "постила"},
    {"копипастить", "грустить", "копипастили"},
    {"рофлить", "пилить", "рофлили"},
    {"байтить", "тратить", "байтила"},
    {"пранковать", "голосовать", "пранковали"},
    {"юзать", "читать", "юзала"},
    {"чилить", "пилить", "чилили"},
    {"мьютить", "шутить", "мьютила"},
    {"бустить", "грустить", "бустили"},
    // perfective verbs
    {"зафрендить", "заградить", "зафрендила"},
    {"тапнуть", "шагнуть", "тапнула"},
    {"свайпнуть", "шагнуть", "свайпнули"},
    {"хайпануть", "шагнуть", "хайпанула"},
    {"зачекиниться", "заслониться", "зачекинилась"},
    {"расшарить", "ударить", "расшарила"},
    {"отфотошопить", "отлепить", "отфотошопили"},
    {"заскринить", "заменить", "заскринила"},
    {"загуглить", "заменить", "загуглила"},
};
// clang-format on

std::string Ansi(const char* utf8) {
    // The engine is asked and answers in code page 1251, where a letter is one byte, so stems and
    // endings can be cut and compared byte by byte.
    return velt::test::Cp1251(utf8);
}
std::string Utf8(const std::string& ansi) {
    return velt::test::Utf8FromCp1251(ansi);
}

// A reading: its lemma, its forms and the dialog's description of it.
struct Reading {
    // Code page 1251, like the forms and the description. In a reading from ModelReadings it is
    // still the model's lemma, not the new word's.
    std::string lemma;
    // A set, so forms that are spelled alike count once and two paradigms compare equal whatever
    // order the engine lists them in.
    std::set<std::string> forms;
    // Also the key that pairs a hypothesis with one of several model readings.
    std::string description;
};

// Borrows the engine and an open dictionary id; it neither closes nor releases them, so both must
// outlive it.
class Reporter {
public:
    Reporter(CVELT_ITeach* engine, uint32_t mainId) : engine_(engine), mainId_(mainId) {}

    // Stays set once a call has failed. The methods carry on with whatever they have, and the
    // callers look at it once, after the last word.
    bool failed = false;

    uint32_t Status(const std::string& text) {
        uint32_t mains[1] = {mainId_};
        const tagTeachWordRequest request = Request(text, mains);
        tagTeachWordInfo info = {};
        // A value other than 0, since the callers take 0 for a word the dictionary knows; a Check
        // that writes nothing is then not read as that.
        info.status = 99;
        if (engine_->Check(0, &request, &info) != 0) failed = true;
        return info.status;
    }

    // ExplainWord in the mode: the item count (0 on failure).
    uint16_t Explain(uint32_t mode, const std::string& text) {
        uint32_t mains[1] = {mainId_};
        const tagTeachWordRequest request = Request(text, mains);
        uint16_t count = 0;
        // A failure looks the same to the caller as a set without items, and the loops over the
        // count then do nothing.
        if (engine_->ExplainWord(mode, &request, &count, 0) != 0) return 0;
        return count;
    }

    // The items a query selects, its best one first.
    std::vector<uint16_t> Select(tagTeachWordQuery query, uint16_t count, uint16_t* best) {
        // At least one byte, so that data() points at real storage even when the set is empty.
        std::vector<uint8_t> mask(std::max<uint16_t>(count, 1), 0);
        tagTeachFilterResult result = {};
        result.itemMask = mask.data();
        // The query is a copy, so this leaves the caller's untouched and FirstQuery can reuse its
        // own for the next level.
        query.itemIndex = kNone;
        if (engine_->Filtrate(&query, &result, 0) != 0) failed = true;
        *best = result.bestIndex;
        std::vector<uint16_t> out;
        // The best goes first and the loop below leaves it out, so it is not listed twice: mask
        // items 1, 4 and 6 with best 4 give 4, 1, 6.
        if (result.bestIndex != kNone) out.push_back(result.bestIndex);
        for (uint16_t i = 0; i < count; ++i)
            if (mask[i] && i != result.bestIndex) out.push_back(i);
        return out;
    }

    // The add dialog's first query in automatic mode: the best of the dictionary level, then of
    // every level, then the fixed form.
    std::vector<uint16_t> FirstQuery(uint16_t count) {
        tagTeachWordQuery query = {};
        query.caseMode = 3;
        query.subclass = kSubclassParadigm;
        uint16_t best = kNone;
        // The second level is tried only if the first has no best item; every Select overwrites
        // best, so a find at level 3 ends the search at once.
        for (uint8_t level : {uint8_t{3}, uint8_t{0}}) {
            query.minimumLevel = level;
            std::vector<uint16_t> selected = Select(query, count, &best);
            if (best != kNone) return selected;
        }
        // The last resort, whose list is returned even when it is empty; the callers check for
        // that.
        query.subclass = kSubclassFixedForm;
        return Select(query, count, &best);
    }

    // The item's rank and level, for the listing.
    std::string Rank(uint16_t index) {
        tagTeachWordQuery query = {};
        query.itemIndex = index;
        query.subclass = 0xFFFF;
        tagTeachWordInfo info = {};
        char buffer[64] = {};
        info.buffer = buffer;
        info.capacity = sizeof buffer;
        if (engine_->GetWordInfo(2050, &query, &info) != 0) failed = true;
        // Saved before the second call, which reuses the same info. The level printed below is the
        // one that stands there after that call.
        const uint64_t descriptor = info.result;
        if (engine_->GetWordInfo(1028, &query, &info) != 0) failed = true;
        char text[64];
        // The descriptor is padded to at least eight hex digits: 0x1a2b at level 3 prints as
        // [00001a2b L3].
        std::snprintf(text, sizeof text, "[%08llx L%u]",
                      static_cast<unsigned long long>(descriptor), info.level);
        return text;
    }

    Reading ReadingOf(uint16_t index) {
        Reading reading;
        reading.lemma = Info(1024, index);
        const std::string all = Info(1025, index);
        // Steps from one NUL-terminated form to the next and stops at an empty one. Info leaves
        // one NUL at the end of the string and c_str() adds the second, which is the empty form
        // that ends the walk.
        for (const char* at = all.c_str(); *at; at += std::strlen(at) + 1)
            if (std::strcmp(at, "-") != 0) reading.forms.insert(at);
        reading.description = Info(1026, index);
        return reading;
    }

private:
    // The request only points at the text and at mains, so both must live until the engine call
    // returns; the callers keep them in locals or parameters. Lengths are cut to 16 bits.
    tagTeachWordRequest Request(const std::string& text, uint32_t* mains) {
        return {text.c_str(),
                static_cast<uint16_t>(text.size()),
                0,
                static_cast<uint16_t>(text.size()),
                1,
                0,
                mains,
                nullptr};
    }

    // A text the item answers to the code (every form, NUL-separated, for 1025).
    std::string Info(uint32_t code, uint16_t index) {
        tagTeachWordQuery query = {};
        query.itemIndex = index;
        query.subclass = 0xFFFF;
        // Zeroed, so a call that fails and writes nothing reads as an empty text or an empty list
        // of forms.
        std::vector<char> buffer(16384, 0);
        tagTeachWordInfo info = {};
        info.buffer = buffer.data();
        // Two bytes are held back: an answer that keeps to the capacity leaves them zero, so a
        // list of forms still ends in the double NUL sought below.
        info.capacity = static_cast<uint16_t>(buffer.size() - 2);
        if (engine_->GetWordInfo(code, &query, &info) != 0) failed = true;
        // Converted from a char pointer, so the text ends at its first NUL; a list of forms would
        // lose all but its first entry this way.
        if (code != 1025) return buffer.data();
        size_t end = 0;
        // Stops at the first of two NULs in a row. For "ab", NUL, "c", NUL, NUL that is index 4,
        // and the string returned has five bytes with the inner NUL kept.
        while (end + 1 < buffer.size() && (buffer[end] || buffer[end + 1]))
            ++end;
        return std::string(buffer.data(), end + 1);
    }

    CVELT_ITeach* engine_;
    uint32_t mainId_;
};

// The model's paradigm on the new word's stem: the letters the two lemmas end alike with are the
// ending part; what stands before them is swapped.
std::set<std::string> Transplant(const Reading& model, const std::string& lemma) {
    // Traced for "закон" and "дедлайн": only the final "н" is common, so the stems are "зако" and
    // "дедлай", and "законов" becomes "дедлай" plus "нов". When the whole model is the ending, as
    // with "сеть" and "нейросеть", the model's stem is empty and each form just gains "нейро".
    const std::string& m = model.lemma;
    size_t common = 0;
    while (common < m.size() && common < lemma.size() &&
           m[m.size() - 1 - common] == lemma[lemma.size() - 1 - common])
        ++common;
    const std::string modelStem = m.substr(0, m.size() - common);
    const std::string stem = lemma.substr(0, lemma.size() - common);
    std::set<std::string> out;
    // A form that does not start with the model's stem cannot be moved. It is kept with a "?" in
    // front, so RunNewWordsReport still counts it as expected, while CollectNewWordCases drops it
    // by that mark.
    for (const std::string& form : model.forms)
        if (form.compare(0, modelStem.size(), modelStem) == 0)
            out.insert(stem + form.substr(modelStem.size()));
        else
            out.insert("?" + form);
    return out;
}

// One word's result in one mode. The flags and the counts describe only the first hypothesis;
// position and anywhere look further down.
struct Outcome {
    bool formsRight = false;
    // Stricter than formsRight: the lemma and the description must agree too.
    bool readingRight = false;
    size_t expected = 0;
    size_t accepted = 0;
    // Forms the first hypothesis has and the model's paradigm lacks.
    size_t wrong = 0;
    int position = -1; // of the first right hypothesis in the first query's list
    // An item index of the engine's set, not a place in the query's list; searched for only when
    // position stays -1.
    int anywhere = -1; // in the whole set
    std::string first; // the first hypothesis, for the listing
};

// The model's readings on the new word's stem: those of the dictionary whose lemma is the model
// (a word may have two of one kind, a qualitative and a relative adjective: either is right).
std::vector<Reading> ModelReadings(Reporter& reporter, const NewWord& word,
                                   const std::string& lemma) {
    const std::string modelText = Ansi(word.model);
    // Mode 0 is used for the known model, mode 1 for the new words. The readings are copied out
    // here, before the caller's next Explain.
    const uint16_t homonyms = reporter.Explain(0, modelText);
    std::vector<Reading> models;
    for (uint16_t i = 0; i < homonyms; ++i) {
        Reading r = reporter.ReadingOf(i);
        // The text may also be read as a form of some other lemma; such readings say nothing about
        // the model's paradigm.
        if (r.lemma == modelText) {
            // Only the forms are moved. The lemma stays the model's, and CollectNewWordCases
            // relies on that when it works out the two stems.
            r.forms = Transplant(r, lemma);
            models.push_back(std::move(r));
        }
    }
    return models;
}

} // namespace

std::vector<NewWordCase> CollectNewWordCases(CVELT_ITeach* engine, uint32_t mainId,
                                             const char* only) {
    Reporter reporter(engine, mainId);
    std::vector<NewWordCase> cases;
    for (const NewWord& word : kWords) {
        if (only && std::strcmp(only, word.lemma) != 0) continue;
        const std::string lemma = Ansi(word.lemma);
        if (reporter.Status(lemma) == 0) continue;
        const std::vector<Reading> models = ModelReadings(reporter, word, lemma);
        if (models.empty()) continue;
        // Each word gives two cases with the same models but different typed text, so the engine's
        // set is built anew for each.
        for (int mode = 0; mode < 2; ++mode) {
            NewWordCase c;
            c.lemma = word.lemma;
            c.mode = mode;
            c.typed = Ansi(mode == 0 ? word.lemma : word.text);
            // Of two models of one kind the one the dialog's best hypothesis describes.
            const uint16_t count = reporter.Explain(1, c.typed);
            const std::vector<uint16_t> list = reporter.FirstQuery(count);
            // The fallback when the query selects nothing or no model has the best hypothesis's
            // description.
            const Reading* model = &models.front();
            if (!list.empty()) {
                const Reading best = reporter.ReadingOf(list.front());
                for (const Reading& m : models)
                    if (m.description == best.description) model = &m;
            }
            for (const std::string& f : model->forms)
                if (f[0] != '?') c.expected.insert(f);
            // The same split as in Transplant, made again because the case needs the stems
            // themselves: "тратить" against "донатить" gives "тр" and "дон".
            size_t common = 0;
            while (common < model->lemma.size() && common < lemma.size() &&
                   model->lemma[model->lemma.size() - 1 - common] ==
                       lemma[lemma.size() - 1 - common])
                ++common;
            c.modelStem = model->lemma.substr(0, model->lemma.size() - common);
            c.stem = lemma.substr(0, lemma.size() - common);
            // An abbreviation's form with its full stop is the word itself to a speller.
            for (uint16_t i = 0; i < count; ++i)
                for (const std::string& f : reporter.ReadingOf(i).forms)
                    if (!c.expected.count(f) && f.find('.') == std::string::npos)
                        c.others.insert(f);
            cases.push_back(std::move(c));
        }
    }
    // One failed call drops every case, since an empty answer from it may already have gone into
    // any of them.
    if (reporter.failed) cases.clear();
    return cases;
}

const char* NewWordsModeName(int mode) {
    return mode == 0 ? "the lemma" : "a text form";
}

// Both counts are made double before dividing, so the fraction survives: 3 of 8 is 37.5, not 0.
double NewWordsPercent(size_t part, size_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// An argument that is not an option is taken as the dictionary path, and the last one wins. The
// only field points into argv rather than copying it.
NewWordsOptions ParseNewWordsOptions(int argc, char** argv, const char* defaultLex) {
    NewWordsOptions options;
    options.lex = defaultLex;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0)
            options.verbose = true;
        else if (std::strcmp(argv[i], "-w") == 0 && i + 1 < argc)
            options.only = argv[++i];
        else
            options.lex = argv[i];
    }
    return options;
}

int RunNewWordsReport(CVELT_ITeach* engine, uint32_t mainId, bool verbose, const char* only) {
    Reporter reporter(engine, mainId);
    // One element per mode, indexed by the mode number.
    struct Totals {
        int words = 0, formsRight = 0, readingRight = 0, inThree = 0;
        size_t expected = 0, accepted = 0, wrong = 0, wrongWords = 0;
        int positions[5] = {}; // 1st, 2nd, 3rd, later, none
    } totals[2];
    int skipped = 0;
    for (const NewWord& word : kWords) {
        if (only && std::strcmp(only, word.lemma) != 0) continue;
        const std::string lemma = Ansi(word.lemma);
        if (reporter.Status(lemma) == 0) {
            std::printf("skipped %s: the dictionary knows it\n", word.lemma);
            ++skipped;
            continue;
        }
        const std::vector<Reading> models = ModelReadings(reporter, word, lemma);
        if (models.empty()) {
            std::printf("skipped %s: no reading of %s\n", word.lemma, word.model);
            ++skipped;
            continue;
        }
        // The model reading a hypothesis is compared with: the one of its description.
        const auto modelFor = [&](const Reading& r) -> const Reading& {
            for (const Reading& m : models)
                if (m.description == r.description) return m;
            // A description no model has is still scored against the first one, so its forms get
            // counted, but right() then fails on the description.
            return models.front();
        };
        const auto right = [&](const Reading& r) {
            const Reading& m = modelFor(r);
            // Set equality, so one missing or one extra form is enough to make the hypothesis
            // wrong.
            return r.lemma == lemma && r.forms == m.forms && r.description == m.description;
        };
        for (int mode = 0; mode < 2; ++mode) {
            const std::string typed = Ansi(mode == 0 ? word.lemma : word.text);
            Outcome o;
            const uint16_t count = reporter.Explain(1, typed);
            const std::vector<uint16_t> list = reporter.FirstQuery(count);
            // Stands in the listing when the query selects nothing; otherwise the first hypothesis
            // replaces it.
            std::string modelDescription = models.front().description;
            for (size_t i = 0; i < list.size(); ++i) {
                const Reading r = reporter.ReadingOf(list[i]);
                const std::set<std::string>& forms = modelFor(r).forms;
                // Only the first hypothesis is scored. If the model has 10 forms and the
                // hypothesis 11, with 9 in common, then expected is 10, accepted 9 and wrong 2.
                if (i == 0) {
                    modelDescription = modelFor(r).description;
                    o.expected = forms.size();
                    o.formsRight = r.forms == forms;
                    o.readingRight = right(r);
                    for (const std::string& f : forms)
                        o.accepted += r.forms.count(f);
                    for (const std::string& f : r.forms)
                        o.wrong += forms.count(f) ? 0 : 1;
                    o.first = Utf8(r.lemma) + " " + Utf8(r.description);
                }
                // The test for a negative value keeps the first right hypothesis when later ones
                // are right as well.
                if (o.position < 0 && right(r)) o.position = static_cast<int>(i);
                // Verbose output stops after six hypotheses, but the loop goes on, as the right
                // one may stand lower.
                if (verbose && i < 6) {
                    std::string missing, extra;
                    for (const std::string& f : forms)
                        if (!r.forms.count(f)) missing += " " + Utf8(f);
                    for (const std::string& f : r.forms)
                        if (!forms.count(f)) extra += " " + Utf8(f);
                    std::printf("    %zu. %s %s %s; missing:%s; wrong:%s\n", i + 1,
                                reporter.Rank(list[i]).c_str(), Utf8(r.lemma).c_str(),
                                Utf8(r.description).c_str(), missing.c_str(), extra.c_str());
                }
            }
            // Without a hypothesis the forms still count as expected and none as accepted, so the
            // word lowers the percentage instead of dropping out of it.
            if (list.empty()) o.expected = models.front().forms.size();
            // Tells a right hypothesis that the query left out from one that the set does not
            // contain at all.
            if (o.position < 0)
                for (uint16_t i = 0; i < count && o.anywhere < 0; ++i)
                    if (right(reporter.ReadingOf(i))) o.anywhere = i;
            Totals& t = totals[mode];
            ++t.words;
            t.formsRight += o.formsRight;
            t.readingRight += o.readingRight;
            t.expected += o.expected;
            t.accepted += o.accepted;
            t.wrong += o.wrong;
            t.wrongWords += o.wrong ? 1 : 0;
            // Places 0, 1 and 2 have their own slots, anything later shares slot 3, and -1 goes to
            // slot 4.
            t.positions[o.position < 0 ? 4 : std::min(o.position, 3)]++;
            t.inThree += o.position >= 0 && o.position < 3;
            // Without verbose only the words whose first hypothesis is wrong are listed. The place
            // is printed from 1, so "right at 0" means none in the query's list.
            if (verbose || !o.readingRight)
                std::printf("%-5s %-20s %s first: %s (model %s %s); right at %d%s, %zu of %zu "
                            "forms, %zu wrong\n",
                            mode == 0 ? "lemma" : "form", Utf8(typed).c_str(),
                            o.readingRight ? "ok " : "BAD", o.first.c_str(), word.model,
                            Utf8(modelDescription).c_str(), o.position + 1,
                            o.anywhere >= 0
                                ? (" (set item " + std::to_string(o.anywhere) + ")").c_str()
                                : "",
                            o.accepted, o.expected, o.wrong);
        }
    }
    // Every word that is not skipped runs in both modes, so the first mode's count serves for
    // both.
    std::printf("\n%d words (%d skipped)\n", totals[0].words, skipped);
    for (int mode = 0; mode < 2; ++mode) {
        const Totals& t = totals[mode];
        const size_t n = static_cast<size_t>(t.words);
        // The share of accepted forms is taken over all words together, so a verb with many forms
        // weighs more than an indeclinable noun.
        std::printf("typed as %s: first hypothesis right in forms %d (%.1f%%), in forms and "
                    "reading %d (%.1f%%); expected forms accepted %.1f%%; wrong forms accepted %zu "
                    "in %zu words; right one 1st %d, 2nd %d, 3rd %d, later %d, none %d\n",
                    NewWordsModeName(mode), t.formsRight,
                    NewWordsPercent(static_cast<size_t>(t.formsRight), n), t.readingRight,
                    NewWordsPercent(static_cast<size_t>(t.readingRight), n),
                    NewWordsPercent(t.accepted, t.expected), t.wrong, t.wrongWords, t.positions[0],
                    t.positions[1], t.positions[2], t.positions[3], t.positions[4]);
    }
    // Tells only whether the engine's calls worked; poor figures still return 0.
    return reporter.failed ? 1 : 0;
}
