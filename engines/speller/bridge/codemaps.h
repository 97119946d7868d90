// Result codes between the classic and the session speller function sets: 0, 1, 3 and 4 are
// the same in both; classic 0x8000 to 0x9400 in steps of 0x100 are session 128 to 148; every
// other code (2 and 5 among them) becomes 2.
#pragma once

#include <cstdint>

uint32_t MapSpellToSpellerCode(uint32_t classic);
uint32_t MapSpellerToSpellCode(uint32_t session);
