// The host's command line; see options.h.
#include "tools/velthost/options.h"

namespace velthost {

const char kHostUsage[] =
    "usage: velthost [options] FILE\n"
    "Checks the spelling of a Russian text (UTF-8, UTF-16 with its mark, code page 1251,\n"
    "or with --encoding KOI8-R or code page 866)\n"
    "through spellcore.dll and, with --hyphenate, hyphenates it through syllabru.dll.\n"
    "  --grammar               also check its grammar through syntaxer.dll\n"
    "  --grammar-library FILE  the grammar library, a full path (default: syntaxer.dll\n"
    "                          beside velthost.exe)\n"
    "  --grammar-dictionary FILE  the grammar dictionary (default: rugram.lex beside\n"
    "                          velthost.exe)\n"
    "  --thesaurus WORD        look a word or phrase up in the thesaurus (synonymer.dll)\n"
    "                          instead of checking a text: its meanings with their synonyms,\n"
    "                          antonyms and related words\n"
    "  --thesaurus-library FILE  the thesaurus library, a full path (default:\n"
    "                          synonymer.dll beside velthost.exe)\n"
    "  --thesaurus-dictionary FILE  the thesaurus (default: thrunorm.lex beside\n"
    "                          velthost.exe)\n"
    "  --hyphenate             also print the text with its break points\n"
    "  --break-mark TEXT       what marks a break point (default \xC2\xB7)\n"
    "  --user-dictionary FILE  a \"#LID 1049\" word list whose words are not flagged\n"
    "  --dictionary FILE       the main dictionary (default: ru.lex beside velthost.exe)\n"
    "  --speller FILE          the speller library, a full path (default: spellcore.dll\n"
    "                          beside velthost.exe)\n"
    "  --hyphenator FILE       the hyphenator library, a full path (default: syllabru.dll\n"
    "                          beside velthost.exe)\n"
    "  --encoding E            auto (default), utf-8, utf-16, cp1251, koi8-r or cp866\n"
    "  --suggestions N         suggestions shown per misspelt word (default 5, 0: none)\n"
    "  --bench [--bench-words N] [FILE]  time the words of FILE (one word a line, or a\n"
    "                          text), or N generated words (default 100000), through the\n"
    "                          session and classic speller sets and the hyphenator set:\n"
    "                          words per second, and the median and 99th percentile per call\n"
    "Exit code 0 when the text was checked or the word looked up, whatever was found.\n";

namespace {

std::string Narrow(const std::u16string& text) {
    return ToUtf8(text);
}

bool ParseCount(const std::u16string& text, uint32_t limit, uint32_t* value) {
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

bool ParseHostOptions(const std::vector<std::u16string>& args, HostOptions* options,
                      std::string* error) {
    *options = HostOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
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
            options->thesaurus = true;
        } else if (arg == u"--thesaurus-library") {
            if (!value(&options->thesaurusLibrary)) return false;
        } else if (arg == u"--thesaurus-dictionary") {
            if (!value(&options->thesaurusDictionary)) return false;
        } else if (arg == u"--bench") {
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
            if (!ParseCount(text, 10000000, &options->benchWords) || options->benchWords == 0) {
                *error = "--bench-words takes a number from 1 to 10000000";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == u'-') {
            *error = "unknown option " + Narrow(arg);
            return false;
        } else if (!options->input.empty()) {
            *error = "more than one input file";
            return false;
        } else {
            options->input = arg;
        }
    }
    if (options->help) {
        return true;
    }
    if (options->thesaurus) {
        // The word stands for the input.
        if (!options->input.empty() || options->bench) {
            *error = "--thesaurus looks a word up: no input file and no --bench with it";
            return false;
        }
        return true;
    }
    if (options->input.empty() && !options->bench) {
        *error = "no input file";
        return false;
    }
    return true;
}

} // namespace velthost
