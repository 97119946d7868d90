/*
 * Turns the lexicon's files into tables in memory and a stream of paradigm and stem pairs.
 * ReadAzTables fills an AzLexicon, the string tables through ParseStringArray and the paradigms
 * through ParseParadigms, and then checks the indexes the paradigms hold. ForEachLexeme needs that
 * filled lexicon: it walks the DAWG with EnumerateDawg, takes the keys apart with DecodeWordKey
 * and cuts the stem out of the words of form 0. Failures travel up as false and a text, to which
 * these two folder-level functions add the path.
 */
#include "tools/lexbuild/azreader.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/cyrillic.h"

namespace velt::lexbuild {
namespace {

// A code point as its code page 1251 byte; -1 when 1251 has none the lexicon uses.
int To1251(uint32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    // The 64 letters from А to я are consecutive both in Unicode and in 1251, so one offset maps
    // them: U+0430 lies 0x20 past the capital А and becomes 0xC0 + 0x20 = 0xE0. Ё and ё lie
    // outside both runs and need their own lines.
    if (cp >= velt::cyr::utf16::kCapitalA && cp <= velt::cyr::utf16::kSmallYa)
        return static_cast<int>(velt::cyr::cp1251::kCapitalA + (cp - velt::cyr::utf16::kCapitalA));
    if (cp == velt::cyr::utf16::kSmallYo) return velt::cyr::cp1251::kSmallYo;
    if (cp == velt::cyr::utf16::kCapitalYo) return velt::cyr::cp1251::kCapitalYo;
    return -1;
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Little-endian whatever the host's byte order. Nothing is checked here: the caller must know that
// four bytes exist at this position. Each byte is widened before its shift, since a top byte of
// 0x80 or more shifted by 24 does not fit a signed int.
uint32_t LoadU32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t LoadU16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Decodes one UTF-8 sequence at text[i]; advances i. False for a broken sequence.
bool NextCodePoint(const std::string& text, size_t* i, uint32_t* cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(*i);
    size_t extra = 0;
    if (lead < 0x80) {
        *cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        *cp = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        *cp = lead & 0x0F;
        extra = 2;
    } else {
        // Stray continuation bytes and the leads of four-byte sequences end here; code points that
        // long have no 1251 byte anyway.
        return false;
    }
    // The last continuation byte sits at *i + extra, so this one test covers the reads of the
    // loop.
    if (*i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
        // Each continuation byte adds six bits: 0xD0 0x9F gives 0x10, then 0x10 << 6 | 0x1F =
        // 0x41F, the letter П. On failure *i stays at the lead byte.
        if ((byte(*i + k) & 0xC0) != 0x80) return false;
        *cp = *cp << 6 | (byte(*i + k) & 0x3F);
    }
    *i += extra + 1;
    return true;
}

// The dawgdic unit fields.
struct Dawg {
    // Held by reference, so the image must outlive this view.
    const std::vector<uint8_t>& bytes;
    size_t units = 0; // position of unit 0
    uint32_t unitCount = 0;
    size_t guide = 0; // position of guide unit 0 (two bytes each: child, sibling)
    uint32_t guideCount = 0;

    // Unchecked: i must be below unitCount. EnumerateDawg passes 0 or an index that Follow has
    // tested.
    uint32_t Unit(uint32_t i) const { return LoadU32(bytes, units + 4 * size_t{i}); }
    // The offset sits in the bits from 10 up, and bit 9 asks for a further shift by 8, as (u &
    // 0x200) >> 6 is then 8. A unit of 0xE00 gives 3 << 8 = 0x300.
    static uint32_t Offset(uint32_t u) { return (u >> 10) << ((u & 0x200) >> 6); }
    // Bit 31 is kept in the label, so a unit with that bit set equals no byte label and Follow
    // cannot step onto it.
    static uint32_t Label(uint32_t u) { return u & 0x800000FFu; }
    static bool HasLeaf(uint32_t u) { return (u & 0x100) != 0; }
    // 0 means no child. An index past the guide reads the same way, so a guide shorter than the
    // unit array ends a branch.
    uint8_t Child(uint32_t i) const { return i < guideCount ? bytes[guide + 2 * size_t{i}] : 0; }
    uint8_t Sibling(uint32_t i) const {
        return i < guideCount ? bytes[guide + 2 * size_t{i} + 1] : 0;
    }
    // Follows the transition of a label; false when there is none.
    bool Follow(uint8_t label, uint32_t* index) const {
        if (*index >= unitCount) return false;
        // The target's position is computed, not searched for; the target confirms the transition
        // by carrying the same label. On failure *index is unchanged.
        const uint32_t next = *index ^ Offset(Unit(*index)) ^ label;
        if (next >= unitCount || Label(Unit(next)) != label) return false;
        *index = next;
        return true;
    }
};

} // namespace

bool ParseStringArray(const std::string& json, std::vector<std::string>* out, std::string* error) {
    out->clear();
    size_t i = 0;
    const auto skipSpace = [&] {
        while (i < json.size() &&
               (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t'))
            ++i;
    };
    skipSpace();
    if (i >= json.size() || json[i] != '[') return Fail(error, "not a JSON array");
    ++i;
    skipSpace();
    // The empty array is settled here because the loop demands a string at its start; for the same
    // reason a comma right before the closing bracket is an error.
    if (i < json.size() && json[i] == ']') return true;
    for (;;) {
        skipSpace();
        if (i >= json.size() || json[i] != '"') return Fail(error, "array item is not a string");
        ++i;
        std::string text;
        for (;;) {
            if (i >= json.size()) return Fail(error, "unterminated string");
            uint32_t cp = 0;
            if (json[i] == '"') {
                ++i;
                break;
            }
            if (json[i] == '\\') {
                if (i + 1 >= json.size()) return Fail(error, "unterminated escape");
                const char e = json[i + 1];
                i += 2;
                if (e == 'u') {
                    if (i + 4 > json.size()) return Fail(error, "short \\u escape");
                    unsigned value = 0;
                    if (std::sscanf(json.substr(i, 4).c_str(), "%4x", &value) != 1)
                        return Fail(error, "bad \\u escape");
                    // Half of a surrogate pair passes this point, but To1251 has no byte for it
                    // and the parse fails below.
                    cp = value;
                    i += 4;
                } else if (e == '"' || e == '\\' || e == '/') {
                    cp = static_cast<uint8_t>(e);
                } else {
                    return Fail(error, std::string("unsupported escape \\") + e);
                }
            } else if (!NextCodePoint(json, &i, &cp)) {
                return Fail(error, "broken UTF-8");
            }
            const int byte = To1251(cp);
            if (byte < 0) return Fail(error, "character outside code page 1251");
            text.push_back(static_cast<char>(byte));
        }
        out->push_back(std::move(text));
        skipSpace();
        if (i < json.size() && json[i] == ',') {
            ++i;
            continue;
        }
        if (i < json.size() && json[i] == ']') return true;
        return Fail(error, "expected , or ] in the array");
    }
}

bool ParseParadigms(const std::vector<uint8_t>& bytes, std::vector<std::vector<AzForm>>* out,
                    std::string* error) {
    out->clear();
    if (bytes.size() < 2) return Fail(error, "paradigm file too short");
    const uint16_t count = LoadU16(bytes, 0);
    size_t at = 2;
    out->reserve(count);
    for (uint16_t p = 0; p < count; ++p) {
        if (at + 2 > bytes.size()) return Fail(error, "paradigm file cut short");
        const uint16_t length = LoadU16(bytes, at);
        at += 2;
        // Refusing empty paradigms guarantees that each one stored has a form 0.
        if (length % 3 != 0 || length == 0) return Fail(error, "paradigm length not 3n");
        if (at + 2 * size_t{length} > bytes.size()) return Fail(error, "paradigm file cut short");
        // The length counts 16-bit values, stored as three columns and not form by form. With
        // length 6, n is 2: suffixes at offsets 0 and 2, tags at 4 and 6, prefixes at 8 and 10, 12
        // bytes in all.
        const size_t n = length / 3;
        std::vector<AzForm> forms(n);
        for (size_t k = 0; k < n; ++k) {
            forms[k].suffix = LoadU16(bytes, at + 2 * k);
            forms[k].tag = LoadU16(bytes, at + 2 * (n + k));
            forms[k].prefix = LoadU16(bytes, at + 2 * (2 * n + k));
        }
        at += 2 * size_t{length};
        out->push_back(std::move(forms));
    }
    if (at != bytes.size()) return Fail(error, "bytes after the last paradigm");
    return true;
}

bool EnumerateDawg(const std::vector<uint8_t>& bytes,
                   const std::function<void(const std::string& key)>& visit, std::string* error) {
    Dawg dawg{bytes};
    if (bytes.size() < 4) return Fail(error, "DAWG too short");
    dawg.unitCount = LoadU32(bytes, 0);
    dawg.units = 4;
    const size_t guideAt = 4 + 4 * size_t{dawg.unitCount};
    if (dawg.unitCount == 0 || guideAt + 4 > bytes.size()) return Fail(error, "DAWG cut short");
    dawg.guideCount = LoadU32(bytes, guideAt);
    dawg.guide = guideAt + 4;
    if (dawg.guide + 2 * size_t{dawg.guideCount} > bytes.size())
        return Fail(error, "DAWG guide cut short");

    // The completion walk of dawgdic: depth first along the guide's first children, back up
    // through siblings.
    std::string key;
    // The unit indexes from the root to the current unit, one more than key has bytes. The two
    // must grow and shrink together, or the way back would pair a unit with the wrong text.
    std::vector<uint32_t> stack = {0};
    bool started = false;
    const auto follow = [&](uint8_t label, uint32_t* index) {
        if (!dawg.Follow(label, index)) return false;
        key.push_back(static_cast<char>(label));
        stack.push_back(*index);
        return true;
    };
    // Goes down first children until a unit ends a key. The length cap is needed because this loop
    // spends no budget: a cycle among first children would otherwise never end.
    const auto findTerminal = [&](uint32_t index) {
        while (!dawg.HasLeaf(dawg.Unit(index))) {
            const uint8_t label = dawg.Child(index);
            if (label == 0 || !follow(label, &index)) return false;
            if (key.size() > 255) return false;
        }
        return true;
    };
    // A DAWG of some million keys has fewer steps than this; more means a cycle.
    uint64_t budget = 64ull * bytes.size() + 1024;
    for (;;) {
        if (--budget == 0) return Fail(error, "DAWG walk does not end");
        uint32_t index = stack.back();
        // The first round stays at the root, to find the first key from there. Later rounds start
        // at the unit of the last key and try its child first, so a key comes out before longer
        // keys that begin with it.
        if (started) {
            const uint8_t child = dawg.Child(index);
            if (child != 0) {
                if (!follow(child, &index)) return Fail(error, "DAWG guide names no transition");
            } else {
                for (;;) {
                    // Read before the pop, as it belongs to the unit being left; its transition,
                    // though, starts from the parent, the new top of the stack.
                    const uint8_t sibling = dawg.Sibling(index);
                    if (!key.empty()) key.pop_back();
                    stack.pop_back();
                    // Popping the root means that no branch is left, the only successful end of
                    // the walk.
                    if (stack.empty()) return true;
                    index = stack.back();
                    if (sibling != 0) {
                        if (!follow(sibling, &index))
                            return Fail(error, "DAWG guide names no sibling transition");
                        break;
                    }
                }
            }
        }
        started = true;
        if (!findTerminal(stack.back())) return Fail(error, "DAWG path without a terminal");
        visit(key);
    }
}

bool DecodeWordKey(const std::string& key, std::string* word, uint32_t* paradigm, uint32_t* form) {
    // The search must run from the front, since a payload byte can be 0x01 too. The separator and
    // four payload bytes make the 5.
    const size_t separator = key.find('\x01');
    if (separator == std::string::npos || separator + 5 != key.size() || separator == 0)
        return false;
    const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(key[k])); };
    // Two bytes make each number: the first, its low bit flipped, counts in 64s, and the second is
    // halved and added. Bytes 0x03 0x05 give 2 * 64 + 2 = 130.
    const size_t p = separator + 1;
    *word = key.substr(0, separator);
    *paradigm = ((b(p) ^ 1) << 6) + (b(p + 1) >> 1);
    *form = ((b(p + 2) ^ 1) << 6) + (b(p + 3) >> 1);
    return true;
}

bool ReadAzTables(const std::string& folder, AzLexicon* out, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    for (const auto& [name, target] :
         {std::pair<const char*, std::vector<std::string>*>{"suffixes.json", &out->suffixes},
          {"gramtab-opencorpora-int.json", &out->tags}}) {
        const std::string path = folder + "/" + name;
        if (!ReadFileBytes(path, &bytes)) return Fail(error, path + ": cannot be read");
        if (!ParseStringArray(std::string(bytes.begin(), bytes.end()), target, &why))
            return Fail(error, path + ": " + why);
    }
    const std::string path = folder + "/paradigms.array";
    if (!ReadFileBytes(path, &bytes)) return Fail(error, path + ": cannot be read");
    if (!ParseParadigms(bytes, &out->paradigms, &why)) return Fail(error, path + ": " + why);
    // Comes last because the limits are the sizes of the tables read above. ForEachLexeme indexes
    // suffixes and prefixes with these values without another test.
    for (const std::vector<AzForm>& paradigm : out->paradigms)
        for (const AzForm& form : paradigm)
            if (form.suffix >= out->suffixes.size() || form.tag >= out->tags.size() ||
                form.prefix >= AzPrefixes().size())
                return Fail(error, path + ": a paradigm names a missing suffix, tag or prefix");
    return true;
}

bool ForEachLexeme(const std::string& folder, const AzLexicon& lexicon,
                   const std::function<void(uint32_t paradigm, const std::string& stem)>& visit,
                   std::string* error) {
    const std::string path = folder + "/words.dawg";
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) return Fail(error, path + ": cannot be read");
    std::string word;
    uint32_t paradigm = 0;
    uint32_t form = 0;
    std::string bad;
    std::string why;
    const bool walked = EnumerateDawg(
        bytes,
        [&](const std::string& key) {
            // The walk cannot be stopped from inside the callback, so after the first bad key the
            // others are passed over and the message is reported at the end. Stems found before it
            // have already been handed out.
            if (!bad.empty()) return;
            if (!DecodeWordKey(key, &word, &paradigm, &form)) {
                bad = "a key without its payload";
                return;
            }
            if (paradigm >= lexicon.paradigms.size() ||
                form >= lexicon.paradigms[paradigm].size()) {
                bad = "a key names a missing paradigm or form";
                return;
            }
            if (form != 0) return;
            const AzForm& f = lexicon.paradigms[paradigm][0];
            const std::string& prefix = AzPrefixes()[f.prefix];
            const std::string& suffix = lexicon.suffixes[f.suffix];
            // The length test must come first: with a shorter word the subtractions below would
            // wrap round. A word of 9 bytes with a prefix of 2 and a suffix of 3 leaves the 4
            // bytes from position 2 as its stem.
            if (word.size() < prefix.size() + suffix.size() ||
                word.compare(0, prefix.size(), prefix) != 0 ||
                word.compare(word.size() - suffix.size(), suffix.size(), suffix) != 0) {
                bad = "a word does not carry its form's prefix and suffix";
                return;
            }
            visit(paradigm,
                  word.substr(prefix.size(), word.size() - prefix.size() - suffix.size()));
        },
        &why);
    if (!walked) return Fail(error, path + ": " + why);
    if (!bad.empty()) return Fail(error, path + ": " + bad);
    return true;
}

} // namespace velt::lexbuild
