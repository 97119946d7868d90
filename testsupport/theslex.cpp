#include "testsupport/theslex.h"

#include <fstream>

#include "testsupport/clsaltwriter.h"
#include "testsupport/trigramwriter.h"

namespace velt::test {

namespace {

// The sections of a built container, by name.
std::vector<std::pair<std::string, Bytes>> SectionsOf(Bytes& image) {
    std::vector<std::pair<std::string, Bytes>> sections;
    LexDirectory directory(image);
    for (unsigned i = 0; i < directory.Count(); ++i) {
        const size_t at = directory.NamePos(i);
        std::string name(reinterpret_cast<const char*>(image.data() + at), kLexNameSize);
        name = name.substr(0, name.find('\0'));
        const size_t begin = directory.SectionPos(i);
        sections.emplace_back(name, Bytes(image.begin() + static_cast<long>(begin),
                                          image.begin() + static_cast<long>(begin +
                                                                            directory.SectionSize(i))));
    }
    return sections;
}

} // namespace

tagVELTErrorCode ThesLexBuilder::Build(Bytes* out) const {
    Bytes root;
    RusLexBuilder base = morphology;
    base.specialPacking = true; // the thesaurus object asks for the "PACK" section
    tagVELTErrorCode result = base.Build(&root);
    if (result != VELT_OK) return result;
    LexWriter lex;
    lex.SetLangId(kRusLangId);
    for (const auto& [name, bytes] : SectionsOf(root))
        if (name != "VOCW" && name != "COMM") lex.Add(name, bytes);
    TrigSection trigrams;
    trigrams.AddWord(RusText("слово"));
    lex.Add("TRIG", trigrams);
    ClsAltWriter clsalt;
    clsalt.SetLangId(kRusLangId);
    lex.Add("CLSALT", clsalt);

    for (const ThesSubDictionary& dictionary : dictionaries) {
        LexWriter nested;
        nested.SetLangId(kRusLangId);
        if (dictionary.withWordIndex) {
            // The word index as the Russian builder writes it, with the words' values.
            RusLexBuilder words = morphology;
            for (const _VELT_Article& article : dictionary.words)
                words.AddArticle(article);
            words.specialPacking = true;
            Bytes image;
            result = words.Build(&image);
            if (result != VELT_OK) return result;
            for (const auto& [name, bytes] : SectionsOf(image))
                if (name == "VOCW") nested.Add("VOCW", bytes);
        }
        if (dictionary.refs) nested.Add("REFS", *dictionary.refs);
        if (dictionary.docs) nested.Add("DOCS", *dictionary.docs);
        if (dictionary.titles) nested.Add("TITLES", *dictionary.titles);
        if (dictionary.image) nested.Add("IMAGE", *dictionary.image);
        if (dictionary.xmlDescription) nested.Add("XMLDESCR", *dictionary.xmlDescription);
        lex.AddContainer(dictionary.name, nested);
    }
    *out = lex.Build();
    return VELT_OK;
}

tagVELTErrorCode ThesLexBuilder::Save(const std::string& path) const {
    Bytes image;
    const tagVELTErrorCode result = Build(&image);
    if (result != VELT_OK) return result;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return file.good() ? VELT_OK : VELT_E_READ_WRITE;
}

} // namespace velt::test
