// The hyphenate-document command for hosts other than Word: the hyphenator loaded from this
// library's folder, one host buffer re-hyphenated at a time, and the hyphenator released again.
// The host walks its own text (callhub: InitHyphenator, HyphenateSingleWord per word,
// FinalizeHyphenator).
//
// The slot order crosses library boundaries: never reorder.
#pragma once

#include <cstdint>
#include <vector>

#include "word/docaddin/command.h"
#include "word/docaddin/rehyphenate.h"
#include "word/docaddin/win32/hyphmodules.h"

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
    // The run's questions and final message through the hyphenation sink: 1 continue from the
    // start, 2 continue after the selection, 3 the end message, 4 continue after ESC.
    virtual tagVELTErrorCode ShowDialog1();
    virtual tagVELTErrorCode ShowDialog2();
    virtual tagVELTErrorCode ShowDialog3();
    virtual tagVELTErrorCode ShowDialog4();
    // The questions of removing marks, which the host does itself: 5 continue from the start,
    // 6 continue after the selection, 7 the end message, 8 continue after ESC.
    virtual tagVELTErrorCode ShowDialog5();
    virtual tagVELTErrorCode ShowDialog6();
    virtual tagVELTErrorCode ShowDialog7();
    virtual tagVELTErrorCode ShowDialog8();

    tagVELTErrorCode LoadDefaultHyphenator(uint16_t language);
    // The modules registered for this Word (none outside it: version 0).
    void BuildModuleList();
    // The hyphenator of the module list's language, or the one the proxy finds for a language the
    // list lacks. 1; 0 after a warning that names the language, engine and dictionary.
    int LoadHyphenator(uint16_t language);
    const std::vector<HyphModule>& Modules() const { return modules_; }
    // The open hyphenator over the Word document, with the hyphenation sink's status text,
    // questions and final message. 1 when the walk ended well; 0 also without Word.
    int HyphenateDocument(uint16_t language);
    // The dialog's settings under "SOFTWARE\Tervalonic\Velt WLL\HyphAll": the record keeps its
    // language (the stored "LID" is taken only for language 0). 1; 0 when the settings cannot be
    // reached.
    static int LoadOptions(HyphOptions* options);
    // Stores the record with `markText`, the code as typed, as the current mark, and takes that
    // mark into the record. 1; 0 when a value could not be written.
    static int SaveOptions(HyphOptions* options, const char* markText);
    int RehyphenateWord(char* text, size_t bufferSize);

    const HyphOptions& Options() const { return options_; }
    uint16_t OpenLanguage() const { return openLanguage_; }

protected:
    ~CHyphAll();

private:
    // Runs one operation of a fresh hyphenation sink; 6 when the sink cannot be made.
    template <class Ask> tagVELTErrorCode AskSink(Ask ask);
    tagVELTErrorCode ShowUnhyphenation(unsigned textId, unsigned flags, tagVELTErrorCode no);

    CVELT_IWordBasic* word_ = nullptr;
    CVELT_IHyphenator* hyphenator_ = nullptr;
    std::vector<HyphModule> modules_;
    uint16_t openLanguage_ = kNoOpenLanguage;
    HyphOptions options_;
    uint16_t interfaceLanguage_ = 0;
    uint16_t wordMajorVersion_ = 0;
    void* dialogFont_ = nullptr;
    char helpFile_[260] = {};
};

// The hyphenation sink: the status text, the questions at the end of the selection, at the end of
// the document and after ESC, and the final message, in the interface language.
class CHyphISink : public CVELT_ICmdSink {
public:
    CHyphISink(CVELT_IUnknown* outer, CVELT_IWordBasic* word, uint16_t interfaceLanguage,
               void* font);
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode OnBegin() override;
    tagVELTErrorCode OnEnd(tagVELTErrorCode result, int32_t showMessage) override;
    tagVELTErrorCode AskContinueAfterSelection() override;
    tagVELTErrorCode AskContinueFromStart() override;
    tagVELTErrorCode AskContinueAfterStop() override;

protected:
    ~CHyphISink();

private:
    // The answer to a Yes/No question: 0 for Yes, else `no`; `no` without asking when the
    // string is missing.
    tagVELTErrorCode Ask(unsigned textId, unsigned flags, tagVELTErrorCode no);

    CVELT_IWordBasic* word_ = nullptr;
    uint16_t interfaceLanguage_ = 0;
    void* font_ = nullptr;
    void* owner_ = nullptr;
    char caption_[255] = {};
};

// *out none unless 0; 6 when out of memory.
[[nodiscard]] tagVELTErrorCode CreateHyphSink(CVELT_IUnknown* outer, CVELT_ICmdSink** out,
                                              CVELT_IWordBasic* word, uint16_t interfaceLanguage,
                                              void* font);

// The application object's hyphenate command, none before it is made.
CHyphAll* HyphAllCommand();
