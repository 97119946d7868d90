// Whole-section reading and the checks of the common 64-byte section header: size, kind name,
// trailing check byte and format version; and the date field that section writers fill.
#pragma once

#include <cstdint>

#include "base/errors.h"

class CVELT_IFile;
class CVELT_IStorage;

inline constexpr uint32_t VELT_SECTION_HEADER_SIZE = 64;
// Positions inside the section header.
inline constexpr uint32_t VELT_SECTION_KIND_AT = 8;
inline constexpr uint32_t VELT_SECTION_DATE_AT = 16;
inline constexpr uint32_t VELT_SECTION_DATE_SIZE = 12;
inline constexpr uint32_t VELT_SECTION_VERSION_AT = 32;
inline constexpr uint32_t VELT_SECTION_LANGID_AT = 34;
inline constexpr uint32_t VELT_SECTION_SIZE_AT = 36;

// The low 8 bits of the sum of the bytes.
uint8_t SumBytes(const void* bytes, uint32_t count);
// 1 when the block begins with a section header of that name: the name has at most 8 characters
// and equals the name field at byte 8 (with its terminating zero when shorter), else 0.
int IsSectionHeader(const void* block, const char* name);

// True when the block has at least 2 bytes and its last byte is the sum of all bytes before it.
bool HasValidCheckByte(const void* bytes, uint32_t size);

// The storage's OpenFile without a UTF-16 name. 50 without a storage or out pointer; 2 when the
// storage claimed success without a file.
tagVELTErrorCode OpenStorageFile(CVELT_IStorage* storage, const char* name, CVELT_IFile** out,
                                 uint32_t mode);

// Reads a whole file of the storage into a new block that belongs to the caller (free it with
// FreeSectionBlock). With the check flag the block must end in its check byte (58). 59 when the
// file cannot be read completely, 6 out of memory, the open's error otherwise.
tagVELTErrorCode ReadStorageFile(CVELT_IStorage* storage, const char* name, bool check,
                                 void** block, uint32_t* size);

// ReadStorageFile, then the header checks: 2 for a section shorter than the header or whose
// header size differs from its length, 57 when the header names another kind (at most 8 letters;
// a longer expected name never matches). On failure no block is handed out.
tagVELTErrorCode ReadSection(CVELT_IStorage* storage, const char* name, bool check, void** block,
                             const char* kind);

// Frees a block that ReadStorageFile or ReadSection handed out; none is accepted.
void FreeSectionBlock(void* block);

// 76 when the header's version is above the newest, 62 when below the oldest, else 0.
tagVELTErrorCode CheckVersionRange(const void* header, uint16_t newest, uint16_t oldest);

// Writes today's local date into the 12-byte date field at byte 16 of a section header, as
// "5-Jan-2009"; leaves the field as it was when the system has no local date.
void FormatCurrentDate(void* header);
// The same for a given date (the field is NUL-filled, the text cut to 11 characters).
void FormatDateField(void* header, int32_t year, int32_t month, int32_t day);

// The byte-order hook applied to headers after reading and before writing. Dictionary files are
// little-endian like every machine the suite runs on, so it changes nothing.
void FixHeaderByteOrder(void* header);
