/*
 * Steers Word through its selection to answer a command with one word span at a time.
 * CreateWordWalker builds the walker and runs Begin, which bookmarks the user's selection and
 * works out the first range. Next steps from word to word; when a range runs out, EndOfRange opens
 * the next one or ends the walk through Finish. Word's selection is shared state: Next goes on
 * from its end, so a caller that replaces the word must leave the selection ending behind the new
 * text.
 */
#include "word/docaddin/wordwalker.h"

#include <cstring>

#include "word/layer/wordbasic.h"

namespace {

constexpr int16_t kWordOk = 0;
constexpr int16_t kBeyondEnd = 512; // Word's answer to a position past the document's end

// Any failing Word command ends the walk with 2.
constexpr tagVELTErrorCode kWordFailed = VELT_E_NOT_AVAILABLE;

} // namespace

CWEnum::CWEnum(CVELT_IUnknown* outer, CVELT_IWordBasic* word, CVELT_ICmdSink* sink)
    : CVELT_IEnum(outer), word_(AddRefed(word)), sink_(AddRefed(sink)) {}

CWEnum::~CWEnum() {
    // A command that stops early leaves no bookmark of ours in the user's document.
    if (word_ && !finished_) {
        // Begin can fail before the bookmark is set, so its existence is asked first.
        int32_t exists = 0;
        if (word_->BookmarkExists(&exists, kWalkerBookmark) == kWordOk && exists)
            (void)word_->DeleteBookmark(kWalkerBookmark); // nothing more to do when it fails
    }
    ReleaseAndClear(&sink_);
    ReleaseAndClear(&word_);
}

tagVELTErrorCode CWEnum::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IEnum*>(this), id, out);
}

int16_t CWEnum::SelectWordAt(int32_t position) {
    int16_t code = word_->SetSelRange(position, position);
    if (code == kWordOk) code = word_->RunCommand32920(); // extend mode
    if (code == kWordOk) code = word_->RunCommand32920(); // the word
    if (code == kWordOk) code = word_->RunCommand72();    // out of extend mode, word selected
    return code;
}

tagVELTErrorCode CWEnum::Begin() {
    if (word_->AddBookmark(kWalkerBookmark) != kWordOk) return kWordFailed;
    int32_t s = 0;
    int32_t e = 0;
    if (word_->GetSelectionStart(&s) != kWordOk || word_->GetSelectionEnd(&e) != kWordOk)
        return kWordFailed;

    // The range begins with a whole word: for a selection from 12, inside a word that starts at
    // 10, first is 10.
    int32_t first = 0;
    if (SelectWordAt(s) != kWordOk || word_->GetSelectionStart(&first) != kWordOk)
        return kWordFailed;

    // The end of the last word the selection touches: one word left of its end, that word's end.
    int16_t code = word_->SetSelRange(e, e);
    // Word can refuse the selection's end as a caret position; one character back is tried
    // instead, unless the end is 0.
    if (code == kBeyondEnd && e > 0) code = word_->SetSelRange(e - 1, e - 1);
    if (code != kWordOk) return kWordFailed;
    int32_t leftWord = 0;
    int32_t last = 0;
    if (word_->RunCommand49154(1, 0) != kWordOk || word_->GetSelectionStart(&leftWord) != kWordOk ||
        SelectWordAt(leftWord) != kWordOk || word_->GetSelectionEnd(&last) != kWordOk)
        return kWordFailed;
    if (last < first) last = first;

    if (word_->SetSelRange(first, first) != kWordOk) return kWordFailed;
    // resumeStart_ later becomes the limit of the pass from the document's start; 0 means that
    // nothing lies before the first word.
    resumeStart_ = first;
    position_ = first;
    if (s != e) {
        endLimit_ = last;
        mode_ = Selection;
    } else {
        endLimit_ = 0;
        mode_ = CaretToEnd;
    }
    return sink_->OnBegin();
}

// Setting finished_ first makes Next answer the end of data from now on and keeps the destructor
// off the bookmark. The sink hears of the end before the user's selection comes back, and its own
// failure replaces the result.
tagVELTErrorCode CWEnum::Finish(tagVELTErrorCode result, int32_t showMessage) {
    finished_ = true;
    const tagVELTErrorCode answer = sink_->OnEnd(result, showMessage);
    int32_t exists = 0;
    if (word_->BookmarkExists(&exists, kWalkerBookmark) == kWordOk && exists) {
        // The user's selection comes back even when the walk ended on a Word failure; a failure
        // here has nothing left to undo.
        (void)word_->GoToBookmark(kWalkerBookmark);
        (void)word_->DeleteBookmark(kWalkerBookmark);
    }
    return answer != VELT_OK ? answer : result;
}

bool CWEnum::EndOfRange(tagVELTErrorCode* done) {
    switch (mode_) {
    case Selection: {
        const tagVELTErrorCode answer = sink_->AskContinueAfterSelection();
        if (answer == VELT_OK) {
            mode_ = SelectionToEnd;
            endLimit_ = 0;
            return false;
        }
        showMessage_ = 0;
        *done = answer == VELT_E_BUFFER_TOO_SMALL ? answer : Finish(answer, showMessage_);
        return true;
    }
    case CaretToEnd: {
        // A walk that began at 0 has already covered the whole document, so there is nothing to
        // ask.
        if (resumeStart_ == 0) break;
        const tagVELTErrorCode answer = sink_->AskContinueFromStart();
        if (answer != VELT_OK) {
            showMessage_ = 0;
            *done = Finish(answer, showMessage_);
            return true;
        }
        mode_ = StartToResume;
        position_ = 0;
        // Replacements made so far lie at or behind resumeStart_, so it still names the same place
        // in the text.
        endLimit_ = resumeStart_;
        resumeStart_ = 0;
        return false;
    }
    case SelectionToEnd:
        if (resumeStart_ == 0) break;
        mode_ = StartToResume;
        position_ = 0;
        endLimit_ = resumeStart_;
        resumeStart_ = 0;
        return false;
    default:
        break;
    }
    *done = Finish(VELT_E_END_OF_DATA, showMessage_);
    return true;
}

tagVELTErrorCode CWEnum::Next(void* item, uint64_t* size) {
    if (finished_) return VELT_E_END_OF_DATA;
    // The size must be exactly that of a WordSpan. A wrong call also ends the walk, through
    // Finish.
    if (!item || !size || *size != sizeof(WordSpan)) {
        if (size) *size = 0;
        return Finish(VELT_E_BAD_ARGUMENT, showMessage_);
    }
    std::memset(item, 0, sizeof(WordSpan));
    int32_t p = 0;
    if (word_->GetSelectionEnd(&p) != kWordOk) return Finish(kWordFailed, showMessage_);

    for (;;) {
        // Replacing the word before changed the document's length: the range's end moves with it.
        if (p != position_) {
            // With position_ 10 and the limit at 40, a replacement two characters longer leaves p
            // at 12 and moves the limit to 42. A limit of 0 stays 0, the document's end.
            if (endLimit_ > 0) endLimit_ += p - position_;
            position_ = p;
        }
        int16_t code = word_->SetSelRange(p, p);
        bool rangeOver = code == kBeyondEnd;
        if (!rangeOver && code != kWordOk) return Finish(kWordFailed, showMessage_);

        while (!rangeOver) {
            int32_t escape = 0;
            if (word_->IsEscapePressed(&escape) != kWordOk)
                return Finish(kWordFailed, showMessage_);
            if (escape) {
                const tagVELTErrorCode answer = sink_->AskContinueAfterStop();
                if (answer == VELT_E_BUFFER_TOO_SMALL) return answer;
                if (answer != VELT_OK) return Finish(answer, showMessage_);
            }
            int32_t n = 0;
            if (word_->RunCommand49155(1, 0) != kWordOk || word_->GetSelectionEnd(&n) != kWordOk)
                return Finish(kWordFailed, showMessage_);
            // The word's start decides: with the limit at 40, a word from 36 to 42 is still handed
            // out, and the range ends at 42.
            if (endLimit_ > 0 && p >= endLimit_) break;
            // When Word did not move forward, the walk steps one character on, so that the loop
            // cannot stand still.
            int32_t next = p + 1;
            if (p < n) {
                int32_t selected = 0;
                if (word_->SetSelRange(p, n) != kWordOk ||
                    word_->GetSelectionEnd(&selected) != kWordOk)
                    return Finish(kWordFailed, showMessage_);
                // Word may select another range than the one asked for; such a piece is passed
                // over and the walk goes on at n.
                if (selected == n) {
                    const WordSpan span{p, n};
                    std::memcpy(item, &span, sizeof span);
                    position_ = n;
                    return VELT_OK;
                }
                next = n;
            }
            code = word_->SetSelRange(next, next);
            p = next;
            if (code == kBeyondEnd) break;
            if (code != kWordOk) return Finish(kWordFailed, showMessage_);
        }

        tagVELTErrorCode done = VELT_OK;
        if (EndOfRange(&done)) return done;
        // The new range starts at position_, which is 0 for the pass from the start and otherwise
        // unchanged. Reading p back keeps the two equal, so the limit is not shifted.
        if (word_->SetSelRange(position_, position_) != kWordOk ||
            word_->GetSelectionEnd(&p) != kWordOk)
            return Finish(kWordFailed, showMessage_);
    }
}

tagVELTErrorCode CreateWordWalker(CVELT_IUnknown* outer, CVELT_IEnum** out, uint16_t /*language*/,
                                  uint16_t /*interfaceLanguage*/, CVELT_IWordBasic* word,
                                  CVELT_ICmdSink* sink) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!word) return VELT_E_BAD_ARGUMENT;
    CVELT_ICmdSink* plain = nullptr;
    if (!sink) {
        const tagVELTErrorCode made = CreateCmdSink(nullptr, &plain);
        if (made != VELT_OK) return made;
        sink = plain;
    }
    CWEnum* walker = nullptr;
    tagVELTErrorCode code = NewComponent(&walker, outer, word, sink);
    ReleaseAndClear(&plain); // the walker holds its own reference
    if (code != VELT_OK) return code;
    code = walker->Begin();
    if (code != VELT_OK) {
        // Finish has not run, so finished_ is still false and the destructor removes the bookmark
        // Begin has set.
        walker->Release();
        return code;
    }
    *out = walker;
    return VELT_OK;
}
