/*
 * Finds the folder of a module's dialog font, joins it with the file name and creates a font
 * object from that file. The startup folder is tried first and the registry second. Any failure
 * gives a null font, and a font that was returned must go back through UnloadModuleDialogFont.
 */
#include "dialogs/common/moduledialogfont.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/suitekey.h"
#include "base/ui/dialogfont.h"
#include "base/ui/drawing.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"

namespace {

constexpr int kPoints = 8;

} // namespace

// The size must reach kConfigTextSize because GetStartupDir is given no size and the registry read
// is told that figure.
bool FindModuleFontFolder(const char* module, char* folder, unsigned long size) {
    // An empty module would read the parent's key.
    if (!module || !*module || !folder || size < kConfigTextSize) return false;
    folder[0] = 0;
    if (GetStartupDir(folder) == 1 && folder[0]) return true;
    const std::string key = SuiteKey({"Modules", module, "1049"});
    if (key.size() >= kConfigTextSize) return false;
    DWORD bytes = kConfigTextSize;
    DWORD type = 0;
    if (ReadRegistryValueExpanded(HKEY_LOCAL_MACHINE, key.c_str(), "FontDir", folder, &bytes,
                                  &type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || !folder[0]) {
        // A refused value may already be in the buffer, so it is emptied.
        folder[0] = 0;
        return false;
    }
    return true;
}

CSYS_IFont* LoadModuleDialogFont(const char* module, const char* fileName, const char* face) {
    if (!fileName || !face) return nullptr;
    char folder[kConfigTextSize];
    if (!FindModuleFontFolder(module, folder, sizeof folder)) return nullptr;
    char file[MAX_PATH];
    const size_t folderLength = std::strlen(folder);
    const char* separator = folderLength && folder[folderLength - 1] == '\\' ? "" : "\\";
    const int length = std::snprintf(file, sizeof file, "%s%s%s", folder, separator, fileName);
    if (length <= 0 || length >= static_cast<int>(sizeof file)) return nullptr; // never cut
    LOGFONTA logFont = {};
    logFont.lfHeight = PointSizeToFontHeight(nullptr, kPoints);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // A face name too long for the field is cut but still terminated.
    std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", face);
    CSYS_IFont* font = nullptr;
    if (CreateFontFromLogFont(nullptr, &font, &logFont, file) != VELT_OK) return nullptr;
    return font;
}

void UnloadModuleDialogFont(CSYS_IFont* font) {
    if (font) font->Release(); // the font file goes with it
}
