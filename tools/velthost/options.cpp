// The host's command line; see options.h.
#include "tools/velthost/options.h"

#include <algorithm>

namespace velthost {

// Turns the host's UTF-16 arguments into a HostOptions, or into one UTF-8 error message, and holds
// the usage text. ParseHostOptions walks the arguments once, left to right, then checks which
// modes go together; LanguageRefusal works on its result and covers what the language lacks, so a
// refused command has still parsed. The last two functions name the files a language falls back
// on. Nothing here opens a file or keeps state between calls. The usage text repeats defaults and
// limits set in HostOptions and the parser, such as 5 suggestions and 101 percent, so they have to
// change together.
const char kHostUsage[] =
    "usage: ./build.sh run [FILE] [OPTIONS]      (or: velthost.exe [OPTIONS] FILE)\n"
    "Checks the spelling of a Russian (with --language uk, Ukrainian) text through spellcore.dll,\n"
    "as an Office host does.\n"
    "FILE: the text, in UTF-8, UTF-16 (either byte order, with its mark or without), or code\n"
    "  page 1251; KOI8-R and code page 866 when --encoding names them. ./build.sh run without\n"
    "  FILE checks its sample text.\n"
    "  --language L            ru (default) or uk: the language of the text, its dictionary\n"
    "                          (ru.lex, uk.lex) and hyphenator (syllabru.dll, syllabua.dll);\n"
    "                          --grammar and --thesaurus are Russian only\n"
    "  --grammar               also check its grammar (syntaxer.dll)\n"
    "  --hyphenate             also print the text with its break points (syllabru.dll)\n"
    "  --break-mark TEXT       what marks a break point (default \xC2\xB7)\n"
    "  --user-dictionary FILE  a word list whose words are not flagged: its first line is\n"
    "                          \"#LID 1049\", then one word a line\n"
    "  --thesaurus WORD        look a word or phrase up in the thesaurus (synonymer.dll)\n"
    "                          instead of checking a text: its meanings with their synonyms,\n"
    "                          antonyms and related words; for a word it lacks, the speller's\n"
    "                          suggestions and ten neighbouring headwords\n"
    "  --summary [PERCENT]     summarise the text instead (abstracter.wll, rugram.lex): its\n"
    "                          key words, counts, and the sentences of the summary of PERCENT\n"
    "                          % of its characters (0 to 101, default 25) with line and column\n"
    "  --encoding E            auto (default), utf-8, utf-16, utf-16be, cp1251, koi8-r, cp866\n"
    "  --suggestions N         suggestions shown per misspelt word (default 5, 0: none)\n"
    "  --bench [FILE]          time the speller and hyphenator sets over the words of FILE in\n"
    "                          text order (without FILE: the Russian text the build has), with\n"
    "                          distinct and running words apart; words per second, and the\n"
    "                          median and 99th percentile per call\n"
    "  --bench-words N         with --bench and no FILE: time N running words at most\n"
    "  --help                  this text\n"
    "Exit codes:\n"
    "  0  the text was checked or the word looked up, whatever was found\n"
    "  1  the command line does not parse\n"
    "  2  the input or the user dictionary cannot be read (missing, a folder, no permission,\n"
    "     not a text, a damaged word list)\n"
    "  3  a library or a dictionary cannot be loaded or opened\n"
    "  4  a call of the speller, hyphenator, grammar checker or thesaurus failed\n"
    "Paths ./build.sh run passes itself (velthost.exe takes them too; each a path as typed,\n"
    "relative to the current folder or absolute, made full before loading, never searched\n"
    "for; by default the file of that name beside velthost.exe):\n"
    "  --speller FILE (spellcore.dll), --hyphenator FILE (syllabru.dll), --dictionary FILE\n"
    "  (ru.lex), --grammar-library FILE (syntaxer.dll), --grammar-dictionary FILE\n"
    "  (rugram.lex), --thesaurus-library FILE (synonymer.dll), --thesaurus-dictionary FILE\n"
    "  (thrunorm.lex), --summary-library FILE (abstracter.wll)\n";

namespace {

// The arguments are UTF-16 while the error messages are std::string, so what the user typed passes
// through here before a message quotes it.
std::string Narrow(const std::u16string& text) {
    return ToUtf8(text);
}

// Reads a plain decimal number from 0 to limit; a sign, a blank or a percent sign makes it fail.
// *value is written only on success, so a default in HostOptions survives a refused number.
bool ParseCount(const std::u16string& text, uint32_t limit, uint32_t* value) {
    // Nine digits make at most 999,999,999, which fits uint32_t, so the sum below cannot wrap and
    // the limit can wait until after the loop. Leading zeros count as digits: "007" is 7, but
    // "0000000005" has ten and is refused.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    uint32_t v = 0;
    for (char16_t ch : text) {
        if (ch < u'0' || ch > u'9') {
            return false;
        }
        v = v * 10 + (ch - u'0');
    }
    if (v > limit) {
        return false;
    }
    *value = v;
    return true;
}

} // namespace

// Returns false with *error set at the first argument that does not fit; *options then holds only
// what was read before it. Options may stand before or after the input file, and a later value
// replaces an earlier one: "--language uk --language ru" ends as ru.
bool ParseHostOptions(const std::vector<std::u16string>& args, HostOptions* options,
                      std::string* error) {
    *options = HostOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        // Takes the next argument as this option's value and moves i onto it, so the loop's own
        // ++i then steps past both. The value is not inspected: in "--break-mark --grammar" the
        // mark becomes "--grammar" and the grammar check stays off.
        const auto value = [&](std::u16string* out) {
            if (i + 1 >= args.size()) {
                *error = Narrow(arg) + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::u16string text;
        if (arg == u"--help" || arg == u"-h") {
            options->help = true;
        } else if (arg == u"--language") {
            if (!value(&text)) return false;
            if (text == u"ru") {
                options->language = kHostRussian;
            } else if (text == u"uk") {
                options->language = kHostUkrainian;
            } else {
                *error = "unknown language " + Narrow(text) + " (ru, uk)";
                return false;
            }
        } else if (arg == u"--hyphenate") {
            options->hyphenate = true;
        } else if (arg == u"--grammar") {
            options->grammar = true;
        } else if (arg == u"--grammar-library") {
            if (!value(&options->grammarLibrary)) return false;
        } else if (arg == u"--grammar-dictionary") {
            if (!value(&options->grammarDictionary)) return false;
        } else if (arg == u"--thesaurus") {
            if (!value(&options->thesaurusWord)) return false;
            // A flag apart from the word, so the later checks do not depend on whether the word is
            // empty.
            options->thesaurus = true;
        } else if (arg == u"--thesaurus-library") {
            if (!value(&options->thesaurusLibrary)) return false;
        } else if (arg == u"--thesaurus-dictionary") {
            if (!value(&options->thesaurusDictionary)) return false;
        } else if (arg == u"--summary") {
            options->summary = true;
            // The percentage may follow; a file of digits alone is named as ./25.
            const bool digits = i + 1 < args.size() && !args[i + 1].empty() &&
                                std::all_of(args[i + 1].begin(), args[i + 1].end(),
                                            [](char16_t c) { return c >= u'0' && c <= u'9'; });
            // ++i runs only when digits holds, so "--summary text.txt" leaves text.txt for the
            // next turn as the input and the percentage as it was. "--summary 40 text.txt" takes
            // 40. A number out of range, such as 102, is an error and is not tried as a file name.
            if (digits && !ParseCount(args[++i], 101, &options->summaryPercent)) {
                *error = "--summary takes a percentage from 0 to 101";
                return false;
            }
        } else if (arg == u"--summary-library") {
            if (!value(&options->summaryLibrary)) return false;
        } else if (arg == u"--bench") {
            // Takes no value of its own: a FILE after it is picked up by the input branch below,
            // and the check for a missing input lets a benchmark through without one.
            options->bench = true;
        } else if (arg == u"--user-dictionary") {
            if (!value(&options->userDictionary)) return false;
        } else if (arg == u"--dictionary") {
            if (!value(&options->mainDictionary)) return false;
        } else if (arg == u"--speller") {
            if (!value(&options->spellerLibrary)) return false;
        } else if (arg == u"--hyphenator") {
            if (!value(&options->hyphenatorLibrary)) return false;
        } else if (arg == u"--break-mark") {
            if (!value(&options->breakMark)) return false;
        } else if (arg == u"--encoding") {
            if (!value(&text)) return false;
            // The names are compared exactly, case included, so "UTF-8" is refused. Plain utf-16
            // and utf-16le share one value.
            if (text == u"auto") {
                options->encoding = TextEncoding::Auto;
            } else if (text == u"utf-8" || text == u"utf8") {
                options->encoding = TextEncoding::Utf8;
            } else if (text == u"utf-16" || text == u"utf16" || text == u"utf-16le") {
                options->encoding = TextEncoding::Utf16;
            } else if (text == u"utf-16be" || text == u"utf16be") {
                options->encoding = TextEncoding::Utf16Be;
            } else if (text == u"cp1251" || text == u"1251" || text == u"windows-1251") {
                options->encoding = TextEncoding::Cp1251;
            } else if (text == u"koi8-r" || text == u"koi8r") {
                options->encoding = TextEncoding::Koi8r;
            } else if (text == u"cp866" || text == u"866") {
                options->encoding = TextEncoding::Cp866;
            } else {
                *error = "unknown encoding " + Narrow(text) +
                         " (auto, utf-8, utf-16, utf-16be, cp1251, koi8-r, cp866)";
                return false;
            }
        } else if (arg == u"--suggestions") {
            if (!value(&text)) return false;
            if (!ParseCount(text, 100, &options->suggestions)) {
                *error = "--suggestions takes a number from 0 to 100";
                return false;
            }
        } else if (arg == u"--bench-words") {
            if (!value(&text)) return false;
            // ParseCount has no lower bound, so zero is refused here. The call has to come first:
            // before it benchWords still holds its default or an earlier value.
            if (!ParseCount(text, 10000000, &options->benchWords) || options->benchWords == 0) {
                *error = "--bench-words takes a number from 1 to 10000000";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == u'-') {
            *error = "unknown option " + Narrow(arg);
            // Stands after the known options and before the input, so a misspelt option is not
            // taken for a file. A lone "-" is too short for this branch and becomes the input; a
            // file whose name starts with a dash has to be given as ./-name.
            return false;
        } else if (!options->input.empty()) {
            *error = "more than one input file";
            return false;
        } else {
            // An empty argument can land here too; it leaves input empty, so the checks after the
            // loop see no input.
            options->input = arg;
        }
    }
    // Help skips the checks on combinations, so --help alone needs no input. It is tested after
    // the loop, so an unknown option beside it still fails the parse.
    if (options->help) {
        return true;
    }
    // Has to run before the thesaurus check, whose early return would otherwise accept
    // "--thesaurus WORD --summary".
    if (options->summary && (options->thesaurus || options->bench)) {
        *error = "--summary summarises a text: no --thesaurus and no --bench with it";
        return false;
    }
    if (options->thesaurus) {
        // The word stands for the input.
        if (!options->input.empty() || options->bench) {
            *error = "--thesaurus looks a word up: no input file and no --bench with it";
            return false;
        }
        // Returns ahead of the test for a missing input, since a lookup has none.
        return true;
    }
    if (options->input.empty() && !options->bench) {
        *error = "no input file";
        return false;
    }
    return true;
}

std::string LanguageRefusal(const HostOptions& options) {
    if (options.language == kHostRussian || options.help ||
        (!options.grammar && !options.thesaurus && !options.summary)) {
        return {};
    }
    // Summary goes first: with --grammar and --summary together the message names --summary.
    // Between the other two, --grammar is named before --thesaurus.
    if (options.summary) {
        return "--summary is for Russian only: the summary's dictionary is rugram.lex; run "
               "without --language uk";
    }
    return std::string(options.grammar ? "--grammar" : "--thesaurus") +
           " is for Russian only: there is no Ukrainian grammar checker or thesaurus; run "
           "without it, or with --language ru";
}

// Tests for Ukrainian alone, so any other value gets the Russian file. A third language needs a
// branch here, in DefaultHyphenator and in the parser.
const char16_t* DefaultDictionary(uint16_t language) {
    return language == kHostUkrainian ? u"uk.lex" : u"ru.lex";
}

const char16_t* DefaultHyphenator(uint16_t language) {
    return language == kHostUkrainian ? u"syllabua.dll" : u"syllabru.dll";
}

} // namespace velthost
