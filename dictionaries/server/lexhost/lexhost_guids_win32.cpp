// The interface, class and library ids of lexhost's type library, defined once.
#include <initguid.h>

#include "lexhost_h.h"
