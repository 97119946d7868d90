// The host's summary port over the Summary set linked into the test program: the same engine
// abstracter.wll holds, so that the host's run of a text can be compared with this one.
#pragma once

#include <string>

#include "tools/velthost/summaryrun.h"
#include "word/summary/summaryset.h"

namespace velthost {

class LinkedSummary : public SummaryPort {
public:
    // SummaryInit and SummaryOpenMdt; 0 or the first code that failed.
    uint32_t Open(const std::string& dictionary) {
        const uint32_t code = summaryset::SummaryInit(&handle_, nullptr);
        return code != 0 ? code : summaryset::SummaryOpenMdt(handle_, dictionary.c_str());
    }
    ~LinkedSummary() override { (void)summaryset::SummaryTerminate(handle_); } // 6 when none

    uint32_t ProcessBuffer(const char* text, int32_t position, uint16_t length, uint16_t* consumed,
                           uint16_t kind) override {
        return summaryset::SummaryProcessBuffer(handle_, text, position, length, 0, consumed, kind);
    }
    uint32_t GetDocStats(summaryapi::Stats* stats) override {
        return summaryset::SummaryGetDocStats(handle_, stats);
    }
    uint32_t GetKeyWords(uint16_t count, char* buffer, uint16_t size) override {
        return summaryset::SummaryGetKeyWords(handle_, count, 1, buffer, size);
    }
    uint32_t CreateSummary(uint32_t percent, uint8_t* level) override {
        return summaryset::SummaryCreateSummary(handle_, percent, summaryapi::kUnitPercent,
                                                kSummaryFlags, level);
    }
    uint32_t GetSummary(uint8_t lowest, uint8_t highest, summaryapi::Record* records, uint32_t size,
                        uint32_t* count, int32_t* done) override {
        return summaryset::SummaryGetSummary(handle_, lowest, highest, records, size, count, done);
    }

private:
    uint32_t handle_ = 0;
};

} // namespace velthost
