// The files of the linguistic regression corpus (tests/corpus), compiled into the test program:
// "folder/file" names and their bytes, ended by an entry without a name.
#pragma once

#include <cstddef>

struct CorpusFile {
    const char* name;
    const char* bytes;
    size_t size;
};

extern const CorpusFile kCorpusFiles[];
