// Verification of a text buffer (commands 1, 2 and 10): each word the scanner finds passes the
// option tests, the built-in lists and the dictionaries, and the first stage that decides ends
// the word. Nothing is written past the caller's string buffer.
#include <cstring>

#include "base/codepages.h"
#include "base/trace.h"
#include "engines/speller/speller.h"
#include "engines/speller/wordscanner.h"
#include "store/vocabulary.h"

namespace {

// Stage answers besides errors.
constexpr tagVELTErrorCode kNextWord = VELT_E_ENTRY_REFUSED;    // 64
constexpr tagVELTErrorCode kWordFound = VELT_E_NO_INFORMATION;  // 63: the word is reported
constexpr tagVELTErrorCode kTextEnd = VELT_E_END_OF_DATA;       // 60

constexpr size_t kWordRoom = 64;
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

// The verify call's scanner over its private copy of the text.
struct ScanContext {
    CWordScanner scanner;
    bool wide = false;
    char16_t hyphensW[4] = {};
    explicit ScanContext(const uint8_t* chars) : scanner(chars, 1) {}
};

// The word's line at the stage that decided it (or passed it over).
void TraceWord(const SpellWordRecord& word, const char* step, const char* answer,
               uint32_t verdict = 0) {
    if (word.wide)
        velt::trace::LineWide("verify.cpp:CVELT_Speller::Verify", word.wordW, step, "%s verdict=0x%X",
                              answer, static_cast<unsigned>(verdict));
    else
        velt::trace::Line("verify.cpp:CVELT_Speller::Verify", word.word, step, "%s verdict=0x%X",
                          answer, static_cast<unsigned>(verdict));
}

} // namespace

tagVELTErrorCode CVELT_Speller::Verify(uint32_t command, SpellEngineInput* input,
                                       SpellEngineResult* result) {
    result->status = checkstatus::NoError;
    result->errorPosition = 0;
    result->errorLength = 0;
    result->count = 0;
    // Without a word checker nothing can be verified.
    if (!check_ || !char_) return VELT_E_NOT_AVAILABLE;
    if (input->textLength && !input->text) return VELT_E_BAD_ARGUMENT;

    if (velt::trace::On()) [[unlikely]]
        velt::trace::SetWordCodePage(codePage_);
    ScanContext context(scanChars_);
    context.wide = input->textKind != kTextNarrow;
    (void)context.scanner.SetCodePage(context.wide ? 1200 : codePage_); // 0: the neutral table
    if (input->textLength) {
        const int copied =
            context.wide ? context.scanner.SetWideText(static_cast<const char16_t*>(input->text),
                                                       input->textLength)
                         : context.scanner.SetText(static_cast<const char*>(input->text),
                                                   input->textLength);
        if (!copied) return VELT_E_OUT_OF_MEMORY;
    }
    const uint8_t hyphens[4] = {special_.softHyphen, '-', special_.nonBreakingHyphen,
                                special_.enDash};
    const uint8_t hardHyphen = special_.hardHyphen;
    if (context.wide) {
        for (int i = 0; i < 4; ++i) {
            const char narrow[2] = {static_cast<char>(hyphens[i]), 0};
            char16_t wide[2] = {};
            if (AnsiToUnicode(wide, narrow, 2, codePage_) == 1) context.hyphensW[i] = wide[0];
        }
    }

    uint16_t state = input->state;
    if ((state & kStateContinues) && (state & kStateSentenceStart)) state &= ~kStateSentenceStart;
    state_ = state;
    if (state & kStateSentenceStart) previous_[0] = 0;
    if (!(state & (kStateContinues | kStateEditedChange))) previous_[0] = 0;

    tagVocListEntry list[kDicListRoom] = {};
    uint64_t listCount = 0;
    tagVELTErrorCode code = BuildDicList(input, kEnumVerify, spellcmd::Verify, list, &listCount);
    if (code != VELT_OK) return code;

    SpellWordRecord word = {};
    bool haveLast = false;
    // A repeat counts only across white space: anything else between two words (punctuation,
    // a number, an address the scanner passed over) ends the run.
    const auto onlyBlanks = [&](uint64_t from, uint64_t to) {
        const char* text = context.scanner.Text();
        for (uint64_t i = from; i < to; ++i) {
            const auto ch = static_cast<uint8_t>(text[i]);
            const bool blank = ch == ' ' || (ch >= '\t' && ch <= '\r') || ch == 0xA0 ||
                               ch == scanChars_[8] || ch == scanChars_[9] ||
                               ch == scanChars_[10] || ch == scanChars_[11];
            if (!blank) return false;
        }
        return true;
    };
    uint64_t scannedEnd = 0; // the end of the last token of this call
    // The word of the round before becomes the previous word (a call that continues the text
    // takes the last word of the call before).
    auto rememberLast = [&]() {
        if (!haveLast) return;
        previous_[0] = 0;
        // Only the repeated-word test reads it.
        if ((options_ & spellopt::Repeated) && !(word.tokenFlags & scanflag::Trimmed) &&
            !word.wide) {
            std::memcpy(previous_, word.word, sizeof previous_);
            previous_[sizeof previous_ - 1] = 0;
            char_->ToLower(previous_);
        }
    };
    for (;;) {
        result->status = checkstatus::NoError;
        rememberLast();
        SpellWordRecord last = word;
        word = {};
        haveLast = true;

        // Extraction.
        tagScanWord token = {};
        if (context.wide) {
            if (!context.scanner.NextSegment(&token)) {
                word = last;
                code = kTextEnd;
                break;
            }
            word.wide = 1;
            const auto* text = static_cast<const char16_t*>(input->text);
            size_t n = 0;
            for (uint64_t i = 0; i < token.length && n < kWordRoom - 1; ++i) {
                char16_t unit = text[token.start + i];
                if (unit == 0 || (context.hyphensW[0] && unit == context.hyphensW[0])) continue;
                if ((context.hyphensW[2] && unit == context.hyphensW[2]) ||
                    (context.hyphensW[3] && unit == context.hyphensW[3]))
                    unit = u'-';
                word.wordW[n++] = unit;
            }
        } else {
            if (!context.scanner.NextWord(&token)) {
                word = last;
                code = kTextEnd;
                break;
            }
            if (!onlyBlanks(scannedEnd, token.start)) previous_[0] = 0;
            scannedEnd = token.start + token.length;
            const char* text = context.scanner.Text();
            char external[kWordRoom] = {};
            size_t n = 0;
            for (uint64_t i = 0; i < token.length && n < kWordRoom - 1; ++i) {
                auto ch = static_cast<uint8_t>(text[token.start + i]);
                if (ch == 0 || ch == hyphens[0]) continue;
                if (ch == hardHyphen || ch == hyphens[2] || ch == hyphens[3]) ch = '-';
                external[n++] = static_cast<char>(ch);
            }
            char_->ToInternalText(external, word.word);
        }
        word.tokenStart = token.start;
        word.tokenLength = token.length;
        word.tokenFlags = token.flags;
        if (token.length >= kWordRoom) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "extraction", "reported-too-long");
            code = kWordFound;
            break;
        }
        word.wordFlags = WordFlagsOf(token.flags);
        if (token.flags & (scanflag::ShortInitials | scanflag::ListLetter)) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "extraction", "passed-initials");
            continue;
        }
        if (!word.wide) {
            uint32_t props = 0;
            // A word with characters the class does not allow is still asked of the dictionaries.
            (void)char_->CheckWordChars(word.word, &props);
            word.wordFlags |= props;
            // The pattern of a word the class cannot read stays "all small letters".
            (void)char_->GetCasePattern(word.word, &word.pattern);
        }
        if (!(token.flags & scanflag::FullStop)) word.queryFlags |= kQueryNoFullStop;
        if (token.flags & scanflag::Hyphen) word.queryFlags |= kQueryHyphenFollows;
        if (word.wordFlags & (kWordNumber | kWordNumberSuffix)) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "extraction", "passed-number");
            continue;
        }
        if (token.flags & scanflag::LeadingPunct) previous_[0] = 0;

        // Option stage.
        if ((options_ & spellopt::Repeated) && previous_[0] && !word.wide) {
            char lower[kWordRoom];
            std::memcpy(lower, word.word, sizeof lower);
            char_->ToLower(lower);
            if (std::strcmp(lower, previous_) == 0) {
                result->status = checkstatus::Repeated;
                if (velt::trace::On()) [[unlikely]]
                    TraceWord(word, "option", "reported-repeated");
                code = kWordFound;
                break;
            }
        }
        if (((word.wordFlags & kWordCapitals) && (options_ & spellopt::IgnoreCapitals)) ||
            ((word.wordFlags & kWordDigit) && (options_ & spellopt::IgnoreDigits)) ||
            ((word.wordFlags & kWordRoman) && (options_ & spellopt::IgnoreRoman))) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "option", "passed-ignored");
            continue;
        }
        if (state & kStateEditedChange) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "option", "passed-edited");
            continue;
        }

        // List stage.
        char external[kWordRoom] = {};
        if (!word.wide) char_->FromInternalText(word.word, external, sizeof external);
        code = VELT_OK;
        for (uint64_t handle : {kUdrIgnoreAlways, kUdrChangeAlways, kUdrChangeOnce}) {
            tagDicSlot* slot = UserSlot(handle);
            if (!slot || !slot->first) continue;
            union {
                char narrow[kListAnswerRoom];
                char16_t wide[kListAnswerRoom];
            } answer = {};
            tagWordRequest request = {word.wide ? 9 : 6, 0, 1,
                                      word.wide ? static_cast<const void*>(word.wordW) : external};
            tagWordResult found = {};
            found.kind = word.wide ? 10 : 8;
            found.bufferSize = kListAnswerRoom;
            found.buffer = &answer;
            const tagVELTErrorCode queried = slot->first->Query(
                &request, static_cast<int32_t>(word.queryFlags | kQueryListFlag), &found);
            if (queried != VELT_OK || found.count == 0) continue; // a failed query finds nothing
            if (handle == kUdrIgnoreAlways) {
                code = kNextWord;
                break;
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
                    while (wideEntry[length]) ++length;
                    size_t w = 0;
                    while (word.wordW[w] && w < length && wideEntry[w] == word.wordW[w]) ++w;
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
                    result->status =
                        handle == kUdrChangeAlways ? checkstatus::ChangeAlways : checkstatus::ChangeOnce;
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
                    code = kWordFound;
                    break;
                }
                entry += length + 1;
                wideEntry += length + 1;
            }
            if (code != VELT_OK) break;
        }
        if (code == kNextWord) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "list", "passed-ignore-always");
            continue;
        }
        if (code == kWordFound) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "list", result->status == checkstatus::ChangeAlways
                                            ? "reported-change-always"
                                        : result->status == checkstatus::ChangeOnce
                                            ? "reported-change-once"
                                            : "reported-no-room");
            break;
        }

        // Dictionary stage.
        uint32_t flags = word.queryFlags | rowFlags_ | kCheckBaseFlags;
        if (word.wordFlags & kWordPunctuated) {
            if (start_.flags & kStartSkipPunctuated) {
                if (velt::trace::On()) [[unlikely]]
                    TraceWord(word, "dictionary", "passed-punctuated");
                continue;
            }
            flags &= ~kCheckPunctuatedOff;
        }
        if (!word.wide) {
            uint32_t verdict = 0;
            code = check_->CheckByArticles(list, listCount, word.word, flags | VELT_CHECK_STOP_FIRST,
                                           &verdict);
            if (code != VELT_OK) return code;
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "dictionary",
                          (verdict & VELT_CHECK_CORRECT) ? "correct"
                          : (verdict & 0xF)              ? "reported-capitalisation"
                                                         : "reported-unknown",
                          verdict);
            if (verdict & VELT_CHECK_CORRECT) continue;
            if (verdict & 0xF) result->status = checkstatus::Capitalisation;
            code = kWordFound;
            break;
        }
        if (result->kind != kResultWide) {
            if (velt::trace::On()) [[unlikely]]
                TraceWord(word, "dictionary", "reported-wide-in-narrow-call");
            result->status = checkstatus::NoError;
            code = kWordFound;
            break;
        }
        // In list order (the exclusion dictionary first): a refusal list that holds the word
        // makes it wrong; the first other list that holds it accepts it, its answer left in the
        // caller's buffer.
        bool accepted = false;
        for (uint64_t i = 0; i < listCount; ++i) {
            if (list[i].flags & VELT_VOCLIST_SELECT) continue;
            tagWordRequest request = {9, 0, 1, word.wordW};
            tagWordResult found = {};
            found.kind = 10;
            found.slots = result->size;
            found.bufferSize = result->size;
            found.buffer = result->strings;
            const tagVELTErrorCode queried = list[i].voc->Query(&request, 0, &found);
            if (queried != VELT_OK) return queried;
            if (found.count == 0) continue;
            if (list[i].flags & VELT_VOCLIST_REFUSAL) break;
            result->used = static_cast<uint16_t>(found.size < result->size ? found.size : result->size);
            accepted = true;
            break;
        }
        if (velt::trace::On()) [[unlikely]]
            TraceWord(word, "dictionary", accepted ? "correct" : "reported-unknown");
        if (accepted) continue;
        code = kWordFound;
        break;
    }

    if (code == kTextEnd) {
        rememberLast();
        if (!context.wide && !onlyBlanks(scannedEnd, context.scanner.Length())) previous_[0] = 0;
        return VELT_OK;
    }
    if (result->status == checkstatus::NoError) result->status = checkstatus::Unknown;
    // The reported word is the one before the next call's first word (a host goes on after it):
    // else that word would be compared with the word before the reported one.
    rememberLast();
    result->errorPosition = static_cast<uint16_t>(word.tokenStart);
    result->errorLength = static_cast<uint16_t>(word.tokenLength);
    if (command == spellcmd::VerifyReplace &&
        (result->status == checkstatus::Unknown || result->status == checkstatus::Capitalisation)) {
        if (word.wide) {
            // The candidates are 8-bit words: a UTF-16 word the code page cannot hold has none.
            char external[kWordRoom] = {};
            size_t units = 0;
            while (word.wordW[units]) ++units;
            if (UnicodeToAnsi(external, word.wordW, sizeof external, codePage_) !=
                static_cast<int64_t>(units))
                return VELT_OK;
            char_->ToInternalText(external, word.word);
            (void)char_->GetCasePattern(word.word, &word.pattern);
        }
        // The verify's own dictionaries propose the replacement.
        return AutoReplace(list, listCount, word.word, &word.pattern, result);
    }
    return VELT_OK;
}
