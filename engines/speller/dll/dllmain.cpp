// The entry point of spellcore.dll: it only keeps the module handle for SpellInit. Nothing else
// may happen under the loader lock.
#include "engines/speller/exports.h"

namespace {
constexpr unsigned long kProcessAttach = 1;
constexpr unsigned long kProcessDetach = 0;
} // namespace

extern "C" int __stdcall DllMain(void* module, unsigned long reason, void* /*reserved*/) {
    if (reason == kProcessAttach)
        SetSpellcoreModule(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(module)));
    else if (reason == kProcessDetach)
        SetSpellcoreModule(0);
    return 1;
}
