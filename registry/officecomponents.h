// The Windows Installer component codes of Office's own proofing tools (Office 2000 and later)
// and the Office product codes under which they are registered, in the installer's packed form.
#pragma once

#include <cstdint>

inline constexpr int kPackedCodeLength = 32; // outputs hold at least 33 characters

// Copies the codes for the tool kind, language and office version class (9 to 12) into the
// outputs; an output stays as it was when there is nothing to give. Product codes are given only
// when both component codes are.
void GetOfficeProofingComponents(int toolKind, uint16_t language, char* engineComponent,
                                 char* engineProduct, char* dictionaryComponent,
                                 char* dictionaryProduct, int officeClass);
