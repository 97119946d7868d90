// The state of one run of the grammar-check dialog, and the parts of its work that need no
// window: the walk from paragraph to paragraph, changes spliced into the host's text and the
// module's copy of the paragraph, and the undo steps. The windows are kept as opaque handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/grammar/api/gramhostcallbacks.h"
#include "dialogs/grammar/gramerror.h"
#include "dialogs/grammar/gramman.h"

enum GramCommand : uint32_t {
    kGramCommandCancel = 2,
    kGramCommandOptions = 3,
    kGramCommandUndo = 4,
    kGramCommandSkip = 5,
    kGramCommandIgnoreRule = 6,
    kGramCommandNextSentence = 8,
    kGramCommandChange = 9,
    kGramCommandExplain = 10,
    kGramCommandCancelEdit = 12,
    kGramCommandResume = 14,
};

inline constexpr uint8_t kGramEditedSentenceRule = 0xFF;
inline constexpr uint16_t kGramNoEdit = 0xFFFF;

struct GramUndoStep {
    uint16_t position = 0;
    std::unique_ptr<char[]> text; // for a change: what was replaced
    uint16_t editPosition = kGramNoEdit;
    uint16_t editLength = 0;
    uint32_t kind = 0;
    uint8_t rule = 0;
    uint16_t errorIndex = 0;
    int32_t paragraphStart = 0;
    // Where the piece of a long paragraph began (the positions count from it).
    size_t pieceStart = 0;
};

struct GrammarDlgState {
    std::string paragraphText;
    bool haveParagraph = false;
    std::string separatorLine;
    bool haveSeparator = false;
    int32_t edited = 0;
    std::unique_ptr<char[]> sentence;
    const uint8_t* errorBuffer = nullptr;
    GramErrorView error; // the error buffer as read for the current sentence
    std::vector<VariantSpan> spans;
    std::vector<VariantRange> ranges;
    int32_t selectedVariant = -1;
    std::vector<GramUndoStep> undoSteps;
    int32_t started = 0;
    void* errorControl = nullptr;
    void* variantsControl = nullptr;
    CGramMan gram;
    GramHostCallbacks* host = nullptr;
};

// Replaces b characters at paragraph position a by the text (none deletes): RangeEnd follows,
// the host's ReplaceRange, then the paragraph copy. False, with nothing changed, when a + b
// leaves the copy.
bool ReplaceInParagraph(GrammarDlgState* state, const char* text, size_t a, size_t b);

// The step a command records before it acts (editedLength: the characters now in the error
// control while the user edits). False when the command records none.
bool MakeUndoStep(GrammarDlgState* state, uint32_t kind, uint8_t rule, size_t editedLength);
// Takes the last step back; false when there was none.
bool UndoLastStep(GrammarDlgState* state);

// Change: the whole sentence by the edited text, else the selected variant's edit when it is
// usable. False when nothing was changed.
bool ApplyChangeText(GrammarDlgState* state, const char* editedText);

// The search of 1025 up to the next sentence with errors (true) or the end of the range
// (false), paragraph after paragraph through GetParagraph.
bool WalkToNextError(GrammarDlgState* state);

// The engine's sentence end, held to what the paragraph holds from the sentence on.
size_t SentenceLength(const GrammarDlgState& state);

// Fetches the current error into the state and reads its variants; false when there is none
// to show.
bool FetchCurrentError(GrammarDlgState* state);
