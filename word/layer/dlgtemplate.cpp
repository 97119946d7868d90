// The dialog-template walk and patching; see dlgtemplate.h.
#include "word/layer/dlgtemplate.h"

#include <cstring>

#include "base/codepages.h"

namespace dlgtemplate {
namespace {

constexpr size_t kHeader = 18;       // DLGTEMPLATE
constexpr size_t kHeaderEx = 26;     // DLGTEMPLATEEX
constexpr size_t kItemHeader = 18;   // DLGITEMTEMPLATE
constexpr size_t kItemHeaderEx = 24; // DLGITEMTEMPLATEEX
constexpr size_t kFontExtraEx = 4;   // weight, italic and character set after the point size
constexpr size_t kLongestName = 256; // characters of a typeface name taken

// Built byte by byte, so a field may lie at any offset, aligned or not, and reads as
// little-endian.
uint16_t Word(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 as a signed int
// would run into the sign bit.
uint32_t Dword(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutDword(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
// Rounds up to a multiple of 4: 18 gives 20, and 20 stays 20. Offsets count from the template's
// start.
size_t Align4(size_t at) {
    return (at + 3) & ~size_t{3};
}

// A string, an ordinal (0xFFFF and a word) or an empty field: the offset after it, 0 when it
// does not lie within size.
size_t SkipField(const uint8_t* data, size_t size, size_t at) {
    // 0 can serve as the failure answer because a field takes at least two bytes, so a valid one
    // never ends at offset 0.
    if (at + 2 > size) return 0;
    const uint16_t first = Word(data + at);
    if (first == 0xFFFF) return at + 4 <= size ? at + 4 : 0;
    while (at + 2 <= size) {
        const uint16_t unit = Word(data + at);
        at += 2;
        if (unit == 0) return at;
    }
    return 0;
}

// Expects a string: callers rule out an ordinal first, since its 0xFFFF would be taken here as a
// character.
std::u16string FieldText(const uint8_t* data, size_t at, size_t end) {
    std::u16string text;
    for (; at + 2 <= end; at += 2) {
        const char16_t unit = Word(data + at);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

} // namespace

// Works on a local layout and stores it only on success, so a failed read leaves *out in its
// default state.
bool ReadLayout(const uint8_t* data, size_t size, Layout* out) {
    *out = Layout{};
    if (data == nullptr || size < kHeader) return false;
    Layout l;
    // In the plain form these four bytes are the style, so only a style of 0xFFFF0001 would look
    // extended.
    l.extended = Word(data) == 1 && Word(data + 2) == 0xFFFF;
    if (l.extended && size < kHeaderEx) return false;
    l.styleOffset = l.extended ? 12 : 0;
    l.style = Dword(data + l.styleOffset);
    l.itemCount = Word(data + (l.extended ? 16 : 8));
    size_t at = SkipField(data, size, l.extended ? kHeaderEx : kHeader); // menu
    if (at != 0) at = SkipField(data, size, at);                         // class
    l.titleOffset = at;
    if (at != 0) at = SkipField(data, size, at); // title
    if (at == 0) return false;
    if (l.style & kDsSetFont) {
        l.pointOffset = at;
        // The typeface check below covers the point size too, which lies directly before it.
        at += 2 + (l.extended ? kFontExtraEx : 0);
        l.faceOffset = at;
        // The typeface is a string: an ordinal there is no template of this format.
        if (at + 2 > size || Word(data + at) == 0xFFFF) return false;
        at = SkipField(data, size, at);
        if (at == 0) return false;
        // Units without the terminator: "Arial" takes 12 bytes, and 12 / 2 - 1 = 5.
        l.faceLength = (at - l.faceOffset) / 2 - 1;
    }
    l.firstItem = Align4(at);
    // A template without items may end before the padding: size 30 aligns to 32. Clamping to size
    // keeps size - firstItem from wrapping round.
    if (l.firstItem > size) {
        if (l.itemCount != 0) return false;
        l.firstItem = size;
    }
    *out = l;
    return true;
}

// `layout` must come from the same bytes. On failure *out may hold the items read so far, so
// callers use it only after true.
bool ReadItems(const uint8_t* data, size_t size, const Layout& layout, std::vector<Item>* out) {
    out->clear();
    size_t at = layout.firstItem;
    for (uint16_t n = 0; n < layout.itemCount; ++n) {
        at = Align4(at);
        Item item;
        item.offset = at;
        const size_t header = layout.extended ? kItemHeaderEx : kItemHeader;
        if (at + header > size) return false;
        item.idOffset = at + (layout.extended ? 20 : 16);
        // The id is 32 bits wide in the extended form and 16 in the plain one, so "no id" is
        // 0xFFFFFFFF or 0xFFFF.
        item.id = layout.extended ? Dword(data + item.idOffset) : Word(data + item.idOffset);
        const size_t classAt = at + header;
        if (classAt + 2 > size) return false;
        item.classIsOrdinal = Word(data + classAt) == 0xFFFF;
        size_t next = SkipField(data, size, classAt);
        if (next == 0) return false;
        if (item.classIsOrdinal) item.classOrdinal = Word(data + classAt + 2);
        item.textOffset = next;
        next = SkipField(data, size, next);
        if (next == 0 || next + 2 > size) return false;
        // A stored 6 advances 8 bytes in the extended form and 6 in the plain one; a plain 0 still
        // advances 2, past the word itself.
        const size_t extra = Word(data + next);
        // DLGITEMTEMPLATE counts the size word in its creation data; DLGITEMTEMPLATEEX does not.
        next += layout.extended ? 2 + extra : (extra > 2 ? extra : 2);
        if (next > size) return false;
        item.end = next;
        out->push_back(item);
        at = next;
    }
    return true;
}

// `data` must have `spare` writable bytes behind `size`. The new length is not returned: a longer
// name pushes the last item past `size` by as much as the items moved.
int ReplaceTemplateFont(uint8_t* data, size_t size, const char* name, uint16_t pointSize,
                        size_t spare) {
    Layout layout;
    std::vector<Item> items;
    // The items are parsed only as a check, so that a template with unreadable items is never
    // shifted.
    if (!ReadLayout(data, size, &layout) || !ReadItems(data, size, layout, &items)) return 0;
    if (!(layout.style & kDsSetFont)) return 0;
    if (pointSize != 0) PutWord(data + layout.pointOffset, pointSize);
    if (name == nullptr) return 1;
    // Looking one byte past the limit tells a name of exactly 256 bytes from a longer one without
    // reading further.
    const size_t bytes = strnlen(name, kLongestName + 1);
    if (bytes > kLongestName) return 0;
    char16_t face[kLongestName + 1] = {};
    const int64_t converted =
        bytes == 0 ? 0 : AnsiToUnicodeN(face, name, kLongestName + 1, bytes, 0);
    if (converted < 0 || size_t(converted) > kLongestName) return 0;
    const size_t faceEnd = layout.faceOffset + 2 * (size_t(converted) + 1);
    // With the typeface at 30, "Arial" ends at 42 and the items start at 44; after "MS Sans Serif"
    // they start at 60, so that change moves them down 16 bytes.
    const size_t newFirst = Align4(faceEnd);
    // The real growth: the name with its terminator and the items' move to their boundary.
    if (newFirst > layout.firstItem && newFirst - layout.firstItem > spare) return 0;
    const size_t rest = size - layout.firstItem;
    // Must come before the name is written, since a longer name would overwrite the first item.
    // The two ranges can overlap, hence memmove.
    std::memmove(data + newFirst, data + layout.firstItem, rest);
    for (size_t i = 0; i < size_t(converted); ++i)
        PutWord(data + layout.faceOffset + 2 * i, uint16_t(face[i]));
    std::memset(data + faceEnd - 2, 0, newFirst - faceEnd + 2); // terminator and padding
    return 1;
}

// Off the 95/98 family the bit is cleared even if the resource set it. Only the bytes change;
// layout.style keeps the old value.
void SetThreeDimensionalLook(uint8_t* data, const Layout& layout, int32_t platformKind) {
    const uint32_t style =
        platformKind == kPlatformWin9x ? layout.style | kDs3dLook : layout.style & ~kDs3dLook;
    PutDword(data + layout.styleOffset, style);
}

// Ids count down from kFirstUnnamedId in template order, and the size stays the same.
// ReadTemplateTexts reports controls by id, so it can tell these apart only when it runs
// afterwards.
int RenumberUnnamedControls(uint8_t* data, size_t size) {
    Layout layout;
    std::vector<Item> items;
    if (!ReadLayout(data, size, &layout) || !ReadItems(data, size, layout, &items)) return 0;
    uint32_t next = kFirstUnnamedId;
    int numbered = 0;
    for (const Item& item : items) {
        if (layout.extended ? item.id != 0xFFFFFFFF : item.id != 0xFFFF) continue;
        if (layout.extended) {
            PutDword(data + item.idOffset, next);
        } else {
            PutWord(data + item.idOffset, uint16_t(next));
        }
        --next;
        ++numbered;
    }
    return numbered;
}

// `parsed` separates an unreadable template from one that merely has no texts.
TemplateTexts ReadTemplateTexts(const uint8_t* data, size_t size) {
    TemplateTexts texts;
    Layout layout;
    std::vector<Item> items;
    if (!ReadLayout(data, size, &layout) || !ReadItems(data, size, layout, &items)) return texts;
    texts.parsed = true;
    if (Word(data + layout.titleOffset) != 0xFFFF) {
        texts.title = FieldText(data, layout.titleOffset, size);
    }
    for (const Item& item : items) {
        // Only classes given by ordinal count; a control whose class is spelled out as a string is
        // passed over.
        if (!item.classIsOrdinal ||
            (item.classOrdinal != kClassButton && item.classOrdinal != kClassStatic)) {
            continue;
        }
        if (Word(data + item.textOffset) == 0xFFFF) continue; // an icon's resource ordinal
        texts.items.push_back({item.id, FieldText(data, item.textOffset, item.end)});
    }
    return texts;
}

int32_t GetWindowsPlatformKind(OsVersionSource source) {
    OsTraits traits;
    DetectOsVersionTraits(traits, source);
    // 0 stands for a platform that could not be determined.
    if (!traits.detected || traits.windowsLevel == 0) return 0;
    if (IsNtLevel6OrLater(traits)) {
        OsVersionRecord record;
        // The source is asked again for the raw record: major version 5 answers 6, while any other
        // version or a failed query answers 5.
        return source(&record) && record.majorVersion == 5 ? 6 : 5;
    }
    return traits.windowsLevel;
}

} // namespace dlgtemplate
