/*
 * Builds a complete Russian dictionary image from invented words, paradigms and endings, and opens
 * such a file through the Russian language object. The builder's setters only collect; Build then
 * sorts the entries, numbers their additional records, gathers the endings and writes the
 * sections, and Save puts the result on disk. Words and endings are expected in the one-byte
 * internal letter code, which RusText makes from UTF-8 and RusUtf8 turns back. Build also keeps
 * the articles as written, sorted and with their record numbers.
 */
#include "testsupport/ruslex.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

#include "morph/langobject.h"
#include "morph/langtable.h"
#include "store/packing.h"
#include "testsupport/flexwriter.h"
#include "testsupport/vocwriter.h"

namespace velt::test {
namespace {

// The internal code of a Cyrillic letter (U+0400 block), 0 for one it has not.
uint8_t InternalOf(uint32_t c) {
    // The internal code has a gap in the small letters: а to п lie at 0xA0-0xAF, р to я at
    // 0xE0-0xEF, so they need two ranges. For example р, U+0440, becomes 0xE0.
    if (c >= 0x410 && c <= 0x42F) return static_cast<uint8_t>(0x80 + (c - 0x410));
    if (c >= 0x430 && c <= 0x43F) return static_cast<uint8_t>(0xA0 + (c - 0x430));
    if (c >= 0x440 && c <= 0x44F) return static_cast<uint8_t>(0xE0 + (c - 0x440));
    // Folding Ё into Е loses the difference, so RusUtf8 gives Е back.
    if (c == 0x401) return 0x85; // Ё as Е
    if (c == 0x451) return 0xA5; // ё as е
    return 0;
}

} // namespace

std::string RusText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // A two-byte sequence carries 5 and 6 bits: р is D1 80, so 0x11 << 6 | 0 gives 0x440. A
        // letter without an internal code becomes '?'.
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const uint32_t c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            const uint8_t internal = InternalOf(c);
            out += internal ? static_cast<char>(internal) : '?';
            i += 2;
            continue;
        }
        // Longer sequences, stray continuation bytes and a cut-off pair end here. The continuation
        // bytes that follow are skipped, so a three-byte character gives one '?' and not three.
        out += '?';
        ++i;
        while (i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return out;
}

std::string RusUtf8(const std::string& internal) {
    std::string out;
    for (const char ch : internal) {
        // Where char is signed, letters from 0x80 up would be negative and miss every range below.
        const uint8_t b = static_cast<uint8_t>(ch);
        uint32_t c = b;
        if (b >= 0x80 && b <= 0x9F)
            c = 0x410 + (b - 0x80);
        else if (b >= 0xA0 && b <= 0xAF)
            c = 0x430 + (b - 0xA0);
        else if (b >= 0xE0 && b <= 0xEF)
            c = 0x440 + (b - 0xE0);
        else if (b >= 0x80)
            c = '?';
        // By now c is either ASCII or in U+0410-U+044F, so two bytes are enough: 0xE0 became 0x440
        // and is written as D1 80.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<RusLexGroup> RusGroupRanges() {
    // First class and class count of each group. The position in the table is the group number,
    // and each range starts where the one before ends, covering 0 to 999 without gaps; class 550,
    // for instance, opens group 14.
    static const int16_t kRanges[][2] = {
        {0, 300},  {300, 180}, {480, 20},  {500, 2},   {502, 2},  {504, 2}, {506, 4},
        {510, 2},  {512, 2},   {514, 2},   {516, 4},   {520, 20}, {540, 5}, {545, 5},
        {550, 30}, {580, 20},  {600, 200}, {800, 197}, {997, 3},
    };
    std::vector<RusLexGroup> groups;
    for (const auto& range : kRanges) {
        RusLexGroup group;
        group.firstClass = range[0];
        group.classCount = range[1];
        groups.push_back(group);
    }
    return groups;
}

RusLexBuilder& RusLexBuilder::SetGroups(std::vector<RusLexGroup> groups) {
    // Replaces the whole table; Paradigms and Endings both read it, so the forms and the ending
    // list stay in step.
    groups_ = std::move(groups);
    return *this;
}

RusLexBuilder& RusLexBuilder::AddEnding(const std::string& ending) {
    endings_.push_back(ending);
    return *this;
}

RusLexBuilder& RusLexBuilder::AddParticipleEnding(unsigned participle,
                                                  const std::string& stemLetters,
                                                  const std::string& ending) {
    participleEndings_.push_back({participle, stemLetters, ending});
    return *this;
}

RusLexBuilder& RusLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes,
                                       std::vector<std::string> comp) {
    _VELT_Article article = {};
    // Cut to leave room for a final zero, which the zeroed article supplies; the sorting in Build
    // compares with strcmp and depends on it.
    const size_t n = std::min(word.size(), sizeof article.word - 1);
    std::memcpy(article.word, word.data(), n);
    article.wordLength = static_cast<uint8_t>(n);
    // Classes after the sixteenth are dropped.
    article.classCount = static_cast<int16_t>(std::min<size_t>(classes.size(), 16));
    for (int16_t i = 0; i < article.classCount; ++i)
        article.classes[i] = classes[static_cast<size_t>(i)];
    // -1 stands for no additional record; Build replaces it when comp is not empty.
    article.addInfoIndex = -1;
    return AddArticle(article, std::move(comp));
}

RusLexBuilder& RusLexBuilder::AddArticle(const _VELT_Article& article,
                                         std::vector<std::string> comp) {
    entries_.push_back({article, std::move(comp)});
    return *this;
}

MorfWriter RusLexBuilder::Paradigms() const {
    MorfWriter morf;
    morf.SetLangId(kRusLangId);
    for (const RusLexGroup& group : groups_)
        morf.AddGroup(group.firstClass, group.classCount, group.flags, group.entry);
    return morf;
}

std::vector<std::string> RusLexBuilder::Endings() const {
    // The set removes duplicates and sorts, and the empty ending is present even without groups.
    // Row cells starting with '-' mark forms that do not exist and are left out, as in the plural
    // of a singular-only noun.
    std::set<std::string> all = {""};
    for (const RusLexGroup& group : groups_)
        for (const std::vector<std::string>& row : group.entry.endings)
            for (const std::string& ending : row)
                if (ending.empty() || ending[0] != '-') all.insert(ending);
    all.insert(endings_.begin(), endings_.end());
    return {all.begin(), all.end()};
}

tagVELTErrorCode RusLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    // Emptied first, so a failed build leaves no old image behind.
    out->clear();
    std::vector<Entry> sorted = entries_;
    // The stable sort keeps entries with the same word in the order they were added; strcmp
    // compares bytes as unsigned, which puts Cyrillic letters after ASCII.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return std::strcmp(a.article.word, b.article.word) < 0;
    });
    CompWriter records;
    written_.clear();
    for (Entry& entry : sorted) {
        // The number has to be set before the article is copied to written_, because the
        // vocabulary is written from that copy.
        if (!entry.comp.empty()) entry.article.addInfoIndex = records.Add(entry.comp);
        written_.push_back(entry.article);
    }

    FlexWriter flex(kRusFlexAuxTables);
    for (const std::string& ending : Endings())
        flex.AddEnding(ending);
    for (const ParticipleEnding& p : participleEndings_) {
        flex.SelectAux(p.ending, p.table);
        flex.AddAuxEnding(p.table, p.stemLetters);
    }

    // Holds one reference, shared by both vocabulary writers and released once at the end.
    // Failures inside the try block therefore set result instead of returning.
    CVELT_IPack* packer = nullptr;
    Bytes packSection;
    if (specialPacking) {
        // The same section bytes set up the packer and go into the file as PACK, so the words are
        // packed with the tables a reader will find there.
        packSection = pack.Build();
        const tagVELTErrorCode made = MakeRusSpecPacking(packSection, &packer, nullptr);
        if (made != VELT_OK) return made;
    } else {
        CVELT_PackRus* plain = nullptr;
        if (NewComponent(&plain, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
        packer = plain;
    }
    // Header byte 33: below 2 is the special packing.
    const uint8_t packingMode = specialPacking ? 0 : 2;
    tagVELTErrorCode result = VELT_OK;
    try {
        VocWriter voc(packer, "VOCW", kRusLangId);
        for (const _VELT_Article& article : written_)
            voc.Add(article);
        voc.valueAreas = true;
        // These sizes and the key length apply to VOCW only; COMM takes just the packing mode and
        // otherwise keeps the writer's defaults.
        voc.wordsPerSegment = wordsPerSegment;
        voc.segmentsPerBlock = segmentsPerBlock;
        voc.keyLength = keyLength;
        voc.packingMode = packingMode;
        LexWriter lex;
        lex.SetLangId(kRusLangId);
        lex.Add("MORF", Paradigms()).Add("FLEX", flex);
        if (specialPacking) lex.Add("PACK", packSection);
        lex.Add("VOCW", voc);
        VocWriter comm(packer, "COMM", kRusLangId);
        comm.packingMode = packingMode;
        std::vector<_VELT_Article> commonSorted = common;
        std::stable_sort(commonSorted.begin(), commonSorted.end(),
                         [](const _VELT_Article& a, const _VELT_Article& b) {
                             return std::strcmp(a.word, b.word) < 0;
                         });
        for (const _VELT_Article& article : commonSorted)
            comm.Add(article);
        // The COMM section is left out altogether when there are no common words.
        if (!commonSorted.empty()) lex.Add("COMM", comm);
        lex.AddContainer("ADDINFO", AddInfoContainer(records));
        *out = lex.Build();
    } catch (const std::bad_alloc&) {
        // Has to come before the general handler, which would also catch bad_alloc and report a
        // packing error.
        result = VELT_E_OUT_OF_MEMORY;
    } catch (const std::exception&) {
        result = VELT_E_PACKING;
    }
    packer->Release();
    return result;
}

tagVELTErrorCode RusLexBuilder::Save(const std::string& path) const {
    Bytes image;
    const tagVELTErrorCode result = Build(&image);
    // A failed build returns before the file is touched.
    if (result != VELT_OK) return result;
    return SaveBytes(path, image) ? VELT_OK : VELT_E_READ_WRITE;
}

// On success the caller receives the object and must release it; on failure *out is null.
tagVELTErrorCode OpenRusLex(const std::string& path, CVELT_Object** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Object* object = nullptr;
    tagVELTErrorCode result = CreateObjectRus(nullptr, &object, kRusLangId);
    if (result != VELT_OK) return result;
    // The VELT_REQ_END entry closes the list, which is passed without a length.
    const ComponentRequest list[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, "FLEX"},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW"},
        {VELT_REQ_ADDINFO, VELT_STORAGE_DICTIONARY, "ADDINF"},
        {VELT_REQ_END, 0, nullptr},
    };
    result = object->OpenFile(path.c_str(), list);
    if (result != VELT_OK) {
        // The object is given up; what it opened goes with it.
        (void)object->Close(); // its answer changes nothing here
        object->Release();
        return result;
    }
    *out = object;
    return VELT_OK;
}

} // namespace velt::test
