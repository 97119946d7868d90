// Natively there is no message queue to post a key to.
#include "testsupport/wordstand/wordstand.h"

namespace wordstand {
void PostKey(uintptr_t) {}
} // namespace wordstand
