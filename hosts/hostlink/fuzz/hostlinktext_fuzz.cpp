// Fuzz target of the frame's texts: provider lists, uninstall commands, key parts and version
// numbers taken from any bytes. The first byte picks the operation; nothing may read past the
// input or write past an output, and what is written must fit its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/hostlink/multisz.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/suitekeys.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The input after the first byte, split at its first NUL into a text and the rest.
struct Parts {
    std::string first;
    std::string rest;
};

Parts Split(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    if (nul == std::string::npos) return {all, ""};
    return {all.substr(0, nul), all.substr(nul + 1)};
}

void ProviderLists(const Parts& parts) {
    const std::string& list = parts.rest;
    const std::string_view found = hostlink::FindMultiSzEntry(
        list.data(), static_cast<uint32_t>(list.size()), parts.first.c_str());
    if (!found.empty()) {
        Check(found.data() >= list.data() &&
              found.data() + found.size() <= list.data() + list.size());
    }
    std::string out;
    const int kept = hostlink::RemoveMultiSzEntries(list.data(), static_cast<uint32_t>(list.size()),
                                                    parts.first.c_str(), &out);
    Check(kept >= 0 && out.size() <= list.size() + 2);
    Check(kept == 0 ? out.empty() : out.size() >= 2 && out.back() == '\0');
}

void Texts(const Parts& parts, uint8_t selector) {
    char out[hostlink::kPathSize];
    const uint32_t size = 1 + selector % hostlink::kPathSize;
    const uint32_t folder = hostlink::UninstallFolderFromCommand(parts.first.c_str(), out, size);
    Check(folder < size && std::strlen(out) == folder);
    const int language = static_cast<int>(std::strtol(parts.rest.c_str(), nullptr, 10));
    if (hostlink::BuildAttachStateKey(selector, parts.first.c_str(), parts.rest.c_str(),
                                      hostlink::GetToolKeyName(selector % 5, selector % 3),
                                      language, out, size)) {
        Check(std::strlen(out) < size);
    }
    uint32_t length = 0;
    if (hostlink::WriteInfoBlock(parts.first.c_str(), parts.rest.c_str(), out, size, &length)) {
        Check(length <= size && out[length - 1] == 0);
    }
    if (hostlink::GetToolFileName(selector % 6, language, out, size,
                                  parts.first.empty() ? nullptr : parts.first.c_str())) {
        Check(std::strlen(out) < size);
    }
    const char* found = hostlink::FindTextNoCase(parts.first.c_str(), parts.rest.c_str());
    Check(!found ||
          (found >= parts.first.c_str() && found <= parts.first.c_str() + parts.first.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Parts parts = Split(data + 1, size - 1);
    if (data[0] & 1) {
        ProviderLists(parts);
    } else {
        Texts(parts, data[0] >> 1);
    }
    return 0;
}
