// The entry point of spellcore.dll: it only keeps the module handle for SpellInit and names the
// teach object's creator (two stores). Nothing else may happen under the loader lock.
#include "engines/speller/api/exports.h"
#include "engines/speller/speller.h"
#include "engines/speller/teach/systeach.h"

namespace {
constexpr unsigned long kProcessAttach = 1;
constexpr unsigned long kProcessDetach = 0;
} // namespace

extern "C" int __stdcall DllMain(void* module, unsigned long reason, void* /*reserved*/) {
    if (reason == kProcessAttach) {
        SetSpellcoreModule(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(module)));
        SetDefaultTeachCreator(CreateSysTeach);
    } else if (reason == kProcessDetach)
        SetSpellcoreModule(0);
    return 1;
}
