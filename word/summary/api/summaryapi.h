// What a caller of abstracter.wll's Summary set declares: the two records it fills, the
// initialisation record it reads, the entry types and the exports' ordinals. Plain C types only,
// so that a host (velthost, the test harness) links nothing of the engine.
//
// The statistics record (12 bytes), filled by SummaryGetDocStats:
//
//   offset  size  field
//        0     4  sentences of the processed text
//        4     4  words
//        8     4  characters
//
// The summary record (8 bytes), filled by SummaryGetSummary, one per sentence:
//
//   offset  size  field
//        0     4  the sentence's start in the document (characters)
//        4     2  its length in characters
//        6     1  its class, 0 to 100: the smaller, the earlier it enters a growing summary
//        7     1  zero
#pragma once

#include <cstddef>
#include <cstdint>

namespace summaryapi {

struct Stats {
    uint32_t sentences;
    uint32_t words;
    uint32_t characters;
};
static_assert(sizeof(Stats) == 12);
static_assert(offsetof(Stats, characters) == 8);

struct Record {
    int32_t start;
    uint16_t length;
    uint8_t grade;
    uint8_t zero;
};
static_assert(sizeof(Record) == 8);
static_assert(offsetof(Record, length) == 4);
static_assert(offsetof(Record, grade) == 6);

// The host's special characters (10 bytes, the grammar checker's record); the engine reads none
// of them, so a null record is accepted.
struct HostChars {
    uint8_t bytes[10];
};
static_assert(sizeof(HostChars) == 10);

// Units of SummaryCreateSummary's size.
inline constexpr uint32_t kUnitPercent = 0;
inline constexpr uint32_t kUnitCharacters = 1;
inline constexpr uint32_t kUnitWords = 2;
inline constexpr uint32_t kUnitSentences = 3;

// Kinds of a piece of SummaryProcessBuffer.
inline constexpr uint16_t kPieceMoreFollows = 0;
inline constexpr uint16_t kPieceParagraphEnd = 1;
inline constexpr uint16_t kPieceDocumentEnd = 2;
inline constexpr uint16_t kPieceCutShort = 4;

// Answers of the set beside the engine's own: a missing or dead handle.
inline constexpr uint32_t kNoHandle = 6;

using Init = uint32_t (*)(uint32_t* handle, const HostChars* host);
using Terminate = uint32_t (*)(uint32_t handle);
using OpenMdt = uint32_t (*)(uint32_t handle, const char* path);
using CloseMdt = uint32_t (*)(uint32_t handle);
using OpenUdvelt = uint32_t (*)(uint32_t handle, const char* path);
using CloseUdvelt = uint32_t (*)(uint32_t handle);
using ProcessBuffer = uint32_t (*)(uint32_t handle, const char* text, int32_t position,
                                   uint16_t length, uint16_t heading, uint16_t* consumed,
                                   uint16_t kind);
using GetDocStats = uint32_t (*)(uint32_t handle, Stats* stats);
using GetKeyWords = uint32_t (*)(uint32_t handle, uint16_t count, uint8_t nounsAndAdjectives,
                                 char* buffer, uint16_t size);
using CreateSummary = uint32_t (*)(uint32_t handle, uint32_t size, uint32_t unit, uint16_t flags,
                                   uint8_t* level);
using GetSummary = uint32_t (*)(uint32_t handle, uint8_t lowest, uint8_t highest, Record* records,
                                uint32_t size, uint32_t* count, int32_t* done);
using ReleaseSummary = uint32_t (*)(uint32_t handle);

// The exports by ordinal; a number once given is kept (the add-in's other exports take others).
struct Export {
    int ordinal;
    const char* name;
};
inline constexpr Export kExports[] = {
    {1, "wdAutoOpen"},
    {2, "wdAutoRemove"},
    {10, "SummaryInit"},
    {11, "SummaryTerminate"},
    {12, "SummaryOpenMdt"},
    {13, "SummaryCloseMdt"},
    {14, "SummaryOpenUdvelt"},
    {15, "SummaryCloseUdvelt"},
    {16, "SummaryProcessBuffer"},
    {17, "SummaryGetDocStats"},
    {18, "SummaryGetKeyWords"},
    {19, "SummaryCreateSummary"},
    {20, "SummaryGetSummary"},
    {21, "SummaryReleaseSummary"},
    // The window procedures of the add-in's control classes.
    {22, "s_iconbtn_IconButtonWndFn"},
    {23, "PercentControlProc"},
    {24, "PercentLineProc"},
    {25, "BmpRadioButtonProc"},
    {26, "MainDlgProc"},
};

} // namespace summaryapi
