// The dialog-template walk over templates built here in both formats: the typeface replaced
// (a longer name, no DS_SETFONT, too few spare bytes by the real growth), unnamed controls
// numbered, creation data skipped as each format counts it, and templates cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "word/layer/dlgtemplate.h"

namespace dlgtemplate {
namespace {

// A template in either format; each item a class ordinal, a text, an identifier and creation
// data bytes.
struct TestItem {
    uint16_t classOrdinal;
    std::u16string text;
    // 0xFFFF marks a control without a number in both formats; the builder widens it where the
    // identifier has 32 bits.
    uint32_t id;
    // The number of data bytes that follow the count word, without that word. Zero leaves the item
    // with an empty count.
    size_t creation = 0;
};

// Writes a template byte by byte, low byte first, so the tests depend on no resource compiler. The
// flag chooses between DLGTEMPLATE and DLGTEMPLATEEX, which differ in header, font block, item
// header, identifier width and the counting of creation data.
class Builder {
public:
    explicit Builder(bool extended) : extended_(extended) {}
    std::vector<uint8_t> Build(uint32_t style, const std::u16string& title,
                               const std::u16string& face,
                               const std::vector<TestItem>& items) const {
        std::vector<uint8_t> b;
        if (extended_) {
            // The extended header opens with version 1 and the 0xFFFF signature, which tell it
            // from a plain one. Help identifier and extended style come before the style here,
            // whereas the plain header starts with the style.
            Word(&b, 1), Word(&b, 0xFFFF), Dword(&b, 0), Dword(&b, 0), Dword(&b, style);
        } else {
            Dword(&b, style), Dword(&b, 0);
        }
        Word(&b, uint16_t(items.size()));
        for (int i = 0; i < 4; ++i)
            Word(&b, 10);
        Word(&b, 0), Word(&b, 0), Text(&b, title); // menu, class, title
        // The point size and typeface are in the template only when the style has DS_SETFONT.
        // Written without it, they would be read as the start of the first item.
        if (style & kDsSetFont) {
            Word(&b, 8);
            if (extended_) Word(&b, 400), Word(&b, 0);
            Text(&b, face);
        }
        for (const TestItem& item : items) {
            // Items start on a 4-byte boundary counted from the start of the template. The padding
            // goes before an item, so none follows the last one and the template ends with that
            // item's own bytes.
            while (b.size() % 4)
                b.push_back(0);
            if (extended_) {
                Dword(&b, 0), Dword(&b, 0), Dword(&b, 0x50000000);
            } else {
                Dword(&b, 0x50000000), Dword(&b, 0);
            }
            for (int i = 0; i < 4; ++i)
                Word(&b, 5);
            if (extended_) {
                // The extended identifier is 32 bits wide, so "no number" has to be 0xFFFFFFFF
                // there; a bare 0xFFFF would be an ordinary identifier.
                Dword(&b, item.id == 0xFFFF ? 0xFFFFFFFF : item.id); // -1 in both formats
            } else {
                Word(&b, uint16_t(item.id));
            }
            // A class field that starts with 0xFFFF holds an ordinal in the next word instead of a
            // class name.
            Word(&b, 0xFFFF), Word(&b, item.classOrdinal), Text(&b, item.text);
            // DLGITEMTEMPLATE's count takes in its own word.
            const size_t counted = item.creation == 0 ? 0 : item.creation + (extended_ ? 0 : 2);
            Word(&b, uint16_t(counted));
            b.insert(b.end(), item.creation, 0xCC);
        }
        return b;
    }

private:
    static void Word(std::vector<uint8_t>* b, uint16_t v) {
        b->push_back(uint8_t(v)), b->push_back(uint8_t(v >> 8));
    }
    static void Dword(std::vector<uint8_t>* b, uint32_t v) {
        Word(b, uint16_t(v)), Word(b, uint16_t(v >> 16));
    }
    static void Text(std::vector<uint8_t>* b, const std::u16string& text) {
        for (char16_t c : text)
            Word(b, c);
        Word(b, 0);
    }
    bool extended_;
};

// Three of the five have no number, and the edit in the middle is a class that the text reading
// leaves out. That gives the 3 renumbered controls and the 4 texts expected below.
const std::vector<TestItem> kItems = {
    {kClassStatic, u"Уровень:", 0xFFFF},
    {kClassButton, u"ОК", 1},
    {0x0081, u"25", 101}, // an edit: its text is the dialog manager's
    {kClassStatic, u"%", 0xFFFF},
    {kClassStatic, u"", 0xFFFF},
};

std::vector<ItemText> Texts(const std::vector<uint8_t>& t) {
    return ReadTemplateTexts(t.data(), t.size()).items;
}

// The parameter is true for the extended format. Each TEST_P runs once for either, so a rule
// checked here holds for both.
class Formats : public ::testing::TestWithParam<bool> {};

TEST_P(Formats, ALongerTypefaceMovesTheItemsAndKeepsThemWhole) {
    const bool extended = GetParam();
    std::vector<uint8_t> t = Builder(extended).Build(kDsSetFont, u"Итог", u"Arial", kItems);
    const size_t size = t.size();
    Layout before;
    std::vector<Item> itemsBefore;
    ASSERT_TRUE(ReadLayout(t.data(), size, &before));
    ASSERT_TRUE(ReadItems(t.data(), size, before, &itemsBefore));
    const std::vector<ItemText> textsBefore = Texts(t);
    t.resize(size + 96);
    // "Arial Nar" has 9 characters to Arial's 5: 4 more, or 8 bytes. As 8 is a multiple of 4, the
    // padding before the items stays the same and they move by exactly 8. The result says that the
    // font was changed, not by how much, so the new size is worked out here.
    ASSERT_EQ(ReplaceTemplateFont(t.data(), size, "Arial Nar", 11, 96), 1); // 4 longer
    Layout after;
    std::vector<Item> itemsAfter;
    ASSERT_TRUE(ReadLayout(t.data(), size + 8, &after));
    EXPECT_EQ(after.faceLength, 9u);
    EXPECT_EQ(after.firstItem, before.firstItem + 8);
    EXPECT_EQ(t[after.pointOffset], 11);
    ASSERT_TRUE(ReadItems(t.data(), size + 8, after, &itemsAfter));
    ASSERT_EQ(itemsAfter.size(), itemsBefore.size());
    for (size_t i = 0; i < itemsAfter.size(); ++i) {
        EXPECT_EQ(itemsAfter[i].offset % 4, 0u);
        EXPECT_EQ(itemsAfter[i].offset, itemsBefore[i].offset + 8);
    }
    const std::vector<ItemText> textsAfter =
        Texts(std::vector<uint8_t>(t.begin(), t.begin() + long(size) + 8));
    ASSERT_EQ(textsAfter.size(), textsBefore.size());
    for (size_t i = 0; i < textsAfter.size(); ++i)
        EXPECT_EQ(textsAfter[i].text, textsBefore[i].text);
    // A shorter name moves them back; no name changes the point size alone.
    ASSERT_EQ(ReplaceTemplateFont(t.data(), size + 8, "Arial", 0, 88), 1);
    EXPECT_TRUE(std::equal(t.begin() + long(before.firstItem), t.begin() + long(size),
                           Builder(extended).Build(kDsSetFont, u"Итог", u"Arial", kItems).begin() +
                               long(before.firstItem)));
    // The name is back to its old length, so the offsets in the first layout hold again. No
    // typeface needs no spare bytes.
    EXPECT_EQ(ReplaceTemplateFont(t.data(), size, nullptr, 9, 0), 1);
    EXPECT_EQ(t[before.pointOffset], 9);
}

TEST_P(Formats, UnnamedControlsAreNumberedDownInTemplateOrder) {
    std::vector<uint8_t> t = Builder(GetParam()).Build(0, u"", u"", kItems);
    // Numbering starts just below 0xFFFF, which itself means "no number", and goes down: 65534,
    // 65533, 65532. The button keeps its 1, and a static with an empty text gets a number like the
    // others.
    ASSERT_EQ(RenumberUnnamedControls(t.data(), t.size()), 3);
    const std::vector<ItemText> texts = Texts(t);
    ASSERT_EQ(texts.size(), 4u) << "the edit is no button or static";
    EXPECT_EQ(texts[0].id, 65534u);
    EXPECT_EQ(texts[0].text, u"Уровень:");
    EXPECT_EQ(texts[1].id, 1u);
    EXPECT_EQ(texts[2].id, 65533u);
    EXPECT_EQ(texts[3].id, 65532u);
    EXPECT_EQ(RenumberUnnamedControls(t.data(), t.size()), 0) << "all have numbers now";
}

TEST_P(Formats, CreationDataIsSkippedAsTheFormatCountsIt) {
    std::vector<TestItem> items = kItems;
    items[0].creation = 6;
    // One byte of data leaves the item at an odd end, so the walk has to find the 4-byte boundary
    // again. That the last control still gets 65532 shows it arrived there.
    items[1].creation = 1;
    std::vector<uint8_t> t = Builder(GetParam()).Build(0, u"", u"", items);
    EXPECT_EQ(RenumberUnnamedControls(t.data(), t.size()), 3);
    const std::vector<ItemText> texts = Texts(t);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3].id, 65532u);
}

TEST_P(Formats, WithoutSetFontNoTypefaceOrSizeIsTaken) {
    std::vector<uint8_t> t = Builder(GetParam()).Build(0, u"Итог", u"", kItems);
    const std::vector<uint8_t> original = t;
    // There is room enough for the new name, so the refusal comes from the missing DS_SETFONT and
    // not from the spare bytes.
    t.resize(t.size() + 96);
    EXPECT_EQ(ReplaceTemplateFont(t.data(), original.size(), "Tahoma", 12, 96), 0);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), t.begin()));
}

TEST_P(Formats, TheSpareBytesAreComparedWithTheRealGrowth) {
    // "Arial" to "Arial N": 2 more characters, 4 bytes by the old count; the items' boundary
    // moves them 4 or 8 bytes on, as the old face field's end lay.
    std::vector<uint8_t> t = Builder(GetParam()).Build(kDsSetFont, u"", u"Arial", kItems);
    const size_t size = t.size();
    Layout layout;
    ASSERT_TRUE(ReadLayout(t.data(), size, &layout));
    // "Arial N" and its terminator take 8 units of 2 bytes, rounded up to the items' boundary. In
    // the plain format the typeface lies at 26: (26 + 16 + 3) & ~3 is 44, and the first item was
    // at 40, which makes 4.
    const size_t growth = ((layout.faceOffset + 2 * 8 + 3) & ~size_t{3}) - layout.firstItem;
    t.resize(size + growth);
    const std::vector<uint8_t> original = t;
    if (growth > 4) {
        EXPECT_EQ(ReplaceTemplateFont(t.data(), size, "Arial N", 0, 4), 0);
        EXPECT_EQ(t, original) << "refused with nothing moved";
    }
    // The spare bytes are exactly the growth, so the last byte of the buffer is used and a limit
    // that asked for one more would fail.
    EXPECT_EQ(ReplaceTemplateFont(t.data(), size, "Arial N", 0, growth), 1);
    ASSERT_TRUE(ReadLayout(t.data(), size + growth, &layout));
    std::vector<Item> items;
    EXPECT_TRUE(ReadItems(t.data(), size + growth, layout, &items));
    EXPECT_EQ(items.size(), kItems.size());
}

TEST_P(Formats, TheThreeDimensionalLookIsThe95FamilysOnly) {
    for (const uint32_t style : {kDsSetFont, kDsSetFont | kDs3dLook}) {
        for (const int32_t kind : {0, 2, 3, 4, 5, 6}) {
            SCOPED_TRACE(kind);
            std::vector<uint8_t> t = Builder(GetParam()).Build(style, u"", u"Arial", kItems);
            Layout layout;
            ASSERT_TRUE(ReadLayout(t.data(), t.size(), &layout));
            SetThreeDimensionalLook(t.data(), layout, kind);
            // The layout read before holds the old style, so it is read again from the changed
            // bytes.
            ASSERT_TRUE(ReadLayout(t.data(), t.size(), &layout));
            // Kind 4 sets the bit and the other kinds clear it, also in a template that came with
            // it. DS_SETFONT stays as it was in each case.
            EXPECT_EQ(layout.style, kind == 4 ? style | kDs3dLook : kDsSetFont);
        }
    }
}

TEST_P(Formats, ATemplateCutShortIsLeftAsItIs) {
    const std::vector<uint8_t> whole =
        Builder(GetParam()).Build(kDsSetFont, u"Итог", u"Arial", kItems);
    // Every length short of the whole is tried. The builder adds nothing after the last item, so
    // even one byte less cuts into its count word.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> t(whole.begin(), whole.begin() + long(cut));
        // Behind the cut lie 96 zero bytes that could pass for empty fields. The functions have to
        // go by the size they are given, and have to walk the template to its end before they
        // write, or the buffer would differ afterwards.
        t.resize(cut + 96, 0);
        const std::vector<uint8_t> original = t;
        EXPECT_EQ(ReplaceTemplateFont(t.data(), cut, "Tahoma Wide", 10, 96), 0);
        EXPECT_EQ(RenumberUnnamedControls(t.data(), cut), 0);
        EXPECT_FALSE(ReadTemplateTexts(t.data(), cut).parsed);
        EXPECT_EQ(t, original);
    }
}

// Version is a plain function that captures nothing, so each case hands it its answer through
// these two variables.
OsVersionRecord g_version;
bool g_answers = true;
bool Version(OsVersionRecord* record) {
    if (g_answers) *record = g_version;
    return g_answers;
}

TEST(DlgTemplate, ThePlatformKindOfEachWindows) {
    const struct {
        uint32_t platform, major, minor;
        // On platform 2 the major version decides: 3 gives 3, 5 gives 6, and 4, 6 and 10 give 5.
        // Platform 1 gives 4 whatever its minor version.
        int32_t kind;
    } cases[] = {{0, 3, 1, 2}, {1, 4, 0, 4}, {1, 4, 90, 4}, {2, 3, 51, 3},
                 {2, 4, 0, 5}, {2, 5, 1, 6}, {2, 6, 1, 5},  {2, 10, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major);
        g_version = OsVersionRecord{c.platform, c.major, c.minor, 0};
        EXPECT_EQ(GetWindowsPlatformKind(Version), c.kind);
    }
    g_answers = false;
    EXPECT_EQ(GetWindowsPlatformKind(Version), 0);
    // The flag outlives the test, so it is put back for whatever uses Version next.
    g_answers = true;
}

INSTANTIATE_TEST_SUITE_P(DlgTemplate, Formats, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Extended" : "Plain"; });

} // namespace
} // namespace dlgtemplate
