// abstracter.wll's entry point and its Summary exports, each forwarding to the portable set
// (word/summary/summaryset.h); the .def numbers them. The add-in's Word entries join later.
#include <windows.h>

#include "engines/grammar/gram_seams.h"
#include "word/summary/summaryset.h"

// Loading the library into a process installs the factory for the grammar user dictionaries, and
// the exports then pass their calls on. Process attach is the right moment because it precedes any
// call of an export, so the factory is in place before an engine can ask for it. This function
// runs under the system's loader lock, so nothing that loads libraries or waits for threads may be
// added. The exports hold no state and check nothing: arguments go through unchanged, and so does
// the answer.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // The grammar dictionary's user dictionaries are the product registry's list, as the
    // grammar checker's.
    if (reason == DLL_PROCESS_ATTACH) {
        velt::gram::SetGramUserDictionaryFactory(velt::gram::RegistryUserDictionaryFactory());
    }
    return TRUE;
}

using summaryapi::HostChars;
using summaryapi::Record;
using summaryapi::Stats;

extern "C" {

// The summaryset:: prefix is essential in each of these functions: the names are the same, and
// without it the call would find the export itself and recurse.
uint32_t SummaryInit(uint32_t* handle, const HostChars* host) {
    return summaryset::SummaryInit(handle, host);
}
uint32_t SummaryTerminate(uint32_t handle) {
    return summaryset::SummaryTerminate(handle);
}
uint32_t SummaryOpenMdt(uint32_t handle, const char* path) {
    return summaryset::SummaryOpenMdt(handle, path);
}
uint32_t SummaryCloseMdt(uint32_t handle) {
    return summaryset::SummaryCloseMdt(handle);
}
uint32_t SummaryOpenUdvelt(uint32_t handle, const char* path) {
    return summaryset::SummaryOpenUdvelt(handle, path);
}
uint32_t SummaryCloseUdvelt(uint32_t handle) {
    return summaryset::SummaryCloseUdvelt(handle);
}
// length and consumed are 16 bits wide, so one call covers at most 65535 of a text, while position
// has 32 bits.
uint32_t SummaryProcessBuffer(uint32_t handle, const char* text, int32_t position, uint16_t length,
                              uint16_t heading, uint16_t* consumed, uint16_t kind) {
    return summaryset::SummaryProcessBuffer(handle, text, position, length, heading, consumed,
                                            kind);
}
uint32_t SummaryGetDocStats(uint32_t handle, Stats* stats) {
    return summaryset::SummaryGetDocStats(handle, stats);
}
uint32_t SummaryGetKeyWords(uint32_t handle, uint16_t count, uint8_t nounsAndAdjectives,
                            char* buffer, uint16_t size) {
    return summaryset::SummaryGetKeyWords(handle, count, nounsAndAdjectives, buffer, size);
}
uint32_t SummaryCreateSummary(uint32_t handle, uint32_t size, uint32_t unit, uint16_t flags,
                              uint8_t* level) {
    return summaryset::SummaryCreateSummary(handle, size, unit, flags, level);
}
uint32_t SummaryGetSummary(uint32_t handle, uint8_t lowest, uint8_t highest, Record* records,
                           uint32_t size, uint32_t* count, int32_t* done) {
    return summaryset::SummaryGetSummary(handle, lowest, highest, records, size, count, done);
}
uint32_t SummaryReleaseSummary(uint32_t handle) {
    return summaryset::SummaryReleaseSummary(handle);
}

} // extern "C"
