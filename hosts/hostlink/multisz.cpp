#include "hosts/hostlink/multisz.h"

#include <cstring>

#include "hosts/hostlink/names.h"

namespace hostlink {

namespace {

// Calls visit for each entry until the list ends; stops early when visit answers false.
template <typename Visit> void ForEachEntry(const char* list, uint32_t length, Visit visit) {
    if (!list) return;
    uint32_t start = 0;
    while (start < length) {
        const void* nul = std::memchr(list + start, 0, length - start);
        const uint32_t end =
            nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - list) : length;
        if (end == start) return; // the empty entry that ends the list
        if (!visit(std::string_view(list + start, end - start))) return;
        start = end + 1;
    }
}

// The entry is not NUL-terminated within its view, so it is copied before the search.
bool Contains(std::string_view entry, const char* name) {
    const std::string text(entry);
    return FindTextNoCase(text.c_str(), name) != nullptr;
}

} // namespace

std::string_view FindMultiSzEntry(const char* list, uint32_t length, const char* name) {
    std::string_view found;
    if (!name || !*name) return found;
    ForEachEntry(list, length, [&](std::string_view entry) {
        if (!Contains(entry, name)) return true;
        found = entry;
        return false;
    });
    return found;
}

int RemoveMultiSzEntries(const char* list, uint32_t length, const char* name, std::string* out) {
    if (!out) return 0;
    out->clear();
    const bool haveName = name && *name;
    int kept = 0;
    ForEachEntry(list, length, [&](std::string_view entry) {
        if (haveName && Contains(entry, name)) return true;
        out->append(entry);
        out->push_back('\0');
        ++kept;
        return true;
    });
    if (kept) out->push_back('\0');
    return kept;
}

std::string MakeSingleEntryList(std::string_view entry) {
    std::string list(entry);
    list.append(2, '\0');
    return list;
}

} // namespace hostlink
