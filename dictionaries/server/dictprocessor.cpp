/*
 * Opens one dictionary file, searches it, and serves its headword lists, picture and description.
 * Open picks one of two modes that later reads branch on: packed, with REFS and DOCS unpacked into
 * memory and the file closed, or plain, with records read from the open file on demand. Search
 * folds the text, looks up its words, follows REFS records into results_ and filters that table;
 * GetArticles builds articles from what the last Search left there, so the two calls belong
 * together. The list methods work on headwords_ alone and rely on its byte order.
 */
#include "dictionaries/server/dictprocessor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/codepages.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lexsearcher.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/format/thesfile.h"
#include "dictionaries/lzo/lzo.h"
#include "store/charclass/charclass.h"

namespace {

constexpr uint16_t kRussian = 1049;
// Heads the query line handed to the parser. Word positions then count from the start of this
// prefix, so Search takes kLinePrefixSize off them before comparing with the caller's cursor; the
// size has to change with the text.
constexpr char kLinePrefix[] = " R 1 ";
constexpr int32_t kLinePrefixSize = 5;
constexpr int32_t kLineRoom = 256;
// Phrase positions the filter counts (a 32-bit set).
constexpr int32_t kPhrasePositions = 32;
// Power of two above the keys a search can make (a result's offsets and the visited links, 65536
// each), so that probing always ends.
constexpr uint32_t kOffsetSlots = 262144;
// Indices into sections_, so the values must keep to the order in which the searcher's
// GetSectionInfo fills that array.
enum Section : int32_t { kRefs = 0, kDocs = 1, kTitles = 2, kImage = 3, kDescription = 4 };

// Compares at most length bytes and stops where both texts end: "ab" against "abc" matches for
// length 2 but not for 3, while "ab" against "ab" still matches for 3, which keeps equal short
// headwords in one group.
bool BeginsWith(const char* text, const char* prefix, size_t length) {
    return std::strncmp(text, prefix, length) == 0;
}

// The mask keeps the low 18 bits, and after a multiplication those depend on the low bits of the
// key alone; the shift mixes higher bits in so that keys differing further up spread as well.
uint32_t SlotOf(int32_t key) {
    uint32_t h = static_cast<uint32_t>(key) * 0x9E3779B1u;
    return (h ^ (h >> 15)) & (kOffsetSlots - 1);
}

// A code page 1251 text as UTF-16 into out; its length.
int32_t ToWide(const char* text, int32_t length, char16_t* out) {
    if (length <= 0) return 0;
    // The room offered is one unit more than the text, so callers must leave that spare unit for
    // each entry they convert. A failed conversion counts as length 0, and the caller's own zero
    // then closes an empty text.
    const int64_t n = AnsiToUnicodeN(out, text, static_cast<size_t>(length) + 1,
                                     static_cast<size_t>(length), 1251);
    return n > 0 ? static_cast<int32_t>(n) : 0;
}

// UTF-8 into UTF-16 (never more units than bytes); a malformed sequence gives U+FFFD.
int32_t Utf8ToWide(const uint8_t* bytes, int32_t size, char16_t* out) {
    int32_t at = 0, n = 0;
    while (at < size) {
        const uint8_t lead = bytes[at];
        const int32_t extra = lead < 0x80                   ? 0
                              : lead >= 0xF0 && lead < 0xF5 ? 3
                              : lead >= 0xE0                ? 2
                              : lead >= 0xC2 && lead < 0xE0 ? 1
                                                            : -1;
        uint32_t code = extra == 0   ? lead
                        : extra == 1 ? lead & 0x1F
                        : extra == 2 ? lead & 0x0F
                                     : lead & 0x07;
        // The last continuation byte has to lie inside the input. A sequence cut off by the end is
        // refused here, before the loop below could read past the buffer.
        bool valid = extra >= 0 && at + extra < size;
        for (int32_t k = 1; valid && k <= extra; ++k) {
            valid = (bytes[at + k] & 0xC0) == 0x80;
            code = code << 6 | (bytes[at + k] & 0x3F);
        }
        // Refuses three and four byte forms of codes that fit a shorter one, surrogates, and codes
        // above 10FFFF. E0 80 80, for example, has well-formed continuation bytes but decodes to
        // 0, which is below 800.
        if (valid && ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
                      (extra == 3 && (code < 0x10000 || code > 0x10FFFF))))
            valid = false;
        // Steps over one byte, not the whole sequence, so a good character right after the damage
        // is still decoded: E2 82 41 gives U+FFFD twice and then "A". One unit per skipped byte
        // also keeps the output within the input's byte count.
        if (!valid) {
            out[n++] = 0xFFFD;
            ++at;
            continue;
        }
        at += extra + 1;
        // Four bytes become two units, a surrogate pair. For 1F600 the remainder is F600: its
        // upper bits 3D give D83D and its lower ten bits 200 give DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(code);
        }
    }
    return n;
}

} // namespace

CDictionaryProcessor::CDictionaryProcessor(const char16_t* path) {
    if (path) {
        int32_t i = 0;
        for (; i < kTextRoom - 1 && path[i]; ++i)
            path_[i] = path[i];
        path_[i] = 0;
    }
    results_ = ARTICLE_NEW_ARRAY(Result, kResultRoom);
    // The destructor does not run when a constructor throws, so the tables allocated so far are
    // freed here. That relies on the pointers being null until they are assigned. walkNext_ needs
    // no delete because it is the last allocation: if anything throws, it has not been assigned.
    try {
        visited_ = ARTICLE_NEW_ARRAY(int32_t, kLinkRoom);
        offsets_ = ARTICLE_NEW_ARRAY(OffsetEntry, kOffsetSlots);
        walk_ = ARTICLE_NEW_ARRAY(CAdditionalInformation*, kLinkRoom + 1);
        walkNext_ = ARTICLE_NEW_ARRAY(int32_t, kLinkRoom + 1);
    } catch (...) {
        delete[] results_;
        delete[] visited_;
        delete[] offsets_;
        delete[] walk_;
        throw;
    }
}

CDictionaryProcessor::~CDictionaryProcessor() {
    Close();
    delete[] results_;
    delete[] visited_;
    delete[] offsets_;
    delete[] walk_;
    delete[] walkNext_;
}

// Returns the object to its unopened state and can be called repeatedly. The work tables from the
// constructor stay, so Open can follow; the destructor frees them after this call.
void CDictionaryProcessor::Close() {
    opened_ = false;
    packed_ = false;
    searcher_.reset();
    generator_.reset();
    if (IsValidFileHandle(file_)) (void)CloseFileHandle(file_); // read-only: nothing to lose
    file_ = InvalidFileHandle();
    delete[] refs_;
    delete[] docs_;
    refs_ = docs_ = nullptr;
    refsSize_ = docsSize_ = 0;
    // Frees exactly the counted entries, which is why ParseHeadwords raises the count only after
    // an entry is stored. The count must not be reset before this loop.
    for (int32_t i = 0; i < headwordCount_; ++i)
        delete[] headwords_[i];
    delete[] headwords_;
    headwords_ = nullptr;
    headwordCount_ = 0;
    std::memset(sections_, 0, sizeof sections_);
    imageSize_ = descriptionSize_ = 0;
    // Results hold offsets into the dictionary being closed; with the count at zero, GetArticles
    // has nothing stale to read.
    resultCount_ = visitedCount_ = 0;
}

// Starts from Close, so a second Open replaces the first. False means the searcher, the thesaurus
// or the file itself did not open; an exception closes everything before it goes on to the caller.
bool CDictionaryProcessor::Open() {
    Close();
    try {
        (void)WideToCodePage1251(path_, path8_, false);
        searcher_.reset(ARTICLE_NEW(CLexSearcher, path8_, kRussian));
        generator_.reset(ARTICLE_NEW(CVeltBasedFormGenerator, path8_, kRussian));
        if (!searcher_->Open() || !generator_->OpenThesaurus()) {
            searcher_.reset();
            generator_.reset();
            return false;
        }
        file_ = OpenFileHandleA(path8_, filemode::OpenRead);
        // Kept as a flag of its own because LoadSections closes the file in packed mode: an
        // invalid file_ afterwards does not mean that the dictionary is closed.
        opened_ = IsValidFileHandle(file_);
        LoadSections();
    } catch (...) {
        Close();
        throw;
    }
    return opened_;
}

// Succeeds only when the seek lands exactly on the offset and all size bytes arrive; a short read
// is a failure. Size 0 needs just the seek and leaves out untouched.
bool CDictionaryProcessor::ReadAt(uint32_t offset, void* out, int32_t size) {
    if (!IsValidFileHandle(file_) ||
        SeekFileHandle(file_, static_cast<int32_t>(offset), 0) != offset)
        return false;
    return size == 0 || ReadFileHandle(file_, out, size) == size;
}

void CDictionaryProcessor::LoadSections() {
    std::memset(sections_, 0, sizeof sections_);
    searcher_->GetSectionInfo(sections_);
    if (!IsValidFileHandle(file_)) return;
    // The picture and the description are copied into members now because packed mode closes the
    // file at the end of this method; GetImage and GetDescription then work the same way in both
    // modes.
    for (const int32_t side : {kImage, kDescription}) {
        const FileInfoRecord& section = sections_[side];
        // Offset 0 marks an absent section. Sizes stay strictly below the limit, so the zero
        // written after the description lands at index kSideSectionLimit - 1 at the furthest.
        if (section.offset == 0 || section.size >= static_cast<uint32_t>(kSideSectionLimit))
            continue;
        uint8_t* into = side == kImage ? image_ : reinterpret_cast<uint8_t*>(description_);
        const int32_t size = static_cast<int32_t>(section.size);
        if (!ReadAt(section.offset, into, size)) continue; // unreadable counts as absent
        (side == kImage ? imageSize_ : descriptionSize_) = size;
    }
    description_[descriptionSize_] = 0;

    char signature[kPlainRefsSignatureSize] = {};
    const bool seeks = SeekFileHandle(file_, static_cast<int32_t>(sections_[kRefs].offset), 0) ==
                       sections_[kRefs].offset;
    const bool read = seeks && ReadFileHandle(file_, signature, kPlainRefsSignatureSize) ==
                                   kPlainRefsSignatureSize;
    // The start of REFS decides the mode. The plain signature, or a REFS offset that cannot be
    // reached, means plain; any other content, and a REFS too short to hold a signature, is taken
    // as packed.
    if (!seeks ||
        (read && std::memcmp(signature, kPlainRefsSignature, kPlainRefsSignatureSize) == 0)) {
        const FileInfoRecord& titles = sections_[kTitles];
        std::unique_ptr<uint8_t[]> bytes(ARTICLE_NEW_ARRAY(uint8_t, titles.size + 1));
        // In plain mode just the titles are loaded. REFS and DOCS stay on disk, so file_ remains
        // open for ReadHeadword and GetArticles.
        if (ReadAt(titles.offset, bytes.get(), static_cast<int32_t>(titles.size)))
            ParseHeadwords(bytes.get(), titles.size);
        return;
    }
    // Set before unpacking, so that a REFS or DOCS that fails leaves a null pointer in packed
    // mode. LookupWord tests for exactly that pair of conditions.
    packed_ = true;
    refs_ = UnpackSection(sections_[kRefs], &refsSize_);
    docs_ = UnpackSection(sections_[kDocs], &docsSize_);
    uint32_t titlesSize = 0;
    std::unique_ptr<uint8_t[]> titles(UnpackSection(sections_[kTitles], &titlesSize));
    if (titles) ParseHeadwords(titles.get(), titlesSize);
    (void)CloseFileHandle(file_);
    // From here on the records come from refs_ and docs_, and nothing in packed mode reads the
    // file again until the next Open.
    file_ = InvalidFileHandle();
}

// None for a section that does not unpack (damaged, or past the limit): it counts as empty.
uint8_t* CDictionaryProcessor::UnpackSection(const FileInfoRecord& section, uint32_t* length) {
    *length = 0;
    if (!velt::lzo::Ready()) return nullptr;
    const uint32_t fileSize = GetFileSizeOfHandle(file_);
    // Written as a subtraction because a sum could wrap: offset 100 with size 4294967290 would add
    // up to 94 in 32 bits and pass. The offset test comes first so that the subtraction cannot go
    // below zero.
    if (fileSize == kFileFailure || section.offset > fileSize ||
        section.size > fileSize - section.offset)
        return nullptr;
    std::unique_ptr<uint8_t[]> block(ARTICLE_NEW_ARRAY(uint8_t, section.size + 1));
    if (!ReadAt(section.offset, block.get(), static_cast<int32_t>(section.size))) return nullptr;
    // Written by the unpacker before it is read: not cleared first (32 MiB).
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[kUnpackLimit]);
    ARTICLE_CHECK_ALLOCATION(work.get());
    // Goes in as the room of the work buffer and comes back as the unpacked length. A result of no
    // bytes is refused like a damaged one.
    size_t size = kUnpackLimit;
    if (!velt::lzo::Decompress(block.get(), section.size, work.get(), &size) || size == 0)
        return nullptr;
    // The result is copied to a block of its own length, so the large work buffer lives only for
    // this call. The caller owns the copy and frees it with delete[].
    uint8_t* exact = ARTICLE_NEW_ARRAY(uint8_t, static_cast<int64_t>(size));
    std::memcpy(exact, work.get(), size);
    *length = static_cast<uint32_t>(size);
    return exact;
}

// Reads a 32-bit count, then entries made of a 16-bit length and that many bytes without a closing
// zero. The first entry that is cut off or has a length out of range ends the list, and the
// headwords before it stay usable.
void CDictionaryProcessor::ParseHeadwords(const uint8_t* bytes, uint32_t size) {
    int32_t count = 0;
    if (size < sizeof count) return;
    std::memcpy(&count, bytes, sizeof count);
    // Each entry takes 3 bytes at least, so the room never passes what the content can hold.
    const int64_t room = std::min<int64_t>(count, (size - sizeof count) / 3);
    // Covers a zero or negative count as well as content too short for one entry. With 10 bytes
    // and a count of 100 the room is (10 - 4) / 3 = 2, whatever the count claims.
    if (room <= 0) return;
    headwords_ = ARTICLE_NEW_ARRAY(char*, room);
    uint32_t at = sizeof count;
    for (int64_t i = 0; i < room; ++i) {
        int16_t length = 0;
        // The position stays at or below size because both advances are checked first, so this
        // unsigned subtraction cannot wrap.
        if (size - at < sizeof length) return;
        std::memcpy(&length, bytes + at, sizeof length);
        at += sizeof length;
        if (length < 1 || length > kTitleMax || size - at < static_cast<uint32_t>(length)) return;
        headwords_[headwordCount_] =
            CopyArticleText(reinterpret_cast<const char*>(bytes + at), length);
        // Raised after the copy has succeeded: if the copy throws, Close frees just the entries
        // that were really stored.
        ++headwordCount_;
        at += static_cast<uint32_t>(length);
    }
}

// Folds a text in place with the open dictionary's own character class. Queries pass through here
// before they are parsed or compared with headwords_, since those comparisons go byte by byte.
void CDictionaryProcessor::Normalise(char* text) const {
    LowerCaseThroughClass(generator_ ? generator_->GetCharClass() : nullptr, text);
}

namespace {

// The caller's text cut to the processor's room.
void CopyText(const char* text, char* out) {
    // A null text is treated as an empty one, so callers need no check of their own before
    // copying.
    size_t length = text ? std::strlen(text) : 0;
    if (length > static_cast<size_t>(CDictionaryProcessor::kTextRoom - 1))
        length = CDictionaryProcessor::kTextRoom - 1;
    if (length) std::memcpy(out, text, length);
    out[length] = 0;
}

// The copies of a line's words, deleted with it.
struct OwnedWords {
    CMorphWord** items = nullptr;
    int32_t count = 0;
    // Runs on the exceptions thrown during Search too, so the cloned words are freed however the
    // search ends.
    ~OwnedWords() {
        for (int32_t i = 0; i < count; ++i)
            delete items[i];
        delete[] items;
    }
};

} // namespace

// Builds the parser's line from the caller's text and returns false when no searchable byte is
// left. The line needs room for the prefix, kSearchTextMax bytes and the closing zero; nothing
// here checks that.
bool CDictionaryProcessor::MakeSearchLine(const char* text, char* line) const {
    char query[kTextRoom] = {};
    CopyText(text, query);
    Normalise(query);
    for (char* p = query; *p; ++p)
        if (!IsSearchByte(static_cast<uint8_t>(*p))) *p = ' '; // ё kept: «ёлка» is not « лка»
    // Only trailing spaces are trimmed. Leading ones stay, because removing them would shift the
    // words against the cursor position that Search compares them with.
    int32_t length = static_cast<int32_t>(std::strlen(query));
    while (length > 0 && query[length - 1] == ' ')
        --length;
    // A word the limit would cut is left out whole, never searched as a shorter word.
    if (length > kSearchTextMax) {
        // The byte just past the limit tells whether a word is being cut. With a limit of 10,
        // "abcd efghijk" has "j" at index 10, so the text falls back to "abcd"; a single word
        // longer than the limit leaves nothing, and the search finds nothing.
        length = kSearchTextMax;
        if (query[length] != ' ') {
            while (length > 0 && query[length - 1] != ' ')
                --length;
        }
        while (length > 0 && query[length - 1] == ' ')
            --length;
    }
    if (length == 0) return false;
    std::memcpy(line, kLinePrefix, kLinePrefixSize);
    std::memcpy(line + kLinePrefixSize, query, static_cast<size_t>(length));
    line[kLinePrefixSize + length] = 0;
    return true;
}

// Returns the number of distinct articles found and leaves them in results_ for GetArticles. The
// cursor is a byte position in the caller's text. A line the parser refuses counts as finding
// nothing rather than as an error.
int32_t CDictionaryProcessor::Search(const char* text, int32_t cursor) {
    resultCount_ = 0;
    visitedCount_ = 0;
    // Makes the offset table empty for this search, so that links and offsets met by an earlier
    // one are not taken for known.
    NewStamp();
    char line[kLineRoom] = {};
    if (!MakeSearchLine(text, line)) return 0;
    OwnedWords words;
    try {
        CArticleLineParser parser(line, kRussian, kRussian);
        words.count = parser.CloneWords(&words.items);
    } catch (const CArticleException&) {
        return 0;
    }
    const int32_t used = std::min(words.count, kQueryWordsMax);
    try {
        for (int32_t i = 0; i < used; ++i) {
            const CMorphWord* word = words.items[i];
            // Both ends count as touching the word. A word starting at byte 8 of the line starts
            // at byte 3 of the caller's text, so a cursor of 3 is on it. The flag is read later by
            // CollectReferences for the results of this word.
            underCursor_ = word->GetStart() - kLinePrefixSize <= cursor &&
                           cursor <= word->GetEnd() - kLinePrefixSize;
            LookupWord(word->GetText());
        }
        return used > 0 ? FilterResults(used) : 0;
    } catch (...) {
        resultCount_ = 0; // a table the call did not finish is never read
        throw;
    }
}

void CDictionaryProcessor::LookupWord(const char* word) {
    // A packed REFS or DOCS that did not unpack finds nothing.
    if (!opened_ || (packed_ && (!refs_ || !docs_))) return;
    if (searcher_->Lookup(word) <= 0) return;
    // Fills entries_ anew for this word, so its references have to be collected before the next
    // word is looked up.
    const int32_t entries = searcher_->GetResults(entries_, CLexSearcher::kFoundRoom, false);
    if (entries <= 0) return;
    try {
        (void)CollectReferences(entries); // a failure keeps what was collected before it
    } catch (const CContext_OutOfMemoryException&) {
        // This word's lookup ends; the search goes on with the next word.
    }
}

// Turns the found entries into results by reading their REFS records. An entry index of 0, or one
// at or past the end of REFS, is skipped; a record that cannot be read ends the collection with
// false.
bool CDictionaryProcessor::CollectReferences(int32_t entryCount) {
    const uint32_t bound = packed_ ? refsSize_ : sections_[kRefs].size;
    for (int32_t i = 0; i < entryCount; ++i) {
        const int32_t first = resultCount_;
        const uint32_t offset = static_cast<uint32_t>(entries_[i].addInfoIndex);
        if (offset > 0 && offset < bound) {
            std::unique_ptr<CAdditionalInformation> record(ARTICLE_NEW(CAdditionalInformation));
            if (!ReadHeadword(offset, record.get())) return false;
            // AddReferences frees the record on all its paths, including an exception, so
            // ownership is given up before the call.
            const bool added = AddReferences(record.release());
            // Marks the results this entry added, those before a failure included: they stay in
            // the table, and FilterResults needs underCursor to judge them.
            for (int32_t r = first; r < resultCount_; ++r) {
                results_[r].entryIndex = i;
                results_[r].underCursor = underCursor_ ? 1 : 0;
            }
            if (!added) return false;
        }
    }
    return true;
}

// A record is read with the end of the REFS content (packed) or section (plain) as its bound;
// an offset at or past that end is unreadable.
bool CDictionaryProcessor::ReadHeadword(uint32_t offset, CAdditionalInformation* record) {
    if (packed_) {
        if (!refs_ || offset >= refsSize_) return false;
        return record->ReadRecord(refs_ + offset, refsSize_ - offset);
    }
    const FileInfoRecord& section = sections_[kRefs];
    if (offset >= section.size) return false;
    const uint32_t left = section.size - offset;
    uint8_t head[2] = {};
    if (left < sizeof head || !ReadAt(section.offset + offset, head, sizeof head)) return false;
    // The first two bytes give the record's length, low byte first and counting themselves: 12 01
    // means 0112, or 274 bytes. The value can reach 65535, so kHeadwordRecordMax must be at least
    // that. A length running past the section is cut to what is left.
    const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(head[0] | head[1] << 8), left);
    uint8_t bytes[kHeadwordRecordMax];
    std::memcpy(bytes, head, sizeof head);
    // Reads on from where ReadAt stopped, right after the two length bytes, so no other seek or
    // read on file_ may come in between.
    if (length > sizeof head &&
        ReadFileHandle(file_, bytes + 2, static_cast<int32_t>(length - 2)) !=
            static_cast<int32_t>(length - 2))
        return false;
    return record->ReadRecord(bytes, length);
}

bool CDictionaryProcessor::Visited(int32_t link) const {
    // Links share the offset table's stamp space under their own (negative) keys.
    for (uint32_t slot = SlotOf(link);; slot = (slot + 1) & (kOffsetSlots - 1)) {
        const OffsetEntry& entry = offsets_[slot];
        // An older stamp means an empty slot. Entries are not removed within a stamp, so a key
        // that was stored would have been met before this point.
        if (entry.stamp != stamp_) return false;
        if (entry.offset == link) return true;
    }
}

// Empties the offset table without touching its slots, since old stamps stop matching. Only when
// the counter wraps to 0 are the slots really cleared, and counting restarts at 1 because cleared
// slots carry 0.
void CDictionaryProcessor::NewStamp() {
    if (++stamp_ == 0) {
        std::memset(offsets_, 0, sizeof(OffsetEntry) * kOffsetSlots);
        stamp_ = 1;
    }
}

// Finds the key's entry or claims an empty slot for it. A new entry holds -1, which callers read
// as "not seen yet". The pointer stays usable while other keys are added, as the table does not
// move.
int32_t* CDictionaryProcessor::OffsetSlot(int32_t key) {
    for (uint32_t slot = SlotOf(key);; slot = (slot + 1) & (kOffsetSlots - 1)) {
        OffsetEntry& entry = offsets_[slot];
        if (entry.stamp != stamp_) {
            entry.stamp = stamp_;
            entry.offset = key;
            entry.index = -1;
            return &entry.index;
        }
        if (entry.offset == key) return &entry.index;
    }
}

void CDictionaryProcessor::AddResult(int32_t docsOffset, const CAdditionalInformation& record) {
    if (resultCount_ >= kResultRoom) return; // a full table drops the rest
    int32_t* last = OffsetSlot(docsOffset);
    // Compares with the latest result for the same article alone: a repeat of the same line,
    // position and phrase length is dropped. A repeat that comes after a different result for that
    // article gets in, and FilterResults later reduces the article to one result.
    if (*last >= 0) {
        const Result& before = results_[*last];
        if (before.words == record.wordsInPhrase && before.lineIndex == record.lineIndex &&
            before.position == record.positionInPhrase)
            return;
    }
    Result& result = results_[resultCount_];
    result.docsOffset = docsOffset;
    result.position = static_cast<int16_t>(record.positionInPhrase);
    result.words = static_cast<int16_t>(record.wordsInPhrase);
    result.lineIndex = record.lineIndex;
    std::memcpy(result.info, record.info, sizeof result.info);
    // Neutral values until CollectReferences sets both fields, once the whole entry has been
    // walked.
    result.entryIndex = -1;
    result.underCursor = 0;
    *last = resultCount_++;
}

// Takes the record. Depth first through the links on the processor's own stack; a link is
// followed once per search, and none once the visited table is full, so cycles and long chains
// end.
bool CDictionaryProcessor::AddReferences(CAdditionalInformation* record) {
    int32_t depth = 0;
    walk_[depth] = record;
    walkNext_[depth] = 0;
    ++depth;
    bool ok = true;
    try {
        while (depth > 0 && ok) {
            CAdditionalInformation* top = walk_[depth - 1];
            // Advanced before a link is entered, so when the linked record is finished the walk
            // resumes at the following reference.
            const int32_t index = walkNext_[depth - 1]++;
            if (index >= top->GetReferenceCount()) {
                delete top;
                --depth;
                continue;
            }
            const int32_t target = top->GetReferences()[index];
            // Zero and above is an offset in DOCS. A negative value is a link to another REFS
            // record whose offset is in the low 31 bits: 80000010 leads to offset 16.
            if (target >= 0) {
                AddResult(target, *top);
                continue;
            }
            // The link is recorded before its record is read, so a record linking back to itself
            // is skipped. Each descent uses up one visited entry, which bounds the depth at
            // kLinkRoom + 1 with the starting record and so fits walk_.
            if (visitedCount_ >= kLinkRoom || Visited(target)) continue;
            *OffsetSlot(target) = 0;
            visited_[visitedCount_++] = target;
            const uint32_t linked = static_cast<uint32_t>(target) & 0x7FFFFFFFu;
            const uint32_t bound = packed_ ? refsSize_ : sections_[kRefs].size;
            if (linked >= bound) continue; // outside REFS: skipped
            std::unique_ptr<CAdditionalInformation> next(ARTICLE_NEW(CAdditionalInformation));
            if (!ReadHeadword(linked, next.get())) {
                // Ends the whole walk. The loop at the end frees the records still on the stack,
                // and results already added stay.
                ok = false;
                break;
            }
            walk_[depth] = next.release();
            walkNext_[depth] = 0;
            ++depth;
        }
    } catch (...) {
        while (depth > 0)
            delete walk_[--depth];
        throw;
    }
    while (depth > 0)
        delete walk_[--depth];
    return ok;
}

// Reduces the table to one result per article and returns how many are left. Dropped results keep
// their place with docsOffset -1, so indices stay valid and readers must skip negative offsets.
int32_t CDictionaryProcessor::FilterResults(int32_t words) {
    int32_t left = 0;
    for (int32_t i = resultCount_ - 1; i >= 0; --i) {
        Result& r = results_[i];
        if (r.docsOffset < 0) continue;
        // Keeps phrases with as many words as the query, plus one-word entries for the word under
        // the cursor. A query of two words thus drops three-word phrases and one-word entries
        // found through its other word.
        if (r.words == words || (r.underCursor && r.words == 1))
            ++left;
        else
            r.docsOffset = -1;
    }
    if (left == 0) return 0;
    if (words >= 2) {
        // Per article line, the phrase positions found from each result on: a result is kept
        // when positions 0 to n - 1 all stand at it or after it. The indices are sorted by
        // offset and line, then walked backwards within each run.
        std::unique_ptr<int32_t[]> order(ARTICLE_NEW_ARRAY(int32_t, resultCount_));
        int32_t n = 0;
        for (int32_t i = 0; i < resultCount_; ++i)
            if (results_[i].docsOffset >= 0) order[n++] = i;
        // The last comparison keeps equal keys in the order they were found, which is the order of
        // the query's words. std::sort does not promise that by itself, and the backward walk
        // depends on it.
        std::sort(order.get(), order.get() + n, [&](int32_t a, int32_t b) {
            const Result &x = results_[a], &y = results_[b];
            if (x.docsOffset != y.docsOffset) return x.docsOffset < y.docsOffset;
            if (x.lineIndex != y.lineIndex) return x.lineIndex < y.lineIndex;
            return a < b;
        });
        // Three words give binary 111, positions 0 to 2. From 32 words on the mask is written out
        // because shifting a 32-bit value by 32 is undefined.
        const uint32_t wanted = words >= kPhrasePositions ? 0xFFFFFFFFu : (1u << words) - 1u;
        int32_t end = n;
        while (end > 0) {
            int32_t begin = end - 1;
            const Result& last = results_[order[begin]];
            while (begin > 0 && results_[order[begin - 1]].docsOffset == last.docsOffset &&
                   results_[order[begin - 1]].lineIndex == last.lineIndex)
                --begin;
            uint32_t seen = 0;
            // The set grows from the end of the run towards its start. For two words and positions
            // 0, 1, 0 the last result sees only 0 and is dropped, the middle one completes the set
            // and stays, and the first stays as well.
            for (int32_t k = end - 1; k >= begin; --k) {
                Result& r = results_[order[k]];
                if (r.position >= 0 && r.position < kPhrasePositions) seen |= 1u << r.position;
                if ((seen & wanted) != wanted && !(r.underCursor && r.words == 1)) {
                    r.docsOffset = -1;
                    --left;
                }
            }
            end = begin;
        }
        if (left == 0) return 0;
    }
    // The offset table is reused from here to hold the first result of each article, so what the
    // walk stored in it must no longer count.
    NewStamp();
    left = 0;
    for (int32_t i = 0; i < resultCount_; ++i) {
        Result& r = results_[i];
        if (r.docsOffset < 0) continue;
        int32_t* first = OffsetSlot(r.docsOffset);
        // A later result for an article already met is dropped. The one that stays decides which
        // line GetArticles marks as matched.
        if (*first >= 0) {
            r.docsOffset = -1;
        } else {
            *first = i;
            ++left;
        }
    }
    return left;
}

// Builds the articles for the results still standing, in table order, and returns whether any was
// added. The generator they are built with is made here and handed to the caller with them, apart
// from the processor's own generator_.
bool CDictionaryProcessor::GetArticles(CObjectCollection<CDocumentArticle>* articles,
                                       std::unique_ptr<CVeltBasedFormGenerator>* generator) {
    if (!articles || !generator) return false;
    bool added = false;
    try {
        char path[kTextRoom] = {};
        // A path that cannot be converted becomes empty, and the call goes on with a generator
        // that has no thesaurus.
        if (UnicodeToAnsi(path, path_, kTextRoom, 1251) < 0) path[0] = 0;
        path[kTextRoom - 1] = 0;
        generator->reset(ARTICLE_NEW(CVeltBasedFormGenerator, path, kRussian));
        (void)(*generator)->OpenThesaurus(); // closed, it only makes labels plain
        CVeltBasedFormGenerator* shared = generator->get();
        std::unique_ptr<uint8_t[]> plain;
        for (int32_t i = 0; i < resultCount_; ++i) {
            const Result& result = results_[i];
            if (result.docsOffset < 0) continue;
            const uint32_t offset = static_cast<uint32_t>(result.docsOffset);
            std::unique_ptr<CDocumentArticle> article(
                ARTICLE_NEW(CDocumentArticle, shared, shared));
            bool read = false;
            if (packed_) {
                read = docs_ && offset < docsSize_ &&
                       article->ReadFromDocs(docs_ + offset, docsSize_ - offset);
            } else if (offset < sections_[kDocs].size) {
                // A plain reader takes at most 32768 bytes, never past the end of DOCS.
                const int32_t size = static_cast<int32_t>(
                    std::min<uint32_t>(kPlainArticleRead, sections_[kDocs].size - offset));
                // Allocated at the first plain article and reused for the following ones; packed
                // dictionaries do without it.
                if (!plain) plain.reset(ARTICLE_NEW_ARRAY(uint8_t, kPlainArticleRead));
                read = ReadAt(sections_[kDocs].offset + offset, plain.get(), size) &&
                       article->ReadFromDocs(plain.get(), size);
            }
            // The first unreadable article ends the list; those added before it are kept and still
            // count as a result.
            if (!read) break;
            article->SetDocsOffset(result.docsOffset);
            for (int32_t k = 0; k < article->GetLineCount(); ++k) {
                CDocumentLine* line = article->GetLine(k);
                // Among language and word lines, the one the search hit gets the match mark and
                // the others the synonym mark. Other line types are left as they were read.
                if (line->lineType == articles::kLineLanguage1 ||
                    line->lineType == articles::kLineLanguage2 ||
                    line->lineType == articles::kLineWordText)
                    line->matchMark = k == result.lineIndex ? kMatchedLine : kOtherSynonymLine;
            }
            (void)articles->Add(article.get(), false);
            // Given up only after Add has returned, so an exception in Add still frees the article
            // here.
            article.release();
            added = true;
        }
    } catch (const CContext_OutOfMemoryException&) {
        resultCount_ = 0; // never half a table for a later call
        throw;
    }
    return added;
}

// The first headword not less than the text, in byte order; 0 for an empty list.
int32_t CDictionaryProcessor::LowerBound(const char* text) const {
    const int32_t count = headwordCount_;
    if (count == 0) return 0;
    int32_t position = count / 2;
    // The halving steps bring the position near its place and cannot leave the list: with 8
    // headwords it starts at 4 and moves by 2 and 1, staying within 1 to 7. Rounding can leave it
    // off the mark, so the two loops below walk the rest.
    for (int32_t step = count / 4; step > 0; step /= 2) {
        if (std::strcmp(headwords_[position], text) <= 0)
            position += step;
        else
            position -= step;
    }
    while (position > 0 && std::strcmp(headwords_[position], text) > 0)
        --position;
    // Can run to count when all headwords are smaller than the text. Callers must therefore not
    // use the result as an index without checking it.
    while (position < count && std::strcmp(headwords_[position], text) < 0)
        ++position;
    return position;
}

// Writes headwords from to to - 1 as zero-ended texts, one after another. Code page 1251 gives one
// unit per byte, so byte lengths are enough to size the buffer: "ab" and "c" need 5 units, and
// length counts their zeros too.
void CDictionaryProcessor::ListHeadwords(int32_t from, int32_t to, DictionaryList* list) const {
    int32_t total = 0;
    for (int32_t i = from; i < to; ++i)
        total += static_cast<int32_t>(std::strlen(headwords_[i])) + 1;
    list->text.reset(ARTICLE_NEW_ARRAY(char16_t, total + 1));
    int32_t at = 0;
    for (int32_t i = from; i < to; ++i) {
        at += ToWide(headwords_[i], static_cast<int32_t>(std::strlen(headwords_[i])),
                     list->text.get() + at);
        list->text[at++] = 0;
    }
    list->length = at;
    list->count = to - from;
}

int32_t CDictionaryProcessor::GetSurrounding(const char* text, DictionaryList* list, int32_t width,
                                             int32_t* match) {
    *list = DictionaryList();
    if (match) *match = 0;
    if (headwordCount_ == 0) return 0;
    char normal[kTextRoom] = {};
    CopyText(text, normal);
    Normalise(normal);
    const int32_t half = width / 2;
    const int32_t p = LowerBound(normal);
    // Takes half the width on both sides of the text's place, cut at the ends of the list. With
    // width 10 and 100 headwords, place 50 lists 45 to 55, which is 11 entries, and place 2 lists
    // 0 to 7.
    const int32_t from = std::max(0, p - half);
    const int32_t to = std::min(headwordCount_ - 1, p + half);
    if (match) *match = p - half < 0 ? p : half;
    // Happens when half is 0 and the text sorts after the last headword: from is then
    // headwordCount_ and to is one less.
    if (to < from) return 0;
    ListHeadwords(from, to + 1, list);
    return list->count;
}

// Headwords from..to-1 in groups of their first prefix + 1 bytes: a group of one stands as its
// headword, a larger one as that prefix and "...". One group alone is split by a longer prefix.
int32_t CDictionaryProcessor::GroupHeadwords(int32_t from, int32_t to, int32_t prefix,
                                             DictionaryList* list) const {
    // The range must not be empty, and the list must arrive empty, since its count is raised from
    // its present value.
    const char* last = headwords_[to - 1];
    int32_t groups = 0;
    for (;;) {
        const size_t l = static_cast<size_t>(prefix) + 1;
        groups = 0;
        // Comparing neighbours is enough because equal beginnings stand together in a sorted list.
        for (int32_t i = from; i < to; ++i)
            if (i == from || !BeginsWith(headwords_[i], headwords_[i - 1], l)) ++groups;
        // Ends once the headwords split, or once the compared beginning is as long as the last
        // headword. For "abc" and "abd" after typing "a", two bytes still give one group, so the
        // prefix grows and three bytes give two.
        if (groups != 1 || static_cast<size_t>(prefix) + 1 >= std::strlen(last)) break;
        ++prefix;
    }
    const size_t l = static_cast<size_t>(prefix) + 1;
    int32_t total = 0;
    // Four units above the headword's length cover the worst case, a whole headword followed by
    // three dots and a zero.
    for (int32_t i = from; i < to; ++i)
        total += static_cast<int32_t>(std::strlen(headwords_[i])) + 4;
    list->text.reset(ARTICLE_NEW_ARRAY(char16_t, total + 1));
    int32_t at = 0;
    for (int32_t i = from; i < to;) {
        int32_t j = i + 1;
        while (j < to && BeginsWith(headwords_[j], headwords_[i], l))
            ++j;
        const char* head = headwords_[i];
        const int32_t length = static_cast<int32_t>(std::strlen(head));
        if (j - i == 1) {
            at += ToWide(head, length, list->text.get() + at);
        } else {
            at += ToWide(head, std::min(length, static_cast<int32_t>(l)), list->text.get() + at);
            for (int32_t dot = 0; dot < 3; ++dot)
                list->text[at++] = u'.';
        }
        list->text[at++] = 0;
        ++list->count;
        i = j;
    }
    list->length = at;
    return list->count;
}

int32_t CDictionaryProcessor::GetFastTyping(const char* text, DictionaryList* list) {
    *list = DictionaryList();
    // Needs a first byte from C0 up, where code page 1251 has the Russian letters from А to я.
    // Latin text, digits and an empty text give an empty list.
    if (!text || static_cast<uint8_t>(text[0]) < 0xC0 || headwordCount_ == 0) return 0;
    char normal[kTextRoom] = {};
    CopyText(text, normal);
    Normalise(normal);
    const size_t length = std::strlen(normal);
    if (length == 0) return 0;
    // In byte order the headwords beginning with the typed text form one run, and this is where it
    // starts.
    const int32_t a = LowerBound(normal);
    int32_t b = a;
    // Begins with, as the groups read it: a substring test would run past the prefix's run.
    while (b < headwordCount_ && BeginsWith(headwords_[b], normal, length))
        ++b;
    if (b == a) return 0;
    if (b - a <= kFastTypingListed) {
        ListHeadwords(a, b, list);
        return list->count;
    }
    // Starts with the typed length as prefix, so a group shows at least one letter beyond what was
    // typed, unless its headword ends there.
    return GroupHeadwords(a, b, static_cast<int32_t>(length), list);
}

// Counts the fewest single-byte insertions, removals and replacements that turn one text into the
// other; a byte is one letter in code page 1251, so "кот" and "кит" are 1 apart. Two rows suffice
// because a cell needs just the row above and its left neighbour.
uint16_t CDictionaryProcessor::EditDistance(const char* a, const char* b) {
    const size_t m = std::strlen(a), n = std::strlen(b);
    // Two rows of 16-bit cells: exact for any text the processor takes (8-bit cells wrap).
    uint16_t* rows = new (std::nothrow) uint16_t[2 * (n + 1)];
    if (!rows) return kEditDistanceFailed;
    uint16_t* previous = rows;
    uint16_t* current = rows + n + 1;
    for (size_t j = 0; j <= n; ++j)
        previous[j] = static_cast<uint16_t>(j);
    for (size_t i = 1; i <= m; ++i) {
        current[0] = static_cast<uint16_t>(i);
        for (size_t j = 1; j <= n; ++j) {
            const uint16_t substitute = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const uint16_t removed = previous[j] + 1, inserted = current[j - 1] + 1;
            current[j] = std::min({substitute, removed, inserted});
        }
        std::swap(previous, current);
    }
    // The swap after each row leaves the finished one in previous. For an empty first text that is
    // the starting row, whose last cell is the length of the second.
    const uint16_t distance = previous[n];
    delete[] rows;
    return distance;
}

int32_t CDictionaryProcessor::SuggestPhrase(const char* text, DictionaryList* list) {
    *list = DictionaryList();
    if (!text || static_cast<uint8_t>(text[0]) < 0xC0 || headwordCount_ == 0) return 0;
    char normal[kTextRoom] = {};
    CopyText(text, normal);
    Normalise(normal);
    if (!normal[0]) return 0;
    // A one-letter text sorts before longer ones with the same first letter, so LowerBound leads
    // to the start of that letter's run. Headwords with another first letter are not compared at
    // all.
    const char letter[2] = {normal[0], 0};
    int32_t total = 0;
    std::unique_ptr<int32_t[]> found;
    int32_t count = 0;
    const int32_t from = LowerBound(letter);
    int32_t to = from;
    while (to < headwordCount_ && headwords_[to][0] == normal[0])
        ++to;
    if (to == from) return 0;
    found.reset(ARTICLE_NEW_ARRAY(int32_t, to - from));
    for (int32_t i = from; i < to; ++i) {
        // At most two edits are accepted. The failure value of EditDistance must be 3 or more for
        // a failed comparison to leave the headword out.
        if (EditDistance(normal, headwords_[i]) < 3) {
            found[count++] = i;
            total += static_cast<int32_t>(std::strlen(headwords_[i])) + 1;
        }
    }
    if (count == 0) return 0;
    // Joined with zeros directly: a headword holding "+" stays one entry.
    list->text.reset(ARTICLE_NEW_ARRAY(char16_t, total + 1));
    int32_t at = 0;
    for (int32_t k = 0; k < count; ++k) {
        const char* head = headwords_[found[k]];
        at += ToWide(head, static_cast<int32_t>(std::strlen(head)), list->text.get() + at);
        list->text[at++] = 0;
    }
    list->length = at;
    list->count = count;
    return count;
}

// On entry *size is the caller's room, on return the picture's size. For a picture of 500 bytes, a
// call with 0 returns no bytes but sets 500, and a second call with that value gets the picture.
std::unique_ptr<uint8_t[]> CDictionaryProcessor::GetImage(int32_t* size) const {
    std::unique_ptr<uint8_t[]> bytes;
    if (!size) return bytes;
    if (imageSize_ > 0 && *size >= imageSize_) {
        bytes.reset(ARTICLE_NEW_ARRAY(uint8_t, imageSize_ + 1));
        std::memcpy(bytes.get(), image_, static_cast<size_t>(imageSize_));
    }
    *size = imageSize_;
    return bytes;
}

bool CDictionaryProcessor::GetDescription(DictionaryText* out) const {
    *out = DictionaryText();
    if (descriptionSize_ <= 0) return false;
    // UTF-8 of at most 65535 bytes gives at most as many UTF-16 units.
    out->text.reset(ARTICLE_NEW_ARRAY(char16_t, descriptionSize_ + 1));
    const int32_t length = Utf8ToWide(reinterpret_cast<const uint8_t*>(description_),
                                      descriptionSize_, out->text.get());
    out->text[length] = 0;
    // Counts the units without the closing zero, unlike the length of a headword list, which
    // includes its zeros.
    out->length = length;
    return length > 0;
}
