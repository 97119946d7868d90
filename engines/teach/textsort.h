// Sorting the lines of a text file of any size with bounded memory: an external merge sort that
// cuts the input into sorted runs kept in temporary files ("srt" in the system's temporary
// folder) and merges them two at a time. The word-list conversion sorts and de-duplicates the
// word forms it writes with it.
#pragma once

#include <cstdint>

#include "base/errors.h"
#include "store/textstream.h"

// Flags of SortTextFile.
inline constexpr uint32_t kTextSortUnique = 1;     // equal lines are written once
inline constexpr uint32_t kTextSortDescending = 2; // greatest line first

// The limits of one batch: the line store's blocks and the line table.
inline constexpr uint64_t kTextSortBlockSize = 65500;
inline constexpr int32_t kTextSortBlockCount = 10;
inline constexpr int32_t kTextSortTableLines = 8187;
// The longest line kept whole, terminator excluded: a run file's line must fit the reading
// stream's window (one chunk). Longer lines are cut into pieces of this size, each a line.
inline constexpr uint64_t kTextSortMaxLineText = CTextStream::kDefaultChunk - 1;

// One input of a merge: a run file read line by line. Line() is none at its end.
class TextSortInput {
public:
    const char* Line() const { return line_; }
    // Consumes the current line and takes the next.
    tagVELTErrorCode Next();

private:
    friend class TextSorter;
    tagVELTErrorCode Take();

    CTextStream stream_;
    const char* line_ = nullptr;
};

// A none field takes the default. The default writers get the flags (as a pointer-sized value)
// in place of the context; replaced writers get the context.
struct TextSortCallbacks {
    // Negative, 0 or positive; default: the texts compared as unsigned bytes.
    int32_t (*compare)(void* context, const char* a, const char* b);
    // The next line of the data (available bytes, followed by a NUL): its start, its length (text
    // length + 1) and the bytes it and the separators behind it take. Default: the line ends at
    // the first NUL, CR, LF or Ctrl-Z (overwritten with NUL), or after kTextSortMaxLineText bytes;
    // the separators that follow are skipped too. 60: no line.
    tagVELTErrorCode (*split)(void* context, char* data, uint64_t available, char** line,
                              uint64_t* lineLength, uint64_t* consumed);
    // Writes a group of *count equal lines into a run (each with its NUL); default: the first
    // only with kTextSortUnique, else all.
    tagVELTErrorCode (*runWriter)(void* context, CTextStream* stream, char** lines, int32_t* count);
    // Writes the current line of each given input (A before B) and consumes it; with `final` the
    // line goes out with CR LF and without its NUL. Default: with kTextSortUnique, B is only
    // consumed when A is given too.
    tagVELTErrorCode (*mergeWriter)(void* context, CTextStream* stream, TextSortInput* a,
                                    TextSortInput* b, int32_t final);
    // 0 to go on; any other code stops the sort with it.
    tagVELTErrorCode (*progress)(void* context, int32_t percent);
};

// Sorts the source's lines into the target (which may be the source itself). The target is
// written as a temporary file beside it ("srt") and put in place in one step, so after any
// failure, or a stop by the progress callback, source and target are as they were. An empty
// source (or one of separators only) writes nothing. 6 out of memory, 2 without a temporary name,
// 59 on a failed seek, 53 for a replaced split's line longer than kTextSortMaxLineText, the
// storage's and streams' codes, or the progress callback's own.
tagVELTErrorCode SortTextFile(const char* source, const char* target,
                              const TextSortCallbacks* callbacks, void* context, uint32_t flags);
