// Reading a module file's version resource: whether the suite's maker made it (and under which
// module name), and its product version text. Files are only read.
#pragma once

#include <cstdint>

// The maker's word, the CompanyName of every deliverable's version resource.
inline constexpr const char* kMakerName = "Tervalonic";

// 1 when the first language block that answers "CompanyName" begins with the maker's word
// (without regard to case) and, when a module name is given, that block's "OriginalFilename"
// equals it (without regard to case); else 0.
int IsVeltModule(const char* path, const char* expectedModuleName);
// The "ProductVersion" of the US English code page 1252 block, cut to size - 1 characters and
// terminated; non-zero when read, else 0 with the output as it was.
int GetModuleProductVersion(const char* path, char* out, uint32_t size);
// The four 16-bit numbers (major, minor, build, revision) of the file's fixed file version, or
// of its fixed product version: 0 when read, 1359 when the file has no readable version
// resource, 8 when memory runs out.
uint32_t ReadFixedVersion(const char* path, bool productVersion, uint16_t (&parts)[4]);
