/*
 * Builds thesaurus containers: the encoders turn records, articles and titles into little-endian
 * bytes, and ThesLexBuilder puts the sections together. Build first makes a Russian dictionary and
 * takes over its sections except the vocabularies. Each sub-dictionary then becomes a nested
 * container, its word index, if wanted, made by the store itself over that same dictionary in a
 * scratch folder. The checksum has to come last, because it is balanced over the bytes of the
 * finished image.
 */
#include "store/writers/theslex.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "dictionaries/format/thesfile.h"
#include "dictionaries/lzo/lzo.h"
#include "morph/langobject.h"
#include "store/packing.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"
#include "store/writers/clsaltwriter.h"
#include "store/writers/scratch.h"
#include "store/writers/trigramwriter.h"

namespace velt::test {

namespace {

// The sections of a built container, by name.
std::vector<std::pair<std::string, Bytes>> SectionsOf(Bytes& image) {
    std::vector<std::pair<std::string, Bytes>> sections;
    LexDirectory directory(image);
    for (unsigned i = 0; i < directory.Count(); ++i) {
        const size_t at = directory.NamePos(i);
        std::string name(reinterpret_cast<const char*>(image.data() + at), kLexNameSize);
        // A name that fills its fixed-width field has no zero byte; find then gives npos and
        // substr keeps the whole field.
        name = name.substr(0, name.find('\0'));
        const size_t begin = directory.SectionPos(i);
        sections.emplace_back(
            name, Bytes(image.begin() + static_cast<long>(begin),
                        image.begin() + static_cast<long>(begin + directory.SectionSize(i))));
    }
    return sections;
}

// The void pointer is read as a CVELT_IUnknown first, so that the step to T can adjust the
// address. The caller releases the reference it gets.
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
    // The packer comes from the language object, so its mode is noted here and put back before the
    // object is closed.
    int32_t mode = 0;
    if (packer) {
        (void)packer->GetMode(&mode); // fails only without an out pointer
        (void)packer->SetMode(VELT_PACK_MODE_VALUES);
    }
    // From here each step runs only while result is VELT_OK and nothing returns early, so the
    // releases below are reached on every path.
    result = packer ? CreateVocManager(nullptr, &manager, object) : VELT_E_NOT_AVAILABLE;
    const tagVocSpec target{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, vocPath.c_str(), nullptr};
    if (result == VELT_OK) result = manager->CreateVocFile(&target, &voc);
    // The request announces sorted articles, so the order must be made here; words is a copy, and
    // the caller's list keeps its own order.
    std::stable_sort(words.begin(), words.end(),
                     [](const _VELT_Article& a, const _VELT_Article& b) {
                         return std::strcmp(a.word, b.word) < 0;
                     });
    const tagWordRequest request{VELT_WORDS_ARTICLES_SORTED, 0, words.size(), words.data()};
    if (result == VELT_OK) result = voc->AddWords(&request, 1);
    if (result == VELT_OK) result = voc->Save(nullptr);
    // What was made last goes first: vocabulary, manager, packer, then the object. Only after that
    // is the saved index file read back.
    ReleaseAndClear(&voc);
    ReleaseAndClear(&manager);
    if (packer) (void)packer->SetMode(mode);
    ReleaseAndClear(&packer);
    (void)object->Close(); // the object goes either way
    object->Release();
    if (result != VELT_OK) return result;
    std::ifstream file(vocPath, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.bad() ? VELT_E_READ_WRITE : VELT_OK;
}

// Low byte first: 0x1234 is written as 34 12.
void Append16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Append32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

Bytes Packed(const Bytes& plain) {
    // The packed length is known only after Compress, so the buffer starts at the upper bound and
    // shrinks afterwards.
    Bytes out(velt::lzo::PackedBound(plain.size()));
    size_t length = 0;
    if (!velt::lzo::Compress(plain.data(), plain.size(), out.data(), &length)) return {};
    out.resize(length);
    return out;
}

} // namespace

Bytes EncodeRefsRecord(const ThesRefsRecord& record) {
    Bytes out;
    // The size leads the record, so it is worked out beforehand: a 5-letter name with 3 references
    // gives 38 + 5 + 12 = 55. A new field must be added to the 38. The name may have 255 bytes at
    // most, as its length is a single byte.
    const size_t size = 38 + record.name.size() + 4 * record.references.size();
    Append16(out, static_cast<uint16_t>(size));
    Append16(out, record.form);
    out.push_back(static_cast<uint8_t>(record.name.size()));
    AppendText(out, record.name);
    Append16(out, record.wordsInPhrase);
    Append16(out, record.positionInPhrase);
    out.push_back(record.capitalisation);
    out.insert(out.end(), record.info.begin(), record.info.end());
    uint32_t priority = 0;
    // The four bytes of priority are copied bit for bit, with no conversion of the value.
    std::memcpy(&priority, &record.priority, sizeof priority);
    Append32(out, priority);
    Append16(out, record.language);
    out.push_back(record.firstLetter);
    Append32(out, static_cast<uint32_t>(record.references.size()));
    for (const int32_t reference : record.references)
        Append32(out, static_cast<uint32_t>(reference));
    out.push_back(record.lineIndex);
    return out;
}

Bytes EncodeDocsArticle(const std::vector<ThesDocsLine>& lines) {
    Bytes out;
    Append32(out, static_cast<uint32_t>(lines.size()));
    // Texts and labels have no end mark, so a reader depends on the counts and lengths. A line
    // with 5 bytes of text and one 3-byte label takes 22 bytes plus its info: 13 up to and with
    // the label count, 7 for the label, 2 for mainWords.
    for (const ThesDocsLine& line : lines) {
        out.push_back(0xAA);
        out.push_back(line.type);
        Append16(out, line.language);
        Append16(out, static_cast<uint16_t>(line.text.size()));
        AppendText(out, line.text);
        Append16(out, static_cast<uint16_t>(line.labels.size()));
        for (const std::string& label : line.labels) {
            Append16(out, 0);
            Append16(out, static_cast<uint16_t>(label.size()));
            AppendText(out, label);
        }
        Append16(out, line.mainWords);
        out.insert(out.end(), line.info.begin(), line.info.end());
    }
    return out;
}

Bytes EncodeTitles(const std::vector<std::string>& titles) {
    Bytes out;
    Append32(out, static_cast<uint32_t>(titles.size()));
    for (const std::string& title : titles) {
        Append16(out, static_cast<uint16_t>(title.size()));
        AppendText(out, title);
    }
    return out;
}

Bytes PlainRefsHeader() {
    return Bytes(kRefsHeader, kRefsHeader + kRefsHeaderSize);
}

bool SealThesaurusChecksum(Bytes* image) {
    LexDirectory directory(*image);
    const int index = directory.Find(kThesaurusChecksumSection);
    // Without the section, or with one of another size, the image stays unchanged.
    if (index < 0 || directory.SectionSize(static_cast<unsigned>(index)) !=
                         static_cast<size_t>(kThesaurusChecksumSize))
        return false;
    uint8_t* section = image->data() + directory.SectionPos(static_cast<unsigned>(index));
    // Old content must stay out of the sum, so the section counts as 0 in rest.
    std::memset(section, 0, kThesaurusChecksumSize);
    uint32_t rest = 0;
    for (const uint8_t byte : *image)
        rest += byte;
    // C = rest - A + 1020: the value's own bytes sum to at most 1020, and the spare bytes make
    // up the difference, so that rest + bytes(C) + spare == C + A.
    const uint32_t value = rest - kThesaurusChecksumAddend + 1020;
    uint32_t valueBytes = 0;
    for (int shift = 0; shift < 32; shift += 8)
        valueBytes += (value >> shift) & 0xFF;
    // If value is 0x00012345, its bytes sum to 1 + 35 + 69 = 105 and spare is 915, spread below as
    // 255, 255, 255 and 150. Spare is at most 1020, so four bytes beside the value are enough.
    uint32_t spare = 1020 - valueBytes;
    std::memcpy(section + kThesaurusChecksumOffset, &value, sizeof value);
    for (int32_t i = 0; i < kThesaurusChecksumSize && spare > 0; ++i) {
        if (i >= kThesaurusChecksumOffset && i < kThesaurusChecksumOffset + 4) continue;
        const uint32_t byte = spare < 255 ? spare : 255;
        section[i] = static_cast<uint8_t>(byte);
        spare -= byte;
    }
    return true;
}

tagVELTErrorCode ThesLexBuilder::Build(Bytes* out) const {
    Bytes root;
    // A copy, so the builder's morphology keeps its own packing choice.
    RusLexBuilder base = morphology;
    base.specialPacking = true; // the thesaurus object asks for the "PACK" section
    tagVELTErrorCode result = base.Build(&root);
    if (result != VELT_OK) return result;
    LexWriter lex;
    lex.SetLangId(kRusLangId);
    if (sealed) {
        LexSectionHeader fields;
        fields.tag = "TVLNC";
        lex.SetHeaderFields(fields);
    }
    // Words sit in the sub-dictionaries' own indexes, so the root's vocabularies are left out
    // here; root itself still has them when WriteWordIndex opens it.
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
            Bytes words;
            result = WriteWordIndex(root, dictionary.words, &words);
            if (result != VELT_OK) return result;
            nested.Add("VOCW", words);
        }
        // The packed flag applies to REFS, DOCS and TITLES; IMAGE and XMLDESCR go in as given.
        auto form = [&](const Bytes& bytes) { return dictionary.packed ? Packed(bytes) : bytes; };
        if (dictionary.refs) nested.Add("REFS", form(*dictionary.refs));
        if (dictionary.docs) nested.Add("DOCS", form(*dictionary.docs));
        if (dictionary.titles) nested.Add("TITLES", form(*dictionary.titles));
        if (dictionary.image) nested.Add("IMAGE", *dictionary.image);
        if (dictionary.xmlDescription) nested.Add("XMLDESCR", *dictionary.xmlDescription);
        lex.AddContainer(dictionary.name, nested);
    }
    // Zeros hold the place, so the section's size and position are final before the sum is taken.
    // A byte changed after sealing would upset the balance.
    if (sealed) lex.Add(kThesaurusChecksumSection, Bytes(kThesaurusChecksumSize, 0));
    *out = lex.Build();
    if (sealed && !SealThesaurusChecksum(out)) return VELT_E_BAD_ARGUMENT;
    return VELT_OK;
}

tagVELTErrorCode ThesLexBuilder::Save(const std::string& path) const {
    // The image is complete before the file is opened, so a failed build leaves an existing file
    // as it was.
    Bytes image;
    const tagVELTErrorCode result = Build(&image);
    if (result != VELT_OK) return result;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return file.good() ? VELT_OK : VELT_E_READ_WRITE;
}

} // namespace velt::test
