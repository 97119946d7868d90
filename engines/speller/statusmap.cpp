/*
 * Translates results in two independent steps that keep no state. A suite error code and the
 * operation that met it are looked up in a constant table to give a classic status. A classic
 * status then becomes a session status by its numeric range, without a table. In both steps a
 * value nobody provided for ends as EngineError, so a new code needs its own row or range to be
 * told apart.
 */
#include "engines/speller/statusmap.h"

#include <cstddef>

#include "engines/speller/api/spellrecords.h"

namespace {

struct MapRow {
    int operation;
    int32_t code; // 0 matches any code
    uint16_t status;
};

// The search stops at the first match, so a row with code 0 must come after the specific rows of
// its operation or it hides them. The operation is part of the key because one code means
// different things: VELT_E_LANGUAGE gives InvalidMainFile for OpenMdr, InvalidUdr for OpenUdr and
// InvalidEntry for AddUdr. VELT_E_STOPPED from AddUdr even counts as Ok.
constexpr MapRow kRows[] = {
    {spellop::Version, 0, spellstatus::Ok},
    {spellop::Init, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::Check, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::Check, 8, spellstatus::InvalidUdr},
    {spellop::Check, VELT_E_NOT_SUPPORTED, spellstatus::InvalidCommand},
    {spellop::Terminate, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::VerifyMdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::VerifyMdr, VELT_E_LANGUAGE, spellstatus::InvalidMainFile},
    {spellop::VerifyMdr, VELT_E_NOT_FOUND, spellstatus::InvalidMainFile},
    {spellop::VerifyMdr, VELT_E_BAD_FILE, spellstatus::InvalidMainFile},
    {spellop::VerifyMdr, VELT_E_READ_WRITE, spellstatus::MainReadWrite},
    {spellop::OpenMdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::OpenMdr, VELT_E_LANGUAGE, spellstatus::InvalidMainFile},
    {spellop::OpenMdr, VELT_E_NOT_FOUND, spellstatus::InvalidMainFile},
    {spellop::OpenMdr, VELT_E_BAD_FILE, spellstatus::InvalidMainFile},
    {spellop::OpenMdr, VELT_E_DAMAGED_SECTION, spellstatus::InvalidMainFile},
    {spellop::OpenMdr, VELT_E_READ_WRITE, spellstatus::MainReadWrite},
    {spellop::OpenUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::OpenUdr, VELT_E_LANGUAGE, spellstatus::InvalidUdr},
    {spellop::OpenUdr, VELT_E_NOT_FOUND, spellstatus::InvalidUdr},
    {spellop::OpenUdr, 8, spellstatus::InvalidUdr},
    {spellop::OpenUdr, VELT_E_READ_WRITE, spellstatus::UserReadWrite},
    {spellop::OpenUdr, 73, spellstatus::NoUdrRoom},
    {spellop::AddUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::AddUdr, VELT_E_STOPPED, spellstatus::Ok},
    {spellop::AddUdr, VELT_E_TOO_LONG, spellstatus::EntryTooLong},
    {spellop::AddUdr, VELT_E_BAD_ARGUMENT, spellstatus::InvalidEntry},
    {spellop::AddUdr, VELT_E_LANGUAGE, spellstatus::InvalidEntry},
    {spellop::AddUdr, 8, spellstatus::InvalidUdr},
    {spellop::AddChangeUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::DelUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::ClearUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::ClearUdr, 8, spellstatus::InvalidUdr},
    {spellop::GetSizeUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::GetSizeUdr, 8, spellstatus::InvalidUdr},
    {spellop::GetListUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::GetListUdr, 8, spellstatus::InvalidUdr},
    {spellop::CloseMdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::CloseUdr, VELT_E_OUT_OF_MEMORY, spellstatus::OutOfMemory},
    {spellop::CloseUdr, 8, spellstatus::InvalidUdr},
    {spellop::SetOption, VELT_E_NOT_SUPPORTED, spellstatus::NotSupported},
    {spellop::GetOption, VELT_E_NOT_SUPPORTED, spellstatus::NotSupported},
};

} // namespace

// Expects a real failure. MapSpellResult answers VELT_OK itself; passed here, a code of 0 would
// match the Version row alone and give EngineError for other operations.
uint16_t MapSpellFailure(tagVELTErrorCode code, int operation) {
    for (const MapRow& row : kRows)
        if (row.operation == operation && (row.code == 0 || row.code == code)) return row.status;
    return spellstatus::EngineError;
}

uint32_t MapSessionResult(uint16_t status) {
    if (status == 0) return 0;
    // Small statuses are the same number in both sets and pass unchanged.
    if (status <= spellstatus::NotSupported) return status;
    // The classic range 0x8000 .. 0x9400 in steps of 0x100 becomes 128 .. 148.
    if (status >= 0x8000 && status <= 0x9400 && (status & 0xFF) == 0) return status >> 8;
    // 0x96 is 150 in decimal, so this status keeps its value too. A value such as 0x8150, inside
    // the classic range but with a low byte that is not 0, falls through to EngineError.
    if (status == 0x96) return 150;
    return spellstatus::EngineError;
}
