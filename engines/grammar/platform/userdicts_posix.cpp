// Natively there is no product registry: the tests set a source of their own.
#include "engines/grammar/gram_seams.h"

namespace velt::gram {

GramUserDictionaryFactory RegistryUserDictionaryFactory() {
    return nullptr;
}

} // namespace velt::gram
