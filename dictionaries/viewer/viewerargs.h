// The viewer's command line: tokens are runs of non-space characters; one leading '/' or '-'
// is not part of a token. The first token that starts with a lower-case 'w' carries the word,
// its bytes (code page 1251) written as hexadecimal pairs after the 'w': "/w616263" is "abc".
// Portable, so that its cases run natively. A result never overruns its buffer, whatever the
// line holds.
#pragma once

#include <cstddef>

// The buffers the start-up keeps: one token at a time, and the decoded word.
constexpr size_t kArgumentBufferSize = 1024;
constexpr size_t kWordBufferSize = 1024;

// One hexadecimal pair as a byte: a character that is not a digit counts as 0; a missing low
// digit (low 0) gives the high half alone.
unsigned char HexPairToByte(char high, char low);

// The command line past the spaces before it and past `count` tokens with the spaces after
// each; nullptr when nothing is left.
const char* SkipArguments(const char* commandLine, size_t count);

// Token `index` (without its '/' or '-') into buffer, zero-filled first, at most size - 1
// characters; false when the line has no such token. size must be at least 1.
bool GetArgument(const char* commandLine, size_t index, char* buffer, size_t size);

// The word of the first 'w' token into word (kWordBufferSize bytes, zero-filled first): true
// when at least one pair was decoded; the word ends at its first zero byte, so "/w0061" is
// present but empty.
bool ParseWordArgument(const char* commandLine, char* word);
