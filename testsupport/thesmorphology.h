// The small Russian morphology of the thesaurus and explanatory builders' tests: the invented
// paradigms of the morphology tests with a few words (homonyms of two parts of speech among
// them), saved with a trigram table and class alternatives as a thesaurus's root sections need
// them. No test framework calls, so that fuzz targets build on it too.
#pragma once

#include <string>

#include "store/writers/clsaltwriter.h"
#include "store/writers/trigramwriter.h"
#include "testsupport/rus_fixture.h"

namespace velt::test {

// False when the morphology does not build or the file cannot be written.
inline bool SaveThesaurusMorphology(const std::string& path) {
    RusLexBuilder builder;
    builder.SetGroups(RusTestGroups());
    builder.AddEntry(RusText("лес"), {1, 0, 0});
    builder.AddEntry(RusText("рук"), {0, 0, 0});
    builder.AddEntry(RusText("стол"), {4, 0, 0});
    builder.AddEntry(RusText("бел"), {300, 0, 0});
    builder.AddEntry(RusText("зелен"), {300, 0, 0});
    builder.AddEntry(RusText("белый"), {1, 0, 0}); // a noun белый beside the adjective
    builder.AddEntry(RusText("чита"), {605, 0, 0});
    builder.AddEntry(RusText("читать"), {1, 0, 0}); // a noun читать beside the verb
    Bytes image;
    if (builder.Build(&image) != VELT_OK) return false;
    LexWriter lex;
    lex.SetLangId(1049);
    LexDirectory directory(image);
    for (unsigned i = 0; i < directory.Count(); ++i) {
        std::string name(reinterpret_cast<const char*>(image.data() + directory.NamePos(i)), 9);
        name = name.substr(0, name.find('\0'));
        const size_t at = directory.SectionPos(i);
        lex.Add(name, Bytes(image.begin() + static_cast<long>(at),
                            image.begin() + static_cast<long>(at + directory.SectionSize(i))));
    }
    TrigSection trigrams;
    trigrams.AddWord(RusText("слово"));
    lex.Add("TRIG", trigrams);
    ClsAltWriter clsalt;
    clsalt.SetLangId(1049);
    lex.Add("CLSALT", clsalt);
    return lex.Save(path);
}

} // namespace velt::test
