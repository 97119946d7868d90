// Verification of a text buffer (commands Verify, VerifyBuffer and VerifyReplace): each word the
// scanner finds passes the option tests, the built-in lists and the dictionaries, and the first
// stage that decides ends the word. Nothing is written past the caller's string buffer.
#include <cstring>

#include "base/codepages.h"
#include "base/trace.h"
#include "engines/speller/speller.h"
#include "engines/speller/wordscanner.h"
#include "store/vocabulary.h"

namespace {

// What a stage made of the word: nothing yet (the next stage decides), the word passes, the
// word is reported; or the text has ended, or a dictionary failed (the pass's error).
enum class Outcome { Undecided, Passed, Reported, TextEnd, Failed };

constexpr size_t kWordRoom = VELT_WORD_ROOM;
constexpr size_t kListAnswerRoom = 512;

// Word flags.
constexpr uint32_t kWordCapitals = 0x1;
constexpr uint32_t kWordDigit = 0x2;
constexpr uint32_t kWordRoman = 0x4;
constexpr uint32_t kWordNumber = 0x10;
constexpr uint32_t kWordPunctuated = 0x20;
constexpr uint32_t kWordNumberSuffix = 0x40;
// Query flags.
constexpr uint32_t kQueryNoFullStop = 0x10;
constexpr uint32_t kQueryHyphenFollows = 0x2000000;
constexpr uint32_t kQueryListFlag = 0x20;
constexpr uint32_t kCheckBaseFlags = 0x100000;
constexpr uint32_t kCheckPunctuatedOff = 0x200000 | 0x80000 | 0x40000;

uint32_t WordFlagsOf(uint32_t token) {
    uint32_t flags = 0;
    if (token & scanflag::Digit) flags |= kWordDigit;
    if (token & scanflag::Number) flags |= kWordNumber;
    if (token & scanflag::Capitals) flags |= kWordCapitals;
    if (token & scanflag::Roman) flags |= kWordRoman;
    return flags;
}

// The word's line at the stage that decided it (or passed it over).
void TraceWord(const SpellWordRecord& word, const char* step, const char* answer,
               uint32_t verdict = 0) {
    if (word.wide)
        velt::trace::LineWide("verify.cpp:CVELT_Speller::Verify", word.wordW, step,
                              "%s verdict=0x%X", answer, static_cast<unsigned>(verdict));
    else
        velt::trace::Line("verify.cpp:CVELT_Speller::Verify", word.word, step, "%s verdict=0x%X",
                          answer, static_cast<unsigned>(verdict));
}

} // namespace

struct CVELT_Speller::VerifyPass {
    CVELT_Speller& speller;
    SpellEngineInput* input;
    SpellEngineResult* result;
    // Begin sets these before any stage reads them.
    bool wide = false;
    uint16_t state = 0;
    tagVocListEntry room[kDicListRoom]; // a list made for this call
    const tagVocListEntry* list = room; // the first listCount entries are the list
    uint64_t listCount = 0;
    bool memo = false;    // the speller's kept verdicts serve this call's list
    SpellWordRecord word; // set up by each extraction (Clear) before a stage reads it
    bool haveLast = false;
    uint64_t scannedEnd = 0; // the end of the last token of this call
    tagVELTErrorCode error = VELT_OK;

    VerifyPass(CVELT_Speller& owner, SpellEngineInput* in, SpellEngineResult* out)
        : speller(owner), input(in), result(out) {}
    ~VerifyPass() { Scanner().Clear(); } // the text is the caller's for this call only

    // The speller's scanner over the caller's text (read in place: it stays for the call).
    CWordScanner& Scanner() const { return speller.verifyScanner_; }

    // What a stage may read of a word before its extraction fills it; a call checks one word
    // as often as a text, so the record's words and pattern are not cleared whole.
    void ClearWord() {
        word.wide = 0;
        word.word[0] = 0;
        word.wordW[0] = 0;
        word.pattern.kind = 0;
        word.pattern.length = 0;
        word.pattern.classes[0] = 0;
        word.tokenStart = word.tokenLength = 0;
        word.tokenFlags = word.queryFlags = word.wordFlags = 0;
    }

    // A repeat counts only across white space: anything else between two words (punctuation,
    // a number, an address the scanner passed over) ends the run.
    bool OnlyBlanks(uint64_t from, uint64_t to) const {
        const char* text = Scanner().Text();
        const uint8_t* set = speller.scanChars_;
        for (uint64_t i = from; i < to; ++i) {
            const auto ch = static_cast<uint8_t>(text[i]);
            const bool blank = ch == ' ' || (ch >= '\t' && ch <= '\r') || ch == 0xA0 ||
                               ch == set[8] || ch == set[9] || ch == set[10] || ch == set[11];
            if (!blank) return false;
        }
        return true;
    }

    // The word of the round before becomes the previous word (a call that continues the text
    // takes the last word of the call before).
    void RememberLast() {
        if (!haveLast) return;
        char* previous = speller.previous_;
        previous[0] = 0;
        // Only the repeated-word test reads it.
        if ((speller.options_ & spellopt::Repeated) && !(word.tokenFlags & scanflag::Trimmed) &&
            !word.wide) {
            std::memcpy(previous, word.word, sizeof speller.previous_);
            previous[sizeof speller.previous_ - 1] = 0;
            speller.char_->ToLower(previous);
        }
    }

    tagVELTErrorCode Begin();
    tagVELTErrorCode BeginWithNewList();
    Outcome ExtractWord();
    Outcome CheckOptions();
    Outcome CheckBuiltInLists();
    Outcome CheckDictionaries();
    Outcome CheckWideDictionaries();
    tagVELTErrorCode ReportWord(uint32_t command);
};

// The scanner over the caller's text, the state and the list. Inline: once a call, and a call
// may verify one word.
inline tagVELTErrorCode CVELT_Speller::VerifyPass::Begin() {
    const uint32_t codePage = speller.codePage_;
    if (velt::trace::On()) [[unlikely]]
        velt::trace::SetWordCodePage(codePage);
    wide = input->textKind != kTextNarrow;
    // The scanner's code page (0: the neutral table) and the caller's text, read in place.
    CWordScanner& scanner = Scanner();
    const int copied =
        wide ? scanner.Borrow(1200, nullptr, static_cast<const char16_t*>(input->text),
                              input->textLength)
             : scanner.Borrow(codePage, static_cast<const char*>(input->text), nullptr,
                              input->textLength);
    if (!copied) return VELT_E_OUT_OF_MEMORY;

    state = input->state;
    if (state & kStateContinues) state &= ~kStateSentenceStart;
    speller.state_ = state;
    // A new sentence, or a text that neither continues nor edits one, has no previous word.
    if ((state & kStateSentenceStart) || !(state & (kStateContinues | kStateEditedChange)))
        speller.previous_[0] = 0;
    // Mostly the list of the call before: it and the verdicts kept for it serve again.
    const uint64_t userCount = input->userList ? input->userCount : 0;
    if (!speller.KeptVerifyListServes(input, userCount)) [[unlikely]]
        return BeginWithNewList();
    VerifyListMemo& kept = speller.verifyList_;
    list = kept.list;
    listCount = kept.count;
    // A traced check shows its whole way, so it is never served from the kept verdicts.
    // The kept list's stamp lets the verdicts' own test pass at once.
    memo = kept.mainOnly && !velt::trace::On() &&
           speller.verdicts_.UseList(list, listCount, kept.stamp);
    return VELT_OK;
}

// Begin's list when the kept one does not serve: made (and kept when it can be) for this call.
[[gnu::noinline]] tagVELTErrorCode CVELT_Speller::VerifyPass::BeginWithNewList() {
    bool mainOnly = false;
    uint64_t stamp = 0;
    const tagVELTErrorCode built = speller.DicList(input, kEnumVerify, spellcmd::Verify, room,
                                                   &list, &listCount, &mainOnly, &stamp);
    memo = built == VELT_OK && mainOnly && !velt::trace::On() &&
           speller.verdicts_.UseList(list, listCount, stamp);
    return built;
}

// The next word of the text in the internal form (soft hyphens dropped, the other hyphens made
// '-'), with its flags; initials, list letters and numbers pass here. At the text's end the
// word of the round before stays.
Outcome CVELT_Speller::VerifyPass::ExtractWord() {
    // A text whose last word ended at its end (a host's one word) needs no further scan.
    CWordScanner& scanner = Scanner();
    if (scanner.AtEnd()) return Outcome::TextEnd;
    const VerifyChars& chars = speller.verifyChars_;
    tagScanWord token = {};
    if (wide) {
        if (!scanner.NextSegment(&token)) return Outcome::TextEnd;
        ClearWord();
        word.wide = 1;
        const auto* text = static_cast<const char16_t*>(input->text);
        size_t n = 0;
        // The hyphens are read once: the compiler cannot tell the word's stores from them.
        const char16_t soft = chars.hyphensW[0], nonBreaking = chars.hyphensW[2];
        const char16_t enDash = chars.hyphensW[3];
        for (uint64_t i = 0; i < token.length && n < kWordRoom - 1; ++i) {
            char16_t unit = text[token.start + i];
            if (unit == 0 || (soft && unit == soft)) continue;
            if ((nonBreaking && unit == nonBreaking) || (enDash && unit == enDash)) unit = u'-';
            word.wordW[n++] = unit;
        }
        word.wordW[n] = 0;
    } else {
        if (!scanner.NextWord(&token)) return Outcome::TextEnd;
        ClearWord();
        if (!OnlyBlanks(scannedEnd, token.start)) speller.previous_[0] = 0;
        scannedEnd = token.start + token.length;
        const char* text = scanner.Text();
        char external[kWordRoom];
        size_t n = 0;
        // As above: held here, not read again for each byte stored.
        const uint8_t soft = chars.hyphens[0], hard = chars.hardHyphen;
        const uint8_t nonBreaking = chars.hyphens[2], enDash = chars.hyphens[3];
        for (uint64_t i = 0; i < token.length && n < kWordRoom - 1; ++i) {
            auto ch = static_cast<uint8_t>(text[token.start + i]);
            if (ch == 0 || ch == soft) continue;
            if (ch == hard || ch == nonBreaking || ch == enDash) ch = '-';
            external[n++] = static_cast<char>(ch);
        }
        external[n] = 0;
        speller.char_->ToInternalText(external, word.word);
    }
    word.tokenStart = token.start;
    word.tokenLength = token.length;
    word.tokenFlags = token.flags;
    if (token.length >= kWordRoom) {
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "extraction", "reported-too-long");
        return Outcome::Reported;
    }
    word.wordFlags = WordFlagsOf(token.flags);
    if (token.flags & (scanflag::ShortInitials | scanflag::ListLetter)) {
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "extraction", "passed-initials");
        return Outcome::Passed;
    }
    if (!word.wide) {
        uint32_t props = 0;
        // A word with characters the class does not allow is still asked of the dictionaries.
        (void)speller.char_->CheckWordChars(word.word, &props);
        word.wordFlags |= props;
        // The pattern of a word the class cannot read stays "all small letters".
        (void)speller.char_->GetCasePattern(word.word, &word.pattern);
    }
    if (!(token.flags & scanflag::FullStop)) word.queryFlags |= kQueryNoFullStop;
    if (token.flags & scanflag::Hyphen) word.queryFlags |= kQueryHyphenFollows;
    if (word.wordFlags & (kWordNumber | kWordNumberSuffix)) {
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "extraction", "passed-number");
        return Outcome::Passed;
    }
    if (token.flags & scanflag::LeadingPunct) speller.previous_[0] = 0;
    return Outcome::Undecided;
}

// The options: a repeated word is reported; capitals, digits and roman numerals the options
// ignore pass, and so does every word of an edited change.
Outcome CVELT_Speller::VerifyPass::CheckOptions() {
    const uint32_t options = speller.options_;
    if ((options & spellopt::Repeated) && speller.previous_[0] && !word.wide) {
        char lower[kWordRoom];
        std::memcpy(lower, word.word, sizeof lower);
        speller.char_->ToLower(lower);
        if (std::strcmp(lower, speller.previous_) == 0) {
            result->status = checkstatus::Repeated;
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "option", "reported-repeated");
            return Outcome::Reported;
        }
    }
    if (((word.wordFlags & kWordCapitals) && (options & spellopt::IgnoreCapitals)) ||
        ((word.wordFlags & kWordDigit) && (options & spellopt::IgnoreDigits)) ||
        ((word.wordFlags & kWordRoman) && (options & spellopt::IgnoreRoman))) {
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "option", "passed-ignored");
        return Outcome::Passed;
    }
    if (state & kStateEditedChange) {
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "option", "passed-edited");
        return Outcome::Passed;
    }
    return Outcome::Undecided;
}

// The built-in lists in order: ignore-always passes the word; a change-always or change-once
// entry reports it with its replacement in the caller's buffer.
Outcome CVELT_Speller::VerifyPass::CheckBuiltInLists() {
    char external[kWordRoom] = {};
    if (!word.wide) speller.char_->FromInternalText(word.word, external, sizeof external);
    for (uint64_t handle : {kUdrIgnoreAlways, kUdrChangeAlways, kUdrChangeOnce}) {
        tagDicSlot* slot = speller.UserSlot(handle);
        if (!slot || !slot->first) continue;
        // Not cleared (a kilobyte a list and a word): the query writes whole lines, and the
        // unit past its room ends even a line it left open.
        union {
            char narrow[kListAnswerRoom + 2];
            char16_t wide[kListAnswerRoom + 1];
        } answer;
        answer.wide[kListAnswerRoom] = 0;
        answer.narrow[kListAnswerRoom] = answer.narrow[kListAnswerRoom + 1] = 0;
        tagWordRequest request = {word.wide ? VELT_REQUEST_LINE_WIDE : VELT_REQUEST_LINE, 0, 1,
                                  word.wide ? static_cast<const void*>(word.wordW) : external};
        tagWordResult found = {};
        found.kind = word.wide ? VELT_RESULT_LINES_WIDE : VELT_RESULT_LINES;
        found.bufferSize = kListAnswerRoom;
        found.buffer = &answer;
        const tagVELTErrorCode queried = slot->first->Query(
            &request, static_cast<int32_t>(word.queryFlags | kQueryListFlag), &found);
        if (queried != VELT_OK || found.count == 0) continue; // a failed query finds nothing
        if (handle == kUdrIgnoreAlways) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "list", "passed-ignore-always");
            return Outcome::Passed;
        }
        const char separator = handle == kUdrChangeAlways ? ' ' : '\t';
        const size_t wordLength = word.wide ? 0 : std::strlen(external);
        const char16_t* wideEntry = answer.wide;
        const char* entry = answer.narrow;
        for (uint64_t e = 0; e < found.count; ++e) {
            size_t length = 0;
            size_t keyEnd = 0;
            bool begins = false;
            if (word.wide) {
                while (wideEntry[length])
                    ++length;
                size_t w = 0;
                while (word.wordW[w] && w < length && wideEntry[w] == word.wordW[w])
                    ++w;
                begins = word.wordW[w] == 0 && w < length &&
                         wideEntry[w] == static_cast<char16_t>(separator);
                keyEnd = w;
            } else {
                length = std::strlen(entry);
                begins = length > wordLength && std::strncmp(entry, external, wordLength) == 0 &&
                         entry[wordLength] == separator;
                keyEnd = wordLength;
            }
            const auto at = [&](size_t i) -> char16_t {
                return word.wide ? wideEntry[i] : static_cast<uint8_t>(entry[i]);
            };
            const bool taken =
                begins && ((word.queryFlags & kQueryNoFullStop) ||
                           (keyEnd > 0 && at(keyEnd - 1) == '.') || at(length - 1) != '.');
            if (taken) {
                result->status = handle == kUdrChangeAlways ? checkstatus::ChangeAlways
                                                            : checkstatus::ChangeOnce;
                const size_t replacement = length - keyEnd - 1;
                const bool fits = result->strings && replacement + 2 <= result->size;
                if (!fits) {
                    // The replacement does not fit with its two terminators: say so, write none.
                    result->status = checkstatus::MoreStrings;
                    result->used = 0;
                    result->count = 0;
                } else if (word.wide) {
                    auto* out = static_cast<char16_t*>(result->strings);
                    std::memcpy(out, wideEntry + keyEnd + 1, replacement * sizeof(char16_t));
                    out[replacement] = out[replacement + 1] = 0;
                } else {
                    auto* out = static_cast<char*>(result->strings);
                    std::memcpy(out, entry + keyEnd + 1, replacement);
                    out[replacement] = out[replacement + 1] = 0;
                }
                if (fits) {
                    result->used = static_cast<uint16_t>(replacement + 2);
                    result->count = 1;
                }
                if (velt::trace::On()) [[unlikely]]
                    TraceWord(word, "list",
                              result->status == checkstatus::ChangeAlways ? "reported-change-always"
                              : result->status == checkstatus::ChangeOnce ? "reported-change-once"
                                                                          : "reported-no-room");
                return Outcome::Reported;
            }
            entry += length + 1;
            wideEntry += length + 1;
        }
    }
    return Outcome::Undecided;
}

// The dictionaries through the word checker (8-bit words) or by query (UTF-16 words).
Outcome CVELT_Speller::VerifyPass::CheckDictionaries() {
    uint32_t flags = word.queryFlags | speller.rowFlags_ | kCheckBaseFlags;
    if (word.wordFlags & kWordPunctuated) {
        if (speller.start_.flags & kStartSkipPunctuated) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "dictionary", "passed-punctuated");
            return Outcome::Passed;
        }
        flags &= ~kCheckPunctuatedOff;
    }
    if (word.wide) return CheckWideDictionaries();
    uint32_t verdict = 0;
    flags |= VELT_CHECK_STOP_FIRST;
    if (!memo || !speller.verdicts_.Serve(word.word, flags, &verdict)) {
        error = speller.check_->CheckByArticles(list, listCount, word.word, flags, &verdict);
        if (error != VELT_OK) return Outcome::Failed;
        if (memo) speller.verdicts_.Keep(word.word, flags, verdict);
    }
    if (velt::trace::On()) [[unlikely]]
        TraceWord(word, "dictionary",
                  (verdict & VELT_CHECK_CORRECT) ? "correct"
                  : (verdict & 0xF)              ? "reported-capitalisation"
                                                 : "reported-unknown",
                  verdict);
    if (verdict & VELT_CHECK_CORRECT) return Outcome::Passed;
    if (verdict & 0xF) result->status = checkstatus::Capitalisation;
    return Outcome::Reported;
}

// In list order (the exclusion dictionary first): a refusal list that holds the word makes it
// wrong; the first other list that holds it accepts it, its answer left in the caller's buffer.
// A narrow call cannot take a UTF-16 answer: its word is reported.
Outcome CVELT_Speller::VerifyPass::CheckWideDictionaries() {
    if (result->kind != kResultWide) {
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "dictionary", "reported-wide-in-narrow-call");
        result->status = checkstatus::NoError;
        return Outcome::Reported;
    }
    bool accepted = false;
    for (uint64_t i = 0; i < listCount; ++i) {
        if (list[i].flags & VELT_VOCLIST_SELECT) continue;
        tagWordRequest request = {VELT_REQUEST_LINE_WIDE, 0, 1, word.wordW};
        tagWordResult found = {};
        found.kind = VELT_RESULT_LINES_WIDE;
        found.slots = result->size;
        found.bufferSize = result->size;
        found.buffer = result->strings;
        error = list[i].voc->Query(&request, 0, &found);
        if (error != VELT_OK) return Outcome::Failed;
        if (found.count == 0) continue;
        if (list[i].flags & VELT_VOCLIST_REFUSAL) break;
        result->used = static_cast<uint16_t>(found.size < result->size ? found.size : result->size);
        accepted = true;
        break;
    }
    if (velt::trace::On()) [[unlikely]]
        TraceWord(word, "dictionary", accepted ? "correct" : "reported-unknown");
    return accepted ? Outcome::Passed : Outcome::Reported;
}

// The reported word's place, and for command 10 the replacement its own dictionaries propose.
tagVELTErrorCode CVELT_Speller::VerifyPass::ReportWord(uint32_t command) {
    if (result->status == checkstatus::NoError) result->status = checkstatus::Unknown;
    // The reported word is the one before the next call's first word (a host goes on after it):
    // else that word would be compared with the word before the reported one.
    RememberLast();
    result->errorPosition = static_cast<uint16_t>(word.tokenStart);
    result->errorLength = static_cast<uint16_t>(word.tokenLength);
    if (command != spellcmd::VerifyReplace ||
        (result->status != checkstatus::Unknown && result->status != checkstatus::Capitalisation))
        return VELT_OK;
    if (word.wide) {
        // The candidates are 8-bit words: a UTF-16 word the code page cannot hold has none.
        char external[kWordRoom] = {};
        size_t units = 0;
        while (word.wordW[units])
            ++units;
        if (UnicodeToAnsi(external, word.wordW, sizeof external, speller.codePage_) !=
            static_cast<int64_t>(units))
            return VELT_OK;
        speller.char_->ToInternalText(external, word.word);
        (void)speller.char_->GetCasePattern(word.word, &word.pattern);
    }
    // The verify's own dictionaries propose the replacement.
    return speller.AutoReplace(list, listCount, word.word, &word.pattern, result);
}

tagVELTErrorCode CVELT_Speller::Verify(uint32_t command, SpellEngineInput* input,
                                       SpellEngineResult* result) {
    result->status = checkstatus::NoError;
    result->errorPosition = 0;
    result->errorLength = 0;
    result->count = 0;
    // Without a word checker nothing can be verified.
    if (!check_ || !char_) return VELT_E_NOT_AVAILABLE;
    if (input->textLength && !input->text) return VELT_E_BAD_ARGUMENT;

    VerifyPass pass(*this, input, result);
    const tagVELTErrorCode begun = pass.Begin();
    if (begun != VELT_OK) return begun;
    // Each word goes through the stages until one decides; the first reported word ends the call.
    uint64_t rounds = 0;
    for (;; ++rounds) {
        result->status = checkstatus::NoError;
        pass.RememberLast();
        pass.haveLast = true;
        Outcome outcome = pass.ExtractWord();
        if (outcome == Outcome::Undecided) outcome = pass.CheckOptions();
        if (outcome == Outcome::Undecided) outcome = pass.CheckBuiltInLists();
        if (outcome == Outcome::Undecided) outcome = pass.CheckDictionaries();
        if (outcome == Outcome::Passed) continue;
        if (outcome == Outcome::Failed) return pass.error;
        if (outcome == Outcome::Reported) return pass.ReportWord(command);
        break; // the text has ended
    }
    // The last word was remembered at the top of the round that found the end; a text without
    // a word ends the run of repeats.
    if (rounds == 0) previous_[0] = 0;
    if (!pass.wide && !pass.OnlyBlanks(pass.scannedEnd, verifyScanner_.Length())) previous_[0] = 0;
    return VELT_OK;
}
