// The registration in a program that exports no dispatcher (not Word): 5003 at the first toolbar,
// and 0 without toolbars, having changed nothing.
#include <gtest/gtest.h>

#include "word/addin/registercommands.h"
#include "word/layer/wordbasicobject.h"

namespace {

// Texts come back empty and terminated, and no bitmap is ever handed out, so FreeBitmap has
// nothing to release.
class NoResources : public WllResources {
public:
    void LoadText(int32_t, uint16_t, char* buffer, size_t size) override {
        if (size) buffer[0] = 0;
    }
    void* LoadBitmap(int16_t) override { return nullptr; }
    void FreeBitmap(void*) override {}
};

TEST(RegisterOutsideWordTest, TheFirstToolbarAnswers5003AndWithoutToolbarsItIs0) {
    CVELT_IWordBasic* word = nullptr;
    ASSERT_EQ(CreateWordBasicForVersion(nullptr, &word), VELT_OK);
    const int32_t on[] = {0};
    const WllCommandRecord commands[] = {{0, "VeltFind", 0}};
    const WllMenuRecord menus[] = {{0, 5, 1, 0, 0}};
    const WllToolbarRecord toolbars[] = {{0, "VELT"}};
    const WllButtonRecord buttons[] = {{0, 0, 1, 5, 0, 0}};
    // The first run has a command and a menu item but no toolbar, so whatever those passes meet
    // without a dispatcher must not turn into an error.
    WllTables t{.commandIds = on,
                .commandIdCount = 1,
                .commands = commands,
                .commandCount = 1,
                .menus = menus,
                .menuCount = 1};
    NoResources resources;
    EXPECT_EQ(RegisterWordCommandsWith(word, 7, 1049, t, resources), 0);
    // The same tables now gain a toolbar with one button for the switched-on command 0; an
    // unneeded toolbar would not show the error.
    t.toolbars = toolbars;
    t.toolbarCount = 1;
    t.buttons = buttons;
    t.buttonCount = 1;
    EXPECT_EQ(RegisterWordCommandsWith(word, 7, 1049, t, resources), worderror::NoDispatcher);
    // Gives back the reference that CreateWordBasicForVersion handed out.
    word->Release();
}

} // namespace
