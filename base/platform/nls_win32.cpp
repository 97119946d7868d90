/*
 * Hands code page, conversion, character type and locale questions to the system. Lengths arrive
 * as size_t while the system takes int, so larger ones are refused before the cast. Failed
 * conversions and queries return 0 or false with the last error set, whereas a code page that
 * cannot be resolved is returned as it came.
 */
#include <windows.h>

#include <climits>

#include "base/platform_nls.h"

uint32_t VeltNlsResolveCodePage(uint32_t codePage) {
    switch (codePage) {
    case CP_ACP:
        return GetACP();
    case CP_OEMCP:
        return GetOEMCP();
    case CP_MACCP:
    case CP_THREAD_ACP: {
        char text[8] = {};
        LCTYPE type =
            codePage == CP_MACCP ? LOCALE_IDEFAULTMACCODEPAGE : LOCALE_IDEFAULTANSICODEPAGE;
        // The Mac code page comes from the system's default locale, the thread's ANSI code page
        // from the calling thread's locale.
        LCID locale = codePage == CP_MACCP ? LOCALE_SYSTEM_DEFAULT : GetThreadLocale();
        if (GetLocaleInfoA(locale, type, text, sizeof(text)) == 0) return codePage;
        uint32_t value = 0;
        // The system gives the number as decimal text: "1252" builds up as 1, 12, 125, 1252.
        for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<uint32_t>(*p - '0');
        // A locale without such a code page reports 0, which would read as CP_ACP, so the symbolic
        // value is kept instead.
        return value != 0 ? value : codePage;
    }
    default:
        return codePage;
    }
}

int64_t VeltNlsToWide(uint32_t codePage, const char* src, size_t srcLength, char16_t* dst,
                      size_t dstSize) {
    // The system rejects an empty source as well. A dstSize of 0 is let through and asks for the
    // count needed.
    if (srcLength == 0 || srcLength > INT_MAX || dstSize > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The length is explicit, so the output is terminated only if the source range includes its
    // terminator.
    return MultiByteToWideChar(codePage, 0, src, static_cast<int>(srcLength),
                               reinterpret_cast<wchar_t*>(dst), static_cast<int>(dstSize));
}

int64_t VeltNlsToMultiByte(uint32_t codePage, const char16_t* src, size_t srcLength, char* dst,
                           size_t dstSize, bool* usedDefault) {
    // Cleared before the checks, so the flag is defined even when the call is refused.
    if (usedDefault != nullptr) *usedDefault = false;
    if (srcLength == 0 || srcLength > INT_MAX || dstSize > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // These code pages take no flags, and UTF-7/UTF-8 no default-character report either.
    const bool utf = codePage == CP_UTF7 || codePage == CP_UTF8;
    const bool noFlags = utf || codePage == 42 || (codePage >= 50220 && codePage <= 50229) ||
                         (codePage >= 57002 && codePage <= 57011);
    BOOL used = FALSE;
    // Where the flag is allowed, a character without an exact counterpart becomes the default
    // character instead of a lookalike. That does not fail the call; it shows only in usedDefault.
    int result =
        WideCharToMultiByte(codePage, noFlags ? 0 : WC_NO_BEST_FIT_CHARS,
                            reinterpret_cast<const wchar_t*>(src), static_cast<int>(srcLength), dst,
                            static_cast<int>(dstSize), nullptr, utf ? nullptr : &used);
    // Stays false for UTF-7 and UTF-8, where the system was given no place to report it.
    if (usedDefault != nullptr) *usedDefault = used != FALSE;
    return result;
}

bool VeltNlsCharTypeW(char16_t unit, uint16_t* type) {
    WORD value = 0;
    wchar_t ch = static_cast<wchar_t>(unit);
    // Classifies a single unit, so the halves of a surrogate pair are typed separately.
    if (!GetStringTypeW(CT_CTYPE1, &ch, 1, &value)) return false;
    *type = value;
    return true;
}

bool VeltNlsCharTypeA(uint16_t langId, char byte, uint16_t* type) {
    WORD value = 0;
    // The byte is interpreted in the ANSI code page of the given language's locale, not that of
    // the process.
    if (!GetStringTypeExA(MAKELCID(langId, SORT_DEFAULT), CT_CTYPE1, &byte, 1, &value))
        return false;
    *type = value;
    return true;
}

int64_t VeltNlsGetLocaleInfoA(uint16_t langId, uint32_t type, char* dst, size_t dstSize) {
    if (dstSize > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The count returned includes the terminator, and a dstSize of 0 asks for the size needed.
    return GetLocaleInfoA(MAKELCID(langId, SORT_DEFAULT), type, dst, static_cast<int>(dstSize));
}
