// The dialog-template walk and patching of the dialog loader, portable: a DIALOG resource in
// the published format (DLGTEMPLATE or DLGTEMPLATEEX with their items) read in place, its
// typeface replaced in a copy with spare bytes behind it, its unnamed controls numbered, and the
// texts of its title, buttons and statics listed for an 8-bit dialog manager. Creating dialogs
// from a copy is Win32 (dlgloader.h).
//
// What must stay true:
// - Every walk stays inside the template's size; a template that does not parse within it is
//   left unchanged by every function here (and is run from the resource as it is).
// - Items start on 4-byte boundaries from the template's start. Creation data is skipped as the
//   format counts it: a DLGITEMTEMPLATE's count includes its own 16-bit word, a
//   DLGITEMTEMPLATEEX's does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/systraits.h"

namespace dlgtemplate {

inline constexpr uint32_t kDsSetFont = 0x0040;
inline constexpr uint32_t kDs3dLook = 0x0004;
inline constexpr uint16_t kClassButton = 0x0080;
inline constexpr uint16_t kClassStatic = 0x0082;
// The first number an unnamed control gets; the next ones count down.
inline constexpr uint32_t kFirstUnnamedId = 65534;
// The platform kind of the 95/98 family (GetWindowsPlatformKind).
inline constexpr int32_t kPlatformWin9x = 4;

struct Layout {
    bool extended = false;
    size_t styleOffset = 0;
    uint32_t style = 0;
    uint16_t itemCount = 0;
    size_t titleOffset = 0; // the title field (a string, an ordinal or empty)
    size_t pointOffset = 0; // the point size; 0 without DS_SETFONT
    size_t faceOffset = 0;  // the typeface name, UTF-16, terminated
    size_t faceLength = 0;  // its characters without the terminator
    size_t firstItem = 0;   // the first item's offset (4-byte aligned; may equal the size)
};

struct Item {
    size_t offset = 0;   // of its header
    size_t idOffset = 0; // of its identifier (16 bits in DLGITEMTEMPLATE, else 32)
    uint32_t id = 0;
    bool classIsOrdinal = false;
    uint16_t classOrdinal = 0;
    size_t textOffset = 0; // of its text field
    size_t end = 0;        // after its creation data (the next item is at the next boundary)
};

// False when the header or its fields do not lie within size.
bool ReadLayout(const uint8_t* data, size_t size, Layout* out);
// The items in order; false (and what was read) when one does not lie within size.
bool ReadItems(const uint8_t* data, size_t size, const Layout& layout, std::vector<Item>* out);

// The point size (when not 0) and the typeface name (code page 0, the system's ANSI one, when
// given) of a template with DS_SETFONT in its memory of size + spare bytes; the items move to
// the first 4-byte boundary after the new name. 1 done; 0 without DS_SETFONT, for a template
// that does not parse, for a name that does not convert, and for a name whose growth (its
// terminator and the items' new boundary counted) passes the spare bytes; the point size then
// stays changed when the template parsed.
int ReplaceTemplateFont(uint8_t* data, size_t size, const char* name, uint16_t pointSize,
                        size_t spare);

// DS_3DLOOK in the template's style: set for the 95/98 family, cleared for every other kind.
void SetThreeDimensionalLook(uint8_t* data, const Layout& layout, int32_t platformKind);

// Gives every unnamed item (identifier 0xFFFF, in DLGITEMTEMPLATEEX 0xFFFFFFFF) a number from
// 65534 down, in template order; how many were numbered (0 for a template that does not parse).
int RenumberUnnamedControls(uint8_t* data, size_t size);

// The texts an 8-bit dialog manager would show wrong: the title, then each button's and static's
// text (class ordinals 0x0080 and 0x0082) with its identifier; a text given as an ordinal is
// left out. Empty for a template that does not parse.
struct ItemText {
    uint32_t id;
    std::u16string text;
};
struct TemplateTexts {
    bool parsed = false;
    std::u16string title;
    std::vector<ItemText> items;
};
TemplateTexts ReadTemplateTexts(const uint8_t* data, size_t size);

// The platform kind of the running Windows from its version record: 0 when the source does not
// answer, 2 Win32s, 4 the 95/98 family, 3 NT 3.x, 6 NT 5.x, 5 NT 4 and every other NT (6 and
// later answer 5, unlike the base library's level 6).
int32_t GetWindowsPlatformKind(OsVersionSource source = VeltGetOsVersion);

} // namespace dlgtemplate
