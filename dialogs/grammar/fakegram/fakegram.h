// A scripted grammar engine for the dialog's tests: sentences end after ".", "!" or "?" and the
// blanks behind them; every scripted word found in a sentence is one error of its rule, with
// its variants. The same functions make the native tests' table and fake_gram.dll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/grammar/gramman.h"

namespace fakegram {

struct Variant {
    uint16_t kind = 0;
    std::string message;
    bool edit = true;
    int editShift = 0;     // added to the edit's position (to leave the paragraph)
    int editLengthAdd = 0; // added to its length
    std::string replacement;
};

struct ScriptedError {
    std::string word; // found in a sentence: an error over it
    uint8_t rule = 0;
    uint8_t subKind = 0;
    std::vector<Variant> variants;
};

struct Check {
    uint16_t mode;
    uint16_t start;
    uint16_t length;
    std::string sentence;
};

struct Engine {
    std::vector<ScriptedError> errors;
    bool zeroNext = false; // next position 0 (and sentence end 0 with zeroLength)
    bool zeroLength = false;
    int lengthAdd = 0; // added to every sentence end (to leave the text)
    bool failInit = false;
    bool failOpenMdt = false;
    uint16_t versionSize = 3077;
    std::vector<Check> checks;
    std::vector<std::string> log;
    bool ignored[256] = {};
    uint32_t saved[256] = {};
    uint16_t ruleSet = 0;
    uint16_t chosenRuleSet = 2; // what the options dialog answers
    uint16_t optionsAnswer = 0;
};

// An error over the word with one variant: "{word} ..." replacing the word.
ScriptedError Scripted(const char* word, uint8_t rule, const char* replacement = "X");

// The one engine the functions work on.
Engine& Current();
void Reset();
GramFunctions Table();

} // namespace fakegram
