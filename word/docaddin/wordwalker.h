// The Word document walker: hands a command the words of the open document one at a time, each
// selected in Word, as the 8-byte item (start, end) of `CVELT_IEnum::Next`, the end including the
// blanks after the word. It walks the user's selection, or from the word at the caret to the end
// and then, when the sink agrees, from the start back to where it began. The user's position is
// kept in the bookmark "Velt_Bookmark" and selected again when the walk ends.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "word/docaddin/command.h"

class CVELT_IWordBasic;

// The bookmark that marks the user's position during a walk.
inline constexpr const char* kWalkerBookmark = "Velt_Bookmark";

// The item of `CVELT_IEnum::Next`.
struct WordSpan {
    int32_t start = 0;
    int32_t end = 0;
};

class CWEnum : public CVELT_IEnum {
public:
    // Which part of the document the walk is in.
    enum Mode : int32_t {
        Selection = 1,      // the user's selection
        CaretToEnd = 2,     // from the caret to the document's end
        StartToResume = 3,  // from the document's start to where the walk began
        SelectionToEnd = 4, // on from the selection's end to the document's end
    };

    // Keeps one reference to each.
    CWEnum(CVELT_IUnknown* outer, CVELT_IWordBasic* word, CVELT_ICmdSink* sink);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // 0 with the next word selected; any other answer ends the walk, which is then finished.
    tagVELTErrorCode Next(void* item, uint64_t* size) override;

    // Marks the user's position and puts the caret at the first word; the sink's begin answer.
    tagVELTErrorCode Begin();
    // Tells the sink the walk's end and selects the user's position again.
    tagVELTErrorCode Finish(tagVELTErrorCode result, int32_t showMessage);

    int32_t GetMode() const { return mode_; }
    int32_t EndLimit() const { return endLimit_; }

protected:
    ~CWEnum();

private:
    // Where the caret is after the word at the position has been selected; 0 or a Word error.
    int16_t SelectWordAt(int32_t position);
    // Step 5 of the walk: the current range is over. True with *done set when the walk ends.
    bool EndOfRange(tagVELTErrorCode* done);

    CVELT_IWordBasic* word_ = nullptr;
    CVELT_ICmdSink* sink_ = nullptr;
    int32_t resumeStart_ = 0;
    int32_t endLimit_ = 0; // 0 or less: the document's end
    int32_t position_ = 0;
    int32_t mode_ = CaretToEnd;
    int32_t showMessage_ = 1;
    bool finished_ = false;
};

// Makes a walker and begins the walk; *out none unless 0. 50 without a Word object; without a
// sink a plain one is made. The languages are not used.
[[nodiscard]] tagVELTErrorCode CreateWordWalker(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                                uint16_t language, uint16_t interfaceLanguage,
                                                CVELT_IWordBasic* word, CVELT_ICmdSink* sink);
