// The hyphenation modules registered on the machine, for the hyphenate command's language list:
// the suite's own proofing-tools key, Office's Windows Installer components and the shared
// proofing-tools keys of other vendors, in that order; a language found once is not taken again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

struct HyphModule {
    uint16_t language = 0;
    char engine[MAX_PATH] = {};
    char dictionary[MAX_PATH] = {};
};

// The modules for a Word major version (0 outside Word), sorted by primary language and then by
// LANGID. For Office's installations the one of the interface language is preferred.
std::vector<HyphModule> FindHyphModules(uint16_t wordMajorVersion, uint16_t interfaceLanguage);

// The module of exactly this LANGID, or none.
const HyphModule* FindHyphModule(const std::vector<HyphModule>& modules, uint16_t language);
