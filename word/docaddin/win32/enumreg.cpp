/*
 * Walks the subkeys or the values of one registry key by index, behind the CVELT_IEnum interface.
 * The creators make the object, open the key and hand the object out only when that succeeded.
 * Flags fixed at creation decide both the access right asked for and which of four registry calls
 * Next makes. The open key and the index live in the object until its destructor closes the key.
 */
#include "word/docaddin/win32/enumreg.h"

CEnumReg::~CEnumReg() {
    if (key_) (void)RegCloseKey(key_); // a handle we opened; nothing to do on failure
}

tagVELTErrorCode CEnumReg::Open(HKEY parent, const void* name) {
    // Each kind of walk needs its own right, so a key opened for subkeys cannot be relied on to
    // list values.
    const REGSAM access = (flags_ & enumreg::Subkeys) ? KEY_ENUMERATE_SUB_KEYS : KEY_QUERY_VALUE;
    const LONG status =
        (flags_ & enumreg::Wide)
            ? RegOpenKeyExW(parent, static_cast<const wchar_t*>(name), 0, access, &key_)
            : RegOpenKeyExA(parent, static_cast<const char*>(name), 0, access, &key_);
    if (status != ERROR_SUCCESS) {
        // The destructor closes any key that is not null, so a failed open must leave null here.
        key_ = nullptr;
        return VELT_E_NOT_INSTALLED;
    }
    return VELT_OK;
}

tagVELTErrorCode CEnumReg::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IEnum*>(this), id, out);
}

tagVELTErrorCode CEnumReg::Next(void* name, uint64_t* length) {
    if (!name || !length) return VELT_E_BAD_ARGUMENT;
    // room goes in as the buffer's size with the terminator and comes back as the name's length
    // without it. For "1049" it comes back as 4, and *length becomes 5.
    DWORD room = static_cast<DWORD>(*length & 0xFFFFFFFFu);
    *length = 0;
    LONG status;
    const bool subkeys = flags_ & enumreg::Subkeys;
    if (flags_ & enumreg::Wide) {
        auto* buffer = static_cast<wchar_t*>(name);
        status =
            subkeys
                ? RegEnumKeyExW(key_, index_, buffer, &room, nullptr, nullptr, nullptr, nullptr)
                : RegEnumValueW(key_, index_, buffer, &room, nullptr, nullptr, nullptr, nullptr);
    } else {
        auto* buffer = static_cast<char*>(name);
        status =
            subkeys
                ? RegEnumKeyExA(key_, index_, buffer, &room, nullptr, nullptr, nullptr, nullptr)
                : RegEnumValueA(key_, index_, buffer, &room, nullptr, nullptr, nullptr, nullptr);
    }
    if (status == ERROR_NO_MORE_ITEMS) return VELT_E_END_OF_DATA;
    if (status != ERROR_SUCCESS) return VELT_E_NOT_INSTALLED;
    ++index_;
    *length = static_cast<uint64_t>(room) + 1;
    return VELT_OK;
}

tagVELTErrorCode CreateEnumReg(CVELT_IUnknown* outer, CVELT_IEnum** out, HKEY parent,
                               const void* name, uint32_t flags) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!parent || !name) return VELT_E_BAD_ARGUMENT;
    CEnumReg* enumerator = nullptr;
    tagVELTErrorCode code = NewComponent(&enumerator, outer, flags);
    if (code != VELT_OK) return code;
    code = enumerator->Open(parent, name);
    if (code != VELT_OK) {
        // The object was made but is not handed out, so its reference is given up here.
        enumerator->Release();
        return code;
    }
    *out = enumerator;
    return VELT_OK;
}

tagVELTErrorCode CreateSubkeyEnum(CVELT_IUnknown* outer, CVELT_IEnum** out, HKEY parent,
                                  const char* name) {
    return CreateEnumReg(outer, out, parent, name, enumreg::Subkeys);
}

tagVELTErrorCode CreateValueEnum(CVELT_IUnknown* outer, CVELT_IEnum** out, HKEY parent,
                                 const char* name) {
    return CreateEnumReg(outer, out, parent, name, 0);
}

tagVELTErrorCode CreateSubkeyEnumW(CVELT_IUnknown* outer, CVELT_IEnum** out, HKEY parent,
                                   const wchar_t* name) {
    return CreateEnumReg(outer, out, parent, name, enumreg::Subkeys | enumreg::Wide);
}

tagVELTErrorCode CreateValueEnumW(CVELT_IUnknown* outer, CVELT_IEnum** out, HKEY parent,
                                  const wchar_t* name) {
    // CreateEnumReg takes the name as void*, so the Wide flag alone tells Open how to read it and
    // must match the pointer's type.
    return CreateEnumReg(outer, out, parent, name, enumreg::Wide);
}
