/*
 * Answers word queries from a checksummed thesaurus file. Open verifies the byte sum, opens the
 * searcher and the form generator, then takes the REFS, DOCS and TITLES sections from the mapping,
 * unpacked where needed. Search lower-cases the query, splits it into words, follows each word's
 * readings through linked REFS records, and cuts the collected hits down to distinct articles.
 * ListNeighbours needs only the headword list. Hits, visited links and readings live in members
 * that every Search overwrites, so results must be read before the next Search or Unload.
 */
#include "engines/thesaurus/thesaurus.h"

#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/mappedfile.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/headwordrecord.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/thesdic.h"
#include "dictionaries/format/thesfile.h"
#include "dictionaries/lzo/lzo.h"
#include "store/charclass/charclass.h"
#include "base/component.h"
#include "store/container/storage.h"

namespace {

constexpr uint16_t kRussian = 1049;
constexpr char kQueryPrefix[] = " R 1 ";
constexpr int32_t kQueryWordMax = 250;
// Readings whose reference is 0 or above this value lead to no record and are skipped.
constexpr uint32_t kReferenceMax = 0xFFFFFE;

// The integrity check: the ELLIPSIS checksum against the byte sum of the whole file.
bool ChecksumHolds(const char* path, CMappedFile* mapped) {
    // On success the mapping is left open, because LoadSections reads the sections from it; on any
    // failure it is closed here.
    CVELT_IStorage* storage = nullptr;
    if (OpenFileStorage(path, &storage, VELT_THES_FILE_MODE) != VELT_OK || !storage) return false;
    CVELT_IFile* section = nullptr;
    uint8_t bytes[kThesaurusChecksumSize] = {};
    bool read = storage->OpenFile(kThesaurusChecksumSection, &section, VELT_THES_FILE_MODE,
                                  nullptr) == VELT_OK &&
                section && section->Seek(0, 0) == 0 &&
                section->Read(bytes, kThesaurusChecksumSize) == kThesaurusChecksumSize;
    bool holds = false;
    if (read && mapped->Open(path, false)) {
        uint32_t value = 0;
        std::memcpy(&value, bytes + kThesaurusChecksumOffset, sizeof value);
        holds = ThesaurusChecksumHolds(mapped->ByteSum(), value);
    }
    if (!holds) mapped->Close();
    ReleaseAndClear(&section);
    ReleaseAndClear(&storage);
    return holds;
}

// Applied to offsets as well as sizes, so a section of legal size still fails when a large one
// before it pushes its start to the limit.
bool InSectionRange(uint32_t value) {
    return value > 0 && value < CThesaurus::kSectionLimit;
}

// A buffer whose bytes the caller writes at once: not cleared first (megabytes of sections).
uint8_t* NewBytes(uint32_t size) {
    uint8_t* bytes = new (std::nothrow) uint8_t[size > 0 ? size : 1];
    ARTICLE_CHECK_ALLOCATION(bytes);
    return bytes;
}

// A packed section unpacked into a new buffer of its exact size; none when it does not unpack.
uint8_t* UnpackSection(const uint8_t* raw, uint32_t size, uint32_t* decoded) {
    if (!velt::lzo::Ready()) return nullptr;
    // The work buffer has the largest permitted room and is freed on return. The length goes in as
    // that room and comes back as the decoded size, which the caller's copy is cut to; the caller
    // owns the copy.
    std::unique_ptr<uint8_t[]> work(NewBytes(CThesaurus::kUnpackRoom));
    size_t length = CThesaurus::kUnpackRoom;
    if (!velt::lzo::Decompress(raw, size, work.get(), &length) || length == 0) return nullptr;
    uint8_t* copy = NewBytes(static_cast<uint32_t>(length));
    std::memcpy(copy, work.get(), length);
    *decoded = static_cast<uint32_t>(length);
    return copy;
}

} // namespace

CThesaurus::CThesaurus() {
    for (int32_t i = 0; i < kListRoom; ++i) {
        hitArticles_[i] = kRemovedHit;
        visited_[i] = 0xFFFFFFFFu;
    }
    // One place for the starting record plus one for each link the visited list can hold, which is
    // why WalkReferences pushes without checking the depth.
    walkStack_ = ARTICLE_NEW_ARRAY(CAdditionalInformation*, kListRoom + 1);
    try {
        walkNext_ = ARTICLE_NEW_ARRAY(int32_t, kListRoom + 1);
    } catch (...) {
        // A constructor that throws never reaches its destructor, so the first array has to be
        // released by hand.
        delete[] walkStack_;
        throw;
    }
}

CThesaurus::~CThesaurus() {
    FreeKnownForms();
    Unload();
    delete[] walkStack_;
    delete[] walkNext_;
}

void CThesaurus::Unload() {
    loaded_ = false;
    parser_.reset();
    searcher_.reset();
    generator_.reset();
    // Plain sections point into the mapped view and must not be deleted; only unpacked ones are
    // heap buffers. The pointers are cleared before the view closes, so none is left dangling.
    if (sectionsOwned_) {
        delete[] refs_;
        delete[] docs_;
    }
    refs_ = docs_ = nullptr;
    sectionsOwned_ = false;
    mapped_.Close();
    refsSize_ = docsSize_ = 0;
    // The count covers only titles already copied, so a list abandoned halfway through parsing is
    // freed correctly too.
    for (int32_t i = 0; i < headwordCount_; ++i)
        delete[] headwords_[i];
    delete[] headwords_;
    headwords_ = nullptr;
    headwordCount_ = 0;
    hitCount_ = visitedCount_ = readingCount_ = wordCount_ = 0;
    currentWord_[0] = '\0';
}

bool CThesaurus::Open(const char* path) {
    Unload();
    if (!path || !ChecksumHolds(path, &mapped_)) return false;
    searcher_.reset(ARTICLE_NEW(CLexSearcher, path, kRussian));
    generator_.reset(ARTICLE_NEW(CVeltBasedFormGenerator, path, kRussian));
    if (!searcher_->Open() || !generator_->OpenThesaurus()) {
        searcher_.reset();
        generator_.reset();
        return false;
    }
    loaded_ = LoadSections();
    // A failed load can leave unpacked buffers and some of the headwords behind; Unload clears
    // them along with the searcher, the generator and the mapping.
    if (!loaded_) Unload();
    return loaded_;
}

// The sections are read from the file as the integrity check mapped it: plain ones stay where
// they lie in the view (a lookup reads memory, never the file), packed ones are unpacked.
bool CThesaurus::LoadSections() {
    FileInfoRecord records[5];
    searcher_->GetSectionInfo(records);
    // Only the first three records are used, in the order REFS, DOCS, TITLES.
    for (int32_t i = 0; i < 3; ++i) {
        if (!InSectionRange(records[i].size) || !InSectionRange(records[i].offset)) return false;
        // Added in 64 bits so that the end of the section is compared without wrapping.
        if (static_cast<uint64_t>(records[i].offset) + records[i].size > mapped_.GetSize())
            return false;
    }
    const uint8_t* raw[3];
    for (int32_t i = 0; i < 3; ++i)
        raw[i] = mapped_.GetView() + records[i].offset;
    // The signature at the start of REFS decides for all three sections; a file cannot mix plain
    // and packed ones.
    const bool plain = records[0].size >= static_cast<uint32_t>(kPlainRefsSignatureSize) &&
                       std::memcmp(raw[0], kPlainRefsSignature, kPlainRefsSignatureSize) == 0;
    if (plain) {
        refs_ = const_cast<uint8_t*>(raw[0]);
        docs_ = const_cast<uint8_t*>(raw[1]);
        refsSize_ = records[0].size;
        docsSize_ = records[1].size;
        return ParseTitles(raw[2], records[2].size);
    }
    // Set before the first unpacking, so that Unload frees REFS if DOCS or TITLES then fails.
    sectionsOwned_ = true;
    uint32_t titlesSize = 0;
    refs_ = UnpackSection(raw[0], records[0].size, &refsSize_);
    docs_ = refs_ ? UnpackSection(raw[1], records[1].size, &docsSize_) : nullptr;
    // The unpacked titles are needed only during parsing, since ParseTitles copies each text.
    std::unique_ptr<uint8_t[]> titles(docs_ ? UnpackSection(raw[2], records[2].size, &titlesSize)
                                            : nullptr);
    return titles && ParseTitles(titles.get(), titlesSize);
}

// The layout is a 32-bit count, then for each title a 16-bit length and that many bytes without a
// terminator. A count of zero is valid and gives an empty list.
bool CThesaurus::ParseTitles(const uint8_t* bytes, uint32_t size) {
    int32_t count = 0;
    if (size < sizeof count) return false;
    std::memcpy(&count, bytes, sizeof count);
    // A title takes at least three bytes, two of length and one of text. A 20-byte section
    // claiming 9 titles is refused (27 > 20) before the count can size an allocation.
    if (count < 0 || static_cast<uint64_t>(count) * 3 > size) return false;
    headwords_ = ARTICLE_NEW_ARRAY(char*, count > 0 ? count : 1);
    uint32_t at = sizeof count;
    for (int32_t i = 0; i < count; ++i) {
        int16_t length = 0;
        if (size - at < sizeof length) return false;
        std::memcpy(&length, bytes + at, sizeof length);
        at += sizeof length;
        if (length < 1 || length > kTitleMax || size - at < static_cast<uint32_t>(length))
            return false;
        headwords_[i] = CopyArticleText(reinterpret_cast<const char*>(bytes + at), length);
        // Raised after each copy, so the count never includes an unset pointer.
        headwordCount_ = i + 1;
        at += static_cast<uint32_t>(length);
    }
    return true;
}

void CThesaurus::NormaliseWord(char* word) const {
    LowerCaseThroughClass(searcher_ ? searcher_->GetCharClass() : nullptr, word);
}

// Rewrites the caller's word in lower case and returns the number of distinct articles left. The
// lists are reset before the empty check, so an empty word leaves no hits from the search before.
int32_t CThesaurus::Search(char* word) {
    hitCount_ = 0;
    visitedCount_ = 0;
    wordCount_ = 0;
    readingCount_ = 0;
    if (!word || !*word) return 0;
    NormaliseWord(word);
    const size_t length = std::strlen(word);
    const size_t kept = length < static_cast<size_t>(kWordRoom - 1) ? length : kWordRoom - 1;
    std::memcpy(currentWord_, word, kept);
    currentWord_[kept] = '\0';

    // The room is exact: 5 prefix characters, up to 250 of the word and the terminator make 256.
    // The zero fill ends the prefix for strncat.
    char query[sizeof kQueryPrefix + kQueryWordMax] = {};
    std::memcpy(query, kQueryPrefix, sizeof kQueryPrefix - 1);
    std::strncat(query, word, kQueryWordMax);
    parser_.reset(ARTICLE_NEW(CArticleLineParser, query, kRussian, kRussian));
    // Words past the limit are ignored, and the clamped count is also the phrase length that
    // FilterHits demands.
    wordCount_ =
        parser_->GetWordCount() < kQueryWordsMax ? parser_->GetWordCount() : kQueryWordsMax;
    for (int32_t i = 0; i < wordCount_; ++i)
        LookUpToken(parser_->GetWord(i)->GetText());
    parser_.reset();
    return FilterHits();
}

void CThesaurus::LookUpToken(const char* text) {
    readingCount_ = 0;
    if (!loaded_) return;
    searcher_->Lookup(text);
    readingCount_ = searcher_->GetResults(readings_, kReadingsRoom, false);
    for (int32_t k = 0; k < readingCount_; ++k) {
        // As unsigned, a negative index becomes a huge value and fails the range test.
        const uint32_t reference = static_cast<uint32_t>(readings_[k].addInfoIndex);
        if (reference >= 1 && reference <= kReferenceMax) WalkReferences(reference, k);
    }
}

bool CThesaurus::ReadRefsRecord(uint32_t offset, CAdditionalInformation* record) const {
    if (offset >= refsSize_) return false;
    return record->ReadRecord(refs_ + offset, refsSize_ - offset);
}

// Depth first through the links, as a recursion would go, on the engine's own stack: its depth
// never passes the visited list's room, since each level follows a new link.
void CThesaurus::WalkReferences(uint32_t reference, int32_t readingIndex) {
    // The visited list is emptied by Search alone, so a link followed for one reading or word is
    // not followed again for the next. The starting record is not entered in it: in a cycle лес ->
    // рука -> лес the first record is read a second time through its link, AddHit drops its
    // repeated hit, and the walk ends because both links are now known.
    int32_t depth = 0;
    auto push = [&](uint32_t offset) {
        // Owned by the pointer until it parses; from then on the stack owns it, and whoever lowers
        // the depth deletes it.
        std::unique_ptr<CAdditionalInformation> owned(ARTICLE_NEW(CAdditionalInformation));
        if (!ReadRefsRecord(offset, owned.get())) return false;
        CAdditionalInformation* record = owned.release();
        walkStack_[depth] = record;
        walkNext_[depth] = 0;
        ++depth;
        return true;
    };
    try {
        if (!push(reference)) return;
        bool ended = false;
        while (depth > 0 && !ended) {
            CAdditionalInformation* record = walkStack_[depth - 1];
            const int32_t index = walkNext_[depth - 1];
            if (index >= record->GetReferenceCount()) {
                delete record;
                --depth;
                continue;
            }
            // Advanced before any push, so that the walk resumes after this link when it comes
            // back to the record.
            walkNext_[depth - 1] = index + 1;
            const uint32_t entry = static_cast<uint32_t>(record->GetReferences()[index]);
            // An entry without the link bit is an article's offset in DOCS; with it, the remaining
            // bits are the offset of another REFS record.
            if (!(entry & kReferenceLink)) {
                AddHit(*record, static_cast<int32_t>(entry), readingIndex);
                continue;
            }
            bool seen = false;
            for (int32_t i = 0; i < visitedCount_ && !seen; ++i)
                seen = visited_[i] == entry;
            if (seen) continue;
            if (visitedCount_ >= kListRoom) continue; // the list is full: no new link is followed
            visited_[visitedCount_++] = entry;
            // This ends the whole walk, not just this branch; hits gathered so far stay.
            if (!push(entry & ~kReferenceLink)) ended = true; // a link that does not parse
        }
    } catch (...) {
        while (depth > 0)
            delete walkStack_[--depth];
        throw;
    }
    while (depth > 0)
        delete walkStack_[--depth];
}

void CThesaurus::AddHit(const CAdditionalInformation& record, int32_t article,
                        int32_t readingIndex) {
    const auto position = static_cast<int16_t>(record.positionInPhrase);
    const auto words = static_cast<int16_t>(record.wordsInPhrase);
    const auto line = static_cast<int16_t>(record.lineIndex);
    // Only the latest hit of the same article is compared. The reading is not part of the
    // comparison, so of equal hits the first reading is kept.
    for (int32_t i = hitCount_ - 1; i >= 0; --i) {
        if (hitArticles_[i] != article) continue;
        const ThesaurusHit& last = hits_[i];
        if (last.positionInPhrase == position && last.wordsInPhrase == words &&
            last.lineIndex == line)
            return;
        break;
    }
    // Further hits are dropped silently once the list is full.
    if (hitCount_ >= kListRoom) return;
    hits_[hitCount_] = {position, words, line, readingIndex};
    hitArticles_[hitCount_] = article;
    ++hitCount_;
}

// Rejected hits are overwritten with kRemovedHit rather than taken out, so indexes stay valid and
// callers must skip the marked ones. The first pass drops hits whose headword phrase has another
// number of words than the query: «стол» alone loses its hit in «белый стол».
int32_t CThesaurus::FilterHits() {
    const int32_t n = wordCount_;
    int32_t left = 0;
    for (int32_t i = 0; i < hitCount_; ++i) {
        if (hitArticles_[i] == kRemovedHit) continue;
        if (hits_[i].wordsInPhrase != n)
            hitArticles_[i] = kRemovedHit;
        else
            ++left;
    }
    if (left == 0) return 0;
    // Every position of the phrase must be hit by some query word, in whatever order they were
    // typed. Looking only at hits from i onward is enough, as an article's first hit sees all the
    // others. For «белый стол» the first hit marks 0 and 1 and stays; the second marks only 1 and
    // goes, leaving one article.
    if (n > 1) {
        left = 0;
        for (int32_t i = 0; i < hitCount_; ++i) {
            const int32_t article = hitArticles_[i];
            if (article == kRemovedHit) continue;
            bool marked[kQueryWordsMax] = {};
            for (int32_t j = i; j < hitCount_; ++j) {
                if (j != i && hitArticles_[j] != article) continue;
                const int32_t position = hits_[j].positionInPhrase;
                // A position outside the phrase marks nothing, which also keeps the write inside
                // the array.
                if (position >= 0 && position < kQueryWordsMax && position < n)
                    marked[position] = true;
            }
            bool all = true;
            for (int32_t p = 0; p < n && all; ++p)
                all = marked[p];
            if (!all)
                hitArticles_[i] = kRemovedHit;
            else
                ++left;
        }
        if (left == 0) return 0;
    }
    // The last pass leaves the first hit of each article, so the result counts articles, not hits.
    left = 0;
    for (int32_t i = 0; i < hitCount_; ++i) {
        if (hitArticles_[i] == kRemovedHit) continue;
        bool earlier = false;
        for (int32_t j = 0; j < i && !earlier; ++j)
            earlier = hitArticles_[j] == hitArticles_[i];
        if (earlier)
            hitArticles_[i] = kRemovedHit;
        else
            ++left;
    }
    return left;
}

// Writes titles back to back, each with its terminator, and returns how many were written.
int32_t CThesaurus::ListNeighbours(const char* word, char16_t* output, int32_t capacity) const {
    // With no dictionary or no headwords nothing is written.
    const int32_t n = headwordCount_;
    if (!output || capacity <= 0 || !loaded_ || n == 0 || !word) return 0;
    std::memset(output, 0, sizeof(char16_t) * static_cast<size_t>(capacity));
    // Halving steps find a place near the word, not always the exact one, and rely on headwords
    // sorted by CompareCp1251. With 16 titles the index starts at 8 and moves by 4, 2 and 1, so a
    // word before all of them ends at 1, not 0.
    int32_t p = n / 2;
    for (int32_t step = n / 4; step > 0; step /= 2) {
        if (CompareCp1251(headwords_[p], word) <= 0)
            p += step;
        else
            p -= step;
        if (p < 0) p = 0;
        if (p >= n) p = n - 1;
    }
    int32_t low = p, high = p;
    int64_t total = static_cast<int64_t>(std::strlen(headwords_[p])) + 1;
    // The window grows by one title on each side until it fills half the capacity, terminators
    // included, or reaches both ends of the list.
    while (total < capacity / 2) {
        bool grew = false;
        if (low > 0) {
            --low;
            total += static_cast<int64_t>(std::strlen(headwords_[low])) + 1;
            grew = true;
        }
        if (high < n - 1) {
            ++high;
            total += static_cast<int64_t>(std::strlen(headwords_[high])) + 1;
            grew = true;
        }
        if (!grew) break;
    }
    int64_t written = 0;
    int32_t count = 0;
    char16_t* at = output;
    for (int32_t i = low; i <= high; ++i) {
        const int64_t length = static_cast<int64_t>(std::strlen(headwords_[i]));
        // The strict bound leaves at least one zero unit after the last title. With capacity 12,
        // «дельта» takes 7 units and «ель» brings it to 11; «жук» would make 15, so the list stops
        // at two.
        if (written + length + 1 >= capacity) break;
        written += length + 1;
        const int64_t converted =
            AnsiToUnicode(at, headwords_[i], static_cast<size_t>(length + 1), 1251);
        if (converted < 0) break;
        at += length + 1;
        ++count;
    }
    return count;
}
