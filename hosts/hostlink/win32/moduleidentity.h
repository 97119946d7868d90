// Whose a module file is and which version it carries, from its version resource: the maker's
// files are told from Office's by the company name (Office's own spellers carry 11.0 to 14.0
// too), and the suite's modules by that and their product version. Files are only read.
#pragma once

#include <cstdint>

namespace hostlink {

// 1 when "CompanyName" of the US English Unicode string table ("040904b0") contains the maker's
// name (any letter case) and, when a version text is given, "ProductVersion" there contains it.
int IsMakerFile(const char* path, const char* versionText);
// 1 for the maker's file whose product version is 8.0 or more, or, named "syllabru.dll" or
// "syllabua.dll", exactly 6.0.
int IsSuiteModuleFile(const char* path);
// The fixed product version as text ("12.0", "5.0", "7", ""); 1 when the file has a version
// resource and the text fits, else 0 with the output unchanged.
int GetProductVersionText(const char* path, char* out, uint32_t size);

} // namespace hostlink
