// The Windows Installer components through which Office 2000 to 2010 (internal versions 9, 10,
// 11, 12 and 14) find a proofing tool's engine and lexicon, and the Office product code they are
// registered under, all in the installer's packed form (the key and value names of the
// installer's component registry).
#pragma once

namespace hostlink {

inline constexpr int kPackedCodeLength = 32;

struct OfficeProofingComponents {
    const char* engineComponent = "";
    const char* engineProduct = "";
    const char* lexiconComponent = "";
    const char* lexiconProduct = "";
};

// The packed product code of the Office version; "" for a version without one.
const char* GetOfficeProductCode(int officeVersion);

// The components of the tool kind (kind 4 as 3), language and Office version, with the version's
// product code for both. Answers true when all four are known; otherwise all four are "".
bool GetOfficeProofingComponents(int kind, int language, int officeVersion,
                                 OfficeProofingComponents* out);

} // namespace hostlink
