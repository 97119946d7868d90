// The two steps of the search that see outside data: the wildcard pattern over a forms list and
// the comparison of a hit with the forms. Both stay within their buffers whatever the list holds.
#pragma once

#include <cstdint>

class CVELT_IChar;
struct tagCasePattern;

// The pattern of the NUL-separated forms (internal code, `bytes` long) into out (internal
// code, terminated within size): "<", one group per position of the shortest form, "*>"; three
// plain leading characters or more give those characters alone; without match case every letter
// stands with its capital. 50 for no forms or an empty shortest one.
int32_t BuildFormPattern(CVELT_IChar* chars, const char* list, uint32_t bytes, bool matchCase,
                         char* out, uint32_t size);

// The index of the first form equal to the hit (ANSI, a buffer of hitSize bytes, converted in
// place to the internal code and, without match case, lowered), or -1. The hit's case pattern goes
// to pattern when given.
int32_t FindFormOfHit(CVELT_IChar* chars, char* hit, uint32_t hitSize, const char* list,
                      uint32_t bytes, bool matchCase, tagCasePattern* pattern);
