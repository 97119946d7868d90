// A module's string tables by language, through the window library's loader.
#include <windows.h>

#include "base/ui/resources.h"
#include "engines/grammar/gram_wordaccess.h"

namespace velt::gram {
namespace {

int LoadModuleString(const void* module, uint16_t language, uint32_t id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return LoadStringForLanguage(id, buffer, size, language,
                                 static_cast<HMODULE>(const_cast<void*>(module)));
}

} // namespace

GramLanguageStringLoader ModuleLanguageStringLoader() {
    return LoadModuleString;
}

} // namespace velt::gram
