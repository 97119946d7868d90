/*
 * Turns the word-form records of a document into a short list of its commonest lemmas by rewriting
 * one spill store step after step. ComputeKeyWords fixes the order: group the forms, cut them by
 * count, sort them back by word, lemmatise, sort by count, write the list. Each step parses the
 * record layout the step before it wrote, so the steps cannot be swapped. Lemmatising keeps a
 * bounded, ordered window of entries in memory and writes it out from the front. Lemmas that
 * arrive too late for the window go to a second store, which is sorted and merged with the main
 * output at the end.
 */
#include "word/summary/keywords.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engines/grammar/gram_tables.h"
#include "word/summary/externalsort.h"
#include "word/summary/occurrences.h"
#include "word/summary/summarysection.h"

namespace {

// A fourth record of the same word opens a new group: five variants become one group of three and
// one of two, and the word then counts twice in `distinct`.
constexpr uint32_t kGroupVariants = 3;

const char* TextAt(const uint8_t* bytes) {
    return reinterpret_cast<const char*>(bytes);
}

// The three stage readers differ only in their format string. A sort or step must use the reader
// of the stage its store is in, since the format decides where each record ends.
const uint8_t* ReadStageTwo(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "ssll", length);
}
const uint8_t* ReadStageThree(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "l|ssll", length);
}
const uint8_t* ReadStageFour(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "ls|l", length);
}
bool WritePlain(RecordStream* stream, const uint8_t* record, uint32_t length) {
    return WriteBytes(stream, record, length);
}

// Both records start with an int32 count; the higher comes first.
int CompareCountsDescending(const uint8_t* left, const uint8_t* right) {
    // Compared rather than subtracted, since the difference of two int32 counts can overflow.
    const int32_t a = LoadInt32(left);
    const int32_t b = LoadInt32(right);
    return a > b ? -1 : (a < b ? 1 : 0);
}

// Stage 3 by its first word, then that word's pattern from the highest.
int CompareGroupWords(const uint8_t* left, const uint8_t* right) {
    // The word starts after the four bytes of the total. Only the group's first variant is looked
    // at, so the other variants have no say in the order.
    const char* a = TextAt(left + 4);
    const char* b = TextAt(right + 4);
    const int word = std::strcmp(a, b);
    if (word != 0) return word;
    // The arguments are swapped to get descending order: pattern "8" comes before "1", and an
    // empty pattern comes last.
    return std::strcmp(b + std::strlen(b) + 1, a + std::strlen(a) + 1);
}

// Sorts into a fresh store and frees the input whatever the result. The sorted store is handed
// back only on success, so a caller never keeps the unsorted records after a failure.
tagVELTErrorCode SortWith(SpillStore* keyWords, RecordCompare compare, RecordReader read,
                          uint32_t limit) {
    SpillStore sorted{};
    const SortKeyDescriptor key{compare, read};
    const MergeDescriptor merge{false, compare, read, WritePlain, nullptr, nullptr, nullptr};
    const tagVELTErrorCode result = SortStore(&sorted, keyWords, key, merge, limit);
    FreeSpillStore(keyWords);
    if (result == VELT_OK) *keyWords = sorted;
    return result;
}

// Writes the held variants of one word as a stage-3 record.
bool WriteGroup(RecordStream* writer, const std::vector<std::vector<uint8_t>>& variants) {
    int32_t total = 0;
    for (const std::vector<uint8_t>& record : variants) {
        // A stage-2 record ends with two int32 values, count then offset, so the count lies eight
        // bytes before the end whatever the lengths of word and pattern. Counts 4, 2 and 1 give a
        // total of 7.
        total += LoadInt32(record.data() + record.size() - 8);
    }
    if (!WriteInt32(writer, total)) return false;
    for (const std::vector<uint8_t>& record : variants) {
        if (!WriteBytes(writer, record.data(), uint32_t(record.size()))) return false;
    }
    // This zero byte reads as an empty word and ends the group; WordFormReader::Next relies on it
    // to move on to the next record.
    return WriteByte(writer, 0);
}

// A step that reads the key-word store into a new one: the new store with a writer on it and a
// reader on the old. On failure nothing is left open and both stores are freed.
tagVELTErrorCode OpenStoreStep(SpillStore* keyWords, SpillStore* output, RecordStream* reader,
                               RecordStream* writer) {
    *output = SpillStore{};
    // The new store works through the same io as the old one, so this must be set before the store
    // is initialised.
    output->io = keyWords->io;
    if (!InitSpillStore(output)) {
        FreeSpillStore(keyWords);
        return VELT_E_OUT_OF_MEMORY;
    }
    if (!OpenRecordStream(writer, output, StreamMode::Write) ||
        !OpenRecordStream(reader, keyWords, StreamMode::Read)) {
        // A writer whose store is set was opened, so it was the reader that failed; the writer is
        // closed before its store is freed.
        if (writer->store != nullptr) (void)CloseRecordStream(writer); // nothing written yet
        FreeSpillStore(output);
        FreeSpillStore(keyWords);
        return VELT_E_NOT_AVAILABLE;
    }
    return VELT_OK;
}

} // namespace

// Only neighbouring records are compared, so equal words must already stand next to each other in
// the store. The group being gathered is held in memory and written when the word changes, the
// group is full or the input ends.
tagVELTErrorCode GroupWordForms(SpillStore* keyWords, uint32_t* distinct) {
    *distinct = 0;
    if (IsSpillStoreEmpty(*keyWords)) return VELT_E_NOT_AVAILABLE;
    SpillStore output{};
    RecordStream reader{};
    RecordStream writer{};
    const tagVELTErrorCode opened = OpenStoreStep(keyWords, &output, &reader, &writer);
    if (opened != VELT_OK) return opened;
    // The records are copied: the reader's buffer moves on refills.
    std::vector<std::vector<uint8_t>> variants;
    bool ok = true;
    uint32_t written = 0;
    uint32_t length = 0;
    while (ok) {
        const uint8_t* record = ReadStageTwo(&reader, &length);
        // A null record fails this test and falls through to the write below, so the last group is
        // written before the loop ends.
        if (record != nullptr && !variants.empty() && variants.size() < kGroupVariants &&
            std::strcmp(TextAt(record), TextAt(variants.front().data())) == 0) {
            variants.emplace_back(record, record + length);
            continue;
        }
        if (!variants.empty()) {
            ok = WriteGroup(&writer, variants);
            ++written;
            variants.clear();
        }
        if (record == nullptr) break;
        variants.emplace_back(record, record + length);
    }
    // A null record means either the end or damage; only the stream's flag tells them apart.
    if (reader.failed) ok = false;
    (void)CloseRecordStream(&reader);
    // A failed close counts as a failed step even if each write before it succeeded.
    if (!CloseRecordStream(&writer)) ok = false;
    FreeSpillStore(keyWords);
    // A store without records is one a failure emptied.
    if (!ok || written == 0) {
        FreeSpillStore(&output);
        return VELT_E_NOT_AVAILABLE;
    }
    *keyWords = output;
    *distinct = written;
    return VELT_OK;
}

tagVELTErrorCode SortGroupsByCount(SpillStore* keyWords, uint32_t limit) {
    return SortWith(keyWords, CompareCountsDescending, ReadStageThree, limit);
}

// Undoes the order by count. The lemmatiser needs neighbouring words together, so that forms of
// one lemma mostly meet inside its window.
tagVELTErrorCode SortGroupsByWord(SpillStore* keyWords) {
    return SortWith(keyWords, CompareGroupWords, ReadStageThree, 0);
}

tagVELTErrorCode SortLemmasByCount(SpillStore* keyWords) {
    return SortWith(keyWords, CompareCountsDescending, ReadStageFour, 0);
}

// The end is tested after the difference, so a shorter text sorts before its own extension: "ab"
// against "abc" compares 0 with 'c' and gives -1.
int CompareNoCase866(const char* left, const char* right) {
    for (;; ++left, ++right) {
        const uint8_t a = ToLower866(static_cast<uint8_t>(*left));
        const uint8_t b = ToLower866(static_cast<uint8_t>(*right));
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}

uint32_t ReadQfMarkers(const char* text, size_t length) {
    static constexpr std::string_view kStop = "QF STOP";
    static constexpr std::string_view kBonus = "QF BONUS";
    uint32_t bits = 0;
    size_t start = 0;
    while (start < length) {
        // The dictionary's records end each line with a zero (the grammar checker's format);
        // a line feed ends one too.
        size_t end = start;
        while (end < length && text[end] != '\n' && text[end] != '\0')
            ++end;
        // The whole line must match exactly; a trailing blank or a carriage return makes it an
        // ordinary line. Text without a final terminator still yields its last line, because `end`
        // stops at `length`.
        const std::string_view line(text + start, end - start);
        if (line == kStop) bits |= kQfStop;
        if (line == kBonus) bits |= kQfBonus;
        start = end + 1;
    }
    return bits;
}

tagVELTErrorCode WriteKeyWordList(char* out, uint16_t size, SpillStore* keyWords, uint16_t count) {
    // With a count of zero the call succeeds before the buffer is checked, so a null buffer is
    // accepted and nothing is written to it.
    if (count == 0) return VELT_OK;
    if (out == nullptr || size == 0) {
        FreeSpillStore(keyWords);
        return VELT_E_OUT_OF_MEMORY;
    }
    out[0] = '\0';
    std::vector<std::string> lemmas;
    RecordStream reader{};
    // An empty store counts as success without opening the reader; the list is then just its final
    // zero.
    bool ok = IsSpillStoreEmpty(*keyWords) || OpenRecordStream(&reader, keyWords, StreamMode::Read);
    if (ok && reader.store != nullptr) {
        uint32_t length = 0;
        // Duplicates do not use up a place: reading goes on until `count` different lemmas are
        // held or the store ends.
        while (lemmas.size() < count) {
            const uint8_t* record = ReadStageFour(&reader, &length);
            if (record == nullptr) break;
            const char* text = TextAt(record + 4);
            // The cut at the blank can make two different stage-4 lemmas equal, hence the check
            // against those held. The first one met stays, which is the more frequent as the store
            // is sorted by count.
            std::string lemma(text, std::strcspn(text, " "));
            bool known = false;
            for (const std::string& held : lemmas)
                known = known || held == lemma;
            if (!known) lemmas.push_back(std::move(lemma));
        }
        ok = !reader.failed;
        (void)CloseRecordStream(&reader);
    }
    if (!ok) {
        FreeSpillStore(keyWords);
        return VELT_E_NOT_AVAILABLE;
    }
    // The words and their zeros go into size - 1 bytes: the last is the list's end.
    size_t used = 0;
    tagVELTErrorCode result = VELT_OK;
    for (const std::string& lemma : lemmas) {
        // With size 10, nine bytes are usable: "abc" takes 4 and "defg" 5, which just fits, and
        // the list's end goes to out[9]. A further lemma stops the loop with an error.
        if (used + lemma.size() + 1 > size_t(size) - 1) {
            result = VELT_E_OUT_OF_MEMORY;
            break;
        }
        for (const char c : lemma) {
            const uint8_t byte = static_cast<uint8_t>(c);
            // Bytes below 0x80 are the same in both code pages; the table covers only the upper
            // half, so its index starts at 0x80. One byte stays one byte, which is why the size
            // check can use the unconverted length.
            out[used++] =
                static_cast<char>(byte >= 0x80 ? velt::gram::kCp866ToCp1251[byte - 0x80] : byte);
        }
        out[used++] = '\0';
    }
    out[used] = '\0';
    if (result != VELT_OK) FreeSpillStore(keyWords);
    return result;
}

namespace {

// One candidate lemma of one word form. A form with two accepted candidates gives two entries with
// the same offset.
struct LemmaEntry {
    std::string text; // empty for the marker the first group writes out
    int32_t caseFlags;
    int32_t weight;
    int32_t offset;
};

// Case-blind order with the bytes deciding ties: entries equal in it are the same lemma.
int CompareLemmas(const char* left, const char* right) {
    const int order = CompareNoCase866(left, right);
    return order != 0 ? order : std::strcmp(left, right);
}

// The word forms of the stage-3 records, one at a time.
class WordFormReader {
public:
    explicit WordFormReader(RecordStream* stream) : stream_(stream) {}
    // False at the end of the store or on a damaged record (the stream's `failed`).
    bool Next(std::string* word, std::string* pattern, int32_t* count, int32_t* offset) {
        // Both members start empty, so the first call loads a record at once. Later a zero at the
        // position is the group's closing empty word, and the next record is fetched.
        while (position_ >= record_.size() || record_[position_] == 0) {
            uint32_t length = 0;
            const uint8_t* record = ReadStageThree(stream_, &length);
            if (record == nullptr) return false;
            // Copied because the stream's buffer may move on refills while the position is kept
            // from call to call.
            record_.assign(record, record + length);
            position_ = 4; // the group's total count
        }
        const char* at = TextAt(record_.data() + position_);
        *word = at;
        at += word->size() + 1;
        *pattern = at;
        at += pattern->size() + 1;
        *count = LoadInt32(reinterpret_cast<const uint8_t*>(at));
        *offset = LoadInt32(reinterpret_cast<const uint8_t*>(at) + 4);
        // Steps over count and offset to the next variant, or to the closing zero.
        position_ = size_t(reinterpret_cast<const uint8_t*>(at) + 8 - record_.data());
        return true;
    }

private:
    RecordStream* stream_;
    std::vector<uint8_t> record_;
    size_t position_ = 0;
};

// The ordered window of entries between the word forms and the stage-4 output. Insert fills it and
// WriteFirstGroup empties it from the front. It owns the overflow store, so that store must be
// used up before the object goes out of scope.
class Lemmatiser {
public:
    explicit Lemmatiser(SpillStore* keyWords) { overflow_.io = keyWords->io; }
    ~Lemmatiser() {
        if (overflowWriter_.store != nullptr) (void)CloseRecordStream(&overflowWriter_);
        FreeSpillStore(&overflow_);
    }
    Lemmatiser(const Lemmatiser&) = delete;
    Lemmatiser& operator=(const Lemmatiser&) = delete;

    // The empty marker sorts below every lemma text that is not empty, so nothing goes to the
    // overflow during the first fill. The first WriteFirstGroup removes it without writing a
    // record.
    std::vector<LemmaEntry> entries{LemmaEntry{"", 0, 0, 0}};

    // Places the entry in lemma order; a lemma below every entry held (one whose place was
    // written out already) goes to the overflow store. False when the overflow fails.
    bool Insert(const char* text, int32_t weight, int32_t caseFlags, int32_t offset) {
        // Not reached from LemmatiseKeyWords: it stops reading at 190 entries and takes at most 10
        // candidates a form, so the window holds at most 189 + 10 = 199. An entry beyond 200 would
        // be dropped and still reported as success.
        if (entries.size() >= kLemmaEntries) return true;
        size_t after = entries.size();
        // Searches from the back and stops at the first entry not above the text, so entries equal
        // but for case keep their order of arrival.
        while (after > 0 && CompareNoCase866(entries[after - 1].text.c_str(), text) > 0)
            --after;
        if (after > 0) {
            entries.insert(entries.begin() + std::ptrdiff_t(after),
                           LemmaEntry{text, caseFlags, weight, offset});
            return true;
        }
        // The overflow store is created on first need; an open writer is what HasOverflow later
        // takes as the sign that it exists.
        if (overflowWriter_.store == nullptr) {
            if (!InitSpillStore(&overflow_)) return false;
            if (!OpenRecordStream(&overflowWriter_, &overflow_, StreamMode::Write)) return false;
        }
        // A complete stage-4 record with a single offset. Overflow records of the same lemma are
        // not joined here but in CombineLemmas.
        return WriteInt32(&overflowWriter_, weight) && WriteString(&overflowWriter_, text) &&
               WriteInt32(&overflowWriter_, offset) && WriteInt32(&overflowWriter_, -1);
    }

    // Writes the leading group (none for the marker) and removes it. False when a write fails.
    bool WriteFirstGroup(RecordStream* output) {
        const std::string text = entries.front().text;
        std::vector<size_t> group;
        for (size_t i = 0; i < entries.size() && entries[i].text == text; ++i)
            group.push_back(i);
        const size_t run = group.size();
        // A capitalised lemma takes its sentence-initial forms unless a lower-case form of the
        // same word shows that the word is written in lower case too.
        std::string lowered = text;
        if (!lowered.empty()) lowered[0] = char(ToLower866(uint8_t(lowered[0])));
        std::vector<size_t> initial;
        // Only a front entry seen capitalised inside a sentence can draw in the lower-case set. A
        // single entry of that set flagged kCaseLower cancels the join, and the set then stays in
        // the window as a lemma of its own.
        bool join = entries.front().caseFlags == kCaseCapitalised;
        for (size_t i = run;
             i < entries.size() && CompareNoCase866(entries[i].text.c_str(), text.c_str()) == 0;
             ++i) {
            if (entries[i].text == text) group.push_back(i);
            // A text that already starts in lower case equals `lowered`, so it has no such set and
            // must not add its own entries twice.
            if (entries[i].text != lowered || lowered == text) continue;
            initial.push_back(i);
            join = join && entries[i].caseFlags != kCaseLower;
        }
        if (join) group.insert(group.end(), initial.begin(), initial.end());
        bool ok = true;
        if (!text.empty()) {
            int32_t weight = 0;
            for (size_t i : group)
                weight += entries[i].weight;
            // The number written is the sum of the finder's weights, not of the occurrence counts;
            // the later sort by count ranks the lemmas by it.
            ok = WriteInt32(output, weight) && WriteString(output, text.c_str());
            for (size_t i : group)
                ok = ok && WriteInt32(output, entries[i].offset);
            ok = ok && WriteInt32(output, -1);
        }
        // The joined entries were appended last, so the indices may be out of order, such as 0, 3,
        // 2. Sorted and erased from the highest down, each erase leaves the remaining indices
        // valid.
        std::sort(group.begin(), group.end());
        for (size_t k = group.size(); k-- > 0;) {
            entries.erase(entries.begin() + std::ptrdiff_t(group[k]));
        }
        return ok;
    }

    bool HasOverflow() const { return overflowWriter_.store != nullptr; }
    // The overflow's stage-4 records, their writer closed.
    SpillStore* CloseOverflow(bool* ok) {
        *ok = CloseRecordStream(&overflowWriter_);
        return &overflow_;
    }

private:
    SpillStore overflow_{};
    RecordStream overflowWriter_{};
};

int CompareStageFourLemmas(const uint8_t* left, const uint8_t* right) {
    return CompareLemmas(TextAt(left + 4), TextAt(right + 4));
}

// The offsets of a stage-4 record written after the record's count and lemma.
bool WriteOffsets(RecordStream* output, const uint8_t* record) {
    // Skips the count, the lemma and its zero: with a lemma of three letters the offsets start at
    // byte 4 + 3 + 1 = 8. The list has no length, so -1 must never occur as an offset.
    const uint8_t* at = record + 4 + std::strlen(TextAt(record + 4)) + 1;
    for (; LoadInt32(at) != -1; at += 4) {
        if (!WriteInt32(output, LoadInt32(at))) return false;
    }
    return true;
}

// Stage-4 records of one lemma folded into one: the counts added, the offsets one after the
// other.
bool CombineLemmas(RecordStream* output, const uint8_t* old, uint32_t oldLength,
                   const SortedRun& run, uint32_t* position, MergeSide side, void*) {
    if (side == MergeSide::OldOnly) return WriteBytes(output, old, oldLength);
    // For a run-only merge the key is the record at the current position, so the loop below takes
    // at least that one and the position moves on.
    const uint8_t* key = side == MergeSide::RunOnly ? run.records[*position] : old;
    std::vector<const uint8_t*> parts;
    if (side == MergeSide::Equal) parts.push_back(old);
    // Takes every equal record of the run at once and moves the caller's position past them.
    // Counts 5 and 3 with offsets 10 and 20, 30 become one record: 8, the lemma, 10, 20, 30, -1.
    while (*position < run.count && CompareStageFourLemmas(run.records[*position], key) == 0) {
        parts.push_back(run.records[(*position)++]);
    }
    int32_t count = 0;
    for (const uint8_t* part : parts)
        count += LoadInt32(part);
    bool ok = WriteInt32(output, count) && WriteString(output, TextAt(key + 4));
    for (const uint8_t* part : parts)
        ok = ok && WriteOffsets(output, part);
    return ok && WriteInt32(output, -1);
}

// The output and the overflow in one store, sorted by lemma with equal lemmas combined.
tagVELTErrorCode MergeOverflow(SpillStore* output, SpillStore* overflow) {
    SpillStore both{};
    both.io = output->io;
    if (!InitSpillStore(&both)) return VELT_E_OUT_OF_MEMORY;
    RecordStream writer{};
    bool ok = OpenRecordStream(&writer, &both, StreamMode::Write);
    // After a failure the remaining part is skipped, but the writer is still closed below.
    for (SpillStore* part : {output, overflow}) {
        RecordStream reader{};
        if (!ok || IsSpillStoreEmpty(*part)) continue;
        ok = OpenRecordStream(&reader, part, StreamMode::Read);
        uint32_t length = 0;
        while (ok) {
            const uint8_t* record = ReadStageFour(&reader, &length);
            if (record == nullptr) break;
            ok = WriteBytes(&writer, record, length);
        }
        ok = ok && !reader.failed;
        if (reader.store != nullptr) (void)CloseRecordStream(&reader);
    }
    if (writer.store != nullptr && !CloseRecordStream(&writer)) ok = false;
    tagVELTErrorCode result = ok ? VELT_OK : VELT_E_NOT_AVAILABLE;
    if (ok) {
        const SortKeyDescriptor key{CompareStageFourLemmas, ReadStageFour};
        // Unlike the plain sorts in SortWith, this merge is given CombineLemmas, so records of
        // equal lemmas are added up instead of kept side by side.
        const MergeDescriptor merge{true,    CompareStageFourLemmas, ReadStageFour, WritePlain,
                                    nullptr, CombineLemmas,          nullptr};
        result = SortStore(output, &both, key, merge, 0);
    }
    FreeSpillStore(&both);
    if (result != VELT_OK) FreeSpillStore(output);
    return result;
}

} // namespace

tagVELTErrorCode LemmatiseKeyWords(SpillStore* keyWords, bool nounsAndAdjectivesOnly,
                                   LemmaCandidateFinder finder, void* context) {
    const char* allowed = nounsAndAdjectivesOnly ? "nj" : "njv";
    SpillStore output{};
    RecordStream reader{};
    RecordStream writer{};
    const tagVELTErrorCode opened = OpenStoreStep(keyWords, &output, &reader, &writer);
    if (opened != VELT_OK) return opened;
    tagVELTErrorCode result = VELT_OK;
    {
        // The inner block ends the Lemmatiser's life, and with it the overflow store, only after
        // MergeOverflow has read that store.
        Lemmatiser lemmas(keyWords);
        WordFormReader forms(&reader);
        LemmaCandidate candidates[kMaxLemmaCandidates];
        char texts[kCandidateTextSize];
        bool more = true;
        std::string word;
        std::string pattern;
        // Each pass fills the window up to the reading limit, then writes out one group. Once the
        // word forms run out, the passes only drain the window until it is empty.
        while (result == VELT_OK) {
            int32_t count = 0;
            int32_t offset = 0;
            while (result == VELT_OK && more && lemmas.entries.size() < kLemmaEntriesRead) {
                more = forms.Next(&word, &pattern, &count, &offset);
                if (!more) break;
                int32_t caseFlags = pattern.empty() ? kCaseLower : kCaseOther;
                // Pattern "1" marks a sentence's first word: it gets its own flag but is spelled
                // as "8", so the finder sees the same capitalised word in both cases and only the
                // flag differs.
                if (pattern == "1") {
                    caseFlags = kCaseSentenceInitial;
                    pattern = "8";
                } else if (pattern == "8") {
                    caseFlags = kCaseCapitalised;
                }
                ApplyCasePattern(word.data(), pattern.c_str());
                uint32_t found = finder(context, word.c_str(), caseFlags, count, candidates, texts,
                                        sizeof texts);
                // The candidate array has room for kMaxLemmaCandidates entries, so a larger return
                // value must not drive the loop past it.
                if (found > kMaxLemmaCandidates) found = kMaxLemmaCandidates;
                for (uint32_t i = 0; i < found && result == VELT_OK; ++i) {
                    const LemmaCandidate& c = candidates[i];
                    // Candidates without a class letter pass whatever the filter; 'v' passes only
                    // when verbs are not excluded by the "nj" set.
                    if (c.letter != 0 && std::strchr(allowed, c.letter) == nullptr) continue;
                    if (!lemmas.Insert(c.text, c.weight, caseFlags, offset)) {
                        result = VELT_E_NOT_AVAILABLE;
                    }
                }
            }
            // Checked before the next group is written, because a damaged record ends the forms
            // just as the normal end does.
            if (reader.failed) result = VELT_E_NOT_AVAILABLE;
            if (result != VELT_OK || lemmas.entries.empty()) break;
            if (!lemmas.WriteFirstGroup(&writer)) result = VELT_E_NOT_AVAILABLE;
        }
        (void)CloseRecordStream(&reader); // a reader's close writes nothing
        // The writer must be closed before MergeOverflow reads the output; an earlier error is
        // kept rather than replaced.
        if (!CloseRecordStream(&writer) && result == VELT_OK) result = VELT_E_NOT_AVAILABLE;
        FreeSpillStore(keyWords);
        if (result == VELT_OK && lemmas.HasOverflow()) {
            bool closed = false;
            SpillStore* overflow = lemmas.CloseOverflow(&closed);
            result = closed ? MergeOverflow(&output, overflow) : VELT_E_NOT_AVAILABLE;
        }
    }
    if (result != VELT_OK) {
        FreeSpillStore(&output);
        return result;
    }
    *keyWords = output;
    return VELT_OK;
}

tagVELTErrorCode ComputeKeyWords(SpillStore* keyWords, uint16_t count, bool nounsAndAdjectivesOnly,
                                 LemmaCandidateFinder finder, void* context, char* buffer,
                                 uint16_t size) {
    uint32_t distinct = 0;
    tagVELTErrorCode result = GroupWordForms(keyWords, &distinct);
    // A tenth, rounded down: 57 groups keep 5 and 10 keep 1, while 9 give a limit of 0, which
    // keeps them all.
    if (result == VELT_OK) result = SortGroupsByCount(keyWords, distinct * 10 / 100);
    if (result == VELT_OK) result = SortGroupsByWord(keyWords);
    if (result == VELT_OK) {
        result = LemmatiseKeyWords(keyWords, nounsAndAdjectivesOnly, finder, context);
    }
    if (result == VELT_OK) result = SortLemmasByCount(keyWords);
    // Runs last because the list takes lemmas in store order; on success the store stays with the
    // caller, still sorted by count.
    if (result == VELT_OK) result = WriteKeyWordList(buffer, size, keyWords, count);
    if (result != VELT_OK) FreeSpillStore(keyWords);
    return result;
}
