// ru.lex opened through the Russian language object for the core's self-check
// (tools/lexcore/selfcheck.h).
#pragma once

#include <string>

#include "tools/lexbuild/lexout.h"
#include "tools/lexcore/selfcheck.h"

namespace velt::lexbuild {

using lexcore::CompareForms;
using lexcore::CompareInverse;
using lexcore::InternalToUtf8;
using lexcore::WordChecker;

class OpenedLex : public lexcore::OpenedLex {
public:
    using lexcore::OpenedLex::Open;
    bool Open(const std::string& path, std::string* error) {
        return Open(RussianLanguage(), path, error);
    }
};

} // namespace velt::lexbuild
