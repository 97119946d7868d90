// The English texts of the suite's result codes, with which docaddin words its error messages.
#pragma once

#include <cstdint>

// The text of a result code; "Unknown error code" for a code without one. The texts are static.
const char* GetErrorText(int32_t code);
