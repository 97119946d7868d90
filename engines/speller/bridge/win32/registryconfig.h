// The language object's configuration read from the registry for the running host program:
// the product keys of the host, the suite's "Proofing Tools" entries and the user
// dictionaries (the bridge configuration library's readers, tool Spelling).
#pragma once

#include <mutex>

#include "engines/speller/bridge/langspeller.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"

class CRegistryLangConfig : public CLangConfig {
public:
    uint32_t HostIdentity() override;
    int OfficeMajorVersion() override;
    uint32_t ReadAction(uint16_t language, uint32_t* value) override;
    uint32_t ReadAttached(uint16_t language, uint32_t* value) override;
    uint32_t ReadOriginalLid(uint16_t language, uint32_t* value) override;
    bool ReadLearningFlag(uint16_t language) override;
    uint32_t ReadSupplementDictionaries(uint16_t language, std::string* out) override;
    uint32_t ReadToolEngine(uint16_t language, const char* name, std::string* out) override;
    uint32_t ReadToolDictionary(uint16_t language, const char* name, std::string* out) override;
    uint32_t ReadActiveUserDictionary(uint16_t language, std::string* out) override;
    uint32_t ReadUserDictionaryList(uint16_t language, std::string* out) override;
    uint32_t ReadUserDictionaryPath(const char* name, std::string* out) override;
    uint32_t ReadUserDictionaryEngine(const char* name, std::string* out) override;

    // The host record, filled on first use (0 when it could be).
    uint32_t Host(HostInfo* out);

private:
    std::mutex lock_;
    HostInfo host_{};
    bool filled_ = false;
    uint32_t fillCode_ = 0;
};
