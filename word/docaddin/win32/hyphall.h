// The hyphenate-document command for hosts other than Word: the hyphenator loaded from this
// library's folder, one host buffer re-hyphenated at a time, and the hyphenator released again.
// The host walks its own text (callhub: InitHyphenator, HyphenateSingleWord per word,
// FinalizeHyphenator).
//
// The slot order crosses library boundaries: never reorder.
#pragma once

#include <cstdint>

#include "word/docaddin/command.h"
#include "word/docaddin/rehyphenate.h"

class CVELT_IHyphenator;

inline constexpr uint16_t kNoOpenLanguage = 0xFFFF;

class CHyphAll : public CVELT_ICmd {
public:
    CHyphAll(CVELT_IUnknown* outer, const CommandContext& context);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    // Made only without Word, so there is no document: 2.
    tagVELTErrorCode Execute() override;
    // Loads syllabru.dll beside this library for the language without dialog, then takes the
    // quality (for the next load) and the code's low byte as the mark's first character when it
    // is a usable mark. 0, or 2 when the hyphenator cannot be made, initialised or opened.
    virtual tagVELTErrorCode InitHyphenator(uint16_t language, uint32_t code, uint32_t quality);
    // One host buffer of at least 255 bytes: a text with "?" stays, and so does every text while
    // no hyphenator is open. 0.
    virtual tagVELTErrorCode HyphBuffer(char* text);
    // Closes the language and releases the hyphenator. 0.
    virtual tagVELTErrorCode Finalize();

    tagVELTErrorCode LoadDefaultHyphenator(uint16_t language);
    int RehyphenateWord(char* text, size_t bufferSize);

    const HyphOptions& Options() const { return options_; }
    uint16_t OpenLanguage() const { return openLanguage_; }

protected:
    ~CHyphAll();

private:
    CVELT_IWordBasic* word_ = nullptr;
    CVELT_IHyphenator* hyphenator_ = nullptr;
    uint16_t openLanguage_ = kNoOpenLanguage;
    HyphOptions options_;
    uint16_t interfaceLanguage_ = 0;
    uint16_t wordMajorVersion_ = 0;
    void* dialogFont_ = nullptr;
    char helpFile_[260] = {};
};

// The application object's hyphenate command, none before it is made.
CHyphAll* HyphAllCommand();
