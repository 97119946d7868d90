/*
 * Answers questions about one article's record by walking its NUL-ended entries in order and
 * comparing their first two bytes with the tag for the kind asked. Lookup has the record cached
 * first, then handles the whole record, the plain mark and the joined values in three separate
 * branches. IsWordAllowed rests on the mark branch, which it calls without a buffer, and turns the
 * answer codes into a flag. The factory's Bind has to open the record file before Lookup can find
 * an entry.
 */
#include "morph/lang/addinfodeu.h"

#include <cstring>

#include "morph/langobject.h"

namespace {

// Null for kind 1, which Lookup answers before it asks for a tag.
const char* TagOf(int32_t kind) {
    switch (kind) {
    case VELT_AIK_DEU_STANDS_ALONE:
        return "RR";
    case VELT_AIK_DEU_LINKS:
        return "CO";
    case VELT_AIK_DEU_LINKING:
        return "SP";
    case VELT_AIK_DEU_DROPPED:
        return "SM";
    default:
        return nullptr;
    }
}

// The value of the entry at `at` when it carries the tag: behind the tag and its blanks, up to
// the entry's NUL (inside the record). Null when the entry has another tag or no letter.
const char* ValueOf(const char* record, uint32_t length, uint32_t at, const char* tag) {
    // At least one byte must follow the tag: "CO3" with its NUL has length 4, so 2 < 4 passes,
    // while a tag that ends the record has no value and is refused.
    if (at + 2 >= length || std::memcmp(record + at, tag, 2) != 0) return nullptr;
    uint32_t p = at + 2;
    while (p < length && record[p] == ' ')
        ++p;
    return p < length && record[p] != '\0' ? record + p : nullptr;
}

// Without a NUL in the rest, the last entry runs to the record's end; length is returned and the
// callers' loops stop.
uint32_t NextEntry(const char* record, uint32_t length, uint32_t at) {
    const void* end = std::memchr(record + at, '\0', length - at);
    return end ? static_cast<uint32_t>(static_cast<const char*>(end) - record) + 1 : length;
}

} // namespace

tagVELTErrorCode CVELT_AddInfoDeu::Lookup(int32_t reference, int32_t kind, void* buffer,
                                          uint64_t* size) {
    if (!size) return VELT_E_BAD_ARGUMENT;
    if (!Records()) return VELT_E_NO_INFORMATION;
    if (reference == -1) {
        *size = 0;
        return VELT_E_NO_INFORMATION;
    }
    // Kind 2 lies inside the range but has no entry here. The test comes before LoadRecord, so an
    // unknown kind does not displace a cached record.
    if (kind < VELT_AIK_DEU_RECORD || kind > VELT_AIK_DEU_DROPPED || kind == 2)
        return VELT_E_NO_INFORMATION;
    if (!LoadRecord(reference)) return VELT_E_NO_INFORMATION;
    const char* record = Record();
    const uint32_t length = CachedLength();
    char* out = static_cast<char*>(buffer);

    if (kind == VELT_AIK_DEU_RECORD) {
        if (length == 0) return VELT_E_NO_INFORMATION;
        // Judged before size is overwritten with the record length, as it still holds the caller's
        // room here.
        const bool room = out && *size >= length;
        *size = length;
        if (!room) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(out, record, length);
        return VELT_OK;
    }
    const char* tag = TagOf(kind);
    if (kind == VELT_AIK_DEU_STANDS_ALONE) {
        for (uint32_t at = 0; at < length; at = NextEntry(record, length, at)) {
            // Unlike ValueOf, this takes a tag with nothing behind it, since the mark has no value
            // to read; a longer entry that begins with the same two letters counts too.
            if (at + 2 > length || std::memcmp(record + at, tag, 2) != 0) continue;
            *size = 0;
            return out ? VELT_OK : VELT_E_BUFFER_TOO_SMALL;
        }
        return VELT_E_NO_INFORMATION;
    }

    // Kinds 4 to 6: the value of the first entry with the tag and those of the entries after it,
    // measured first, then written when it fits with its NUL. No memory is taken per lookup.
    const auto join = [&](char* into) {
        // Both passes make the same walk, so the count of the first is what the second writes.
        // "CO1", "CO2", "CO1" give "12" with n = 2; "SP s" and "SP es" give "s,es" with n = 4.
        bool seen[256] = {};
        uint64_t n = 0;
        bool found = false;
        for (uint32_t at = 0; at < length; at = NextEntry(record, length, at)) {
            // The entry ends at its NUL, which the cache keeps behind the record as well.
            const char* entry = ValueOf(record, length, at, tag);
            if (!entry) continue;
            if (kind == VELT_AIK_DEU_LINKS) {
                // A value's first character alone is its digit; the unsigned cast keeps the index
                // into seen within 0 to 255.
                const auto digit = static_cast<uint8_t>(entry[0]);
                if (!seen[digit]) {
                    if (into) into[n] = entry[0];
                    ++n;
                }
                seen[digit] = true;
            } else {
                if (found) {
                    if (into) into[n] = ',';
                    ++n;
                }
                const size_t part = std::strlen(entry);
                if (into) std::memcpy(into + n, entry, part);
                n += part;
            }
            found = true;
        }
        if (into) into[n] = '\0';
        return found ? static_cast<int64_t>(n) : int64_t{-1};
    };
    const int64_t needed = join(nullptr);
    if (needed < 0) return VELT_E_NO_INFORMATION;
    // The NUL needs a place too: for "s,es" a size of 4 is refused and 5 is reported, while on
    // success size becomes 4, the length without the NUL.
    if (!out || *size <= static_cast<uint64_t>(needed)) {
        *size = static_cast<uint64_t>(needed) + 1;
        return VELT_E_BUFFER_TOO_SMALL;
    }
    *size = static_cast<uint64_t>(join(out));
    return VELT_OK;
}

tagVELTErrorCode CVELT_AddInfoDeu::IsWordAllowed(const _VELT_Article* article, int32_t* allowed) {
    if (!article || !allowed) return VELT_E_BAD_ARGUMENT;
    *allowed = 1;
    if (article->addInfoIndex == -1) return VELT_OK;
    uint64_t size = 0;
    const tagVELTErrorCode found =
        Lookup(article->addInfoIndex, VELT_AIK_DEU_STANDS_ALONE, nullptr, &size);
    // Without a buffer the mark branch answers 54 when it finds the mark, so this failure code
    // means yes here.
    if (found == VELT_E_BUFFER_TOO_SMALL) return VELT_OK;
    if (found == VELT_E_NO_INFORMATION) {
        *allowed = 0;
        return VELT_OK;
    }
    return found;
}

CVELT_IUnknown* CVELT_FactoryAddInfDeu::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_AddInfoDeu, CVELT_IAddInfo>(outer, kind, VELT_CID_ADDINFO);
}

tagVELTErrorCode CVELT_FactoryAddInfDeu::Bind(uint64_t kind, CVELT_IUnknown* object) {
    return BindWithRecords(kind, object);
}

tagVELTErrorCode CreateFactoryAddInfDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                        CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryAddInfDeu>(outer, out, source);
}
