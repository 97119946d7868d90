/*
 * Puts a thesaurus container together in memory. The morphology builder makes a complete
 * dictionary, whose sections are copied one by one into an outer container without its own words;
 * a trigram section and class alternatives join them, and each sub-dictionary follows as a nested
 * container. A nested word index is written by the store itself rather than here: the root image
 * goes to a scratch file, is opened as a language object, and the vocabulary saved through it is
 * read back as bytes.
 */
#include "testsupport/theslex.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "morph/langobject.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"
#include "testsupport/clsaltwriter.h"
#include "testsupport/scratch.h"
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
        // The name field has a fixed width, so it is cut at the first NUL; otherwise the
        // comparisons with "VOCW" and "COMM" in Build would fail on the padding. A name that fills
        // the field has no NUL and is kept whole.
        name = name.substr(0, name.find('\0'));
        const size_t begin = directory.SectionPos(i);
        sections.emplace_back(
            name, Bytes(image.begin() + static_cast<long>(begin),
                        image.begin() + static_cast<long>(begin + directory.SectionSize(i))));
    }
    return sections;
}

// Null when the object refuses the id. Otherwise the caller holds a reference and has to release
// it, as WriteWordIndex does with the packer. The void pointer goes back through CVELT_IUnknown
// first, so that the cast down to T starts from the right base.
template <class T> T* Component(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK || !out) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

// The word index as the store writes a new dictionary, over the language object of the root
// sections: its packer in value mode, so each word keeps its value (byte 140, the REFS offset).
tagVELTErrorCode WriteWordIndex(const Bytes& root, std::vector<_VELT_Article> words, Bytes* out) {
    ScratchDir scratch;
    const std::string rootPath = scratch.file("root.lex"), vocPath = scratch.file("words.voc");
    {
        // The inner block closes the stream, which flushes it, before OpenRusLex reads the same
        // path.
        std::ofstream file(rootPath, std::ios::binary);
        file.write(reinterpret_cast<const char*>(root.data()),
                   static_cast<std::streamsize>(root.size()));
        if (!file.good()) return VELT_E_READ_WRITE;
    }
    CVELT_Object* object = nullptr;
    tagVELTErrorCode result = OpenRusLex(rootPath, &object);
    if (result != VELT_OK) return result;
    CVELT_IVocManager* manager = nullptr;
    CVELT_IVoc* voc = nullptr;
    CVELT_IPack* packer = Component<CVELT_IPack>(object, VELT_CID_PACKER);
    // The packer belongs to the opened object, so its mode is noted here and put back before the
    // reference is dropped.
    int32_t mode = 0;
    if (packer) {
        (void)packer->GetMode(&mode); // fails only without an out pointer
        (void)packer->SetMode(VELT_PACK_MODE_VALUES);
    }
    // From here on a failure is only carried along in the result: each later step is skipped, but
    // the releases below still run.
    result = packer ? CreateVocManager(nullptr, &manager, object) : VELT_E_NOT_AVAILABLE;
    const tagVocSpec target{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, vocPath.c_str(), nullptr};
    if (result == VELT_OK) result = manager->CreateVocFile(&target, &voc);
    // The request below declares its articles sorted, so they are put in byte order here. The sort
    // is stable: homonyms, equal by strcmp, stay in the order the test gave them. Only this
    // function's copy is reordered.
    std::stable_sort(words.begin(), words.end(),
                     [](const _VELT_Article& a, const _VELT_Article& b) {
                         return std::strcmp(a.word, b.word) < 0;
                     });
    const tagWordRequest request{VELT_WORDS_ARTICLES_SORTED, 0, words.size(), words.data()};
    if (result == VELT_OK) result = voc->AddWords(&request, 1);
    if (result == VELT_OK) result = voc->Save(nullptr);
    ReleaseAndClear(&voc);
    ReleaseAndClear(&manager);
    if (packer) (void)packer->SetMode(mode);
    ReleaseAndClear(&packer);
    (void)object->Close(); // the object goes either way
    object->Release();
    if (result != VELT_OK) return result;
    // Read only after the vocabulary, the manager and the object have been let go.
    std::ifstream file(vocPath, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.bad() ? VELT_E_READ_WRITE : VELT_OK;
}

} // namespace

// The output is assigned only at the very end, so after any failure it still holds what the caller
// had in it.
tagVELTErrorCode ThesLexBuilder::Build(Bytes* out) const {
    Bytes root;
    // A copy, because the method is const and the packing switch must not stick to the caller's
    // morphology.
    RusLexBuilder base = morphology;
    base.specialPacking = true; // the thesaurus object asks for the "PACK" section
    tagVELTErrorCode result = base.Build(&root);
    if (result != VELT_OK) return result;
    LexWriter lex;
    lex.SetLangId(kRusLangId);
    // Only the copied sections leave out the words. The root image itself stays whole, since
    // WriteWordIndex opens it as a complete dictionary.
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
        // An empty word list still gets an index; only the flag leaves the section out.
        if (dictionary.withWordIndex) {
            Bytes words;
            result = WriteWordIndex(root, dictionary.words, &words);
            if (result != VELT_OK) return result;
            nested.Add("VOCW", words);
        }
        // An optional that holds empty bytes still adds its section, which is the default for the
        // first three; only nullopt skips it.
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

// The file is opened after a successful build, so a failed one leaves an existing file untouched.
tagVELTErrorCode ThesLexBuilder::Save(const std::string& path) const {
    Bytes image;
    const tagVELTErrorCode result = Build(&image);
    if (result != VELT_OK) return result;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return file.good() ? VELT_OK : VELT_E_READ_WRITE;
}

} // namespace velt::test
