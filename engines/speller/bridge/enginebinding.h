// One speller engine library loaded at run time and bound by export name: spellcore, a host's
// previous speller, or any library offering the classic or the session Office speller set. The
// binding keeps the engine's session, the lexicons opened on it and the user-dictionary link,
// and converts texts, records and result codes between the two sets, so that its owner (the
// language speller of spellbridge and spelllite) calls every engine alike.
//
// Results are Windows error numbers: 0 success, 87 bad argument, 1359 the engine is unusable or
// a call failed, 1114 the library or an export is missing, 6 no path or entry, 85 already
// present, 14 out of memory. An object belongs to one thread.
//
// Libraries are loaded only by a fully qualified path (the locator's CreateLibrary, whose
// folder serves the library's dependencies); a bare name is never searched for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

#include "engines/speller/bridge/textwords.h"
#include "engines/speller/api/exports.h"
#include "engines/locator/api/syslibrary.h"
#include "engines/speller/api/spellrecords.h"
#include "engines/speller/api/vocdescriptor.h"
#include "store/voclayout.h"

// One word's request and answer, as the bridge's entries build them. The answer holds
// NUL-separated texts ended by an empty text; its length counts every terminator.
struct SpellCheckRecord {
    const char* text;
    char* answer;
    uint32_t textLength;   // bytes; the text need not be terminated
    uint32_t answerSize;   // bytes the answer can hold
    uint32_t answerLength; // bytes used
    uint16_t count;        // texts in the answer
    uint16_t status;
    uint16_t errorPosition;
    uint16_t errorLength;
    uint32_t firstRequest; // non-zero: the first request for this word (sentence start)
    uint32_t state = 0;    // the host's spell state for the first word (continues, edited)
};

// The wide form: UTF-16 texts, 32-bit fields and the caller's suggestion array, whose entries
// point into the answer.
struct SpellCheckRecordW {
    const char16_t* text;
    char16_t* answer;
    uint32_t textLength;   // characters
    uint32_t answerSize;   // characters
    uint32_t answerLength; // characters used
    uint32_t count;
    uint32_t status;
    uint32_t errorPosition;
    uint32_t errorLength;
    uint32_t firstRequest;
    SpellerSuggestion* suggestions; // or none
    uint32_t suggestionSize;        // entries
    uint32_t state = 0;             // the host's spell state for the first word
};

// The character of a record's texts.
template <class Record>
using RecordChar = std::remove_const_t<std::remove_pointer_t<decltype(Record::text)>>;

// How a binding reaches the system: its library loader and the suite's startup folder. The
// process default loads through CreateLibrary and reads "Velt startup dir"; tests give their
// own.
struct BridgeServices {
    tagVELTErrorCode (*loadLibrary)(CSYS_ILibrary** out, const char* path);
    // The folder into out (size bytes); false when it is not known.
    bool (*getStartupDir)(char* out, uint32_t size);
};
const BridgeServices& DefaultBridgeServices();

// Open types.
namespace opentype {
inline constexpr int ClassicFirst = 0;
inline constexpr int ClassicOnly = 1;
inline constexpr int SessionFirst = 3;
inline constexpr int NotLoadable = 4; // nothing is loaded: the binding only holds entries
} // namespace opentype

// Lexicon entry flags.
namespace lexflag {
inline constexpr uint32_t Open = 0x1;
inline constexpr uint32_t Active = 0x2; // the active user dictionary
inline constexpr uint32_t Main = 0x4;
inline constexpr uint32_t User = 0x8;
inline constexpr uint32_t Host = 0x40; // opened by the host through its session
inline constexpr uint32_t Failed = 0x10000000;
} // namespace lexflag

// Binding state flags.
namespace bindflag {
inline constexpr uint32_t Bound = 0x1;
inline constexpr uint32_t Initialised = 0x2;
inline constexpr uint32_t SessionSet = 0x20;
inline constexpr uint32_t NotLoadable = 0x100;
inline constexpr uint32_t Failed = 0x10000000;
} // namespace bindflag

inline constexpr size_t kLexiconTextSize = 260; // names and paths are shorter
inline constexpr size_t kMaxMainHandles = 48;
inline constexpr size_t kMaxUserHandles = 10;
inline constexpr size_t kMaxSessionHandles = 58;
inline constexpr uint32_t kMaxSessionCheckLength = 64; // longer inputs are unknown unasked

struct LexiconEntry {
    std::string name;
    std::string path;
    uint32_t flags = 0;
    SpellMdrRecord mdr{};    // a main entry's record from the engine
    uint64_t mainNumber = 0; // the number of a main entry
    uint64_t udr = 0;        // a user entry's handle from the engine
    uint64_t number = 0;     // the number of a user entry
    uint64_t lexiconKey = 0; // the handle the host's session knows the lexicon by
    uint32_t readOnly = 0;   // a user entry's read-only answer from the engine
};

// vocabkit's dictionary-manager entry points that find a plain-text user dictionary.
using VocMasterInitFn = uint32_t (*)(void** master, uint16_t language, uint16_t uiLanguage);
using VocMasterTermFn = uint32_t (*)(void* master);
using VocMasterCreateVocFn = uint32_t (*)(void* master, const velt::tagVocDescriptor* voc);
using VocMasterGetVocStatInfoFn = uint32_t (*)(void* master, const velt::tagVocDescriptor* voc,
                                               tagVocStatInfo* info);

class CVocMasterLink {
public:
    CVocMasterLink() = default;
    ~CVocMasterLink();
    CVocMasterLink(const CVocMasterLink&) = delete;
    CVocMasterLink& operator=(const CVocMasterLink&) = delete;

    // Loads vocabkit.dll from the folder, binds the four entry points (all or none) and makes
    // the manager. 0, 1114 (library or export missing), else the manager's error.
    uint32_t Init(const BridgeServices& services, const char* folder, uint16_t uiLanguage);
    // The dictionary's information; 0 when read.
    uint32_t GetVocStatInfo(const velt::tagVocDescriptor* voc, tagVocStatInfo* info);
    // Ends the manager and frees the library.
    void Term();

private:
    CSYS_ILibrary* library_ = nullptr;
    VocMasterInitFn init_ = nullptr;
    VocMasterTermFn term_ = nullptr;
    VocMasterCreateVocFn createVoc_ = nullptr;
    VocMasterGetVocStatInfoFn getVocStatInfo_ = nullptr;
    void* master_ = nullptr;
    uint32_t flag_ = 0;
    bool initialised_ = false;
};

// What one engine call answered: status, error place and texts in the engine's form.
struct BindingAnswer {
    uint32_t status = 0;
    uint32_t errorPosition = 0;
    uint32_t errorLength = 0;
    bool wide = false;
    std::vector<std::string> texts;
    std::vector<std::u16string> textsW;
    std::vector<SpellerSuggestion> entries; // of a session engine, one per text at most
    void Clear() {
        status = errorPosition = errorLength = 0;
        wide = false;
        texts.clear();
        textsW.clear();
        entries.clear();
    }
};

class CEngineBinding {
public:
    // None: the process default services.
    explicit CEngineBinding(const BridgeServices* services = nullptr);
    ~CEngineBinding();
    CEngineBinding(const CEngineBinding&) = delete;
    CEngineBinding& operator=(const CEngineBinding&) = delete;

    // Bind every export of one set (all are required); 0 or 1114 (the library freed again).
    uint32_t BindSpellExports(const char* path);
    uint32_t BindSpellerExports(const char* path);

    // Loads, binds and initialises the engine when not yet done, then opens every closed
    // entry (main ones first). 0, 6 (no path), 1359 (failed before, or the init failed: it is
    // tried again next time), 1114 (cannot bind: final).
    uint32_t Open(const char* path, int openType) {
        // Mostly all is open already (each word's check opens): one look, nothing to do.
        if (path && *path && Opened()) return 0;
        return OpenChecked(path, openType);
    }
    // Stores the values; with apply the options go to the engine at once.
    uint32_t Configure(uint32_t optionBits, uint16_t language, const SpellSpecialChars* special,
                       bool apply);
    // Appends a closed entry. 87 (no name or path, or one of 260 bytes or more), 85 (the same
    // name and path without regard to ASCII case), 14 (no memory).
    uint32_t AddLexicon(const char* name, const char* path, uint32_t flags, uint64_t number);
    uint32_t OpenLexicon(LexiconEntry* entry);
    uint32_t CloseLexicon(LexiconEntry* entry);
    // Closes every entry, ends the engine session and frees the library.
    void Shutdown();

    // The record's text, walked into words in this binding's language and special characters;
    // a walked word (the record's text is its terminated copy) goes to the engine as it is.
    uint32_t Verify(SpellCheckRecord* record, const WalkedWord<char>* walked = nullptr);
    uint32_t VerifyW(SpellCheckRecordW* record, const WalkedWord<char16_t>* walked = nullptr);
    uint32_t Suggest(SpellCheckRecord* record);
    uint32_t SuggestW(SpellCheckRecordW* record);
    // Lists 0xFFFC to 0xFFFE and 0xF000 to 0xF002 both name the built-in lists (change once,
    // change always, ignore always); any other list is a user dictionary's number.
    uint32_t AddWord(uint64_t list, const char* word, const char* replacement, int learning);
    uint32_t AddWordW(uint64_t list, const char16_t* word, const char16_t* replacement,
                      int learning);
    uint32_t DeleteWord(uint64_t list, const char* word);
    uint32_t DeleteWordW(uint64_t list, const char16_t* word);
    uint32_t ClearList(uint64_t list);
    // Built-in lists only (87 otherwise).
    uint32_t GetListSize(uint64_t list, uint32_t* count);
    uint32_t GetList(uint64_t list, uint16_t first, SpellCheckResult* result);
    // A user entry by number, or a built-in list; session-bound engines only (87 otherwise).
    uint32_t GetListW(uint64_t list, uint32_t first, SpellerCheckResult* result);
    void CloseMainDictionaries();
    // Closes the main (flag 4) or user (flag 8) entry of that number; 6 when there is none.
    uint32_t CloseEntry(uint64_t number, uint32_t flags);
    uint32_t CloseByLexiconKey(uint64_t key);
    // Records the key on the first entry with that path; 6 when there is none.
    uint32_t SetLexiconKey(const char* path, uint64_t key);
    // The first user entry that vocabkit calls a plain word list; none when there is none or
    // vocabkit cannot be bound.
    LexiconEntry* FindPlainTextUserDict();

    uint32_t Flags() const { return flags_; }
    uint64_t Session() const { return session_; }
    // The engine's own handle of built-in kind 0, 1 or 2 (session-bound engines).
    uint64_t BuiltinHandle(int kind) const { return kind >= 0 && kind < 3 ? builtin_[kind] : 0; }
    // A caller may change an entry through the list: the kept handles are made anew.
    std::list<LexiconEntry>& Entries() {
        LexiconsChanged();
        return entries_;
    }
    uint16_t Language() const { return language_; }

    struct ClassicSet {
        decltype(&::SpellVer) SpellVer;
        decltype(&::SpellInit) SpellInit;
        decltype(&::SpellOptions) SpellOptions;
        decltype(&::SpellCheck) SpellCheck;
        decltype(&::SpellTerminate) SpellTerminate;
        decltype(&::SpellVerifyMdr) SpellVerifyMdr;
        decltype(&::SpellOpenMdr) SpellOpenMdr;
        decltype(&::SpellOpenUdr) SpellOpenUdr;
        decltype(&::SpellAddUdr) SpellAddUdr;
        decltype(&::SpellAddChangeUdr) SpellAddChangeUdr;
        decltype(&::SpellDelUdr) SpellDelUdr;
        decltype(&::SpellClearUdr) SpellClearUdr;
        decltype(&::SpellGetSizeUdr) SpellGetSizeUdr;
        decltype(&::SpellGetListUdr) SpellGetListUdr;
        decltype(&::SpellCloseMdr) SpellCloseMdr;
        decltype(&::SpellCloseUdr) SpellCloseUdr;
    };
    struct SessionSet {
        decltype(&::SpellerVersion) SpellerVersion;
        decltype(&::SpellerInit) SpellerInit;
        decltype(&::SpellerTerminate) SpellerTerminate;
        decltype(&::SpellerSetOptions) SpellerSetOptions;
        decltype(&::SpellerGetOptions) SpellerGetOptions;
        decltype(&::SpellerOpenLex) SpellerOpenLex;
        decltype(&::SpellerCloseLex) SpellerCloseLex;
        decltype(&::SpellerCheck) SpellerCheck;
        decltype(&::SpellerAddUdr) SpellerAddUdr;
        decltype(&::SpellerAddChangeUdr) SpellerAddChangeUdr;
        decltype(&::SpellerDelUdr) SpellerDelUdr;
        decltype(&::SpellerClearUdr) SpellerClearUdr;
        decltype(&::SpellerGetSizeUdr) SpellerGetSizeUdr;
        decltype(&::SpellerGetListUdr) SpellerGetListUdr;
        decltype(&::SpellerBuiltinUdr) SpellerBuiltinUdr;
    };

    // The result buffer and entries one engine call gets.
    static constexpr uint32_t kCallTextUnits = 1024;
    static constexpr uint32_t kCallEntries = 25;

private:
    // The words of the text being checked, kept so their buffers serve every word of a session.
    CTextWords walk_;
    // One engine call's result texts and entries, kept with the binding: each call clears what
    // the one before used instead of zero-filling them all anew for every word.
    char callText_[kCallTextUnits] = {};
    char16_t callTextW_[kCallTextUnits] = {};
    SpellerSuggestion callList_[kCallEntries] = {};
    // Each word's answer, kept: cleared for the next word, its lists keep their room.
    BindingAnswer wordAnswer_;
    // What every check reads of the entries, kept between calls: the entries change only when
    // one is added, opened, closed, fails or goes, or the engine is bound anew, and each of
    // those drops it, so a check does not walk the list again for each word.
    struct KeptLexicons {
        // The open main entries' handles, then the open user entries', each in entry order
        // (classic set: at most 48 and 10; session set: at most 58 together).
        uint64_t handles[kMaxSessionHandles];
        size_t mainCount;
        size_t userCount;
        bool anyMain; // a main entry that has not failed
        bool settled; // every entry is open or failed: Open has nothing to do
    };
    const KeptLexicons& Lexicons() const {
        if (!lexiconsKept_) KeepLexicons();
        return lexicons_;
    }
    void KeepLexicons() const;
    void LexiconsChanged() { lexiconsKept_ = false; }
    mutable KeptLexicons lexicons_ = {};
    mutable bool lexiconsKept_ = false;
    bool Usable() const;
    // Bound, not failed, and every entry open or failed: an open has nothing to do.
    bool Opened() const {
        return (flags_ & (bindflag::Bound | bindflag::Failed)) == bindflag::Bound &&
               ((flags_ & bindflag::NotLoadable) || Lexicons().settled);
    }
    uint32_t OpenChecked(const char* path, int openType);
    // Open's work once something is to be bound or opened.
    uint32_t OpenNow(const char* path, int openType);
    bool IsSession() const { return (flags_ & bindflag::SessionSet) != 0; }
    uint32_t Initialise();
    void Unbind();
    uint32_t ApplyOptions();
    // One SpellCheck or SpellerCheck call over the open entries' handles.
    uint32_t ClassicCall(uint32_t command, const char* text, size_t length, uint32_t state,
                         BindingAnswer* answer);
    uint32_t SessionCall(uint32_t command, const char16_t* text, size_t length, uint32_t state,
                         BindingAnswer* answer);
    // One word in the record's form (narrow or wide given), converted for the engine's set.
    uint32_t CheckWord(const char* narrow, const char16_t* wide, size_t length, uint32_t state,
                       BindingAnswer* answer);
    uint32_t CheckConverted(const char* narrow, const char16_t* wide, size_t length, uint32_t state,
                            BindingAnswer* answer);
    template <class Record>
    uint32_t VerifyRecord(Record* record, const WalkedWord<RecordChar<Record>>* walked);
    template <class Record> uint32_t SuggestRecord(Record* record);
    size_t MainHandles(uint64_t* out, size_t room) const;
    size_t UserHandles(uint64_t* out, size_t room) const;
    LexiconEntry* ActiveUserEntry();
    LexiconEntry* HostUserEntry(uint64_t list);
    LexiconEntry* UserEntryByNumber(uint64_t number);
    uint64_t ClassicList(uint64_t list) const;
    uint64_t SessionList(uint64_t list);
    uint32_t AddNarrow(uint64_t list, const char* word, const char* replacement, int learning);
    uint32_t AddWide(uint64_t list, uint64_t engineList, const char16_t* word,
                     const char16_t* replacement, int learning);
    uint32_t DeleteNarrow(uint64_t list, const char* word);
    uint32_t DeleteWide(uint64_t list, uint64_t engineList, const char16_t* word);
    uint32_t EntryWordOp(bool add, LexiconEntry* entry, const char* narrow, const char16_t* wide);
    uint32_t AddToDictionaries(uint64_t list, int learning, const char* narrow,
                               const char16_t* wide);
    uint32_t CodePage() const;

    const BridgeServices* services_;
    CSYS_ILibrary* library_ = nullptr;
    ClassicSet classic_{};
    SessionSet speller_{};
    uint64_t builtin_[3] = {}; // the engine's handles of kinds 0, 1, 2
    uint64_t session_ = 0;
    std::list<LexiconEntry> entries_;
    uint16_t language_ = 0;
    SpellSpecialChars special_{};
    bool specialSet_ = false;
    uint32_t options_ = 0;
    uint32_t flags_ = 0;
    mutable uint16_t codePageLanguage_ = 0; // the language codePage_ belongs to; 0: none yet
    mutable uint32_t codePage_ = 0;
};

// 0, 1 or 2 for the built-in lists of either numbering (change once, change always, ignore
// always); -1 for any other list.
int BuiltinListKind(uint64_t list);
