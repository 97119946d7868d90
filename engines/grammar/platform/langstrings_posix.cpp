// Natively there are no resources: the library's own list answers.
#include "engines/grammar/gram_wordaccess.h"

namespace velt::gram {

GramLanguageStringLoader ModuleLanguageStringLoader() {
    return nullptr;
}

} // namespace velt::gram
