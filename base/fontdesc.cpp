#include "base/fontdesc.h"

#include <cstring>

namespace {

bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == '.';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr int32_t kDefaultPoints = 8;
constexpr int32_t kDefaultCharset = 1;

} // namespace

bool ParseDecimalInt32(const char* text, int32_t* value) {
    if (!text || !value) return false;
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + (*text - '0');
        if (number > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return false;
    *value = static_cast<int32_t>(number);
    return true;
}

tagVELTErrorCode ParseSysFontSpec(const char* spec, tagSysFontSpec* out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = {};
    out->points = kDefaultPoints;
    out->charset = kDefaultCharset;
    if (!spec) return VELT_E_BAD_ARGUMENT;
    while (*spec == ' ') ++spec;
    const char* end = spec;
    while (*end && !IsSeparator(*end)) ++end;
    size_t length = static_cast<size_t>(end - spec);
    while (length > 0 && spec[length - 1] == ' ') --length;
    if (length >= kSysFaceSize) return VELT_E_NOT_AVAILABLE;
    if (length == 0) return VELT_E_BAD_ARGUMENT;
    std::memcpy(out->face, spec, length);
    out->face[length] = 0;
    if (!*end) return VELT_OK;
    int32_t number = 0;
    if (ParseDecimalInt32(end + 1, &number)) out->points = number;
    const char* next = end + 1;
    while (*next && !IsSeparator(*next)) ++next;
    if (!*next) return VELT_OK;
    if (ParseDecimalInt32(next + 1, &number)) out->charset = number;
    return VELT_OK;
}
