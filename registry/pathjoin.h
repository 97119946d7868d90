// Joining and resolving the ANSI paths under which other vendors keep their proofing files.
// Neither ever cuts a path to fit its buffer: a cut path names another file, and the host-family
// routines move, copy and delete files by these names.
#pragma once

#include <cstdint>

// The directory, a backslash unless it already ends with one, and the file name. The directory
// may be the output buffer itself. Answers the output; none, with the output emptied, when the
// result does not fit in size bytes with its terminator.
char* JoinPath(const char* directory, const char* fileName, char* out, uint32_t size);

// The relative path resolved against the base directory: leading ".." components climb one
// level each (never past the drive part), "." components stay at their level, and a leading
// backslash goes to the drive's root. The base may be the output buffer itself. Answers 1; 0,
// with the output emptied, when the result does not fit in size bytes with its terminator.
int ResolveRelativePath(const char* base, const char* relative, char* out, uint32_t size);
