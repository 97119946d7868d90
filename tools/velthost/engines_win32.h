// The host's side of spellcore.dll and syllabru.dll: each library loaded by its full path only
// (never searched for, never from the current folder), its entry points taken by ordinal, and the
// ports of hostrun.h over the session speller and session hyphenator sets. The classic speller
// set is bound too, for the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/velthost/grammarrun.h"
#include "tools/velthost/hostapi.h"
#include "tools/velthost/hostrun.h"
#include "tools/velthost/summaryrun.h"
#include "tools/velthost/thesaurusrun.h"

namespace velthost {

// A loaded library; unloaded when it goes.
class HostLibrary {
public:
    HostLibrary() = default;
    ~HostLibrary();
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    // fullPath must be fully qualified; its own folder serves the library's dependencies.
    // false with a message naming the path and the system's reason.
    bool Load(const std::u16string& fullPath, std::string* error);
    // The entry point of the ordinal, or none with a message.
    void* Entry(uint16_t ordinal, const char* name, std::string* error) const;
    // The entry point of the name, or none with a message.
    void* NamedEntry(const char* name, std::string* error) const;
    const std::u16string& path() const { return path_; }

private:
    void* module_ = nullptr;
    std::u16string path_;
};

// Binds every entry a set needs, or none; false with the first one missing.
template <typename Fn>
bool BindEntry(const HostLibrary& library, uint16_t ordinal, const char* name, Fn* out,
               std::string* error) {
    void* entry = library.Entry(ordinal, name, error);
    *out = reinterpret_cast<Fn>(entry);
    return entry != nullptr;
}

// The session speller set over one session with one main lexicon and an optional user lexicon.
class SessionSpeller : public SpellerPort {
public:
    ~SessionSpeller() override;
    bool Bind(const HostLibrary& library, std::string* error);
    // SpellerInit, then the main dictionary (and the user dictionary when one is given) opened.
    // false with a message; whatever was opened is closed again by Close or the destructor.
    bool Open(const std::u16string& mainPath, const std::u16string& userPath, uint16_t language,
              std::string* error);
    // Closes the lexicons and ends the session; a failing close is reported, never dropped.
    bool Close(std::string* error);

    uint32_t Verify(std::u16string_view buffer, size_t start, uint32_t spellState,
                    VerifyAnswer* answer) override;
    uint32_t Suggest(std::u16string_view word, size_t max,
                     std::vector<std::u16string>* suggestions) override;

private:
    api::SpellerInitFn init_ = nullptr;
    api::SpellerTerminateFn terminate_ = nullptr;
    api::SpellerOpenLexFn openLex_ = nullptr;
    api::SpellerCloseLexFn closeLex_ = nullptr;
    api::SpellerSetOptionsFn setOptions_ = nullptr;
    api::SpellerCheckFn check_ = nullptr;
    uint64_t session_ = 0;
    std::vector<uint64_t> lexicons_;
    std::vector<char16_t> suggestionBuffer_;
    std::vector<api::SpellerSuggestion> suggestionList_;
};

// The session hyphenator set over one session with the language's lexicon open.
class SessionHyphenator : public HyphenatorPort {
public:
    ~SessionHyphenator() override;
    bool Bind(const HostLibrary& library, std::string* error);
    bool Open(uint16_t language, std::string* error);
    bool Close(std::string* error);
    uint32_t Hyphenate(std::u16string_view word, std::vector<uint8_t>* breaks) override;

private:
    api::HyphenatorInitFn init_ = nullptr;
    api::HyphenatorTerminateFn terminate_ = nullptr;
    api::HyphenatorOpenLexFn openLex_ = nullptr;
    api::HyphenatorCloseLexFn closeLex_ = nullptr;
    api::HyphenatorCheckFn check_ = nullptr;
    uint64_t instance_ = 0;
    uint64_t lexicon_ = 0;
    bool lexiconOpen_ = false;
};

// The classic speller set, 8-bit text in code page 1251: only what the benchmark times.
class ClassicSpeller {
public:
    ~ClassicSpeller();
    bool Bind(const HostLibrary& library, std::string* error);
    bool Open(const std::u16string& mainPath, uint16_t language, std::string* error);
    bool Close(std::string* error);
    // Verifies the whole 8-bit buffer, from finding to finding; the number of findings, or -1
    // when a call failed.
    int64_t VerifyAll(const std::string& buffer, uint16_t spellState);

private:
    api::SpellInitFn init_ = nullptr;
    api::SpellTerminateFn terminate_ = nullptr;
    api::SpellOpenMdrFn openMdr_ = nullptr;
    api::SpellCloseMdrFn closeMdr_ = nullptr;
    api::SpellCheckFn check_ = nullptr;
    uint64_t speller_ = 0;
    api::SpellMdrRecord main_{};
    bool mainOpen_ = false;
};

// The grammar checker over one handle, in the order the grammar dialog module calls it:
// GramVersion, GramInit, GramOpenMdt, GramOpenUdr; the checks; GramCloseUdr, GramCloseMdt,
// GramFreeGrb, GramTerminate.
class GrammarEngine : public GrammarPort {
public:
    ~GrammarEngine() override;
    bool Bind(const HostLibrary& library, std::string* error);
    // false with a message; whatever was opened is closed again by Close or the destructor.
    bool Open(const std::u16string& dictionaryPath, std::string* error);
    // A failing close is reported, never dropped.
    bool Close(std::string* error);

    uint16_t Check(const std::string& block, uint16_t start, GrammarSentence* sentence) override;
    uint16_t IsRuleIgnored(uint16_t index) override;
    uint16_t GetError(const std::string& block, uint16_t index,
                      std::vector<GrammarVariant>* variants) override;
    uint16_t RuleName(uint16_t index, std::u16string* name) override;

private:
    api::GramVersionFn version_ = nullptr;
    api::GramInitFn init_ = nullptr;
    api::GramTerminateFn terminate_ = nullptr;
    api::GramCheckFn check_ = nullptr;
    api::GramFreeGrbFn freeGrb_ = nullptr;
    api::GramGetErrorFn getError_ = nullptr;
    api::GramOpenMdtFn openMdt_ = nullptr;
    api::GramCloseMdtFn closeMdt_ = nullptr;
    api::GramOpenUdrFn openUdr_ = nullptr;
    api::GramCloseUdrFn closeUdr_ = nullptr;
    api::GramIsRuleIgnoredFn isRuleIgnored_ = nullptr;
    api::GramGetErrorInformationFn information_ = nullptr;
    uint16_t handle_ = 0;
    bool initialised_ = false;
    bool dictionaryOpen_ = false;
    bool userOpen_ = false;
    size_t errorBufferSize_ = 0;
    std::vector<uint8_t> errorBuffer_;
    std::vector<char> setNames_;
    api::GramTextBlock block_{};
    api::GramCheckResult result_{};
};

// The thesaurus function set over one dictionary, in the order of an Office host:
// ThesaurusVersion, ThesaurusInit, ThesaurusOpenLex; the checks; ThesaurusCloseLex,
// ThesaurusTerminate.
class SessionThesaurus : public ThesaurusPort {
public:
    ~SessionThesaurus() override;
    bool Bind(const HostLibrary& library, std::string* error);
    // false with a message; *code is OpenLex's code when the dictionary was refused (else 0).
    bool Open(const std::u16string& dictionaryPath, uint32_t* code, std::string* error);
    // A failing close is reported, never dropped.
    bool Close(std::string* error);

    uint32_t Check(const std::u16string& word, int32_t mode, int32_t selector,
                   std::vector<ThesaurusItem>* items) override;
    std::u16string Caption(uint32_t code) override;

private:
    api::ThesaurusVersionFn version_ = nullptr;
    api::ThesaurusInitFn init_ = nullptr;
    api::ThesaurusTerminateFn terminate_ = nullptr;
    api::ThesaurusOpenLexFn openLex_ = nullptr;
    api::ThesaurusCloseLexFn closeLex_ = nullptr;
    api::ThesaurusCheckFn check_ = nullptr;
    api::ThesaurusGetStringFn getString_ = nullptr;
    void* id_ = nullptr;
    bool initialised_ = false;
    uint64_t lexicon_ = 0;
    bool lexiconOpen_ = false;
    std::vector<char16_t> text_ = std::vector<char16_t>(8192);
    std::vector<uint32_t> codes_ = std::vector<uint32_t>(1024);
    char16_t word_[64] = {};
};

// abstracter.wll's Summary set over one engine: SummaryInit and SummaryOpenMdt at Open, then
// the port's calls, then SummaryReleaseSummary, SummaryCloseMdt and SummaryTerminate at Close.
// Each export is bound by ordinal and checked against its name.
class SummaryLibrary : public SummaryPort {
public:
    ~SummaryLibrary() override;
    bool Bind(const HostLibrary& library, std::string* error);
    bool Open(const std::u16string& dictionaryPath, std::string* error);
    // A failing close is reported, never dropped.
    bool Close(std::string* error);

    uint32_t ProcessBuffer(const char* text, int32_t position, uint16_t length, uint16_t* consumed,
                           uint16_t kind) override;
    uint32_t GetDocStats(summaryapi::Stats* stats) override;
    uint32_t GetKeyWords(uint16_t count, char* buffer, uint16_t size) override;
    uint32_t CreateSummary(uint32_t percent, uint8_t* level) override;
    uint32_t GetSummary(uint8_t lowest, uint8_t highest, summaryapi::Record* records, uint32_t size,
                        uint32_t* count, int32_t* done) override;

private:
    summaryapi::Init init_ = nullptr;
    summaryapi::Terminate terminate_ = nullptr;
    summaryapi::OpenMdt openMdt_ = nullptr;
    summaryapi::CloseMdt closeMdt_ = nullptr;
    summaryapi::ProcessBuffer processBuffer_ = nullptr;
    summaryapi::GetDocStats getDocStats_ = nullptr;
    summaryapi::GetKeyWords getKeyWords_ = nullptr;
    summaryapi::CreateSummary createSummary_ = nullptr;
    summaryapi::GetSummary getSummary_ = nullptr;
    summaryapi::ReleaseSummary releaseSummary_ = nullptr;
    uint32_t handle_ = 0;
    bool dictionaryOpen_ = false;
};

// The full form of a path as the system resolves it (a relative one against the current folder,
// as its user meant it); empty when it cannot be made.
std::u16string FullPath(const std::u16string& path);
// The folder of the running program, with its final separator.
std::u16string ProgramFolder();
bool FileExists(const std::u16string& path);
// The whole file, or false with a message that names the file as shown (the path as its user
// typed it; the path itself when none is given).
bool ReadWholeFile(const std::u16string& path, std::string* bytes, std::string* error,
                   const std::u16string& shown = {});

} // namespace velthost
