// The Summary function set over the summary engine: a table of live engines behind 32-bit
// handles and one function per export of abstracter.wll (dll/ only forwards to these). The
// records and entry types a caller declares are api/summaryapi.h.
//
// What must stay true:
// - Handles count from 1 and are never given twice within the process; 0, a handle never given
//   and a terminated one answer 6 (kNoHandle) from every function but SummaryInit and
//   SummaryReleaseSummary, and nothing else happens.
// - SummaryInit leaves the out handle at 0 and keeps no engine when it fails.
// - Each handle is its own engine: two live handles never share a text, a store or a state.
// - The table is guarded for the moment of a look-up; an engine itself is used by one thread at
//   a time, its caller's.
#pragma once

#include <cstdint>

#include "word/summary/api/summaryapi.h"
#include "word/summary/autosummary.h"

namespace summaryset {

// A new engine for Russian, through the engine's creator; the out pointer is none first. 6 when
// memory fails.
tagVELTErrorCode CreateSummaryEngine(CVELT_IUnknown* outer, CVELT_AutoSummary** out);

uint32_t SummaryInit(uint32_t* handle, const summaryapi::HostChars* host);
uint32_t SummaryTerminate(uint32_t handle);
uint32_t SummaryOpenMdt(uint32_t handle, const char* path);
uint32_t SummaryCloseMdt(uint32_t handle);
// Adds the path to the grammar dictionary's user dictionaries when it is not there yet and opens
// them all; 50 for a path of 260 bytes or more (a cut path names another file).
uint32_t SummaryOpenUdvelt(uint32_t handle, const char* path);
uint32_t SummaryCloseUdvelt(uint32_t handle);
uint32_t SummaryProcessBuffer(uint32_t handle, const char* text, int32_t position, uint16_t length,
                              uint16_t heading, uint16_t* consumed, uint16_t kind);
uint32_t SummaryGetDocStats(uint32_t handle, summaryapi::Stats* stats);
uint32_t SummaryGetKeyWords(uint32_t handle, uint16_t count, uint8_t nounsAndAdjectives,
                            char* buffer, uint16_t size);
uint32_t SummaryCreateSummary(uint32_t handle, uint32_t size, uint32_t unit, uint16_t flags,
                              uint8_t* level);
uint32_t SummaryGetSummary(uint32_t handle, uint8_t lowest, uint8_t highest,
                           summaryapi::Record* records, uint32_t size, uint32_t* count,
                           int32_t* done);
// Does nothing and answers 0, for any handle: the engine's summary lives until Terminate.
uint32_t SummaryReleaseSummary(uint32_t handle);

// The engine behind a live handle, or none (for the tests' look into it).
CVELT_AutoSummary* EngineOfHandle(uint32_t handle);

} // namespace summaryset
