// The stand-in's view of one command: its records by position and by field, its strings decoded
// by the call's options, and the writers of its result. Internal to the stand-in.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "testsupport/wordstand/wordstand.h"

namespace wordstand {

// Null reads as an empty text; otherwise the text must end in a zero unit, the only thing that
// stops the loop.
inline std::u16string WideOf(const char16_t* text) {
    std::u16string result;
    if (text)
        while (*text)
            result.push_back(*text++);
    return result;
}

// Only A to Z are folded. Cyrillic letters must agree in case here, unlike in the find, which has
// its own Fold.
inline bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

inline bool IsWordChar(char16_t c) {
    // From 0x00C0 up everything counts as a word character, which takes in accented Latin and
    // Cyrillic without a table.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0x00C0 && c != u'\r');
}

// One command as the model sees it: its records by position and by field, and its strings
// decoded by the call's options.
struct Call {
    WordStand& stand;
    uint16_t command;
    bool wide;
    WordCommandArg* args;
    int count;
    WordCommandArg* result;

    std::u16string TextOf(const WordCommandArg& arg) const {
        // The pointer says nothing of its encoding; the call's wide flag alone decides between
        // UTF-16 and the stand's code page.
        if (!arg.value.pointer) return {};
        if (wide) return WideOf(static_cast<const char16_t*>(arg.value.pointer));
        return FromBytes(static_cast<const char*>(arg.value.pointer), stand.codePage);
    }
    // Positional arguments, in order (dialog field 0).
    const WordCommandArg* Positional(int index) const {
        int seen = 0;
        // The counter moves only on records with field 0. With fields 0, 404, 0, Positional(1) is
        // the third record.
        for (int i = 0; i < count; ++i)
            if (args[i].field == 0 && seen++ == index) return &args[i];
        return nullptr;
    }
    const WordCommandArg* Named(uint16_t field) const {
        for (int i = 0; i < count; ++i)
            if (args[i].field == field) return &args[i];
        return nullptr;
    }
    int32_t IntOf(const WordCommandArg* arg, int32_t fallback = 0) const {
        // The fallback stands for an absent record only; a record holding 0 answers 0.
        if (!arg) return fallback;
        return wordarg::TypeOf(*arg) == wordarg::Long ? arg->value.longValue
                                                      : arg->value.shortValue;
    }
    int32_t P(int index, int32_t fallback = 0) const { return IntOf(Positional(index), fallback); }
    int32_t F(uint16_t field, int32_t fallback = 0) const { return IntOf(Named(field), fallback); }
    std::u16string PS(int index) const {
        // An absent record and an empty string both read as empty. Where the difference matters,
        // ask Has or Positional first.
        const WordCommandArg* arg = Positional(index);
        return arg ? TextOf(*arg) : std::u16string{};
    }
    std::u16string FS(uint16_t field) const {
        const WordCommandArg* arg = Named(field);
        return arg ? TextOf(*arg) : std::u16string{};
    }
    bool Has(uint16_t field) const { return Named(field) != nullptr; }

    void Short(int32_t value) const {
        // Cut to 16 bits and sign-extended, then stored through the long member so that no stale
        // upper half remains: 40000 is stored as -25536, and -1 as -1.
        if (result) result->value.longValue = static_cast<int16_t>(value);
    }
    void Long(int32_t value) const {
        if (result) result->value.longValue = value;
    }
    void String(const std::u16string& text) const {
        // Without a string record and a buffer to write to, the text is dropped and the command
        // still goes on.
        if (!result || wordarg::TypeOf(*result) != wordarg::String || !result->value.pointer)
            return;
        // A test's own writer replaces everything below, truncation and terminator included.
        if (stand.resultWriter) {
            stand.resultWriter(result, wide);
            return;
        }
        // Room is counted in UTF-16 units for a wide call and in bytes otherwise, the terminator
        // included.
        const size_t room = result->bufferSize;
        if (room == 0) return;
        if (wide) {
            auto* out = static_cast<char16_t*>(result->value.pointer);
            // Fills the whole buffer and writes no zero: "ab" in a room of 5 gives "abxxx". It
            // lets a test see how a caller copes with such a result.
            if (stand.unterminatedResults) {
                for (size_t i = 0; i < room; ++i)
                    out[i] = i < text.size() ? text[i] : u'x';
                return;
            }
            // One unit is kept for the zero, so "Hello" in a room of 4 arrives as "Hel".
            const size_t n = std::min(text.size(), room - 1);
            std::memcpy(out, text.data(), n * sizeof(char16_t));
            out[n] = 0;
            return;
        }
        auto* out = static_cast<char*>(result->value.pointer);
        // Converted before it is measured, because the room counts code page bytes, not UTF-16
        // units.
        const std::string bytes = ToBytes(text, stand.codePage);
        if (stand.unterminatedResults) {
            for (size_t i = 0; i < room; ++i)
                out[i] = i < bytes.size() ? bytes[i] : 'x';
            return;
        }
        const size_t n = std::min(bytes.size(), room - 1);
        std::memcpy(out, bytes.data(), n);
        out[n] = 0;
    }
};

} // namespace wordstand
