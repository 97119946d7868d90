/*
 * Turns a list of articles into a packed vocabulary, and supplies the in-memory storage and
 * language object that tests run it with. Plan does the main work: it groups the articles into
 * segments and the segments into blocks, packs them with the caller's packer, and gathers the keys
 * and letter maps. Layout sets the result out as one image, while BuildDataSection and
 * BuildKeySection give the same blocks and keys as two sections. Each of these runs Plan afresh,
 * and none sorts, so articles must be added in the order wanted in the output. The storage and the
 * language object log the requests they receive and hand out counted references.
 */
#include "store/writers/vocwriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/componentids.h"
#include "base/langid.h"
#include "store/charclass/charclass.h"
#include "store/writers/langfixture.h"

namespace velt::test {

namespace {

// Also the offset of the first block in a whole image, from which the key table counts.
constexpr size_t kPreambleSize = 512;
// This room and the value room are passed to the packer as 16-bit lengths, so they must stay below
// 65536; this one is 33023. The limit on the finished block is checked separately in Plan.
constexpr size_t kSegmentRoom = 32767 + 256;
constexpr size_t kValueRoom = 16384;
constexpr size_t kMaxBlock = 32767;

std::string WordOf(const _VELT_Article& article) {
    // The bounded length covers a word that fills its array and has no terminator.
    return std::string(article.word, strnlen(article.word, sizeof article.word));
}

// The key of a word: its first K bytes, zero-padded.
Bytes KeyOf(const std::string& word, uint8_t keyLength) {
    Bytes key(keyLength, 0);
    for (size_t i = 0; i < keyLength && i < word.size(); ++i)
        key[i] = static_cast<uint8_t>(word[i]);
    return key;
}

// Packs one segment's articles; the entries, then the value area.
Bytes PackSegment(CVELT_IPack* packer, const std::vector<_VELT_Article>& articles, size_t first,
                  size_t end, size_t words, bool values, uint16_t* valueLength) {
    // The cursor carries the packing state from one Put to the next, so a segment's articles go
    // through one cursor, in order, and every segment starts with a new one.
    Bytes buffer(kSegmentRoom, 0);
    Bytes area(kValueRoom, 0);
    tagPackCursor cursor;
    if (packer->Begin(&cursor, buffer.data(), static_cast<uint16_t>(buffer.size())) != VELT_OK)
        throw std::runtime_error("packer Begin failed");
    if (values && packer->SetValueArea(&cursor, area.data(), static_cast<uint16_t>(area.size()),
                                       static_cast<int16_t>(words)) != VELT_OK)
        throw std::runtime_error("packer SetValueArea failed");
    for (size_t i = first; i < end; ++i) {
        // Put takes a pointer it may write through, so it gets a copy and the writer's own list
        // stays as it was.
        _VELT_Article copy = articles[i];
        if (packer->Put(&cursor, &copy) != VELT_OK)
            throw std::runtime_error("article does not pack: " + WordOf(articles[i]));
    }
    Bytes segment(buffer.data(), cursor.position);
    *valueLength = 0;
    if (values) {
        *valueLength = cursor.valueLength;
        // The values follow the entries directly. Their length goes back to the caller, which
        // stores it in the block's table, as nothing in the segment marks where they begin.
        segment.insert(segment.end(), area.begin(), area.begin() + cursor.valueLength);
    }
    return segment;
}

// Two maps, each with one row per letter and one bit per position: the first counts positions from
// the start of the word, the second from its end. The word "cab" over the alphabet "abc" gives 3
// 3, then 2 4 1 from the start, then 2 1 4 from the end.
Bytes MakeMap(const std::vector<std::string>& words, const std::string& alphabet) {
    size_t longest = 0;
    for (const std::string& w : words)
        longest = std::max(longest, w.size());
    const size_t rows = alphabet.size();
    const size_t rowSize = (longest + 7) / 8;
    Bytes map(2 + 2 * rows * rowSize, 0);
    map[0] = static_cast<uint8_t>(longest);
    map[1] = static_cast<uint8_t>(rows);
    auto letterRow = [&](char c) {
        const size_t at = alphabet.find(c);
        // A letter outside the alphabet is marked in row 0, together with the alphabet's first
        // letter.
        return at == std::string::npos ? size_t{0} : at;
    };
    // Without an alphabet there are no rows to mark.
    if (rows == 0) return map;
    for (const std::string& w : words) {
        for (size_t p = 0; p < w.size(); ++p) {
            map[2 + letterRow(w[p]) * rowSize + p / 8] |= static_cast<uint8_t>(1 << (p % 8));
            const size_t fromEnd = w.size() - 1 - p;
            map[2 + rows * rowSize + letterRow(w[fromEnd]) * rowSize + p / 8] |=
                static_cast<uint8_t>(1 << (p % 8));
        }
    }
    return map;
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Keys, the end key, the offsets (block i at offsets[i]) and the maps.
Bytes KeyTable(const VocPlan& plan, uint8_t keyLength, uint32_t firstBlockAt, bool withMaps) {
    Bytes table;
    for (const Bytes& key : plan.keys)
        Append(table, key);
    // Fills one key slot after the last block, so that there are as many keys as offsets.
    table.insert(table.end(), keyLength, 0xF2);
    uint32_t offset = firstBlockAt;
    const size_t offsetsAt = table.size();
    // One offset more than there are blocks: the last is the end of the final block, so a block's
    // length is the next offset less its own. Blocks of 100 and 60 bytes starting at 512 give 512,
    // 612, 672.
    for (size_t i = 0; i <= plan.blocks.size(); ++i) {
        PutU32(table, offsetsAt + 4 * i, offset);
        if (i < plan.blocks.size()) offset += static_cast<uint32_t>(plan.blocks[i].size());
    }
    if (withMaps)
        for (const Bytes& map : plan.maps)
            Append(table, map);
    return table;
}

} // namespace

// Each word is reversed, "cat" to "tac", and keeps its classes, while its value becomes -1.
// Articles that differed only in the fields not copied are then equal and merge into one.
VocWriter InverseVocabulary(CVELT_IPack* packer, const std::vector<_VELT_Article>& articles,
                            uint16_t langId) {
    std::vector<_VELT_Article> inverse;
    inverse.reserve(articles.size());
    for (const _VELT_Article& article : articles) {
        _VELT_Article reversed = {};
        // One byte is left for the terminator, because the sort key below reads the word as a C
        // string.
        const size_t length = strnlen(article.word, sizeof article.word - 1);
        std::reverse_copy(article.word, article.word + length, reversed.word);
        reversed.wordLength = static_cast<uint8_t>(length);
        reversed.classCount = article.classCount;
        std::copy(article.classes, article.classes + article.classCount, reversed.classes);
        reversed.addInfoIndex = -1;
        inverse.push_back(reversed);
    }
    // The classes are part of the key, so one word with two different class lists stays as two
    // articles. The words compare as unsigned bytes, which puts letters above 127 after ASCII.
    const auto key = [](const _VELT_Article& a) {
        return std::make_pair(std::string(a.word),
                              std::vector<int16_t>(a.classes, a.classes + a.classCount));
    };
    // Sorting comes first because unique drops only neighbouring duplicates, and because the
    // writer keeps the order in which articles are added.
    std::sort(inverse.begin(), inverse.end(),
              [&](const _VELT_Article& a, const _VELT_Article& b) { return key(a) < key(b); });
    inverse.erase(std::unique(inverse.begin(), inverse.end(),
                              [&](const _VELT_Article& a, const _VELT_Article& b) {
                                  return key(a) == key(b);
                              }),
                  inverse.end());
    VocWriter voc(packer, "INVE", langId);
    for (const _VELT_Article& article : inverse)
        voc.Add(article);
    return voc;
}

// A word too long for the array is cut to leave room for the terminator, and classes beyond the
// maximum are dropped, so wordLength and classCount describe what is really stored.
_VELT_Article MakeArticle(const std::string& word, std::initializer_list<int16_t> classes,
                          int32_t value) {
    _VELT_Article article = {};
    const size_t length = std::min(word.size(), sizeof article.word - 1);
    std::memcpy(article.word, word.data(), length);
    article.wordLength = static_cast<uint8_t>(length);
    int16_t count = 0;
    for (int16_t c : classes)
        if (count < VELT_ARTICLE_MAX_CLASSES) article.classes[count++] = c;
    article.classCount = count;
    article.groupIndex = -1;
    article.addInfoIndex = value;
    return article;
}

VocWriter::VocWriter(CVELT_IPack* packer, std::string kind, uint16_t langId)
    : LexHeadedSection(std::move(kind), 0, langId), langId(langId), packer_(packer) {
    // A vocabulary has checks of its own, over the key table and its record, which
    // ResumVocKeyTable fills in.
    SetCheckByte(false);
}

// Articles of the same word must be added one after another: Plan compares each word only with the
// one before it and would count a separated repeat as a new word.
VocWriter& VocWriter::Add(const _VELT_Article& article) {
    articles_.push_back(article);
    return *this;
}

VocWriter& VocWriter::AddWord(const std::string& word, std::initializer_list<int16_t> classes,
                              int32_t value) {
    return Add(MakeArticle(word, classes, value));
}

Bytes VocWriter::KeyOfWord(const _VELT_Article& article) const {
    std::string word = WordOf(article);
    if (keyClass) {
        char folded[64] = {};
        // At most 63 characters are asked for, which leaves the last of the 64 zeroed bytes as
        // terminator. Plan uses this same folded key both to decide where blocks may be cut and to
        // store as the block's key, so the two agree.
        keyClass->CopyTextN(word.c_str(), folded, keyLength < 63 ? keyLength : 63);
        word = folded;
    }
    return KeyOf(word, keyLength);
}

VocPlan VocWriter::Plan() const {
    if (!packer_) throw std::runtime_error("no packer");
    // The packer belongs to the caller, so its mode is remembered here and put back once the
    // blocks are packed.
    int32_t savedMode = 0;
    // GetMode fails only without an out pointer, SetMode never.
    (void)packer_->GetMode(&savedMode);
    (void)packer_->SetMode(valueAreas ? VELT_PACK_MODE_VALUES : 0);

    VocPlan plan;
    // One entry for each article, under the same index as in articles_.
    plan.placement.resize(articles_.size());
    // Segments: runs of up to wordsPerSegment distinct words.
    struct Run {
        size_t first, end, words;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < articles_.size();) {
        Run run{i, i, 0};
        // With wordsPerSegment 2, the words a, a, b, c give one run of the first three articles,
        // counted as two words, and a second run holding c.
        while (run.end < articles_.size()) {
            const std::string word = WordOf(articles_[run.end]);
            if (run.end > run.first && word != WordOf(articles_[run.end - 1])) {
                // The limit is tested only where the word changes, so the articles of one word
                // stay in one segment. The first article is taken without the test, so each run
                // moves forward even when the limit is zero.
                if (static_cast<int>(run.words) >= wordsPerSegment) break;
            }
            if (run.end == run.first || word != WordOf(articles_[run.end - 1])) ++run.words;
            ++run.end;
        }
        runs.push_back(run);
        i = run.end;
    }
    // Blocks: up to segmentsPerBlock runs, cut only where the key changes.
    std::vector<std::vector<Run>> blocks;
    for (size_t r = 0; r < runs.size(); ++r) {
        // A full block still takes further segments while the next one begins with the key the
        // last one ended with; otherwise words with equal keys would lie in two blocks. A block
        // can therefore exceed segmentsPerBlock. Runs follow each other without gaps, so the
        // article before a run's first is the last of the previous run.
        const bool start =
            blocks.empty() ||
            (static_cast<int>(blocks.back().size()) >= segmentsPerBlock &&
             KeyOfWord(articles_[runs[r].first]) != KeyOfWord(articles_[runs[r].first - 1]));
        if (start) blocks.emplace_back();
        blocks.back().push_back(runs[r]);
    }

    for (size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<Run>& segs = blocks[b];
        const size_t count = segs.size();
        // The block's first byte holds the count plus one, so 254 is the most that fits.
        if (count > 254) throw std::length_error("block with more than 254 segments");
        std::vector<Bytes> packed;
        std::vector<uint16_t> valueLengths;
        std::vector<std::string> words;
        std::vector<size_t> starts;
        for (size_t s = 0; s < count; ++s) {
            uint16_t values = 0;
            packed.push_back(PackSegment(packer_, articles_, segs[s].first, segs[s].end,
                                         segs[s].words, valueAreas, &values));
            valueLengths.push_back(values);
            starts.push_back(segs[s].first);
            for (size_t i = segs[s].first; i < segs[s].end; ++i) {
                words.push_back(WordOf(articles_[i]));
                plan.placement[i].block = static_cast<int>(b);
                plan.placement[i].segment = static_cast<int>(s);
                // True for every article of the segment's first word, not just for its first
                // article.
                plan.placement[i].firstOfSegment =
                    WordOf(articles_[i]) == WordOf(articles_[segs[s].first]);
            }
        }
        // The table holds the first segment's offset, then for each segment its value length (only
        // with value areas) and its end offset. Two segments of 10 and 20 bytes without values
        // need three numbers after the count byte, so the data starts at 7 and the block begins 3,
        // 7, 17, 37.
        const size_t tableValues = valueAreas ? 2 * count + 1 : count + 1;
        Bytes block(1 + 2 * tableValues, 0);
        block[0] = static_cast<uint8_t>(count + 1);
        uint32_t offset = static_cast<uint32_t>(block.size());
        size_t at = 1;
        PutU16(block, at, static_cast<uint16_t>(offset));
        at += 2;
        for (size_t s = 0; s < count; ++s) {
            // The packed size already includes the values, so a segment's values start at its end
            // offset less its value length.
            offset += static_cast<uint32_t>(packed[s].size());
            if (valueAreas) {
                PutU16(block, at, valueLengths[s]);
                at += 2;
            }
            PutU16(block, at, static_cast<uint16_t>(offset));
            at += 2;
        }
        for (const Bytes& segment : packed)
            Append(block, segment);
        // Offsets were cut to 16 bits above; this limit ensures that in a block that is kept none
        // of them has wrapped.
        if (block.size() > kMaxBlock) throw std::length_error("block longer than 32767 bytes");
        plan.blocks.push_back(block);
        // A block is known by the key of its first word.
        plan.keys.push_back(KeyOfWord(articles_[segs[0].first]));
        if (maps) plan.maps.push_back(MakeMap(words, alphabet));
        plan.segmentStarts.push_back(starts);
    }
    (void)packer_->SetMode(savedMode);
    return plan;
}

Bytes VocWriter::Layout(bool fileHeader) const {
    const VocPlan plan = Plan();
    // The preamble is reserved first and filled in last, because the place of the key table is
    // known only after the blocks.
    Bytes out(kPreambleSize, 0);
    for (const Bytes& block : plan.blocks)
        Append(out, block);
    const uint32_t tableAt = static_cast<uint32_t>(out.size());
    const Bytes table = KeyTable(plan, keyLength, kPreambleSize, maps);
    Append(out, table);

    // A stand-alone file gets only the packing mode byte, while a section gets the full header,
    // with the mode in the high byte of the version: mode 2 is stored as 0x0200.
    if (fileHeader) {
        out[33] = packingMode;
    } else {
        LexSectionHeader fields = header();
        fields.version = static_cast<uint16_t>(packingMode << 8);
        fields.sizeGiven = true;
        // Taken after the key table was appended, so the size covers the whole image.
        fields.size = static_cast<uint32_t>(out.size());
        fields.WriteTo(out, 0);
    }
    // Set after the header so that writing the header's fields cannot undo it.
    if (valueAreas) out[28] = 1;

    // Descriptor.
    const bool russian = langId == 1049;
    std::string tagText = tag.empty() ? (russian ? "V4" : "V5") : tag;
    // Makes the tag exactly two bytes, cut or zero-padded, so both can be read below.
    tagText.resize(2, '\0');
    // Russian is stored as 0 and other languages under their own id, unless descriptorLangId
    // overrides it.
    const uint16_t storedLangId = descriptorLangId >= 0 ? static_cast<uint16_t>(descriptorLangId)
                                  : russian             ? 0
                                                        : langId;
    // Without a given count this is the number of articles, so a word with two articles counts
    // twice.
    const int64_t count = wordCount >= 0 ? wordCount : static_cast<int64_t>(articles_.size());
    PutU32(out, kVocDescriptorAt, static_cast<uint32_t>(count));
    out[kVocTagAt] = static_cast<uint8_t>(tagText[0]);
    out[kVocTagAt + 1] = static_cast<uint8_t>(tagText[1]);
    PutU32(out, 490, static_cast<uint32_t>(kPreambleSize));
    PutU32(out, 494, tableAt);
    PutU16(out, kVocLangIdAt, storedLangId);

    // Key-table record.
    size_t longest = 5;
    for (const Bytes& block : plan.blocks)
        longest = std::max(longest, block.size());
    PutU32(out, kVocRecordAt, tableAt);
    // Counts the end key too: three blocks store 4.
    PutU16(out, 504, static_cast<uint16_t>(plan.blocks.size() + 1));
    out[507] = keyLength;
    PutU16(out, 508, static_cast<uint16_t>(longest));
    out[511] = 0;
    // Must come last, as it sums the table and the record just written. A test that edits either
    // one afterwards has to call it again to keep the checks valid.
    ResumVocKeyTable(out);
    return out;
}

Bytes VocWriter::Build() const {
    return Layout(false);
}

Bytes VocWriter::BuildFile() const {
    return Layout(true);
}

// Holds only the blocks. The matching keys come from BuildKeySection, so the articles and settings
// must not change between the two calls.
Bytes VocWriter::BuildDataSection() const {
    const VocPlan plan = Plan();
    Bytes out(kSectionHeaderSize, 0);
    for (const Bytes& block : plan.blocks)
        Append(out, block);
    LexSectionHeader fields = header();
    fields.version = static_cast<uint16_t>(packingMode << 8);
    fields.sizeGiven = true;
    fields.size = static_cast<uint32_t>(out.size());
    fields.WriteTo(out, 0);
    if (valueAreas) out[28] = 1;
    return out;
}

Bytes VocWriter::BuildKeySection() const {
    // Offsets count from the start of the data section, whose blocks begin right after its header.
    // Maps are left out here whatever the maps setting.
    return KeyTable(Plan(), keyLength, static_cast<uint32_t>(kSectionHeaderSize), false);
}

uint32_t VocKeyTableAt(const Bytes& image) {
    return GetU32(image, kVocRecordAt);
}

uint16_t VocStoredKeys(const Bytes& image) {
    return GetU16(image, 504);
}

uint8_t VocKeyLength(const Bytes& image) {
    return image.at(507);
}

size_t VocOffsetAt(const Bytes& image, size_t i) {
    // The offsets follow all the keys, the end key included. With the table at 1000 and three
    // stored keys of 4 bytes, offset 1 is at 1000 + 12 + 4 = 1016.
    return VocKeyTableAt(image) + static_cast<size_t>(VocStoredKeys(image)) * VocKeyLength(image) +
           4 * i;
}

void ResumVocKeyTable(Bytes& image) {
    const size_t at = VocKeyTableAt(image);
    // Covers the keys and offsets but not the maps behind them; three stored keys of 4 bytes make
    // 24 bytes. The numbers are read from the image, so the sum follows any edit to the record.
    const size_t bytes = static_cast<size_t>(VocStoredKeys(image)) * (VocKeyLength(image) + 4u);
    // If the record points past the end of the image, the table's check is left as it was and only
    // the record's is renewed.
    if (at + bytes <= image.size()) image[kVocTableCheckAt] = ByteSum(image.data() + at, bytes);
    // Cleared first so that an earlier check value cannot enter the new sum.
    image[kVocRecordCheckAt] = 0;
    image[kVocRecordCheckAt + 1] = 0;
    image[kVocRecordCheckAt] = ByteSum(image.data() + kVocRecordAt, 12);
}

// ---- memory storage ----------------------------------------------------------------------------

MemoryStorage* MemoryStorage::Make() {
    return new VeltObject<MemoryStorage>();
}

// Drops only the storage's own references; a file that a caller still holds lives on.
MemoryStorage::~MemoryStorage() {
    for (auto& [name, file] : files_)
        ReleaseAndClear(&file);
    for (MemoryFile*& file : temporaries)
        ReleaseAndClear(&file);
}

// The storage keeps the reference and the returned pointer is borrowed. Replacing a name releases
// the old file, but whoever opened it earlier keeps the old object and its bytes.
MemoryFile* MemoryStorage::Put(const std::string& name, Bytes bytes) {
    MemoryFile*& slot = files_[name];
    ReleaseAndClear(&slot);
    slot = MemoryFile::Make(std::move(bytes));
    return slot;
}

MemoryFile* MemoryStorage::File(const std::string& name) const {
    const auto found = files_.find(name);
    return found == files_.end() ? nullptr : found->second;
}

tagVELTErrorCode MemoryStorage::CreateFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                           const char16_t*) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Logged before the result is decided, so that refused calls appear too. A null name is logged
    // as an empty string.
    created.emplace_back(name ? name : "", mode);
    if (createResult != VELT_OK) return createResult;
    MemoryFile* file = nullptr;
    if (name) {
        // Creating an existing name replaces its file with an empty one.
        file = Put(name, {});
    } else {
        file = MemoryFile::Make();
        // Nameless files are kept in a list so that they stay reachable after the caller releases
        // them, until the storage goes.
        temporaries.push_back(file);
    }
    *out = AddRefed(file);
    return VELT_OK;
}

tagVELTErrorCode MemoryStorage::OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                         const char16_t*) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    opened.emplace_back(name ? name : "", mode);
    MemoryFile* file = name ? File(name) : nullptr;
    // The failed attempt is already in the log. On success each caller gets the same object, so
    // its contents are shared between all who open it.
    if (!file) return VELT_E_NOT_FOUND;
    *out = AddRefed(file);
    return VELT_OK;
}

tagVELTErrorCode MemoryStorage::GetFileInfo(const char* name, FileInfoRecord* record,
                                            const char16_t*) {
    MemoryFile* file = name ? File(name) : nullptr;
    // Cleared before the lookup, so a missing file leaves a zeroed record. The zeros also end the
    // name, of which at most one byte less than the field is copied. A null record makes the call
    // a plain test for existence.
    if (record) std::memset(record, 0, sizeof *record);
    if (!file) return VELT_E_NOT_FOUND;
    if (record) {
        std::strncpy(record->name, name, sizeof record->name - 1);
        record->size = static_cast<uint32_t>(file->bytes.size());
    }
    return VELT_OK;
}

// ---- language object ---------------------------------------------------------------------------

namespace {

// The unpacker and packer of one language for the test language, aggregated in it as a language
// object's are: asked for the character class, they answer with the language's, so the letter
// maps are laid out over its alphabet.
template <class UnPack, class Pack> void GivePackers(VocTestLanguage* language) {
    UnPack* unpacker = nullptr;
    Pack* packer = nullptr;
    // None when out of memory; the test language then has no packers, which its users check.
    (void)NewComponent(&unpacker, language);
    (void)NewComponent(&packer, language);
    language->unpacker = unpacker;
    language->packer = packer;
}

} // namespace

VocTestLanguage* VocTestLanguage::Make(uint16_t langId) {
    auto* language = new VeltObject<VocTestLanguage>();
    if (CreateChar(nullptr, &language->chars, langId) != VELT_OK) {
        // The character class is the one part that Make insists on: without it the half-built
        // object is released and null returned.
        language->Release();
        return nullptr;
    }
    // The primary language picks the packers: 1049 gives 25, the Russian pair, while 1033 gives 9
    // and falls through to the European one.
    switch (PrimaryLangId(langId)) {
    case 0:
        GivePackers<CVELT_UnPackMain, CVELT_PackMain>(language);
        break;
    case 25:
        GivePackers<CVELT_UnPackRus, CVELT_PackRus>(language);
        break;
    case 34:
        GivePackers<CVELT_UnPackUkr, CVELT_PackUkr>(language);
        break;
    default:
        GivePackers<CVELT_UnPackEuro, CVELT_PackEuro>(language);
        break;
    }
    // None when out of memory: the component is then absent, which its users check.
    TestComponent* component = nullptr;
    (void)NewComponent(&component, nullptr, VELT_CID_MORF, nullptr);
    language->morf = component;
    (void)NewComponent(&component, nullptr, VELT_CID_FLEX, nullptr);
    language->flex = component;
    (void)NewComponent(&component, nullptr, VELT_CID_TRIGRAM, nullptr);
    language->trigram = component;
    return language;
}

VocTestLanguage::~VocTestLanguage() {
    ReleaseAndClear(&chars);
    ReleaseAndClear(&unpacker);
    ReleaseAndClear(&packer);
    ReleaseAndClear(&morf);
    ReleaseAndClear(&flex);
    ReleaseAndClear(&trigram);
}

tagVELTErrorCode VocTestLanguage::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    *out = nullptr;
    asked.push_back(id);
    // Tested before the lookup, so a test can refuse any id, even the object's own. The request is
    // logged all the same.
    if (refused.count(id)) return VELT_E_NO_INTERFACE;
    CVELT_IUnknown* given = nullptr;
    switch (id) {
    case VELT_IID_SELF:
        given = this;
        break;
    case VELT_CID_CHAR:
        given = chars;
        break;
    case VELT_CID_UNPACKER:
        given = unpacker;
        break;
    case VELT_CID_PACKER:
        given = packer;
        break;
    case VELT_CID_MORF:
        given = morf;
        break;
    case VELT_CID_FLEX:
        given = flex;
        break;
    case VELT_CID_TRIGRAM:
        given = trigram;
        break;
    default:
        break;
    }
    // A component that could not be created is answered just like an unknown id.
    if (!given) return VELT_E_NO_INTERFACE;
    // The caller receives a reference of its own and must release it.
    given->AddRef();
    *out = given;
    return VELT_OK;
}

std::string VocTestLanguage::Alphabet() const {
    char letters[65] = {};
    // One less than the array, so the zeroed last byte ends the string. On failure the result is
    // empty, and MakeMap then writes a map without rows.
    uint32_t size = 64;
    if (!chars || chars->GetAlphabet(letters, &size, 1) != VELT_OK) return {};
    return letters;
}

} // namespace velt::test
