// The result mappings of the two speller sets: suite error codes to classic statuses per
// operation, and classic statuses to session statuses.
#pragma once

#include <cstdint>

#include "base/errors.h"

// Operation numbers of the speller object, as the classic mapping table names them.
namespace spellop {
inline constexpr int Version = 1;
inline constexpr int Init = 2;
inline constexpr int Check = 4;
inline constexpr int Terminate = 5;
inline constexpr int VerifyMdr = 6;
inline constexpr int OpenMdr = 7;
inline constexpr int OpenUdr = 8;
inline constexpr int AddUdr = 9;
inline constexpr int AddChangeUdr = 10;
inline constexpr int DelUdr = 11;
inline constexpr int ClearUdr = 12;
inline constexpr int GetSizeUdr = 13;
inline constexpr int GetListUdr = 14;
inline constexpr int CloseMdr = 15;
inline constexpr int CloseUdr = 16;
inline constexpr int SetOption = 17;
inline constexpr int GetOption = 18;
} // namespace spellop

// 0 for 0; else the first row of the operation that matches the code (a row of code 0 matches
// any), 2 when none does.
// Inline for its usual answer: a host may check a word a call, and most calls succeed.
uint16_t MapSpellFailure(tagVELTErrorCode code, int operation);
inline uint16_t MapSpellResult(tagVELTErrorCode code, int operation) {
    return code == VELT_OK ? 0 : MapSpellFailure(code, operation);
}

// The session status of a classic status: 0 for 0, the table's value, 2 for a code it lacks.
uint32_t MapSessionResult(uint16_t status);
