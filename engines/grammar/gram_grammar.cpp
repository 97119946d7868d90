/*
 * Turns a block of text into a list of grammar hits, and passes the object's other calls on to the
 * dictionary layer, the options code or a slot function. Check copies the block, converts it to
 * CP866, locates one sentence, analyses its words, runs the rule phases and groups the stored hits
 * by class. AnalyseSentence shares the first steps but stores a hit per word instead of running
 * rules. The phases themselves are function pointers in g_slots. The hit store and word count
 * describe the last sentence until the next call resets them, while the sentence tail carries over
 * between calls.
 */
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_wordaccess.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engines/grammar/gram_tables.h"

namespace velt::gram {
namespace {

// One table serves all grammar objects. An empty phase, addInfo or innerPhrases slot is skipped,
// but Check and AnalyseSentence refuse to work without locateSentence and analyseWords.
GramSlotTable g_slots;

constexpr uint16_t kModeFull = 1;
// Keeps the sub-kind masks from earlier calls instead of clearing them, and switches off a rule
// whose 32 mask bits are all set.
constexpr uint16_t kModeKeepMasks = 2;
constexpr uint16_t kModeTokenClasses = 3;
// Still locates the sentence and analyses its words; only the rule phases are left out and the
// status is forced to 0.
constexpr uint16_t kModeBoundsOnly = 4;
constexpr int kPatternPhase = 8;
constexpr int kTokenClassPhase = 1;
constexpr int kMixedTokenPhase = 7;

// One description with the buffers the duplicate test gives it.
struct ScratchDescription {
    char text[kGramDescriptionText] = {};
    char args[kGramArgumentBytes] = {};
    char editText[kGramArgumentBytes] = {};
    GramErrorDescription d = {};
    uint8_t more = 0;

    // The description points into this same object, so a copied or moved ScratchDescription would
    // still refer to the buffers of the old one. Only the first edit gets a text buffer.
    ScratchDescription() {
        d.text = text;
        d.args = args;
        d.edits[0].text = editText;
    }
};

// Compares the mode and the place of an edit, not its replacement text.
bool SameEdit(const GramEditSpec& a, const GramEditSpec& b) {
    return a.mode == b.mode && a.firstWord == b.firstWord && a.wordCount == b.wordCount &&
           a.startOffset == b.startOffset && a.endOffset == b.endOffset;
}

// The k-th argument of a description (each NUL-terminated, inside the argument buffer), or
// none when the buffer ends first.
const char* Argument(const GramErrorDescription& d, unsigned k) {
    // For the buffer "ab", NUL, "c", NUL and k = 1, the first step adds 2 + 1 and the result
    // points at "c". strnlen keeps the walk inside the buffer even if a terminator is absent.
    size_t at = 0;
    for (unsigned i = 0; i < k; ++i) {
        at += strnlen(d.args + at, kGramArgumentBytes - at) + 1;
        if (at >= kGramArgumentBytes) return nullptr;
    }
    return d.args + at;
}

// The arguments: none, one equal, or two both equal; three or more never match.
bool SameArguments(const GramErrorDescription& a, const GramErrorDescription& b) {
    const unsigned count = a.argCount & 0xFF;
    if (count > 2) return false;
    for (unsigned k = 0; k < count; ++k) {
        const char* x = Argument(a, k);
        const char* y = Argument(b, k);
        if (!x || !y) return false;
        // Each length is limited to what remains of its own buffer, because the two arguments may
        // start at different offsets.
        const size_t room = kGramArgumentBytes - static_cast<size_t>(x - a.args);
        const size_t roomY = kGramArgumentBytes - static_cast<size_t>(y - b.args);
        const size_t lx = strnlen(x, room), ly = strnlen(y, roomY);
        if (lx != ly || std::memcmp(x, y, lx) != 0) return false;
    }
    return true;
}

} // namespace

GramSlotTable& GramSlots() {
    return g_slots;
}

CVELT_Grammar::CVELT_Grammar() : CVELT_IGrammar2(nullptr), CVELT_GrammarDic(nullptr) {}

CVELT_Grammar::~CVELT_Grammar() {
    // Gives back the reference that SetSubObject took.
    ReleaseAndClear(&explanation_);
}

uint32_t CVELT_Grammar::AddRef() {
    // Counting goes through the CVELT_IGrammar2 base alone; AddRef and Release must name the same
    // base or the count would be split.
    return CVELT_IGrammar2::AddRef();
}

uint32_t CVELT_Grammar::Release() {
    return CVELT_IGrammar2::Release();
}

tagVELTErrorCode CVELT_Grammar::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    tagVELTErrorCode forwarded = VELT_OK;
    // A query that ForwardQuery takes is finished here with its result, before this object's own
    // identifiers are looked at.
    if (CVELT_IGrammar2::ForwardQuery(id, out, &forwarded)) return forwarded;
    if (id == VELT_IID_SELF || id == kGramIidGrammar1 || id == kGramIidGrammar2) {
        *out = Self();
        AddRef();
        return VELT_OK;
    }
    // The dictionary layer answers the others; it must not forward again.
    SetQueryMarker(out);
    return CVELT_GrammarDic::QueryInterface(id, out);
}

int32_t CVELT_Grammar::GetVersion(GramVersionInfo* info) {
    return CVELT_GrammarDic::GetVersion(info);
}
int32_t CVELT_Grammar::Initialize(const GramHostChars* host, GramSetsInfo* sets, void* reserved) {
    return CVELT_GrammarDic::Initialize(host, sets, reserved);
}
int32_t CVELT_Grammar::Terminate(void* reserved) {
    // The explanation is closed while the dictionary layer is still running.
    CloseExplanation();
    return CVELT_GrammarDic::Terminate(reserved);
}
int32_t CVELT_Grammar::GetDictionaryLid(const char* path, int32_t requested, uint16_t* out) {
    return CVELT_GrammarDic::GetDictionaryLid(path, requested, out);
}

int32_t CVELT_Grammar::OpenMdt(const char* path, uint16_t* language, uint16_t column,
                               void* reserved) {
    // Read before the open, because afterwards a first open could not be told from a repeated one.
    // The message section is loaded just for the first, and if that fails the dictionary is
    // forgotten rather than kept without its messages.
    const bool wasOpen = GetDictionaryPath() != nullptr;
    int32_t result = CVELT_GrammarDic::OpenMdt(path, language, column, reserved);
    if (result == 0 && !wasOpen) {
        result = LoadMessageSection(language_);
        if (result != 0) ForgetDictionary();
    }
    // Any failure of the open is a dictionary that cannot be used.
    return result == 0 ? kGramOk : kGramBadDictionary;
}

int32_t CVELT_Grammar::CloseMdt() {
    return CVELT_GrammarDic::CloseMdt();
}
int32_t CVELT_Grammar::OpenUdr(void* reserved) {
    return CVELT_GrammarDic::OpenUdr(reserved);
}
int32_t CVELT_Grammar::CloseUdr() {
    return CVELT_GrammarDic::CloseUdr();
}
int32_t CVELT_Grammar::BeginText() {
    return CVELT_GrammarDic::BeginText();
}
int32_t CVELT_Grammar::EndText() {
    return CVELT_GrammarDic::EndText();
}
int32_t CVELT_Grammar::LookUpWord(const tagWordRequest* request, tagWordResult* result,
                                  int32_t flags, uint32_t mask) {
    return CVELT_GrammarDic::LookUpWord(request, result, flags, mask);
}
int32_t CVELT_Grammar::EnumerateArticles(const char* word, uint32_t flags, uint32_t mask,
                                         CVELT_IEnum** out) {
    return CVELT_GrammarDic::EnumerateArticles(word, flags, mask, out);
}

int32_t CVELT_Grammar::GetContext(int32_t kind, void** out) {
    if (!out) return VELT_E_OUT_OF_MEMORY;
    *out = nullptr;
    // Kinds 4 to 6 hand out the stored pointer without AddRef, so the caller gets no reference of
    // its own. An unknown kind gives a null pointer and still returns 0.
    if (kind >= 0 && kind <= 3) return CVELT_GrammarDic::GetContext(kind, out);
    if (kind == 4)
        *out = font_;
    else if (kind == 5)
        *out = boldFont_;
    else if (kind == 6)
        *out = explanation_;
    return 0;
}

void RuleGroupList(const GramRuleTable& table, int group, uint16_t mode, GramPhaseRules* rules) {
    // With a bad group the output is left untouched, so the caller must not read rules afterwards.
    if (!rules || group < 0 || group >= kGramPhaseCount) return;
    // A group's rules lie between two neighbouring starts: starts 10 and 14 give rules 10 to 13.
    // phaseStart therefore needs one element more than there are phases.
    const int first = table.phaseStart[group];
    const int count = std::min(table.phaseStart[group + 1] - first, kGramPhaseListSize);
    const int column = std::min<int>(table.currentSet, kGramColumns - 1);
    rules->count = static_cast<uint16_t>(std::max(count, 0));
    for (int i = 0; i < rules->count; ++i) {
        const GramRuleRecord& rule = table.rules[first + i];
        const bool off = rule.ignored || rule.info.options[column][0] == 0 ||
                         (rule.subKindMask == 0xFFFFFFFFu && mode == kModeKeepMasks);
        // Each rule takes two bytes, an on/off flag and the second option value. A rule that is
        // off gets zeros throughout, its mask included, so it is up to the phase function to
        // honour the flag.
        rules->ruleFlags[2 * i] = off ? 0 : 1;
        rules->ruleFlags[2 * i + 1] = off ? 0 : rule.info.options[column][1];
        rules->masks[i] = off ? 0 : rule.subKindMask;
    }
    // Closes the list with an empty mask; masks needs room for this extra element when a group
    // fills the whole list.
    rules->masks[rules->count] = 0;
}

void CVELT_Grammar::PreparePhaseRules(int phase, GramPhaseRules* rules, uint16_t mode) const {
    RuleGroupList(SharedRuleTable(), phase, mode, rules);
}

// Uses the word count of the last sentence, so a hit can be described only until the next Check or
// AnalyseSentence.
int32_t CVELT_Grammar::DescribeError(int phase, uint8_t* more, uint8_t variant, const GramHit* hit,
                                     GramErrorDescription* description) {
    if (phase < 0 || phase >= kGramPhaseCount || !g_slots.describers[phase])
        return kGramCodeUnknownPhase;
    return g_slots.describers[phase](this, more, variant, hit, wordCount_, description);
}

void CVELT_Grammar::DropTokenClassHitsOfMixedWords() {
    // A word of Latin and Cyrillic letters is a hit of the token classes and of the mixed tokens'
    // rule 1; the latter names the letters to change, so the word is reported once, by it.
    const auto mixedAt = [&](uint16_t word) {
        for (int i = 0; i < store_.count; ++i) {
            const GramHit& h = store_.hits[i];
            if (store_.phases[i] == kMixedTokenPhase && h.rule == 1 && h.firstWord == word)
                return true;
        }
        return false;
    };
    int kept = 0;
    // Compacts the store in place and keeps its order. kept never passes i, so each hit is read
    // before its slot can be overwritten, and mixedAt goes on working during the loop because
    // mixed-token hits are never dropped. It must run before the order and class counts are built.
    for (int i = 0; i < store_.count; ++i) {
        const GramHit& h = store_.hits[i];
        if (store_.phases[i] == kTokenClassPhase && h.value1 == 7 && h.value2 == 1 &&
            mixedAt(h.firstWord))
            continue;
        store_.hits[kept] = h;
        store_.phases[kept] = store_.phases[i];
        ++kept;
    }
    store_.count = static_cast<uint8_t>(kept);
}

// Does not test for room: callers make sure that count is below kGramMaxHits.
void CVELT_Grammar::StoreHit(const GramHit& hit, int phase) {
    store_.hits[store_.count] = hit;
    store_.phases[store_.count] = static_cast<uint8_t>(phase);
    ++store_.count;
}

// Two hits are duplicates when their descriptions agree, even if the raw hits differ. When the new
// hit cannot be described it counts as new, and a stored hit that cannot be described is passed
// over.
bool CVELT_Grammar::IsDuplicatePatternHit(const GramHit& hit) {
    if (!g_slots.describers[kPatternPhase]) return false;
    ScratchDescription fresh;
    if (DescribeError(kPatternPhase, &fresh.more, 0, &hit, &fresh.d) != 0) return false;
    const GramErrorDescription& a = fresh.d;
    for (int i = 0; i < store_.count; ++i) {
        if (store_.phases[i] != kPatternPhase) continue;
        ScratchDescription stored;
        if (DescribeError(kPatternPhase, &stored.more, 0, &store_.hits[i], &stored.d) != 0)
            continue;
        const GramErrorDescription& b = stored.d;
        if (stored.more) continue;
        // The kinds need not be equal, but the exception works one way: a new hit of kind 3 can
        // repeat a stored one of kind 1, while a new one of kind 1 does not repeat a stored one of
        // kind 3.
        if (!(a.kind == b.kind || (a.kind > 1 && b.kind <= 1))) continue;
        if (b.editCount > 2) continue;
        if (a.messageNumber != b.messageNumber || a.argCount != b.argCount ||
            a.editCount != b.editCount)
            continue;
        if (b.editCount >= 1 && !SameEdit(a.edits[0], b.edits[0])) continue;
        if (b.editCount == 2 && !SameEdit(a.edits[1], b.edits[1])) continue;
        // Without a message number the text itself is what tells two descriptions apart, so it has
        // to be compared.
        if (a.messageNumber == 0 && strncmp(fresh.text, stored.text, kGramDescriptionText) != 0)
            continue;
        if (!SameArguments(a, b)) continue;
        return true;
    }
    return false;
}

int32_t CVELT_Grammar::RunPhase(int phase, uint16_t mode, bool* full) {
    GramPhase function = g_slots.phases[phase];
    if (!function) return 0;
    GramPhaseRules rules;
    PreparePhaseRules(phase, &rules, mode);
    void* subject = this;
    // Phase functions take an untyped subject: the token-class phase gets the workspace, the
    // others this object. A function placed in the wrong slot would misread the pointer.
    if (phase == kTokenClassPhase) subject = &Workspace();
    // Declared outside the loop on purpose of state: the phase function sees its previous hit on
    // the next round. Only subKind is cleared in between, and not for the token-class and pattern
    // phases.
    GramHit hit = {};
    for (int round = 0; round < kGramMaxRounds; ++round) {
        if (phase != kTokenClassPhase && phase != kPatternPhase) hit.subKind = 0;
        const int32_t code = function(subject, &hit, wordCount_, rules.count, rules.ruleFlags);
        if (code != 0) return code;
        if (hit.hitClass == 0) break;
        // A set bit mutes one sub-kind of a rule: mask 0x4 drops hits with subKind 2. A muted hit
        // or a duplicate is not stored but still uses up a round, so kGramMaxRounds bounds the
        // loop in any case.
        if (phase != kTokenClassPhase && hit.rule < rules.count && hit.subKind < 32 &&
            (rules.masks[hit.rule] >> hit.subKind & 1u))
            continue;
        if (phase == kPatternPhase && round >= 1 && IsDuplicatePatternHit(hit)) continue;
        StoreHit(hit, phase);
        if (store_.count >= kGramMaxHits) {
            *full = true;
            return 0;
        }
    }
    return 0;
}

bool CVELT_Grammar::EnsureWork(size_t size, size_t reuseBelow) {
    // The comparison is strict, so a request equal to the capacity allocates again. Growing
    // discards the old contents and gives zeroed memory, while reuse leaves old bytes in place; if
    // the allocation fails, the former buffer stays.
    if (reuseBelow < work_.capacity && work_.memory) return true;
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[size]());
    if (!memory) return false;
    work_.memory = std::move(memory);
    work_.capacity = size;
    return true;
}

int32_t CVELT_Grammar::Check(uint16_t mode, const GramCheckOptions* options,
                             const GramTextBlock* block, GramCheckResult* result) {
    if (!options || !block || !result) return kGramFailure;
    // Step 1.
    store_.count = 0;
    hasSavedSentenceHit_ = false;
    savedSentenceHit_ = GramHit{};
    wordCount_ = 0;
    lookUpCount_ = 0;
    // Step 2.
    const uint16_t length =
        block->text ? static_cast<uint16_t>(strnlen(block->text, block->length)) : 0;
    const uint16_t start = block->start;
    // A start at or past the end leaves nothing to check; (length - start) would underflow.
    if (start >= length) {
        std::memset(result, 0, 14);
        result->start = start;
        return MapToApiResult(kGramCodeNothing, kKeyCheck);
    }
    // Step 3.
    const size_t copySize = static_cast<size_t>(length) + 100;
    // The copy is zero-filled and 100 bytes longer than the text, which leaves zero bytes behind
    // the last character.
    char* copy = BlockCopy(copySize);
    if (!copy) return kGramInvalid;
    GramHostChars host;
    CopyHostChars(reinterpret_cast<uint8_t*>(&host));
    MapHostSpecialChars(block->text, copy, length, static_cast<int32_t>(copySize), host);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(copy[i]);
        // Bytes below 0x80 are the same in both code pages. The table starts at 0x80, so byte 0xE0
        // reads entry 0x60. Host characters are mapped first, while the text is still in the
        // host's encoding.
        if (c >= 0x80) copy[i] = static_cast<char>(kCp1251ToCp866[c - 0x80]);
    }
    // Steps 4 and 5.
    (void)BeginText(); // user dictionaries that do not open are skipped
    GramRuleTable& table = SharedRuleTable();
    // The masks live in the rule table, not in this sentence, so without this step sub-kinds muted
    // earlier would stay muted in the new check.
    if (mode != kModeKeepMasks) {
        for (int i = 0; i < table.ruleCount; ++i)
            table.rules[i].subKindMask = 0;
    }
    // Only a full check moves the tail on. A later check of the same sentence in another mode thus
    // still finds the tail of the sentence before it in previousTail_.
    if (mode == kModeFull) {
        previousTail_ = sentenceTail_;
        sentenceTail_ = 0;
    }
    // Step 6.
    const GramSentenceDescriptor sentence{copy, start, length, block->lastBlock};
    GramSentenceBounds bounds = {};
    GramHit hit = {};
    int32_t code = 0;
    bool full = false;
    // Step 7.
    const size_t stretch = static_cast<size_t>(length - start) + 100;
    if (!EnsureWork(stretch, stretch)) {
        code = VELT_E_OUT_OF_MEMORY;
    } else {
        std::memset(work_.memory.get(), ' ', length - start);
        work_.used = length - start;
    }
    if (code == 0 && (!g_slots.locateSentence || !g_slots.analyseWords))
        code = VELT_E_NOT_AVAILABLE; // never "no errors" without the analysis
    // Step 8.
    if (code == 0) {
        GramPhaseRules rules;
        PreparePhaseRules(0, &rules, mode);
        code = g_slots.locateSentence(this, &hit, &sentence, &bounds, &work_, &rules);
        wordCount_ = bounds.wordCount;
        lookUpCount_ = 0;
        // The sentence hit is set aside rather than stored, so that the phase hits come first and
        // have first claim on the room. Mask 0x2 on rule 0, for example, drops a hit with subKind
        // 1.
        if (code == 0 && hit.hitClass != 0 && hit.subKind < 32 &&
            !(rules.masks[0] >> hit.subKind & 1u)) {
            savedSentenceHit_ = hit;
            hasSavedSentenceHit_ = true;
        }
    }
    // Step 9.
    if (code == 0) {
        // The size grows with the number of words: 20 words need 30 * 1000 + 11100 bytes besides
        // kGramTextArea. The buffer may be replaced here, so nothing locateSentence left in it can
        // be relied on.
        const size_t need =
            (static_cast<size_t>(wordCount_) + 10) * 1000 + kGramTextArea + 10800 + 300;
        if (!EnsureWork(need, need)) {
            code = VELT_E_OUT_OF_MEMORY;
        } else {
            std::memset(work_.memory.get(), ' ', kGramTextArea);
            work_.used = kGramTextArea;
        }
    }
    // Step 10.
    if (code == 0) {
        uint32_t tail = 0;
        // The tail is taken over only on success; after a failure sentenceTail_ keeps its earlier
        // value.
        code = g_slots.analyseWords(this, &sentence, wordCount_, &work_, 0, &tail);
        if (code == 0) sentenceTail_ = tail;
    }
    // Step 11.
    if (code == 0 && g_slots.addInfo) code = g_slots.addInfo(this, wordCount_);
    // Step 12.
    if (code == 0 && (mode == kModeFull || mode == kModeTokenClasses) && options->bytes[2]) {
        GramPhaseRules rules;
        PreparePhaseRules(kTokenClassPhase, &rules, mode);
        if (rules.count > 0 && rules.ruleFlags[0]) code = RunPhase(kTokenClassPhase, mode, &full);
    }
    // Step 13: modes 3 and 4 end here, without the saved sentence hit.
    const bool rulePhases = mode != kModeTokenClasses && mode != kModeBoundsOnly;
    if (code == 0 && !full && rulePhases) {
        // innerPhrases has to run between phases 2 and 3. An error code or a full store stops the
        // remaining phases.
        code = RunPhase(2, mode, &full);
        if (code == 0 && !full && g_slots.innerPhrases)
            code = g_slots.innerPhrases(this, wordCount_);
        for (int phase = 3; phase <= kPatternPhase && code == 0 && !full; ++phase)
            code = RunPhase(phase, mode, &full);
        DropTokenClassHitsOfMixedWords();
    }
    // Step 22.
    if (!full && hasSavedSentenceHit_ && (rulePhases || code != 0)) StoreHit(savedSentenceHit_, 0);
    // Step 23.
    store_.classCounts[0] = store_.classCounts[1] = store_.classCounts[2] = 0;
    // order lists store indexes by class without moving the hits: classes 2, 1, 3, 1 give the
    // order 1, 3, 0, 2 and the counts 2, 1, 1.
    int at = 0;
    for (uint16_t cls = 1; cls <= 3; ++cls) {
        for (int i = 0; i < store_.count; ++i) {
            if (store_.hits[i].hitClass == cls) {
                store_.order[at++] = static_cast<uint8_t>(i);
                ++store_.classCounts[cls - 1];
            }
        }
    }
    // A hit of a class outside 1 to 3 finds no place in order, and the whole check is then
    // refused.
    if (at != store_.count) {
        (void)EndText(); // the user dictionaries are closed in any case
        return MapToApiResult(kGramCodeOutOfRange, kKeyCheck);
    }
    // Step 24.
    size_t skipped = 0;
    // The result is measured from the block's start, so blanks before the sentence are added to
    // its length and next position. With start 5, chunkStart 7, two blanks and a length of 20, the
    // reported length is 22.
    while (start + skipped < bounds.chunkStart && start + skipped < length &&
           copy[start + skipped] == ' ')
        ++skipped;
    result->start = start;
    result->length = static_cast<uint16_t>(bounds.length + skipped);
    result->next = static_cast<uint16_t>(bounds.next + skipped);
    for (int c = 0; c < 3; ++c)
        result->classCounts[c] = store_.classCounts[c];
    (void)EndText(); // closing the parts cannot fail
    // The first case that fits wins: a sentence that reaches the word limit gets status 1 even if
    // it also has hits.
    if (mode == kModeBoundsOnly)
        result->status = 0;
    else if (wordCount_ >= kGramMaxWords)
        result->status = 1;
    else if (store_.count > 0)
        result->status = 2;
    else
        result->status = 0;
    // Step 25.
    if (store_.count > 0) code = kGramErrorsFound;
    return MapToApiResult(code, kKeyCheck);
}

char* CVELT_Grammar::BlockCopy(size_t size) {
    // Kept between calls: a block costs an allocation only when it is longer than any before.
    if (blockCopySize_ < size) {
        std::unique_ptr<char[]> grown(new (std::nothrow) char[size]);
        if (!grown) return nullptr;
        blockCopy_ = std::move(grown);
        blockCopySize_ = size;
    }
    // Clearing on each call removes the tail of a longer earlier block. The pointer stays valid
    // until a later call needs a larger buffer.
    std::memset(blockCopy_.get(), 0, size);
    return blockCopy_.get();
}

int32_t CVELT_Grammar::AnalyseSentence(const GramTextBlock* block, GramAnalysisResult* result) {
    if (!block || !result) return MapToApiResult(VELT_E_NOT_AVAILABLE, kKeyAnalysis);
    store_.count = 0;
    wordCount_ = 0;
    const uint16_t length =
        block->text ? static_cast<uint16_t>(strnlen(block->text, block->length)) : 0;
    const uint16_t start = block->start;
    if (start >= length) return MapToApiResult(kGramCodeNothing, kKeyAnalysis);
    if (!g_slots.locateSentence || !g_slots.analyseWords)
        return MapToApiResult(VELT_E_NOT_AVAILABLE, kKeyAnalysis);
    const size_t copySize = static_cast<size_t>(length) + 100;
    char* copy = BlockCopy(copySize);
    if (!copy) return MapToApiResult(VELT_E_OUT_OF_MEMORY, kKeyAnalysis);
    GramHostChars host;
    CopyHostChars(reinterpret_cast<uint8_t*>(&host));
    MapHostSpecialChars(block->text, copy, length, static_cast<int32_t>(copySize), host);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(copy[i]);
        if (c >= 0x80) copy[i] = static_cast<char>(kCp1251ToCp866[c - 0x80]);
    }
    (void)BeginText(); // user dictionaries that do not open are skipped
    GramRuleTable& table = SharedRuleTable();
    // Unlike Check, this clears the masks and moves the sentence tail on in every call.
    for (int i = 0; i < table.ruleCount; ++i)
        table.rules[i].subKindMask = 0;
    previousTail_ = sentenceTail_;
    sentenceTail_ = 0;
    const GramSentenceDescriptor sentence{copy, start, length, block->lastBlock};
    GramSentenceBounds bounds = {};
    GramHit hit = {};
    const size_t size = static_cast<size_t>(length - start);
    int32_t code = EnsureWork(size + 100, size + 100) ? 0 : VELT_E_OUT_OF_MEMORY;
    if (code == 0) std::memset(work_.memory.get(), ' ', size);
    uint32_t subKind = 0;
    if (code == 0) {
        GramPhaseRules rules;
        PreparePhaseRules(0, &rules, 1);
        code = g_slots.locateSentence(this, &hit, &sentence, &bounds, &work_, &rules);
        wordCount_ = bounds.wordCount;
        if (hit.hitClass != 0 && (hit.subKind == 1 || hit.subKind == 2)) subKind = hit.subKind;
    }
    if (code == 0) {
        uint32_t tail = 0;
        code = g_slots.analyseWords(this, &sentence, wordCount_, &work_, 1, &tail);
        if (code == 0) sentenceTail_ = tail;
        // Two codes of the word analysis are translated before MapToApiResult sees them, so they
        // reach the caller under other meanings than in Check.
        if (code == kGramCodeUnknownPhase) code = VELT_E_OUT_OF_MEMORY;
        if (code == kGramCodeDictionary) code = kGramCodeOutOfRange;
    }
    if (code == 0) {
        GramPhaseRules rules;
        PreparePhaseRules(kTokenClassPhase, &rules, 1);
        if (rules.count > 0 && rules.ruleFlags[0]) {
            // The store was emptied above, so hit i stands for word i, and a caller can pass a
            // word's number to GetWordInfo. Words beyond kGramMaxHits get no hit.
            for (uint16_t i = 0; i < wordCount_ && store_.count < kGramMaxHits; ++i) {
                GramHit word = {};
                word.hitClass = 1;
                word.firstWord = i;
                StoreHit(word, kTokenClassPhase);
            }
        }
        // Stored after the words, since an earlier place would shift their indexes.
        if (hit.hitClass != 0 && store_.count < kGramMaxHits) StoreHit(hit, 0);
        int at = 0;
        for (uint16_t cls = 1; cls <= 3; ++cls) {
            for (int i = 0; i < store_.count; ++i) {
                if (store_.hits[i].hitClass == cls) store_.order[at++] = static_cast<uint8_t>(i);
            }
        }
    }
    size_t skipped = 0;
    while (start + skipped < bounds.chunkStart && start + skipped < length &&
           copy[start + skipped] == ' ')
        ++skipped;
    result->start = start;
    result->length = static_cast<uint32_t>(bounds.length + skipped);
    result->next = static_cast<uint32_t>(bounds.next + skipped);
    result->wordCount = wordCount_;
    result->sentenceSubKind = subKind;
    (void)EndText(); // closing the parts cannot fail
    return MapToApiResult(code, kKeyAnalysis);
}

int32_t CVELT_Grammar::GetWordInfo(uint16_t index, void* out) {
    // Valid indexes are those of stored hits, so they depend on the last Check or AnalyseSentence.
    if (index >= store_.count || !out) return kGramBadIndex;
    return FillWordInfo(static_cast<CVELT_GrammarDic*>(this), index,
                        static_cast<GramWordInfo*>(out));
}

int32_t CVELT_Grammar::FreeGrb(void*) {
    return 0;
}

// The error operations are in gram_errors.cpp, the explanation window in gram_explain.cpp, the
// statistics in gram_stats.cpp.
int32_t CVELT_Grammar::UseOptions(uint16_t ruleSet, void*) {
    // The qualified name is needed: inside the class a bare UseOptions would find this member and
    // not the namespace function. WriteOptions and ResetOptions below need it for the same reason.
    return static_cast<uint16_t>(
        velt::gram::UseOptions(SharedRuleTable(), ruleSet, GetOptionsPath()));
}

int32_t CVELT_Grammar::WriteOptions(void*) {
    return static_cast<uint16_t>(velt::gram::WriteOptions(SharedRuleTable(), GetOptionsPath()));
}

int32_t CVELT_Grammar::ResetOptions(uint16_t ruleSet, void*) {
    return static_cast<uint16_t>(velt::gram::ResetOptions(SharedRuleTable(), ruleSet));
}

int32_t CVELT_Grammar::OptionsDlg(uint16_t* ruleSet, void*, uint16_t firstShown, void* owner,
                                  uintptr_t position, void* font, void* boldFont) {
    if (!ruleSet) return kGramFailure;
    GramRuleTable& table = SharedRuleTable();
    if (!table.messageText) return kGramInvalid;
    if (!g_slots.optionsDialog) return kGramFailure; // no dialog in this build
    // A zeroed scratch array with one element per rule, handed to the dialog and freed on return.
    std::unique_ptr<GramRuleInfo[]> work(new (std::nothrow) GramRuleInfo[table.ruleCount]());
    if (!work) return kGramInvalid;
    // The workspace only borrows the message text while the dialog runs; the pointer is cleared
    // afterwards so that it cannot outlive the table's text.
    Workspace().messageText = table.messageText.get();
    GramOptionsDlgArgs args{
        work.get(), *ruleSet, static_cast<uint16_t>(firstShown < table.ruleCount ? firstShown : 0),
        owner,      position, font,
        boldFont,   0};
    const int32_t ended = g_slots.optionsDialog(this, &args, kGramLanguage);
    Workspace().messageText = nullptr;
    *ruleSet = args.ruleSet;
    // The rule set is written back before this, so the caller's value is replaced even when the
    // dialog is cancelled.
    return ended == 1 ? kGramOk : kGramCancelled;
}

int32_t CVELT_Grammar::SetLanguage(uint16_t language) {
    // Nothing is reloaded here; OpenMdt passes the stored language to LoadMessageSection on a
    // first open.
    language_ = language;
    return 0;
}

int32_t CVELT_Grammar::SetSubObject(int32_t kind, CVELT_IUnknown* object) {
    if (!object) return kGramInvalid;
    // Setting the same object again must do nothing: releasing it first could destroy it before
    // the new reference is taken. Other kinds are accepted without effect, and a null object is
    // refused, so it cannot be used to clear the slot.
    if (kind == 6 && object != explanation_) {
        ReleaseAndClear(&explanation_);
        explanation_ = AddRefed(object);
    }
    return 0;
}

int32_t CVELT_Grammar::InitEx(const GramHostChars* host, GramSetsInfo* sets, void* reserved) {
    (void)CVELT_GrammarDic::Initialize(host, sets, reserved); // initialisation cannot fail
    return 0;
}

tagVELTErrorCode CreateGrammarObject(uint16_t language, CVELT_Grammar** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = new (std::nothrow) VeltObject<CVELT_Grammar>();
    // When the allocation fails the caller's pointer has already been set to null.
    if (!*out) return VELT_E_OUT_OF_MEMORY;
    (void)(*out)->SetLanguage(language); // storing the language cannot fail
    return VELT_OK;
}

} // namespace velt::gram
