// Any bytes as lexhost's command line: the scanner reads only up to the terminator, and a
// switch it answers stands in the line after a "-" or "/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dictionaries/server/lexhostargs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const LexhostSwitch found = ScanLexhostSwitches(line.c_str());
    if (found != LexhostSwitch::Serve && line.find_first_of("-/") == std::string::npos)
        std::abort();
    return 0;
}
