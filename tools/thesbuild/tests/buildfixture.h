// A small Russian morphology for the builder's and the converter's tests: the invented paradigms
// of the morphology tests with a few words (homonyms of two parts of speech among them), saved
// with a trigram table and class alternatives as a thesaurus's root sections need them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/rus_fixture.h"
#include "store/writers/clsaltwriter.h"
#include "testsupport/cp1251text.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"

namespace thesbuild_test {

using velt::test::Bytes;
using velt::test::Cp1251;
using velt::test::RusText;

inline std::string SaveMorphology(velt::test::ScratchDir& scratch) {
    velt::test::RusLexBuilder builder;
    builder.SetGroups(velt::test::RusTestGroups());
    builder.AddEntry(RusText("лес"), {1, 0, 0});
    builder.AddEntry(RusText("рук"), {0, 0, 0});
    builder.AddEntry(RusText("стол"), {4, 0, 0});
    builder.AddEntry(RusText("бел"), {300, 0, 0});
    builder.AddEntry(RusText("зелен"), {300, 0, 0});
    builder.AddEntry(RusText("белый"), {1, 0, 0}); // a noun белый beside the adjective
    builder.AddEntry(RusText("чита"), {605, 0, 0});
    builder.AddEntry(RusText("читать"), {1, 0, 0}); // a noun читать beside the verb
    Bytes image;
    EXPECT_EQ(builder.Build(&image), VELT_OK);
    velt::test::LexWriter lex;
    lex.SetLangId(1049);
    velt::test::LexDirectory directory(image);
    for (unsigned i = 0; i < directory.Count(); ++i) {
        std::string name(reinterpret_cast<const char*>(image.data() + directory.NamePos(i)), 9);
        name = name.substr(0, name.find('\0'));
        const size_t at = directory.SectionPos(i);
        lex.Add(name, Bytes(image.begin() + static_cast<long>(at),
                            image.begin() + static_cast<long>(at + directory.SectionSize(i))));
    }
    velt::test::TrigSection trigrams;
    trigrams.AddWord(RusText("слово"));
    lex.Add("TRIG", trigrams);
    velt::test::ClsAltWriter clsalt;
    clsalt.SetLangId(1049);
    lex.Add("CLSALT", clsalt);
    const std::string path = scratch.file("ru.lex");
    EXPECT_TRUE(lex.Save(path));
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
