// The language object of a bridge session: for one language it registers the engines the
// configuration names (newest first), a secondary speller for words of another alphabet and
// the user dictionaries, opens them lazily through their bindings, asks them in a fixed order
// and merges their answers into one answer per word.
//
// The configuration comes through CLangConfig: the registry readers under Windows, a table in
// the portable tests. Results are Windows error numbers as the binding's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engines/speller/bridge/enginebinding.h"

// The values the language object loads by. Texts come back whole; a non-zero answer means the
// value is missing or unreadable.
class CLangConfig {
public:
    virtual ~CLangConfig() = default;
    // 0 when the running program is known (the product keys hang on it).
    virtual uint32_t HostIdentity() = 0;
    // The leading number of the host's version text.
    virtual int OfficeMajorVersion() = 0;
    virtual uint32_t ReadAction(uint16_t language, uint32_t* value) = 0;
    virtual uint32_t ReadAttached(uint16_t language, uint32_t* value) = 0;
    virtual uint32_t ReadOriginalLid(uint16_t language, uint32_t* value) = 0;
    virtual bool ReadLearningFlag(uint16_t language) = 0;
    virtual uint32_t ReadSupplementDictionaries(uint16_t language, std::string* out) = 0;
    virtual uint32_t ReadToolEngine(uint16_t language, const char* name, std::string* out) = 0;
    virtual uint32_t ReadToolDictionary(uint16_t language, const char* name, std::string* out) = 0;
    virtual uint32_t ReadActiveUserDictionary(uint16_t language, std::string* out) = 0;
    // The active user dictionaries of the language, comma-separated.
    virtual uint32_t ReadUserDictionaryList(uint16_t language, std::string* out) = 0;
    virtual uint32_t ReadUserDictionaryPath(const char* name, std::string* out) = 0;
    virtual uint32_t ReadUserDictionaryEngine(const char* name, std::string* out) = 0;
};

// The suggestions gathered for one word from every engine, in order of arrival, each once.
template <class Char> class CSuggestionList {
public:
    using Text = std::basic_string<Char>;

    bool IsFor(const Char* word, size_t length) const {
        return built_ && word_.compare(0, Text::npos, word, length) == 0;
    }
    void Restart(const Char* word, size_t length) {
        word_.assign(word, length);
        texts_.clear();
        built_ = true;
    }
    // Every verify drops the list; mostly none was built since the last drop and there is
    // nothing to clear (the word of a list not built is never read).
    void Drop() {
        if (!built_ && texts_.empty()) return;
        word_.clear();
        texts_.clear();
        built_ = false;
    }
    bool Built() const { return built_; }
    // NUL-separated texts ended by an empty one (or the end of the length).
    void Merge(const Char* texts, size_t length);
    size_t Size() const { return texts_.size(); }
    // Moves texts out, oldest first, into the buffer (size units): one only when oneAtATime,
    // at most limit (0: any number). Answers the status: 9 when a text does not fit or lies
    // beyond the limit, 8 when nothing moved, else 0; the length counts the closing NUL.
    uint32_t Take(Char* out, uint32_t size, bool oneAtATime, uint32_t limit, uint32_t* length,
                  uint32_t* count);

private:
    Text word_;
    std::list<Text> texts_;
    bool built_ = false;
};

// Lexicon flags the language object adds for AttachLexicon.
namespace attachflag {
inline constexpr uint32_t FirstEngine = 0x40; // also the binding's host-entry mark
inline constexpr uint32_t Secondary = 0x80;
} // namespace attachflag

// What the language object does with a foreign word (the "Action" value).
namespace foreignaction {
inline constexpr uint32_t Accept = 0;
inline constexpr uint32_t Engines = 1;
inline constexpr uint32_t Original = 2;
inline constexpr uint32_t Normal = 3;
} // namespace foreignaction

class CLangSpeller {
public:
    // None: the process default services. The configuration outlives the object.
    explicit CLangSpeller(CLangConfig* config, const BridgeServices* services = nullptr);
    ~CLangSpeller();
    CLangSpeller(const CLangSpeller&) = delete;
    CLangSpeller& operator=(const CLangSpeller&) = delete;

    uint32_t Open(uint16_t language, uint32_t options, const SpellSpecialChars* special,
                  bool secondaryAllowed);
    void Close();
    void SetOptions(uint32_t bits, bool apply);
    bool HasEngines() const { return !engines_.empty(); }

    // Non-zero when attached.
    int AttachLexicon(const char* enginePath, const char* name, const char* path, uint32_t flags,
                      uint64_t number);
    void SetLexiconKey(const char* path, uint64_t key);
    // The first engine's read-only answer for the user dictionary of that number, opening the
    // engine when needed; 0 when it has no such open dictionary.
    uint32_t UserDictionaryReadOnly(uint64_t number);

    // walked: the record's text is one whole word of a text object's walk in this object's
    // language and special characters (none: any text, which the engines walk).
    uint32_t Verify(SpellCheckRecord* record, const WalkedWord<char>* walked = nullptr);
    uint32_t VerifyW(SpellCheckRecordW* record, const WalkedWord<char16_t>* walked = nullptr);
    uint32_t Suggest(SpellCheckRecord* record, bool oneAtATime);
    uint32_t SuggestW(SpellCheckRecordW* record, bool oneAtATime);
    uint32_t AddWord(uint64_t list, const char* word, const char* replacement, int learning);
    uint32_t AddWordW(uint64_t list, const char16_t* word, const char16_t* replacement,
                      int learning);
    uint32_t DeleteWord(uint64_t list, const char* word);
    uint32_t DeleteWordW(uint64_t list, const char16_t* word);
    uint32_t ClearList(uint64_t list);
    void CloseMainDictionaries();
    uint32_t CloseUserDictionary(uint64_t number, uint32_t flags);
    uint32_t CloseLexicon(uint64_t key);
    uint32_t GetListSize(uint64_t list, uint32_t* count);
    uint32_t GetList(uint64_t list, uint16_t first, SpellCheckResult* result);
    uint32_t GetListW(uint64_t list, uint32_t first, SpellerCheckResult* result);

    // Suggestion text kept for a later request for more (NUL-separated texts).
    void KeepLeftover(const char* texts, size_t length) { leftover_.assign(texts, length); }
    void KeepLeftoverW(const char16_t* texts, size_t length) { leftoverW_.assign(texts, length); }
    void DropLeftover() {
        leftover_.clear();
        leftoverW_.clear();
    }
    const std::string& Leftover() const { return leftover_; }
    const std::u16string& LeftoverW() const { return leftoverW_; }

    // False for a word of another alphabet in a Russian or Ukrainian session.
    bool IsNativeWord(const char* word, size_t length) const;
    bool IsNativeWordW(const char16_t* word, size_t length) const;

    uint16_t Language() const { return language_; }
    const SpellSpecialChars& SpecialChars() const { return special_; }
    uint32_t Action() const { return action_; }
    uint32_t Attached() const { return attached_; }
    uint32_t OriginalLid() const { return originalLid_; }
    bool HasSecondary() const { return secondary_ != nullptr; }
    const std::string& SecondaryPath() const { return secondaryPath_; }
    // Engine paths, first engine first.
    std::list<std::string> EnginePaths() const;

private:
    struct EngineNode {
        std::string path;
        std::unique_ptr<CEngineBinding> binding;
    };

    uint32_t OpenEngines();
    uint32_t OpenSupplementEngines();
    uint32_t OpenOriginalEngine();
    uint32_t OpenSecondary();
    uint32_t AttachUserDictionaries(uint16_t language, bool toFirst, CEngineBinding* target);
    EngineNode* FindEngine(const char* path);
    CEngineBinding* FirstEngine();
    CEngineBinding* OpenedFirstEngine(int type);
    bool PrepareEngine(CEngineBinding* binding, int type);
    bool PrepareEngine(EngineNode& node, int type);
    bool PrepareSecondary(int type);
    bool IsForeignLanguage() const { return language_ == 1049 || language_ == 1058; }
    bool Foreign(const char* word, size_t length) const;
    bool Foreign(const char16_t* word, size_t length) const;
    template <class Record>
    uint32_t VerifyRecord(Record* record, const WalkedWord<RecordChar<Record>>* walked);
    template <class Record> uint32_t SuggestRecord(Record* record, bool oneAtATime);
    template <class Char>
    uint32_t AddRecord(uint64_t list, const Char* word, const Char* replacement, int learning);
    template <class Char> uint32_t DeleteRecord(uint64_t list, const Char* word);

    CLangConfig* config_;
    const BridgeServices* services_;
    std::list<EngineNode> engines_;
    std::unique_ptr<CEngineBinding> secondary_;
    int secondaryType_ = opentype::ClassicFirst;
    CSuggestionList<char> suggestions_;
    CSuggestionList<char16_t> suggestionsW_;
    uint16_t language_ = 0;
    uint32_t options_ = 0;
    SpellSpecialChars special_{};
    bool specialSet_ = false;
    uint32_t action_ = foreignaction::Engines;
    uint32_t attached_ = 0;
    uint32_t originalLid_ = 1033;
    std::string secondaryPath_;
    std::string leftover_;
    std::u16string leftoverW_;
};
