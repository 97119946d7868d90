// The analysis of a word request: where the selected word stands in the host's text, its forms
// in the internal code and its case, and the list of the open dictionaries the request names.
#include <cstring>

#include "engines/speller/wordscanner.h"
#include "engines/teach/teachobject.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "morph/validate.h"

namespace {

// Room for 63 characters and the terminator; AnalyseWordRequest refuses selections of 64 or more.
inline constexpr size_t kWordRoom = 64;

// Copies a piece of the text leaving out the soft hyphen and turning the hyphen character into
// "-"; at most room - 1 bytes are kept, all of them counted.
void CopyWordText(const uint8_t* special, const char* from, size_t length, char* to, size_t room) {
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t ch = static_cast<uint8_t>(from[i]);
        // A zero entry in the table means there is no such character and switches the test off.
        if (special[2] && ch == special[2]) continue;
        if (special[5] && ch == special[5]) ch = '-';
        // One byte is held back for the terminator: with room 4, "abcdef" is kept as "abc". The
        // room must therefore be at least 1.
        if (kept + 1 < room) to[kept++] = static_cast<char>(ch);
    }
    to[kept] = 0;
}

// The answer is a bit mask: kind 0 sets the lowest bit, kind 1 the lowest two, and kinds 2 and 3
// alike the lowest three.
uint8_t AllowedKinds(uint32_t kind) {
    return kind == 0 ? 1 : kind == 1 ? 3 : 7;
}

// The explicit article of a selection written in entry notation ("word$class ..."): kept only
// when it has a class number, its word passes the character class and the morphology accepts it.
void ReadEntryNotation(CVELT_Teach* engine, const tagTeachWordRequest& request,
                       tagTeachWordAnalysis* analysis) {
    // Nothing is written to the analysis until every check has passed, so any early return leaves
    // the plain reading made by AnalyseWordRequest in force.
    CVELT_IChar* chars = engine->Chars();
    CVELT_IMorf* morf = engine->Morphology();
    char text[kWordRoom * 2] = {};
    CopyWordText(engine->SpecialChars(), request.text + request.wordStart, request.wordLength, text,
                 sizeof text);
    char* dollar = std::strchr(text, '$');
    if (!dollar || !chars || !morf) return;
    // The word part to the internal code; the class numbers stay as written.
    char word[kWordRoom * 2] = {};
    *dollar = 0;
    // The dollar is zeroed just for this call, so that only the word before it is converted, and
    // is put back so that the class part can be appended unchanged.
    chars->ToInternalText(text, word);
    *dollar = '$';
    const size_t wordLength = std::strlen(word);
    // The joined text and its terminator must fit in the buffer that strcat extends.
    if (wordLength + std::strlen(dollar) >= sizeof word) return;
    std::strcat(word, dollar);
    _VELT_Article article = {};
    if (ParseArticle(&article, word) != VELT_OK || article.classCount < 1) return;
    if (chars->CheckWordChars(article.word, nullptr) != VELT_OK) return;
    if (ValidateArticle(&article, chars, morf, nullptr, 1) != VELT_VA_OK) return;
    tagCasePattern pattern = {};
    if (chars->GetCasePattern(article.word, &pattern) != VELT_OK) return;
    // The capitals are moved from the word into the article's case pattern before the word is
    // lowered. They are read back from the article further down for the analysis.
    if (pattern.kind != 0) {
        if (morf->SetArticleCasePattern(&article, &pattern) != VELT_OK) return;
        chars->ToLower(article.word);
    }
    char normal[kWordRoom] = {};
    const int16_t group = article.groupIndex;
    // Groups with flag 2 give their normal form, others the form the article itself names. The
    // sign is tested first, so a negative index never reaches GetGroupFlags.
    const tagVELTErrorCode made =
        group >= 0 && (morf->GetGroupFlags(group) & 2)
            ? morf->GetNormalForm(&article, normal, sizeof normal)
            : morf->GetFormText(&article, article.formNumber, normal, sizeof normal);
    if (made != VELT_OK) return;
    tagCasePattern casePattern = {};
    if (morf->GetArticleCasePattern(&article, &casePattern) != VELT_OK) return;
    analysis->explicitArticle = article;
    // Copies the full size of the target, so analysis->word must not be larger than kWordRoom.
    std::memcpy(analysis->word, normal, sizeof analysis->word);
    analysis->word[sizeof analysis->word - 1] = 0;
    std::memcpy(analysis->lowerWord, analysis->word, sizeof analysis->lowerWord);
    chars->ToLower(analysis->lowerWord);
    analysis->casePattern = casePattern;
    analysis->caseKind = static_cast<uint32_t>(casePattern.kind);
    // The word is now a form built by the morphology and not a piece of the host's text, so its
    // start is 0 and its length is its own. The place in the text is kept by tokenStart and
    // tokenLength below.
    analysis->wordStart = 0;
    analysis->wordLength = static_cast<uint16_t>(std::strlen(analysis->word));
    // The token keeps the selection as written, class part included, and is not converted to the
    // internal code as it is for an ordinary word.
    CopyWordText(engine->SpecialChars(), request.text + request.wordStart, request.wordLength,
                 analysis->token, sizeof analysis->token);
    analysis->tokenStart = request.wordStart;
    analysis->tokenLength = request.wordLength;
}

// The dictionaries a group of ids names, in order: a slot's auxiliary object first.
void ListDictionaries(CDicSlotTable& table, const uint32_t* ids, uint16_t count,
                      tagTeachDicEntry* entries, uint64_t room, uint64_t* used) {
    for (uint16_t i = 0; ids && i < count; ++i) {
        const tagTeachDicSlot* slot = table.UsedSlot(ids[i]);
        // Ids without a used slot, and slots holding neither object, are passed over without an
        // error.
        if (!slot || (!slot->object && !slot->second)) continue;
        // A user slot gets the bit of its id, so id 5 gives 32. Ids from 32 on have no bit in 32
        // and get 0, as do slots without the flag.
        const uint32_t selector =
            (slot->flags & kTeachSlotUserBase) && slot->id < 32 ? 1u << slot->id : 0;
        if (slot->second) {
            // The counter rises even when the entry does not fit. With room 1, a slot with both
            // objects stores its second one and counts 2, which tells the caller how much room to
            // bring.
            if (*used < room) entries[*used] = {slot->second, 0x201, selector};
            ++*used;
        }
        if (slot->object) {
            const uint32_t flags = (slot->flags & kTeachSlotMorphological) ? 1 : 0;
            if (*used < room) entries[*used] = {slot->object, flags, selector};
            ++*used;
        }
    }
}

} // namespace

void ClearTeachWordInfo(tagTeachWordInfo* info) {
    if (!info) return;
    info->lemmaStart = info->lemmaLength = 0;
    info->status = 0;
    info->count = info->length = 0;
    // The buffer and its capacity belong to the caller and stay in place for reuse; only the first
    // two bytes are zeroed, and only if both fit.
    if (info->buffer && info->capacity >= 2) info->buffer[0] = info->buffer[1] = 0;
    info->idCount = 0;
    info->result = 0;
}

// On entry *count is the room in entries, on return the number of entries needed. Without entries
// the room is 0, so a first call can ask for the number and a second fetch the list.
tagVELTErrorCode AnalyseWordRequest(CVELT_Teach* engine, const tagTeachWordRequest* request,
                                    tagTeachWordAnalysis* analysis, tagTeachDicEntry* entries,
                                    uint64_t* count) {
    if (!engine || !request || !analysis || !count) return VELT_E_BAD_ARGUMENT;
    const uint64_t room = entries ? *count : 0;
    // Cleared before the request itself is checked, so a refused request leaves a zeroed analysis
    // and a count of 0.
    std::memset(analysis, 0, sizeof *analysis);
    if (entries) std::memset(entries, 0, room * sizeof *entries);
    *count = 0;
    if (!request->text || request->wordLength == 0) return VELT_E_BAD_ARGUMENT;
    if (request->wordLength >= kWordRoom) return VELT_E_TOO_LONG;
    if (static_cast<uint32_t>(request->wordStart) + request->wordLength > request->textLength)
        return VELT_E_BAD_ARGUMENT;
    CVELT_IChar* chars = engine->Chars();
    if (!chars) return VELT_E_NOT_AVAILABLE;
    const uint8_t* special = engine->SpecialChars();
    const uint32_t wordEnd = static_cast<uint32_t>(request->wordStart) + request->wordLength;

    CWordScanner scanner(engine->CoreSpecialChars(), 2);
    scanner.SetCodePage(engine->Rules() ? engine->Rules()->GetCodePage() : 1251);
    char token[128] = {};
    if (scanner.SetText(request->text, request->textLength)) {
        tagScanWord found = {};
        while (scanner.NextWord(&found)) {
            // Words ending at or before the selection are skipped, and the first one left is the
            // only candidate. With "one two" and "tw" selected at 4, "one" ends at 3 and is
            // skipped, while "two" covers 4 to 6 and becomes the token. A selection reaching over
            // two words finds none and is handled by the fallback below.
            if (found.start + found.length <= request->wordStart) continue;
            if (found.start <= request->wordStart && found.start + found.length >= wordEnd) {
                CopyWordText(special, request->text + found.start, found.length, token,
                             sizeof token);
                analysis->tokenStart = static_cast<uint16_t>(found.start);
                analysis->tokenLength = static_cast<uint16_t>(found.length);
            }
            break;
        }
    }
    char word[kWordRoom] = {};
    analysis->wordStart = request->wordStart;
    analysis->wordLength = request->wordLength;
    // The selection is scanned again by itself to trim it to its first word. The scanner counts
    // from the selection's start, so " cat" selected at 10 gives start 11 and length 3. If no word
    // is found, the selection stays as it was given.
    if (scanner.SetText(request->text + request->wordStart, request->wordLength)) {
        tagScanWord found = {};
        if (scanner.NextWord(&found) && found.length > 0) {
            analysis->selectionIsWord = 1;
            analysis->wordStart = static_cast<uint16_t>(request->wordStart + found.start);
            analysis->wordLength = static_cast<uint16_t>(found.length);
        }
    }
    CopyWordText(special, request->text + analysis->wordStart, analysis->wordLength, word,
                 sizeof word);
    chars->ToInternalText(token, analysis->token);
    chars->ToInternalText(word, analysis->word);
    // lowerWord is filled by its own size, so it must not be larger than word.
    std::memcpy(analysis->lowerWord, analysis->word, sizeof analysis->lowerWord);
    chars->ToLower(analysis->lowerWord);

    const bool entryPlace = request->wordStart == 0 || request->wordLength == request->textLength;
    // Tried only for a selection at the very start of the text. The dollar is looked for in the
    // trimmed word, but ReadEntryNotation reads the whole selection again.
    if (std::strchr(word, '$') && entryPlace) ReadEntryNotation(engine, *request, analysis);

    // No single word of the text covers the selection, so the word itself stands in as the token.
    // The token buffer must be at least as large as the word's.
    if (!analysis->token[0]) {
        std::memcpy(analysis->token, analysis->word, sizeof analysis->word);
        analysis->tokenStart = analysis->wordStart;
        analysis->tokenLength = analysis->wordLength;
    }
    // Visible flags over the characters stored (the text's own bytes of the token).
    const uint32_t tokenEnd = std::min<uint32_t>(
        static_cast<uint32_t>(analysis->tokenStart) + analysis->tokenLength, request->textLength);
    // There is one flag for each byte of the host's text, while the stored token leaves soft
    // hyphens out. "co", a soft hyphen and "op" give 1 1 0 1 1, which MapVisibleRange uses to get
    // back to places in the text.
    for (uint32_t at = analysis->tokenStart, i = 0; at < tokenEnd && i < 128; ++at, ++i) {
        const uint8_t ch = static_cast<uint8_t>(request->text[at]);
        analysis->visible[i] = special[2] && ch == special[2] ? 0 : 1;
    }
    uint32_t props = 0;
    analysis->charactersValid = chars->CheckWordChars(analysis->word, &props) == VELT_OK ? 1 : 0;
    // The word's own properties go first and the rules' check flags from element 4 on; without
    // rules those are 0.
    std::memcpy(analysis->characterProperties, &props, sizeof props);
    const uint32_t checkFlags = engine->Rules() ? engine->Rules()->GetCheckFlags() : 0;
    std::memcpy(analysis->characterProperties + 4, &checkFlags, sizeof checkFlags);

    // Skipped when ReadEntryNotation has accepted an article, because the case was then taken from
    // that.
    if (analysis->explicitArticle.word[0] == 0) {
        tagCasePattern pattern = {};
        (void)chars->GetCasePattern(analysis->word, &pattern);
        uint32_t kind = static_cast<uint32_t>(pattern.kind);
        int capitals = 0;
        for (const char* p = analysis->word; *p; ++p)
            if (static_cast<uint8_t>(*p) != chars->ToLowerChar(static_cast<uint8_t>(*p)))
                ++capitals;
        // Kind 2 is kept only if lowering changes every character. "WIFI" has 4 capitals in 4
        // characters and stays 2; "WI-FI" has 4 in 5, because the hyphen counts in the length
        // alone, and becomes 3.
        if (kind == 2 && capitals != static_cast<int>(std::strlen(analysis->word))) kind = 3;
        if (kind == 2) pattern.length = 63;
        analysis->casePattern = pattern;
        analysis->casePattern.kind = static_cast<int32_t>(kind);
        analysis->caseKind = kind;
    }
    analysis->allowedCaseKinds = AllowedKinds(analysis->caseKind);

    uint64_t used = 0;
    // Both groups share one counter, so the user dictionaries follow the main ones without a gap.
    ListDictionaries(engine->MainSlots(), request->mainIds, request->mainCount, entries, room,
                     &used);
    ListDictionaries(engine->UserSlots(), request->userIds, request->userCount, entries, room,
                     &used);
    *count = used;
    // With room for 2 and 3 objects found, two entries are stored and the count is 3. The analysis
    // is complete in that case too.
    return used > room ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
}

// Turns a run counted in visible characters into a range of the host's text. For a token at 10
// with flags 1 1 0 1 1, position 10, skip 1 and take 2 give start 11 and length 3, the hidden
// character being counted in the length.
tagVELTErrorCode MapVisibleRange(const tagTeachWordAnalysis* analysis, uint16_t position,
                                 uint16_t skip, uint16_t take, uint16_t* start, uint16_t* length) {
    if (!analysis || !start || !length) return VELT_E_BAD_ARGUMENT;
    *start = *length = 0;
    // Also keeps the subtraction below from going under zero.
    if (position < analysis->tokenStart) return VELT_E_BAD_ARGUMENT;
    const uint32_t stored = std::min<uint32_t>(analysis->tokenLength, 128);
    uint32_t i = position - analysis->tokenStart;
    // Hidden characters are stepped over without using up the skip, also when it has reached 0, so
    // the range starts on a visible one. In the same token, skip 2 and take 2 give start 13 and
    // length 2.
    while (i < stored && (skip > 0 || !analysis->visible[i])) {
        if (analysis->visible[i]) --skip;
        ++i;
    }
    if (i >= stored) return VELT_OK;
    const uint32_t first = i;
    while (i < stored && take > 0) {
        if (analysis->visible[i]) --take;
        ++i;
    }
    // A token with too few visible characters gives the empty range 0, 0 with VELT_OK and not a
    // shortened one, so callers must look at the length.
    if (take > 0) return VELT_OK;
    *start = static_cast<uint16_t>(analysis->tokenStart + first);
    *length = static_cast<uint16_t>(i - first);
    return VELT_OK;
}
