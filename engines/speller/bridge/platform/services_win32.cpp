// Libraries through the locator's loader (full paths only), the startup folder from the suite's
// options key.
#include "engines/speller/bridge/enginebinding.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"

namespace {

tagVELTErrorCode LoadByFullPath(CSYS_ILibrary** out, const char* path) {
    return CreateLibrary(nullptr, out, path);
}

bool ReadStartupDir(char* out, uint32_t size) {
    if (!out || size == 0) return false;
    out[0] = 0;
    char folder[kConfigTextSize] = {};
    if (!GetStartupDir(folder)) return false;
    const size_t length = strnlen(folder, sizeof folder);
    if (length >= size) return false; // a cut folder names another folder
    for (size_t i = 0; i <= length; ++i)
        out[i] = folder[i];
    return true;
}

} // namespace

const BridgeServices& DefaultBridgeServices() {
    static const BridgeServices services = {LoadByFullPath, ReadStartupDir};
    return services;
}
