// The native build has no libraries to load and no registry: a binding there works only over
// the services a test gives it.
#include "engines/speller/bridge/enginebinding.h"

namespace {

tagVELTErrorCode LoadNothing(CSYS_ILibrary** out, const char*) {
    if (out) *out = nullptr;
    return VELT_E_NOT_FOUND;
}

bool NoStartupDir(char* out, uint32_t size) {
    if (out && size) out[0] = 0;
    return false;
}

} // namespace

const BridgeServices& DefaultBridgeServices() {
    static const BridgeServices services = {LoadNothing, NoStartupDir};
    return services;
}
