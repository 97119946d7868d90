// The thesaurus and explanatory builders' tests: the small Russian morphology saved in a scratch
// folder, and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "store/writers/scratch.h"
#include "testsupport/cp1251text.h"
#include "testsupport/thesmorphology.h"

namespace thesbuild_test {

using velt::test::Bytes;
using velt::test::Cp1251;
using velt::test::RusText;

inline std::string SaveMorphology(velt::test::ScratchDir& scratch) {
    const std::string path = scratch.file("ru.lex");
    EXPECT_TRUE(velt::test::SaveThesaurusMorphology(path));
    return path;
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string WriteText(velt::test::ScratchDir& scratch, const std::string& name,
                             const std::string& text) {
    const std::string path = scratch.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace thesbuild_test
