// What a host that drives formsearch through its exports hands over: the find callback and the
// operation callback, with the operation codes formsearch sends. Plain functions of the host,
// called synchronously on the host's thread.
#pragma once

#include <cstddef>
#include <cstdint>

// The manager's hit buffer that every find callback writes into. The host writes the hit's text,
// terminated, in at most kHostHitBufferSize - 1 bytes; the manager ends the buffer itself after
// each call, so a host that fills it wholly is never read past.
inline constexpr size_t kHostHitBufferSize = 640;

// Searches from the host's search point: 0 when it found a hit (then the current hit), anything
// else when not. The two positions are the host's own, kept for it by the manager; forward is 1
// towards the document's end, 0 towards its start.
using HostFindCallback = int32_t (*)(const char* pattern, char* hit, int32_t* start, int32_t* end,
                                     int16_t forward);

// One operation of the host's document; the text is none except for a replacement.
using HostOperationCallback = int32_t (*)(int32_t operation, int16_t flag, const char* text);

namespace hostop {
inline constexpr int32_t ToDocumentStart = 2;   // flag 1; result not used
inline constexpr int32_t ToDocumentEnd = 3;     // flag 0; result not used
inline constexpr int32_t HasSelection = 4;      // forward flag; 1 yes, 0 no
inline constexpr int32_t AtDocumentStart = 6;   // flag 1; 1 yes, 0 no
inline constexpr int32_t AtDocumentEnd = 7;     // flag 0; 1 yes, 0 no
inline constexpr int32_t ReplaceCurrentHit = 8; // forward flag and the replacement; result not used
} // namespace hostop
