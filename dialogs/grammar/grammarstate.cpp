/*
 * Walks a grammar check through the host's text, and applies, records and takes back its changes.
 * WalkToNextError copies one paragraph at a time into the state and feeds it to the engine object
 * until a sentence has errors; FetchCurrentError then reads that sentence and its variants. The
 * host counts positions from the start of its text and the engine from the start of a piece, so
 * both bases are added before an edit. MakeUndoStep has to run before ApplyChangeText, because it
 * saves the text the change overwrites. Change and undo share ReplaceInParagraph, which keeps
 * host, copy and engine in step.
 */
#include "dialogs/grammar/grammarstate.h"

#include <cstring>
#include <new>

namespace {

std::unique_ptr<char[]> CopyOf(const std::string& text, size_t at, size_t count) {
    // Clamps instead of failing: from 20 characters, position 15 and count 10 copy the last 5, and
    // a position past the end gives an empty string. Null means memory ran out.
    if (at > text.size()) at = text.size();
    if (count > text.size() - at) count = text.size() - at;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[count + 1]);
    if (!copy) return copy;
    std::memcpy(copy.get(), text.data() + at, count);
    copy[count] = 0;
    return copy;
}

// Run when the paragraph or the current error is replaced, since these fields describe the old
// one. The sentence is freed here; the error buffer pointer is dropped without being freed.
void ForgetParagraphViews(GrammarDlgState* state) {
    state->spans.clear();
    state->ranges.clear();
    state->sentence.reset();
    state->errorBuffer = nullptr;
    state->error = GramErrorView{};
    state->edited = 0;
}

// The paragraph the host delivers at ParagraphStart, as the state's copy.
bool FetchParagraph(GrammarDlgState* state) {
    GramHostCallbacks* host = state->host;
    // The callback fills the record's own slot, so the text is copied into the state at once. On
    // failure the state keeps what it had.
    const int delivered = host->GetParagraph(&host->ParagraphText, host->ParagraphStart, -1);
    if (!delivered || !host->ParagraphText) return false;
    state->paragraphText = host->ParagraphText;
    state->haveParagraph = true;
    ForgetParagraphViews(state);
    state->gram.ResetParagraph();
    return true;
}

// The position where the current sentence begins in the paragraph text.
size_t SentenceAt(const GrammarDlgState& state) {
    return state.gram.PieceStart() + state.gram.Position();
}

} // namespace

size_t SentenceLength(const GrammarDlgState& state) {
    const size_t at = SentenceAt(state);
    const size_t size = state.paragraphText.size();
    // Compared before subtracting, as size_t would wrap. In a 21-character paragraph a sentence at
    // 15 has 6 characters left, so a sentence end of 10 is cut to 6.
    const size_t rest = at < size ? size - at : 0;
    return state.gram.SentenceEnd() < rest ? state.gram.SentenceEnd() : rest;
}

bool ReplaceInParagraph(GrammarDlgState* state, const char* text, size_t a, size_t b) {
    std::string& paragraph = state->paragraphText;
    // Written as a subtraction so that a huge b cannot wrap the sum a + b past the check.
    if (a > paragraph.size() || b > paragraph.size() - a) return false;
    const size_t length = text ? std::strlen(text) : 0;
    GramHostCallbacks* host = state->host;
    // Moved before the callback, so the host sees the new end while it edits. Putting one
    // character in place of two lowers it by 1, hence the signed casts.
    host->RangeEnd += static_cast<int32_t>(length) - static_cast<int32_t>(b);
    const auto start = static_cast<int>(host->ParagraphStart + static_cast<int32_t>(a));
    (void)host->ReplaceRange(text, start, start + static_cast<int>(b)); // the host's own result
    paragraph.replace(a, b, text ? text : "");
    // The replace may reallocate the string, so the engine object is given the pointer again.
    state->gram.TextMoved(paragraph.c_str());
    return true;
}

bool MakeUndoStep(GrammarDlgState* state, uint32_t kind, uint8_t rule, size_t editedLength) {
    GramUndoStep step;
    CGramMan& gram = state->gram;
    step.position = gram.Position();
    step.kind = kind;
    step.errorIndex = gram.ErrorIndex();
    step.paragraphStart = state->host->ParagraphStart;
    step.pieceStart = gram.PieceStart();
    switch (kind) {
    case kGramCommandSkip:
    case kGramCommandNextSentence:
        break;
    case kGramCommandIgnoreRule:
        step.rule = rule;
        break;
    case kGramCommandChange:
        if (state->edited) {
            step.text = CopyOf(state->paragraphText, SentenceAt(*state), gram.SentenceEnd());
            // Counted from the piece, like a variant's position, so undo can add pieceStart in
            // both cases. The length is that of the new text, which is what undo will find there.
            step.editPosition = gram.Position();
            step.editLength = static_cast<uint16_t>(editedLength);
            step.rule = kGramEditedSentenceRule;
            break;
        }
        if (state->selectedVariant >= 0 &&
            static_cast<size_t>(state->selectedVariant) < state->error.count) {
            const GramVariantView& variant = state->error.variants[state->selectedVariant];
            if (!variant.editUsable) return false;
            // When a variant turns two characters into one, the step holds the two old ones and a
            // length of 1; undo then replaces one character by two.
            step.text = CopyOf(state->paragraphText, gram.PieceStart() + variant.editPosition,
                               variant.editLength);
            step.editPosition = variant.editPosition;
            step.editLength =
                static_cast<uint16_t>(variant.editText ? std::strlen(variant.editText) : 0);
            break;
        }
        return false;
    default:
        return false;
    }
    if (kind == kGramCommandChange && !step.text) return false; // out of memory: no step
    state->undoSteps.push_back(std::move(step));
    return true;
}

bool UndoLastStep(GrammarDlgState* state) {
    if (state->undoSteps.empty()) return false;
    GramUndoStep& step = state->undoSteps.back();
    CGramMan& gram = state->gram;
    GramHostCallbacks* host = state->host;
    // The walk may have moved on since the step was recorded, so its paragraph is fetched again
    // before the text is touched.
    if (step.paragraphStart != host->ParagraphStart) {
        host->ParagraphStart = step.paragraphStart;
        (void)FetchParagraph(state); // the host's answer is not needed: its slot is read
    }
    // Set after the fetch, because FetchParagraph resets the engine's paragraph.
    gram.SetPieceStart(step.pieceStart);
    gram.SetPosition(step.position);
    gram.SetErrorIndex(0);
    switch (step.kind) {
    case kGramCommandIgnoreRule:
        (void)gram.ResetRule(step.rule); // a rule the engine does not know is on already
        gram.SetCheckMode(1);
        break;
    case kGramCommandChange:
        (void)ReplaceInParagraph(state, step.text.get(), step.pieceStart + step.editPosition,
                                 step.editLength);
        gram.SetCheckMode(2);
        break;
    default:
        gram.SetCheckMode(1);
        break;
    }
    (void)gram.CheckNextSentence(state->paragraphText.c_str(), host); // the total is what counts
    const uint32_t total = gram.ErrorTotal();
    // The new check may find fewer errors than before: a stored index of 2 with a total of 2
    // becomes 1, and a total of 0 gives 0.
    if (step.errorIndex < total)
        gram.SetErrorIndex(step.errorIndex);
    else
        gram.SetErrorIndex(static_cast<uint16_t>(total ? total - 1 : 0));
    // Popped last, since step refers to an element of this vector.
    state->undoSteps.pop_back();
    return true;
}

bool ApplyChangeText(GrammarDlgState* state, const char* editedText) {
    CGramMan& gram = state->gram;
    bool changed = false;
    // Typed text wins over a selected variant. A null text counts as empty and deletes the
    // sentence.
    if (state->edited) {
        changed = ReplaceInParagraph(state, editedText ? editedText : "", SentenceAt(*state),
                                     SentenceLength(*state));
    } else if (state->selectedVariant >= 0 &&
               static_cast<size_t>(state->selectedVariant) < state->error.count) {
        const GramVariantView& variant = state->error.variants[state->selectedVariant];
        if (variant.editUsable)
            changed =
                ReplaceInParagraph(state, variant.editText,
                                   gram.PieceStart() + variant.editPosition, variant.editLength);
    }
    if (!changed) return false;
    // Reached after a successful edit, so a refused change leaves the mode and the error index
    // alone.
    gram.SetCheckMode(2);
    gram.SetErrorIndex(0);
    return true;
}

bool WalkToNextError(GrammarDlgState* state) {
    for (;;) {
        if (state->haveParagraph &&
            state->gram.CheckNextSentence(state->paragraphText.c_str(), state->host) == 1 &&
            state->gram.Status() != 0)
            return true;
        GramHostCallbacks* host = state->host;
        // The copy has followed the edits, so its size is the paragraph's present length: 21
        // characters cut to 20 move the start by 20. Before the first fetch the copy is empty and
        // the start stays put.
        host->ParagraphStart += static_cast<int32_t>(state->paragraphText.size());
        // Cleared so that another call after the end adds 0 and asks at the same position again.
        state->paragraphText.clear();
        state->haveParagraph = false;
        if (!FetchParagraph(state)) return false;
    }
}

bool FetchCurrentError(GrammarDlgState* state) {
    ForgetParagraphViews(state);
    state->edited = 0;
    char* sentence = nullptr;
    const uint8_t* buffer = nullptr;
    const uint16_t result = state->gram.GetNextError(&sentence, &buffer);
    // Taken over before the result is checked, so the sentence is freed on the failing path too.
    state->sentence.reset(sentence);
    state->errorBuffer = buffer;
    if (result != 0 || !buffer || !sentence) return false;
    state->error = ReadGramError(buffer, state->gram.ErrorBufferSize(), state->gram.Position(),
                                 state->gram.PieceLength());
    return state->error.filled && state->error.count > 0;
}
