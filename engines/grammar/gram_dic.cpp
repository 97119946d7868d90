/*
 * Opens a grammar dictionary, keeps its vocabularies in an ordered table of parts and answers word
 * queries by merging the parts' readings into one list. OpenMdt checks the file, builds the
 * language object and vocabularies, then reads options, pattern directory, abbreviations and user
 * dictionary paths; a failed required step is undone through ForgetDictionary. User dictionaries
 * join the table in BeginText and leave it in EndText, so lookups between the two see them too.
 * The rule table and its message text are shared between objects, while parts, paths and workspace
 * belong to one. Initialize comes before OpenMdt, because LoadPatternSection fills in the pattern
 * ids listed there.
 */
#include "engines/grammar/gram_dic.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/langid.h"
#include "engines/grammar/gram_filecheck.h"
#include "engines/grammar/gram_seams.h"
#include "engines/grammar/gram_tables.h"
#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "morph/factory.h"
#include "morph/langobject.h"
#include "morph/langtable.h"
#include "morph/morftables.h"
#include "store/container/file.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"

namespace velt::gram {
namespace {

constexpr uint16_t kRussian = 1049;
// One count byte and at most 64 entries of 16 bytes, 1025 bytes in all, so the directory fits a
// stack buffer.
constexpr size_t kPatternDirectoryBytes = 1 + 64 * 16;
constexpr uint32_t kReadingRestricted = 0x4000;
constexpr uint32_t kReadingExactCase = 0x20;
constexpr uint32_t kReadingCorrect = 0x10000000;
constexpr int32_t kAnalysisKeepsMerging = 17;

// Two readings that agree as analysis items still count as different when their categories differ,
// and then both stay in the merged list.
bool SameReading(const tagAnalysisItem& a, const tagAnalysisItem& b) {
    return IsSameAnalysisItem(&a, &b) && a.categories == b.categories;
}

// Gives a number that a part's readings carry a new value in its later readings.
void Renumber(tagAnalysisItem* items, uint64_t from, uint64_t end, uint8_t old, uint8_t now) {
    for (uint64_t i = from; i < end; ++i) {
        if (items[i].number == old) items[i].number = now;
    }
}

// Gives null when no language object exists. The callers own the returned reference and release it
// on each of their exits.
CVELT_IStorage* DictionaryStorage(CVELT_Object* object) {
    if (!object) return nullptr;
    return static_cast<CVELT_IStorage*>(
        static_cast<CVELT_IUnknown*>(QueryOwn(object, VELT_CID_DICTIONARY_STORAGE)));
}

// Converts in place: source and target are the same buffer, and the count includes the terminator
// so that the result stays a C string.
void ConvertToExternal(char* text, void* context) {
    auto* chars = static_cast<CVELT_IChar*>(context);
    const size_t length = std::strlen(text);
    chars->FromInternalText(text, text, static_cast<int32_t>(length + 1));
}

} // namespace

// --- the part table -----------------------------------------------------------------------

bool GrammarPartTable::Add(uint32_t flags, const char* name, CVELT_IVoc* voc) {
    // A refused part stays with the caller, who must release the vocabulary; an accepted one is
    // released by Remove. Names are unique, which lets EndText stop at the first match and makes a
    // repeated BeginText harmless to the table.
    if (count_ >= kCapacity || !name || std::strlen(name) >= kGramPathSize) return false;
    for (uint16_t i = 0; i < count_; ++i) {
        if (std::strcmp(parts_[i].name, name) == 0) return false;
    }
    GrammarPart& part = parts_[count_++];
    part.flags = flags;
    std::strcpy(part.name, name);
    part.voc = voc;
    return true;
}

// The parts behind the removed one move down a place and keep their order, which LookUpWord
// depends on. Indexes held from before the call are stale afterwards.
void GrammarPartTable::Remove(int index) {
    if (index < 0 || index >= count_) return;
    ReleaseAndClear(&parts_[index].voc);
    for (int i = index; i + 1 < count_; ++i)
        parts_[i] = parts_[i + 1];
    // After the shift the last slot still holds a copy of its neighbour's pointer; resetting it
    // leaves one owner for that vocabulary.
    parts_[--count_] = GrammarPart{};
}

// One common bit is enough here, whereas the lookups want all bits of their mask.
void GrammarPartTable::RemoveByMask(uint32_t mask) {
    // Walks from the end, because Remove shifts later parts down and a forward walk would skip the
    // one that moves into the gap.
    for (int i = count_ - 1; i >= 0; --i) {
        if (parts_[i].flags & mask) Remove(i);
    }
}

// The result is 64 bits wide so that -1 for a bad index cannot be confused with 32-bit flags that
// are all set.
int64_t GrammarPartTable::GetFlags(int index) const {
    return index >= 0 && index < count_ ? static_cast<int64_t>(parts_[index].flags) : -1;
}

// --- section formats ----------------------------------------------------------------------

const char* GetMessageSectionName(uint16_t language) {
    if (language == 1049) return "MESS_R";
    if (language == 1031) return "MESS_D";
    return "MESS_E";
}

// The text holds one block per rule, in table order: a numbered head with the name, an
// explanation, then messages up to an empty string. Offsets count from the start of the text. The
// caller must have put a terminator at text[size], since strlen runs up to it. Text is changed in
// place, and after an error the entries from the failing rule on may be unset.
int32_t ParseMessageSection(char* text, size_t size, const GramRuleTable& table,
                            GramRuleTexts* texts, GramTextConverter toExternal, void* context) {
    if (!text || size < 4 || std::memcmp(text, "0.0.", 4) != 0) return kGramBadDictionary;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t pos = 0;
    for (int i = 0; i < table.ruleCount; ++i) {
        if (pos >= size) return kGramBadDictionary;
        char* head = text + pos;
        const size_t headLength = std::strlen(head); // the block ends in a terminator
        // The name starts after the first space among the first seven characters: in "2.3 Name"
        // the space is at 3, so the name starts at 4. Without such a space it starts at 8.
        size_t name = 8;
        for (size_t k = 0; k < 7 && k < headLength; ++k) {
            if (head[k] == ' ') {
                name = k + 1;
                break;
            }
        }
        // A head shorter than the assumed start gets an empty name at its own terminator instead
        // of an offset into the next string.
        name = std::min(name, headLength);
        // An empty head fails here too, since its first character is the terminator.
        if (!isDigit(head[0])) return kGramBadDictionary;
        int phase = head[0] - '0';
        size_t dot = 1;
        if (head[1] != '.') {
            if (!isDigit(head[1])) return kGramBadDictionary;
            phase = phase * 10 + (head[1] - '0');
            dot = 2;
        }
        // A rule numbered 0 within its phase must stand where the phase table says that phase
        // begins. For "12.0 Name" dot is 2 and phase is 12, so phaseStart[12] must equal i. This
        // catches a text whose order has drifted from the rule table.
        if (dot + 1 < headLength && head[dot + 1] == '0' &&
            (phase >= kGramPhaseCount || table.phaseStart[phase] != i))
            return kGramBadDictionary;
        if (toExternal) toExternal(head + name, context);
        texts[i].nameOffset = static_cast<uint32_t>(pos + name);
        pos += headLength + 1;
        // Landing exactly on size is accepted: the explanation is then the empty string at the
        // final terminator. One further means the head itself ran into that terminator and nothing
        // follows it.
        if (pos > size) return kGramBadDictionary;
        texts[i].explanationOffset = static_cast<uint32_t>(pos);
        if (pos < size) {
            if (toExternal) toExternal(text + pos, context);
            pos += std::strlen(text + pos) + 1;
        }
        // The step over the explanation can end at size + 1, so the offset is held at the final
        // terminator and reads as an empty message.
        texts[i].messageOffset = static_cast<uint32_t>(std::min(pos, size));
        if (pos < size) pos += std::strlen(text + pos) + 1; // the first message
        while (pos < size && text[pos] != '\0')
            pos += std::strlen(text + pos) + 1;
        ++pos; // the empty string that ends the list
    }
    // A backslash followed by the digit 2 becomes the byte 2 and a space. Two characters replace
    // two, so the offsets stored above stay valid.
    for (size_t j = 0; j + 1 < size; ++j) {
        if (text[j] == '\\' && text[j + 1] == '2') {
            text[j] = 2;
            text[j + 1] = ' ';
        }
    }
    return 0;
}

// A name that is not in the directory is no error: the result is 0 with both values 0. Callers
// therefore tell a missing entry by its values and not by the return code.
int32_t FindPatternDirectoryEntryIn(const uint8_t* bytes, size_t size, const char* name8,
                                    int32_t* first, int32_t* second) {
    if (!first || !second || !name8) return VELT_E_BAD_ARGUMENT;
    *first = 0;
    *second = 0;
    if (!bytes || size == 0) return kGramNotWritten;
    const unsigned count = bytes[0];
    // Checks that the whole directory lies within the bytes before an entry is read. With a count
    // of 3 at least 49 bytes are needed.
    if (count > 64 || 1 + 16 * static_cast<size_t>(count) > size) return kGramBadDictionary;
    // The values are stored high byte first: 00 00 01 10 gives 272. The top byte is widened to
    // unsigned before its shift, so a set high bit does not overflow an int.
    const auto big32 = [](const uint8_t* p) {
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 |
                                    p[3]);
    };
    for (unsigned k = 0; k < count; ++k) {
        const uint8_t* entry = bytes + 1 + 16 * k;
        if (std::memcmp(entry, name8, 8) == 0) {
            *first = big32(entry + 8);
            *second = big32(entry + 12);
            break;
        }
    }
    return 0;
}

int32_t FindPatternDirectoryEntry(CVELT_IFile* stream, const char* name8, int32_t* first,
                                  int32_t* second) {
    // Cleared before the first early return, so a caller that ignores the code still sees an empty
    // entry.
    if (first) *first = 0;
    if (second) *second = 0;
    if (!stream) return kGramNotWritten;
    // LoadPatternSection calls this once per pattern id on the same stream, so each call has to go
    // back to the start.
    if (stream->Seek(0, 0) != 0) return kGramNotWritten;
    const uint32_t size = stream->GetSize();
    // A section smaller than the largest directory is read whole; the count check in
    // FindPatternDirectoryEntryIn then decides whether its entries fit.
    const size_t want = std::min<size_t>(kPatternDirectoryBytes, size);
    uint8_t bytes[kPatternDirectoryBytes];
    const int32_t read = want ? stream->Read(bytes, static_cast<int32_t>(want)) : 0;
    if (read < 0 || static_cast<size_t>(read) < want || read == 0) return kGramNotWritten;
    return FindPatternDirectoryEntryIn(bytes, static_cast<size_t>(read), name8, first, second);
}

// Builds the eight-byte directory name with the digits aligned right in the last four places:
// digits "12" and letter 'a' give "VI a  12". There is no terminator, as the key is compared with
// memcmp.
void MakePatternKey(const GramPatternRuleId& id, char key[8]) {
    std::memset(key, ' ', 8);
    key[0] = 'V';
    key[1] = 'I';
    key[3] = id.letter;
    const size_t digits = std::min<size_t>(std::strlen(id.digits), 4);
    std::memcpy(key + 8 - digits, id.digits, digits);
}

// Tells whether a part's answer is good enough that later parts add no readings. The two reading
// bits are tested on flags gathered over the part's new and duplicate readings, so they may come
// from different readings.
bool ClosesMerge(uint32_t partFlags, uint32_t accumulated, int32_t analysisMode) {
    return (partFlags & 0x200) && (accumulated & kReadingExactCase) &&
           (accumulated & kReadingCorrect) && analysisMode != kAnalysisKeepsMerging;
}

// The first merged items are the result so far, and the part's added readings lie right behind
// them in the same array. They are compacted in place, which works because count never passes j.
// Number 0 marks a reading to skip. Example: with one item merged, a part brings numbers 1, 1, 2
// and its first equals the merged item. The second is then set to 0 and skipped, the third moves
// to index 1 with number 1, and the result is 2.
uint64_t MergeAnalysisItems(tagAnalysisItem* items, uint64_t merged, uint64_t added,
                            uint64_t capacity, bool closed, uint32_t* accumulated) {
    const uint64_t end = merged + added;
    // A closed merge keeps its length. Later parts can still supply an addInfoIndex to an equal
    // reading that has none, and the first such reading takes it.
    if (closed) {
        for (uint64_t j = merged; j < end; ++j) {
            if (items[j].number == 0) continue;
            for (uint64_t m = 0; m < merged; ++m) {
                if (items[m].article.addInfoIndex == -1 && SameReading(items[m], items[j])) {
                    items[m].article.addInfoIndex = items[j].article.addInfoIndex;
                    break;
                }
            }
        }
        return merged;
    }
    uint64_t count = merged;
    // Numbering starts again at 1 for each part's kept readings, so numbers may repeat across the
    // merged list.
    uint8_t rank = 0;
    for (uint64_t j = merged; j < end; ++j) {
        tagAnalysisItem& reading = items[j];
        if ((reading.flags & kReadingRestricted) || reading.number == 0) continue;
        // Gathered before the search for duplicates, so a reading that merges into an older one
        // still counts towards closing.
        if (accumulated) *accumulated |= reading.flags;
        uint64_t same = count;
        for (uint64_t m = 0; m < count; ++m) {
            if (SameReading(items[m], reading)) {
                same = m;
                break;
            }
        }
        // Saved first, because when count equals j the write of the new number below changes this
        // very reading.
        const uint8_t old = reading.number;
        if (same < count) {
            items[same].flags |= reading.flags;
            items[same].readingBits |= reading.readingBits;
            if (items[same].article.addInfoIndex == -1)
                items[same].article.addInfoIndex = reading.article.addInfoIndex;
            // The later readings with the same number go with the duplicate: they become 0 and the
            // loop skips them.
            Renumber(items, j + 1, end, old, 0);
            continue;
        }
        // A full list takes no new reading, but the loop goes on so that duplicates can still add
        // their flags and index.
        if (count >= capacity) continue;
        ++rank;
        if (count != j) items[count] = reading;
        items[count].number = rank;
        ++count;
        Renumber(items, j + 1, end, old, rank);
    }
    return count;
}

// --- the layer ----------------------------------------------------------------------------

CVELT_GrammarDic::CVELT_GrammarDic(CVELT_IUnknown* outer) : CVELT_IGrammarDic(outer) {
    JoinRuleTable();
}

CVELT_GrammarDic::~CVELT_GrammarDic() {
    // The parts release their vocabularies before the language object goes. CloseMdt already
    // releases that object, so the call after it finds null pointers.
    CloseUdr();
    CloseMdt();
    ReleaseLanguage();
    LeaveRuleTable();
}

tagVELTErrorCode CVELT_GrammarDic::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode forwarded = VELT_OK;
    if (!out) return VELT_E_NO_OUTPUT;
    // ForwardQuery gets the first word; the switch sees just the ids it leaves unanswered.
    if (ForwardQuery(id, out, &forwarded)) return forwarded;
    switch (id) {
    case VELT_IID_SELF:
    case kGramIidGrammarDic:
        return GiveSelf(static_cast<CVELT_IGrammarDic*>(this), out);
    case VELT_CID_DICTIONARY_STORAGE:
    case VELT_CID_ADDINFO:
        // There is no language object before OpenMdt or after CloseMdt, and the ids served by it
        // are refused then.
        if (!object_) return VELT_E_NO_INTERFACE;
        *out = QueryOwn(object_, id);
        return *out ? VELT_OK : VELT_E_NO_INTERFACE;
    case VELT_CID_CHAR:
        if (!char_) return VELT_E_NO_INTERFACE;
        *out = AddRefed(char_);
        return VELT_OK;
    case VELT_CID_MORF:
        if (!morf_) return VELT_E_NO_INTERFACE;
        *out = AddRefed(morf_);
        return VELT_OK;
    default:
        return VELT_E_NO_INTERFACE;
    }
}

int32_t CVELT_GrammarDic::GetVersion(GramVersionInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    std::memcpy(info->values, kGramVersionValues, sizeof info->values);
    return 0;
}

int32_t CVELT_GrammarDic::Initialize(const GramHostChars* host, GramSetsInfo* sets, void*) {
    // The host's ten bytes are spread over twelve: bytes 0 to 7 stay in place, 8 and 9 move to 10
    // and 11, and the gap is zeroed. CopyHostChars closes the gap again, so the two must change
    // together.
    if (host) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(host);
        std::memcpy(hostChars_, bytes, 8);
        hostChars_[8] = 0;
        hostChars_[9] = 0;
        hostChars_[10] = bytes[8];
        hostChars_[11] = bytes[9];
    }
    GramRuleTable& table = SharedRuleTable();
    // Another live object filled the table; this one still gets its host record answered.
    const bool fill = !table.filled;
    if (fill) BuildPhaseStartTable(table);
    phaseCount_ = kGramPhaseCount;
    if (sets) {
        // Stands in for a table that is already filled, so that the host's counts are clamped
        // without handing over the shared one.
        GramRuleTable scratch{};
        ClampRuleSetCounts(fill ? table : scratch, *sets);
        CopyRuleSetNames(*sets);
    }
    if (fill) InitRuleTable(table);
    workspace_.patternIdCount = 0;
    // An id is digits with one closing letter: "12a" gives digits "12" and letter 'a'. It must not
    // be empty, since the last character is taken from length - 1.
    for (int i = 0; GramRuleCatalog::GetPatternRuleId(i); ++i) {
        const char* id = GramRuleCatalog::GetPatternRuleId(i);
        const size_t length = std::strlen(id);
        GramPatternRuleId& entry = workspace_.patternIds[i];
        entry = GramPatternRuleId{};
        std::memcpy(entry.digits, id, std::min<size_t>(length - 1, 4));
        entry.letter = id[length - 1];
        entry.ruleNumber = static_cast<uint8_t>(GramRuleCatalog::GetPatternRuleNumber(i));
        workspace_.patternIdCount = static_cast<int16_t>(i + 1);
    }
    return 0;
}

int32_t CVELT_GrammarDic::Terminate(void*) {
    ReleaseLanguage();
    return 0;
}

// Goes from the dependent objects to the language object they were made from or queried from,
// which is closed and released last. Pointers are cleared on the way, so a second call does
// nothing.
void CVELT_GrammarDic::ReleaseLanguage() {
    ReleaseAndClear(&char_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&check_);
    ReleaseAndClear(&manager_);
    if (object_) {
        (void)object_->Close(); // the object goes in any case
        ReleaseAndClear(&object_);
    }
}

// Leaves the object as if no dictionary had been opened. OpenMdt needs this after a failure,
// because mainPath_ may already be set and would make the next open return 0 at once.
void CVELT_GrammarDic::ForgetDictionary() {
    CloseUdr();
    CloseMdt();
}

int32_t CVELT_GrammarDic::GetDictionaryLid(const char* path, int32_t requested, uint16_t* out) {
    if (!out) return MapToApiResult(VELT_E_BAD_ARGUMENT, kKeyDictionaryLanguage);
    *out = 0xFFFF;
    uint16_t language = 0;
    // The caller's -1 for no particular language becomes 0 for the storage reader.
    const uint16_t asked = requested == -1 ? 0 : static_cast<uint16_t>(requested);
    const tagVELTErrorCode result =
        path ? ReadStorageLangId(path, asked, &language) : VELT_E_BAD_ARGUMENT;
    // A file that opens but names no language reports 0xFFFF, the same value as a failure; the
    // return code tells the two apart.
    if (result == VELT_OK) *out = language ? language : 0xFFFF;
    return MapToApiResult(result, kKeyDictionaryLanguage);
}

int32_t CVELT_GrammarDic::OpenMdt(const char* path, uint16_t* language, uint16_t column, void*) {
    if (!path || !language) return kGramBadDictionary;
    // With a dictionary open the call succeeds without comparing paths. Another file needs
    // CloseMdt first.
    if (mainPath_[0]) return 0;
    // A longer path would be cut and name another file.
    if (std::strlen(path) >= kGramPathSize) return kGramBadDictionary;
    uint16_t fileLanguage = 0xFFFF;
    if (GetDictionaryLid(path, -1, &fileLanguage) != 0) return kGramBadDictionary;
    // The check rejects when both sides name a specific language and the primary languages differ.
    // An unknown language on either side passes.
    if (IsSpecificLangId(fileLanguage) && IsSpecificLangId(*language) &&
        PrimaryLangId(fileLanguage) != PrimaryLangId(*language))
        return kGramBadDictionary;
    if (CheckGrammarDictionaryFile(path) != VELT_OK || OpenGrammarDictionaryFile(path) != 0) {
        ForgetDictionary();
        return kGramBadDictionary;
    }
    GramRuleTable& table = SharedRuleTable();
    if (!BuildOptionsFilePath(GramModulePath(), optionsPath_, sizeof optionsPath_))
        optionsPath_[0] = '\0';
    (void)LoadRuleOptionsFile(table, column, optionsPath_); // a foreign file is no error
    (void)LoadPatternSection(); // without the section no pattern rule has an entry
    // Unlike options and patterns, the abbreviation section is required: its error becomes the
    // result and closes the dictionary again.
    const int32_t result = LoadAbbreviationSection();
    LoadUserDictionaryList();
    if (result != 0) ForgetDictionary();
    return result;
}

// Returns at the first failure and leaves what was built so far; OpenMdt cleans up with
// ForgetDictionary.
int32_t CVELT_GrammarDic::OpenGrammarDictionaryFile(const char* path) {
    if (CreateObjectRus(nullptr, &object_, kRussian) != VELT_OK || !object_)
        return kGramBadDictionary;
    if (CreateCommonManager(nullptr, &manager_, object_) != VELT_OK || !manager_)
        return kGramBadDictionary;
    // The copy relies on the length check in OpenMdt. From here on the dictionary counts as open.
    std::strcpy(mainPath_, path);
    const ComponentRequest list[] = {
        {VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_FLEX, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_PACK, VELT_STORAGE_WORKING, ""},
        {VELT_REQ_TRIGRAM, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_COMMON_VOC, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_ADDINFO, VELT_STORAGE_DICTIONARY, nullptr},
        {VELT_REQ_END, 0, nullptr},
    };
    if (object_->OpenFile(path, list) != VELT_OK) return kGramBadDictionary;
    if (QueryCharClass(object_, &char_) != VELT_OK) return kGramBadDictionary;
    morf_ =
        static_cast<CVELT_IMorf*>(static_cast<CVELT_IUnknown*>(QueryOwn(object_, VELT_CID_MORF)));
    if (!morf_) return kGramBadDictionary;
    auto* common = static_cast<CVELT_IVoc*>(
        static_cast<CVELT_IUnknown*>(QueryOwn(object_, VELT_CID_COMMON_VOC)));
    if (!common) return kGramBadDictionary;
    // Added before the main vocabulary, so LookUpWord asks it first. After a refusal the reference
    // is still held here and must be released.
    if (!parts_.Add(kPartCommon, "COMM", common)) {
        common->Release();
        return kGramBadDictionary;
    }
    auto* main = static_cast<CVELT_IVoc*>(
        static_cast<CVELT_IUnknown*>(QueryOwn(object_, VELT_CID_MAIN_VOC)));
    if (!main) return kGramBadDictionary;
    tagVocStatInfo info = {};
    // A main vocabulary without the values flag is refused; the order of the tests ensures that
    // nothing is added before that is known.
    if (main->GetInfo(&info) != VELT_OK || !(info.formatFlags & VELT_VOC_FLAG_VALUES) ||
        !parts_.Add(kPartMain, "VOCW", main)) {
        main->Release();
        return kGramBadDictionary;
    }
    if (CreateCheck(nullptr, &check_, object_) != VELT_OK || !check_) return kGramBadDictionary;
    return 0;
}

int32_t CVELT_GrammarDic::LoadPatternSection() {
    // Cleared before the section is looked for, so a dictionary without one does not keep offsets
    // from an earlier dictionary.
    for (int i = 0; i < workspace_.patternIdCount; ++i) {
        workspace_.patternIds[i].groupOffset = 0;
        workspace_.patternIds[i].groupSize = 0;
    }
    CVELT_IStorage* storage = DictionaryStorage(object_);
    if (!storage) return VELT_E_OUT_OF_MEMORY;
    CVELT_IFile* section = nullptr;
    if (storage->OpenFile("PATTERN", &section, 0x28000, nullptr) != VELT_OK || !section) {
        ReleaseAndClear(&storage);
        return VELT_E_NOT_FOUND;
    }
    for (int i = 0; i < workspace_.patternIdCount; ++i) {
        GramPatternRuleId& id = workspace_.patternIds[i];
        char key[8];
        MakePatternKey(id, key);
        int32_t offset = 0, size = 0;
        // One failed lookup leaves that rule without an entry and does not stop the others.
        if (FindPatternDirectoryEntry(section, key, &offset, &size) != 0) offset = size = 0;
        id.groupOffset = static_cast<uint32_t>(offset);
        id.groupSize = static_cast<uint32_t>(size);
    }
    ReleaseAndClear(&section);
    ReleaseAndClear(&storage);
    return 0;
}

// On success the caller owns the section and releases it; the storage reference is given back here
// either way.
int32_t CVELT_GrammarDic::OpenSection(const char* name, CVELT_IFile** out) {
    if (!out) return kGramInvalid;
    *out = nullptr;
    CVELT_IStorage* storage = DictionaryStorage(object_);
    if (!storage) return kGramInvalid;
    const bool opened = storage->OpenFile(name, out, 0x28000, nullptr) == VELT_OK && *out;
    ReleaseAndClear(&storage);
    return opened ? 0 : VELT_E_NOT_FOUND;
}

int32_t CVELT_GrammarDic::LoadAbbreviationSection() {
    workspace_.abbreviations.reset();
    workspace_.abbreviationSize = 0;
    CVELT_IStorage* storage = DictionaryStorage(object_);
    if (!storage) return VELT_E_OUT_OF_MEMORY;
    CVELT_IFile* section = nullptr;
    if (storage->OpenFile("ABBR", &section, 0x28000, nullptr) != VELT_OK || !section) {
        ReleaseAndClear(&storage);
        return VELT_E_NOT_FOUND;
    }
    const uint32_t size = section->GetSize();
    // The sum is done in 64 bits so that a size near the 32-bit limit cannot wrap. The block
    // starts zeroed, and the two extra bytes hold the end mark.
    std::unique_ptr<char[]> block(new (std::nothrow) char[size + 2ull]());
    if (block) {
        // A section's window starts wherever its container file stands.
        const int32_t read = size && section->Seek(0, 0) == 0
                                 ? section->Read(block.get(), static_cast<int32_t>(size))
                                 : 0;
        // Line ends turn into terminators, which splits the text into C strings and leaves no
        // carriage return but the end mark. Four bytes "ab\r\n" become a, b, 0, 0 and then two
        // carriage returns, six bytes in all.
        if (read == static_cast<int32_t>(size)) {
            for (uint32_t i = 0; i < size; ++i) {
                if (block[i] == '\r' || block[i] == '\n') block[i] = '\0';
            }
        }
        // The walks over the list stop at two carriage returns, after a short read too.
        block[size] = '\r';
        block[size + 1ull] = '\r';
        workspace_.abbreviations = std::move(block);
        workspace_.abbreviationSize = size + 2ull;
    }
    ReleaseAndClear(&section);
    ReleaseAndClear(&storage);
    return 0;
}

// Collects paths without opening them; BeginText does that. Inactive entries and empty paths are
// left out.
void CVELT_GrammarDic::LoadUserDictionaryList() {
    userPaths_.clear();
    std::unique_ptr<GramUserDictionarySource> source(CreateGramUserDictionarySource(kRussian));
    if (!source) return;
    try {
        GramUserDictionaryEntry entry = {};
        for (int walk = 0; source->Next(walk, &entry) == 0; ++walk) {
            entry.path[sizeof entry.path - 1] = '\0';
            if ((entry.flags & kGramDictionaryActive) && entry.path[0])
                userPaths_.emplace_back(entry.path);
            // Reset so that no field of this entry shows through if the next call fills in less.
            entry = GramUserDictionaryEntry{};
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory drops the list rather than keeping a part of it, and the
        // dictionary still opens.
        userPaths_.clear();
    }
}

int32_t CVELT_GrammarDic::LoadMessageSection(uint16_t language) {
    CVELT_IStorage* storage = DictionaryStorage(object_);
    if (!storage) return VELT_E_OUT_OF_MEMORY;
    CVELT_IFile* section = nullptr;
    if (storage->OpenFile(GetMessageSectionName(language), &section, 0x28000, nullptr) != VELT_OK ||
        !section) {
        ReleaseAndClear(&storage);
        return kGramNotWritten;
    }
    const auto finish = [&](int32_t code) {
        ReleaseAndClear(&section);
        ReleaseAndClear(&storage);
        return code;
    };
    const uint32_t size = section->GetSize();
    if (size > kGramMessageLimit) return finish(VELT_E_OUT_OF_MEMORY);
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1ull]);
    if (!text) return finish(VELT_E_OUT_OF_MEMORY);
    const int32_t read = size && section->Seek(0, 0) == 0
                             ? section->Read(text.get(), static_cast<int32_t>(size))
                             : 0;
    // This is the terminator at text[size] that ParseMessageSection depends on.
    text[size] = '\0';
    GramRuleTable& table = SharedRuleTable();
    // Replaces the text for all objects that share the table, so pointers into the old block end
    // here, while offsets are set anew below.
    table.messageText = std::move(text);
    table.messageSize = size;
    if (read != static_cast<int32_t>(size)) return finish(kGramNotWritten);
    GramRuleTexts texts[kGramRuleSlots] = {};
    const int32_t parsed = ParseMessageSection(table.messageText.get(), size, table, texts,
                                               char_ ? ConvertToExternal : nullptr, char_);
    // Copied after a failed parse too: rules it did not reach get 0 instead of offsets into the
    // replaced text.
    for (int i = 0; i < table.ruleCount; ++i) {
        table.rules[i].info.nameOffset = texts[i].nameOffset;
        table.rules[i].info.explanationOffset = texts[i].explanationOffset;
        table.rules[i].info.messageOffset = texts[i].messageOffset;
    }
    return finish(parsed);
}

void CVELT_GrammarDic::CopyHostChars(uint8_t out[10]) const {
    std::memcpy(out, hostChars_, 8);
    out[8] = hostChars_[10];
    out[9] = hostChars_[11];
}

int32_t CVELT_GrammarDic::CloseMdt() {
    // Vocabularies go before ReleaseLanguage drops the manager and language object. User parts are
    // not removed by this function's name list being cleared; CloseUdr drops them by flag.
    parts_.RemoveByMask(kPartDictionaryMask);
    workspace_.abbreviations.reset();
    workspace_.abbreviationSize = 0;
    userPaths_.clear();
    // The dictionary is forgotten with its language object, so that a later open opens again
    // instead of answering 0 over released vocabularies.
    ReleaseLanguage();
    mainPath_[0] = '\0';
    return 0;
}

int32_t CVELT_GrammarDic::OpenUdr(void*) {
    return 0;
}

int32_t CVELT_GrammarDic::CloseUdr() {
    parts_.RemoveByMask(kPartUser);
    return 0;
}

// Asks for the file's kind first and then opens it accordingly: infoClass 1 as a user vocabulary
// with flag 1 set, anything else as a list. VELT_E_NOTHING_TO_DO counts as success in both calls.
int32_t CVELT_GrammarDic::OpenUserDictionaryPart(const std::string& path) {
    if (!manager_) return VELT_E_NOT_AVAILABLE;
    tagVocSpec request{VELT_VOC_KIND_PROBE, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};
    tagVocStatInfo info = {};
    tagVELTErrorCode result = manager_->GetVocInfo(&request, &info);
    if (result != VELT_OK && result != VELT_E_NOTHING_TO_DO) return result;
    // The format flags share one word with the part flags, so lookup masks can select on them as
    // well.
    uint32_t flags = kPartUser | static_cast<uint32_t>(info.formatFlags);
    request.kind = VELT_VOC_KIND_LIST;
    if (info.infoClass == 1) {
        request.kind = VELT_VOC_KIND_USER;
        flags |= 1;
    }
    CVELT_IVoc* voc = nullptr;
    result = manager_->OpenVoc(&request, &voc, 0);
    if ((result != VELT_OK && result != VELT_E_NOTHING_TO_DO) || !voc) {
        ReleaseAndClear(&voc);
        return result != VELT_OK ? result : VELT_E_NOT_AVAILABLE;
    }
    // A path already in the table, or a full table, is no error; the surplus reference is just
    // released.
    if (!parts_.Add(flags, path.c_str(), voc)) voc->Release();
    return 0;
}

int32_t CVELT_GrammarDic::AddUserDictionaryPath(const char* path) {
    if (!path || strnlen(path, kGramPathSize) >= kGramPathSize) return VELT_E_BAD_ARGUMENT;
    // Paths are compared as plain text, so two spellings of one file count as two. A new path
    // takes effect at the next BeginText.
    for (const std::string& known : userPaths_) {
        if (known == path) return 0;
    }
    try {
        userPaths_.emplace_back(path);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    return 0;
}

int32_t CVELT_GrammarDic::BeginText() {
    for (const std::string& path : userPaths_)
        (void)OpenUserDictionaryPart(path); // one that does not open is skipped
    return 0;
}

int32_t CVELT_GrammarDic::EndText() {
    for (const std::string& path : userPaths_) {
        for (int i = 0; i < parts_.Count(); ++i) {
            if ((parts_.Part(i).flags & kPartUser) && path == parts_.Part(i).name) {
                parts_.Remove(i);
                // Names are unique, and Remove has just shifted the parts, so the inner walk must
                // not go on with this index.
                break;
            }
        }
    }
    return 0;
}

int32_t CVELT_GrammarDic::LookUpWord(const tagWordRequest* request, tagWordResult* result,
                                     int32_t flags, uint32_t mask) {
    if (!request || !result || !result->buffer)
        return MapToApiResult(VELT_E_BAD_ARGUMENT, kKeyDictionaryQuery);
    auto* items = static_cast<tagAnalysisItem*>(result->buffer);
    const uint64_t capacity = result->slots;
    tagWordRequest partRequest{VELT_REQUEST_WORD, request->value, request->count, request->text};
    uint64_t merged = 0;
    bool closed = false;
    tagVELTErrorCode last = VELT_OK;
    for (int i = 0; i < parts_.Count(); ++i) {
        const GrammarPart& part = parts_.Part(i);
        // All mask bits must be set in the part; a mask of 0 selects every part that has a
        // vocabulary.
        if ((part.flags & mask) != mask || !part.voc) continue;
        if (merged >= capacity) break;
        tagWordResult partResult = {};
        partResult.kind = VELT_RESULT_READINGS;
        // Each part writes straight behind the merged readings in the caller's buffer. With 10
        // slots and 3 merged it gets slots 3 to 9, and the merge then compacts them.
        partResult.slots = capacity - merged;
        partResult.bufferSize = capacity - merged;
        partResult.buffer = items + merged;
        last = part.voc->Query(&partRequest, flags, &partResult);
        // An error ends the walk, but readings merged so far stay in the buffer and are counted,
        // together with the error code.
        if (last != VELT_OK) break;
        // The reported count is cut to the slots offered, so the merge does not read past the
        // buffer.
        const uint64_t added = std::min(partResult.count, capacity - merged);
        uint32_t accumulated = 0;
        merged = MergeAnalysisItems(items, merged, added, capacity, closed, &accumulated);
        // Set after this part's own merge and not reset, so closing affects the parts that follow.
        if (ClosesMerge(part.flags, accumulated, sentence_.analysisMode)) closed = true;
    }
    result->count = merged;
    return MapToApiResult(last, kKeyDictionaryQuery);
}

int32_t CVELT_GrammarDic::EnumerateArticles(const char* word, uint32_t flags, uint32_t mask,
                                            CVELT_IEnum** out) {
    // This and the other early exits return 0 without writing to out, so the caller must set it to
    // null beforehand to tell that there is no enumerator.
    if (!word || !check_) return 0;
    std::vector<tagVocListEntry> list;
    try {
        for (int i = 0; i < parts_.Count(); ++i) {
            const GrammarPart& part = parts_.Part(i);
            // The third value is a bit for the part's index in the table, not in the list. It
            // repeats after 32 parts: index 32 gets the same bit as index 0.
            if ((part.flags & mask) == mask && part.voc)
                list.push_back({part.voc, part.flags, 1u << (i % 32)});
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (list.empty()) return 0;
    uint32_t verdict = 0;
    (void)check_->CheckByArticles(list.data(), list.size(), word, flags, &verdict); // as asked
    const tagVELTErrorCode result =
        check_->EnumArticles(list.data(), list.size(), word, flags, out);
    return MapToApiResult(result, kKeyDictionaryQuery);
}

// The pointers are borrowed. Kinds 0 and 1 point into this object and end with it, and a change to
// sentence_ reaches LookUpWord through analysisMode. An unknown kind also returns 0, so test the
// pointer.
int32_t CVELT_GrammarDic::GetContext(int32_t kind, void** out) {
    if (!out) return VELT_E_OUT_OF_MEMORY;
    *out = nullptr;
    switch (kind) {
    case 0:
        *out = &sentence_;
        break;
    case 1:
        *out = &workspace_;
        break;
    case 2:
        *out = &SharedRuleTable();
        break;
    // The cast only fits the untyped output; the catalog is constant and must not be written
    // through this pointer.
    case 3:
        *out = const_cast<GramRuleCatalog*>(&TheRuleCatalog());
        break;
    default:
        break;
    }
    return 0;
}

tagVELTErrorCode CreateGrammarDic(CVELT_IUnknown* outer, CVELT_GrammarDic** out) {
    return NewComponent(out, outer);
}

} // namespace velt::gram
