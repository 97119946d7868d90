// A fake speller engine offering both Office speller sets under the names Fake_<export>. A main
// dictionary is a code page 1251 text file: a line "word" is a correct word, a line
// "wrong:one,two" an unknown word with its suggestions (given three a round). Its built-in list
// handles (0x7100 + kind) and lexicon handles (0x5000 + n main, 0x6000 + n user) are unlike
// spellcore's, so that a bridge passing the wrong numbering is caught.
//
// Every call is logged ("Name" or "Name:detail", one per line): into the text FakeEngineLog
// gives, and appended to the file that VELT_FAKE_ENGINE_LOG names when that is set. Natively the
// tests bind the functions through FakeEngineExports; the Win64 fakes export them under the
// sets' names from .def files, one library per variant.
#pragma once

#include <cstddef>
#include <string>

#include "engines/locator/api/syslibrary.h"

struct FakeEngineExport {
    const char* name; // the export's name in the sets, e.g. "SpellCheck"
    VeltProc proc;
};

// Every function of both sets.
const FakeEngineExport* FakeEngineExports(size_t* count);

// The log since the last reset, and the switch that makes both init entries fail.
std::string& FakeEngineLog();
void FakeEngineAppendLog(const std::string& line);
// Where the log file's name comes from (the C runtime's environment by default).
void FakeEngineSetLogPathSource(const char* (*source)());
void FakeEngineReset();
void FakeEngineSetFailInit(bool fail);
// Sessions not terminated.
int FakeEngineLiveSessions();
