// The host's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/velthost/textdecode.h"

namespace velthost {

// The languages the host checks: Russian, and Ukrainian for spelling and hyphenation only.
inline constexpr uint16_t kHostRussian = 0x0419;
inline constexpr uint16_t kHostUkrainian = 0x0422;

struct HostOptions {
    uint16_t language = kHostRussian; // --language ru|uk
    std::u16string input;             // the text to check (required unless --bench)
    std::u16string userDictionary;    // --user-dictionary
    std::u16string mainDictionary;    // --dictionary; empty: ru.lex beside the program
    std::u16string spellerLibrary;    // --speller; empty: spellcore.dll beside the program
    std::u16string hyphenatorLibrary; // --hyphenator; empty: syllabru.dll beside the program
    TextEncoding encoding = TextEncoding::Auto;
    bool hyphenate = false;
    bool grammar = false;             // --grammar
    std::u16string grammarLibrary;    // --grammar-library; empty: syntaxer.dll beside the program
    std::u16string grammarDictionary; // --grammar-dictionary; empty: rugram.lex beside it
    bool thesaurus = false;           // --thesaurus WORD: look WORD up instead of a text
    std::u16string thesaurusWord;
    std::u16string thesaurusLibrary;    // --thesaurus-library; empty: synonymer.dll beside it
    std::u16string thesaurusDictionary; // --thesaurus-dictionary; empty: thrunorm.lex beside it
    bool summary = false;          // --summary [PERCENT]: summarise the text instead of checking it
    uint32_t summaryPercent = 25;  // 0 to 101
    std::u16string summaryLibrary; // --summary-library; empty: abstracter.wll beside the program
    std::u16string breakMark = u"\u00B7";
    uint32_t suggestions = 5;
    bool bench = false;
    uint32_t benchWords = 100000;
    bool help = false;
};

// false with a message for a command line that does not parse.
bool ParseHostOptions(const std::vector<std::u16string>& args, HostOptions* options,
                      std::string* error);

// A command that parses but asks for what the language lacks (the grammar checker and the
// thesaurus are Russian only): its message, or empty.
std::string LanguageRefusal(const HostOptions& options);

// The files a language uses when no path names them.
const char16_t* DefaultDictionary(uint16_t language);
const char16_t* DefaultHyphenator(uint16_t language);

extern const char kHostUsage[];

} // namespace velthost
