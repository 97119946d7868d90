/*
 * Offers the configuration readers as methods that fill strings and numbers, with the tool fixed
 * to spelling. Methods that need the host program take a copy of its record from Host, which fills
 * it on first use and keeps it under a lock; the registry reads themselves run outside that lock.
 * The user-dictionary methods depend on no host and go straight to their readers. Results are the
 * readers' own codes, and an output is written only when the code is 0.
 */
#include "engines/speller/bridge/win32/registryconfig.h"

#include <vector>

namespace {

// A text reader into a string; user-dictionary lists may be longer than one value.
template <class Read> uint32_t ReadText(std::string* out, uint32_t size, Read read) {
    std::vector<char> buffer(size, 0);
    const uint32_t code = read(buffer.data(), size);
    if (code != 0) return code;
    buffer[size - 1] = 0;
    out->assign(buffer.data());
    return 0;
}

// Names that do not fit are left out of a list, so its room decides how many are seen: with names
// of 20 characters and a comma between them, 260 bytes hold 12 and 8192 hold 390.
constexpr uint32_t kListSize = 8192;

} // namespace

uint32_t CRegistryLangConfig::Host(HostInfo* out) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!filled_) {
        // Done under the lock, so threads arriving together fill the record once. The code is kept
        // with it: a failure is not tried again but returned to each later caller of this object.
        fillCode_ = FillHostRecord(&host_);
        filled_ = true;
    }
    *out = host_;
    return fillCode_;
}

uint32_t CRegistryLangConfig::HostIdentity() {
    HostInfo host;
    return Host(&host);
}

int CRegistryLangConfig::OfficeMajorVersion() {
    HostInfo host;
    // An unidentified host gives 0, so callers get no error code here; HostIdentity returns that.
    if (Host(&host) != 0) return 0;
    return HostOfficeMajorVersion(&host);
}

uint32_t CRegistryLangConfig::ReadAction(uint16_t language, uint32_t* value) {
    HostInfo host;
    if (const uint32_t code = Host(&host)) return code;
    DWORD dword = 0;
    // The leading :: picks the free function; without it the name would find this method. The
    // local DWORD keeps the caller's value untouched when the read fails.
    const uint32_t code = ::ReadAction(&host, toolkind::Spelling, language, &dword);
    if (code == 0) *value = dword;
    return code;
}

uint32_t CRegistryLangConfig::ReadAttached(uint16_t language, uint32_t* value) {
    HostInfo host;
    if (const uint32_t code = Host(&host)) return code;
    DWORD dword = 0;
    const uint32_t code = ::ReadAttached(&host, toolkind::Spelling, language, &dword);
    if (code == 0) *value = dword;
    return code;
}

uint32_t CRegistryLangConfig::ReadOriginalLid(uint16_t language, uint32_t* value) {
    HostInfo host;
    if (const uint32_t code = Host(&host)) return code;
    DWORD dword = 0;
    const uint32_t code = ::ReadOriginalLid(&host, toolkind::Spelling, language, &dword);
    if (code == 0) *value = dword;
    return code;
}

bool CRegistryLangConfig::ReadLearningFlag(uint16_t language) {
    HostInfo host;
    // False stands for an unknown host as well as for learning switched off.
    if (Host(&host) != 0) return false;
    return ::ReadLearningFlag(&host, toolkind::Spelling, language);
}

uint32_t CRegistryLangConfig::ReadSupplementDictionaries(uint16_t language, std::string* out) {
    HostInfo host;
    if (const uint32_t code = Host(&host)) return code;
    return ReadText(out, kConfigTextSize, [&](char* buffer, uint32_t size) {
        return ::ReadSupplementDictionaries(&host, toolkind::Spelling, language, buffer, size);
    });
}

// Unlike ReadAction, this goes on when the host cannot be identified: the reader gets the record
// as it stands, and its code alone decides the result. ReadToolDictionary does the same.
uint32_t CRegistryLangConfig::ReadToolEngine(uint16_t language, const char* name,
                                             std::string* out) {
    HostInfo host;
    (void)Host(&host);
    return ReadText(out, kConfigTextSize, [&](char* buffer, uint32_t size) {
        return ::ReadToolEngine(&host, toolkind::Spelling, language, name, buffer, size);
    });
}

uint32_t CRegistryLangConfig::ReadToolDictionary(uint16_t language, const char* name,
                                                 std::string* out) {
    HostInfo host;
    (void)Host(&host);
    return ReadText(out, kConfigTextSize, [&](char* buffer, uint32_t size) {
        return ::ReadToolDictionary(&host, toolkind::Spelling, language, name, buffer, size);
    });
}

uint32_t CRegistryLangConfig::ReadActiveUserDictionary(uint16_t language, std::string* out) {
    return ReadText(out, kConfigTextSize, [&](char* buffer, uint32_t size) {
        return ::ReadActiveUserDictionary(language, buffer, size);
    });
}

uint32_t CRegistryLangConfig::ReadUserDictionaryList(uint16_t language, std::string* out) {
    return ReadText(out, kListSize, [&](char* buffer, uint32_t size) {
        // The false leaves inactive dictionaries out; language 0 asks for those of every language.
        return ::ReadUserDictionaryList(language, buffer, size, false);
    });
}

uint32_t CRegistryLangConfig::ReadUserDictionaryPath(const char* name, std::string* out) {
    return ReadText(out, kConfigTextSize, [&](char* buffer, uint32_t size) {
        return ::ReadUserDictionaryPath(name, buffer, size);
    });
}

uint32_t CRegistryLangConfig::ReadUserDictionaryEngine(const char* name, std::string* out) {
    return ReadText(out, kConfigTextSize, [&](char* buffer, uint32_t size) {
        return ::ReadUserDictionaryEngine(name, buffer, size);
    });
}
