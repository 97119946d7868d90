/*
 * Checks words, gathers suggestions and edits word lists for one language, over a chain of engines
 * and an optional secondary engine. Open reads names, paths and dictionaries from the
 * configuration and registers them as bindings; checks, suggestions and list edits then open each
 * binding just before using it. Words that look foreign to the language can go to the secondary,
 * as action_ decides. ANSI and UTF-16 calls share one template each, and suggestions wait in a
 * list per text width until later calls have paged them out. Checks and word additions or
 * deletions drop those lists.
 */
#include "engines/speller/bridge/langspeller.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "base/codepages.h"
#include "base/cyrillic.h"
#include "engines/speller/bridge/tokenlist.h"

namespace {

constexpr uint32_t kOk = 0;
constexpr uint32_t kNotFound = 2;
constexpr uint32_t kBadArgument = 87;
constexpr uint32_t kNoMemory = 8;
constexpr uint32_t kUnusable = 1359;
constexpr uint32_t kAlreadyPresent = 85;
// The binding's own code for running out of memory, not the same as kNoMemory; the open steps turn
// it into std::bad_alloc so that Open can undo its work.
constexpr uint32_t kBindingNoMemory = 14;
constexpr size_t kWorkAnswerSize = 262;
// The least room, in characters, that SuggestRecord gives an engine for its answer, even when the
// caller's buffer is smaller.
constexpr size_t kGatherSize = 4096;

// Folds case by the C locale. The casts to unsigned char are needed because std::tolower is
// undefined for negative values, which bytes above 0x7F may be as char.
bool SameTextNoCase(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

template <class Char> size_t TextLength(const Char* text) {
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// The built-in lists of either numbering, which also go to the secondary speller.
bool IsBuiltinList(uint64_t list) {
    return BuiltinListKind(list) >= 0;
}

// Splits a comma-separated value. Running out of memory throws, so that an open in progress
// is undone rather than taken for a configuration without engines.
bool SplitNames(const std::string& text, std::vector<std::string>* names) {
    names->clear();
    CTokenList tokens;
    // Empty text never reaches Split, so a false answer from it can be taken as lack of memory.
    if (!text.empty() && !tokens.Split(',', text.data(), text.size())) throw std::bad_alloc();
    if (text.empty()) return true;
    while (const char* name = tokens.Next()) {
        if (*name) names->emplace_back(name);
    }
    return true;
}

template <class Record> constexpr bool IsWide() {
    return std::is_same_v<Record, SpellCheckRecordW>;
}

} // namespace

// --- CSuggestionList ---

template <class Char> void CSuggestionList<Char>::Merge(const Char* texts, size_t length) {
    // The texts lie one after another, each ended by a NUL, and an empty one ends the list:
    // "cat\0car\0\0" gives two. The length bounds both loops, so a last text without its NUL is
    // still taken, up to length.
    size_t at = 0;
    while (at < length && texts[at]) {
        size_t end = at;
        while (end < length && texts[end])
            ++end;
        Text text(texts + at, end - at);
        bool present = false;
        // Several engines may offer the same text; the first one keeps its place and later copies
        // are dropped. The comparison is exact, so texts differing in case both stay.
        for (const Text& known : texts_) {
            if (known == text) {
                present = true;
                break;
            }
        }
        if (!present) texts_.push_back(std::move(text));
        at = end + 1;
    }
}

// Moves texts from the front of the list into out, each with its NUL and one more NUL after the
// last. With size 10 and the texts "cat" and "horse", "cat" uses 4; "horse" needs 6, which is not
// less than the 6 left, so the answer is MoreStrings with length 5 and count 1. With size 11 both
// fit.
template <class Char>
uint32_t CSuggestionList<Char>::Take(Char* out, uint32_t size, bool oneAtATime, uint32_t limit,
                                     uint32_t* length, uint32_t* count) {
    uint32_t used = 0;
    uint32_t moved = 0;
    uint32_t status = 0;
    if (out && size > 0) out[0] = 0;
    while (!texts_.empty()) {
        const Text& text = texts_.front();
        const uint64_t need = static_cast<uint64_t>(text.size()) + 1;
        // The comparison is not strict because the closing NUL needs a place too: a text of 8
        // characters needs 9 and so fits a buffer of 10, not one of 9.
        if (out && need >= size) {
            texts_.pop_front(); // can never fit this buffer: asking again would never end
            continue;
        }
        // Without a buffer nothing moves and MoreStrings tells that texts are waiting. A limit of
        // 0 sets no bound. Since each accepted text leaves used below size, the subtraction cannot
        // wrap.
        if (!out || (limit && moved >= limit) || need >= static_cast<uint64_t>(size) - used) {
            status = checkstatus::MoreStrings;
            break;
        }
        std::memcpy(out + used, text.data(), text.size() * sizeof(Char));
        used += static_cast<uint32_t>(need);
        out[used - 1] = 0;
        // The closing NUL is put down after every text and overwritten by the next one, so the
        // list is well ended wherever the loop stops.
        out[used] = 0;
        ++moved;
        texts_.pop_front();
        // Leaves status at 0 even when texts remain; the caller learns that the list is used up
        // from NoMore on a later call.
        if (oneAtATime) break;
    }
    *count = moved;
    if (status == checkstatus::MoreStrings) {
        *length = used + 1;
        return status;
    }
    *length = moved ? used + 1 : 0;
    return moved ? 0 : checkstatus::NoMore;
}

// The member templates are defined in this file, so both widths are instantiated here for code
// that sees only the header.
template class CSuggestionList<char>;
template class CSuggestionList<char16_t>;

// --- CLangSpeller ---

CLangSpeller::CLangSpeller(CLangConfig* config, const BridgeServices* services)
    : config_(config), services_(services) {}

CLangSpeller::~CLangSpeller() {
    Close();
}

// Each binding is shut down before its node is destroyed. Besides the destructor, Open uses this
// to clear away a half-built set, so it must work with any part of the object empty.
void CLangSpeller::Close() {
    for (EngineNode& node : engines_)
        node.binding->Shutdown();
    engines_.clear();
    if (secondary_) secondary_->Shutdown();
    secondary_.reset();
    secondaryPath_.clear();
    suggestions_.Drop();
    suggestionsW_.Drop();
    DropLeftover();
}

// The paths come in chain order, the engine registered last standing first.
std::list<std::string> CLangSpeller::EnginePaths() const {
    std::list<std::string> paths;
    for (const EngineNode& node : engines_)
        paths.push_back(node.path);
    return paths;
}

uint32_t CLangSpeller::Open(uint16_t language, uint32_t options, const SpellSpecialChars* special,
                            bool secondaryAllowed) {
    // The engines it had are shut down once the new ones are registered: when memory runs out
    // on the way, the object is left as it was.
    struct Saved {
        std::list<EngineNode> engines;
        std::unique_ptr<CEngineBinding> secondary;
        std::string secondaryPath;
        int secondaryType;
        uint16_t language;
        uint32_t options, action, attached, originalLid;
        SpellSpecialChars special;
        bool specialSet;
    } saved{std::move(engines_),
            std::move(secondary_),
            std::move(secondaryPath_),
            secondaryType_,
            language_,
            options_,
            action_,
            attached_,
            originalLid_,
            special_,
            specialSet_};
    // A moved-from list or string has no promised content, so both are emptied before anything new
    // is registered.
    engines_.clear();
    secondaryPath_.clear();
    uint32_t result = kOk;
    try {
        // These fields are set before OpenEngines because AttachLexicon passes them to every
        // binding it creates.
        language_ = language;
        options_ = options;
        specialSet_ = special != nullptr;
        special_ = special ? *special : SpellSpecialChars{};
        attached_ = 0;
        result = OpenEngines();
        // action_ is tested only now because OpenEngines has just set it. For Normal the code of
        // OpenSecondary becomes the answer whatever the engines gave; for Original a secondary is
        // tried only after the engines opened and only if the caller allows it.
        if (action_ == foreignaction::Normal ||
            (action_ == foreignaction::Original && result == kOk && secondaryAllowed)) {
            result = OpenSecondary();
        }
    } catch (const std::bad_alloc&) {
        // The new bindings must be shut down before the saved ones move back over them. Pending
        // suggestions are dropped here as well and are not brought back.
        Close();
        engines_ = std::move(saved.engines);
        secondary_ = std::move(saved.secondary);
        secondaryPath_ = std::move(saved.secondaryPath);
        secondaryType_ = saved.secondaryType;
        language_ = saved.language;
        options_ = saved.options;
        action_ = saved.action;
        attached_ = saved.attached;
        originalLid_ = saved.originalLid;
        special_ = saved.special;
        specialSet_ = saved.specialSet;
        throw;
    }
    for (EngineNode& node : saved.engines)
        node.binding->Shutdown();
    if (saved.secondary) saved.secondary->Shutdown();
    // Suggestions gathered from the former engines do not belong to the new set.
    suggestions_.Drop();
    suggestionsW_.Drop();
    DropLeftover();
    return result;
}

uint32_t CLangSpeller::OpenEngines() {
    for (EngineNode& node : engines_)
        node.binding->Shutdown();
    engines_.clear();
    // The ORIGINAL engine is a fallback for when the supplement step fails. If both fail, the
    // separate codes are lost and the caller sees kUnusable.
    if (OpenSupplementEngines() == kOk) return kOk;
    if (OpenOriginalEngine() == kOk) return kOk;
    return kUnusable;
}

uint32_t CLangSpeller::OpenSupplementEngines() {
    // Only a foreign language has an action to read. When it cannot be read, action_ becomes
    // Engines, which keeps every word with the main chain, and the false value here makes the
    // supplement list count even if attached_ is 0.
    bool actionRead = true;
    if (IsForeignLanguage()) {
        uint32_t action = 0;
        actionRead = config_->ReadAction(language_, &action) == kOk;
        action_ = actionRead ? action : foreignaction::Engines;
    } else {
        action_ = foreignaction::Normal;
    }
    uint32_t attached = 0;
    attached_ = config_->ReadAttached(language_, &attached) == kOk ? attached : 0;

    // With nothing attached and the action known, ORIGINAL is the only name tried. Otherwise the
    // configured list replaces it, or "Normal" when that list is missing or empty.
    std::string list = "ORIGINAL";
    if (attached_ != 0 || !actionRead) {
        if (config_->ReadSupplementDictionaries(language_, &list) != kOk || list.empty()) {
            list = "Normal";
        }
    }
    std::vector<std::string> names;
    if (!SplitNames(list, &names)) return kNoMemory;
    for (const std::string& name : names) {
        std::string engine;
        std::string dictionary;
        // A name lacking its engine or its dictionary is passed over, so one incomplete entry does
        // not stop the others. Names that share an engine path end up as several lexicons of one
        // binding.
        if (config_->ReadToolEngine(language_, name.c_str(), &engine) != kOk ||
            config_->ReadToolDictionary(language_, name.c_str(), &dictionary) != kOk) {
            continue;
        }
        (void)AttachLexicon(engine.c_str(), name.c_str(), dictionary.c_str(), lexflag::Main, 0);
    }
    // The attach results were ignored above, so success is judged by whether any engine was
    // registered. User dictionaries come after this, because AttachLexicon creates engines for
    // main lexicons only.
    if (engines_.empty()) return kNotFound;
    return AttachUserDictionaries(language_, false, nullptr);
}

// The Active user dictionaries of the language: to the engine each names (toFirst false), to
// the first engine (toFirst true, host-marked), or to a secondary under construction (target).
uint32_t CLangSpeller::AttachUserDictionaries(uint16_t language, bool toFirst,
                                              CEngineBinding* target) {
    std::string list;
    const uint32_t listCode = config_->ReadUserDictionaryList(language, &list);
    // A missing list is no failure, except that with toFirst the code is passed on and
    // OpenOriginalEngine itself sorts out kNotFound.
    if (listCode != kOk) return toFirst ? listCode : kOk;
    std::vector<std::string> names;
    if (!SplitNames(list, &names)) return kNoMemory;
    std::string active;
    const bool hasActive =
        config_->ReadActiveUserDictionary(language, &active) == kOk && !active.empty();
    for (const std::string& name : names) {
        const bool isActive = hasActive && SameTextNoCase(name, active.c_str());
        std::string path;
        if (config_->ReadUserDictionaryPath(name.c_str(), &path) != kOk) continue;
        if (target) {
            const uint32_t flags = isActive ? (lexflag::User | lexflag::Active) : lexflag::User;
            // Only lack of memory stops the work; a dictionary refused for another reason is left
            // out and the next one is tried.
            if (target->AddLexicon(name.c_str(), path.c_str(), flags, 0) == kBindingNoMemory) {
                throw std::bad_alloc();
            }
        } else if (toFirst) {
            // When no active name is configured, every dictionary gets the flags the active one
            // would. The call below passes no engine path, which AttachLexicon accepts only when
            // the flags send the lexicon to the first engine or to the secondary.
            const uint32_t flags = isActive || !hasActive ? 0x4A : 0x48;
            (void)AttachLexicon(nullptr, name.c_str(), path.c_str(), flags, 0);
        } else {
            std::string engine;
            // The engine named here must already be in the chain; a user dictionary of an
            // unregistered engine is not attached.
            if (config_->ReadUserDictionaryEngine(name.c_str(), &engine) != kOk) continue;
            const uint32_t flags = isActive ? (lexflag::User | lexflag::Active) : lexflag::User;
            (void)AttachLexicon(engine.c_str(), name.c_str(), path.c_str(), flags, 0);
        }
    }
    return kOk;
}

uint32_t CLangSpeller::OpenOriginalEngine() {
    // Without an accepted host identity the ORIGINAL entries are not even looked up, and the
    // identity's code is the answer.
    const uint32_t host = config_->HostIdentity();
    if (host != kOk) return host;
    std::string engine;
    std::string dictionary;
    uint32_t code = config_->ReadToolEngine(language_, "ORIGINAL", &engine);
    if (code != kOk) return code;
    code = config_->ReadToolDictionary(language_, "ORIGINAL", &dictionary);
    if (code != kOk) return code;
    if (!AttachLexicon(engine.c_str(), "ORIGINAL", dictionary.c_str(), lexflag::Main, 0)) {
        return kUnusable;
    }
    const uint32_t users = AttachUserDictionaries(language_, true, nullptr);
    return users == kNotFound ? kOk : users; // an empty list is no failure
}

uint32_t CLangSpeller::OpenSecondary() {
    // Other actions never consult a secondary, so its absence counts as success for them, as it
    // does below when the host identity is not accepted.
    if (action_ != foreignaction::Original && action_ != foreignaction::Normal) return kOk;
    if (config_->HostIdentity() != kOk) return kOk;
    uint32_t lid = 0;
    // The secondary works in another language than language_: the configured one, or 1033 when
    // none can be read. PrepareSecondary relies on the value kept here.
    originalLid_ = config_->ReadOriginalLid(language_, &lid) == kOk ? lid : 1033;
    const uint16_t original = static_cast<uint16_t>(originalLid_);
    std::unique_ptr<CEngineBinding> secondary;
    std::string enginePath;
    int type = opentype::ClassicFirst;
    if (action_ == foreignaction::Normal) {
        std::string list;
        if (config_->ReadSupplementDictionaries(original, &list) != kOk || list.empty()) {
            list = "Normal";
        }
        if (config_->ReadToolEngine(original, "Normal", &enginePath) != kOk) return kOk;
        // Built in a local pointer and moved to secondary_ only once the lookups are done, so an
        // early return leaves secondary_ as it was and frees the unfinished binding.
        secondary = std::make_unique<CEngineBinding>(services_);
        std::vector<std::string> names;
        if (!SplitNames(list, &names)) return kNoMemory;
        for (const std::string& name : names) {
            std::string dictionary;
            if (config_->ReadToolDictionary(original, name.c_str(), &dictionary) != kOk) continue;
            if (secondary->AddLexicon(name.c_str(), dictionary.c_str(), lexflag::Main, 0) ==
                kBindingNoMemory) {
                throw std::bad_alloc();
            }
        }
        // The user dictionaries are those of the secondary's language, not of language_.
        const uint32_t users = AttachUserDictionaries(original, false, secondary.get());
        if (users != kOk) return users;
        type = opentype::SessionFirst;
    } else {
        const bool office12 = config_->OfficeMajorVersion() == 12;
        uint32_t code = config_->ReadToolEngine(original, "ORIGINAL", &enginePath);
        // Only major version 12 has the second name to fall back on. An engine found under it is
        // marked NotLoadable, and PrepareSecondary keeps to that type from then on. The dictionary
        // falls back by itself, without changing the type.
        if (code != kOk && office12) {
            code = config_->ReadToolEngine(original, "ORIGINALNLS", &enginePath);
            type = opentype::NotLoadable;
        }
        if (code != kOk) return code;
        std::string dictionary;
        code = config_->ReadToolDictionary(original, "ORIGINAL", &dictionary);
        if (code != kOk && office12) {
            code = config_->ReadToolDictionary(original, "ORIGINALNLS", &dictionary);
        }
        if (code != kOk) return code;
        secondary = std::make_unique<CEngineBinding>(services_);
        code = secondary->AddLexicon("ORIGINAL", dictionary.c_str(), lexflag::Main, 0);
        if (code != kOk) return code;
    }
    // The former secondary is shut down before the assignment destroys it.
    if (secondary_) secondary_->Shutdown();
    secondary_ = std::move(secondary);
    secondaryPath_ = enginePath;
    secondaryType_ = type;
    (void)secondary_->Configure(options_, original, specialSet_ ? &special_ : nullptr, false);
    const uint32_t opened = secondary_->Open(secondaryPath_.c_str(), type);
    // A secondary that does not open is dropped at once, so a secondary_ that is not null has been
    // opened with success at least once.
    if (opened != kOk) {
        secondary_->Shutdown();
        secondary_.reset();
        secondaryPath_.clear();
    }
    return opened;
}

// The secondary is not told here; PrepareSecondary hands it the current options each time it is
// used.
void CLangSpeller::SetOptions(uint32_t bits, bool apply) {
    options_ = bits;
    for (EngineNode& node : engines_) {
        (void)node.binding->Configure(bits, language_, specialSet_ ? &special_ : nullptr, apply);
    }
}

// Paths compare without case, so one engine written in two ways keeps a single binding. The
// pointer stays good while the node is in the list, as std::list does not move its nodes.
CLangSpeller::EngineNode* CLangSpeller::FindEngine(const char* path) {
    for (EngineNode& node : engines_) {
        if (SameTextNoCase(node.path, path)) return &node;
    }
    return nullptr;
}

CEngineBinding* CLangSpeller::FirstEngine() {
    return engines_.empty() ? nullptr : engines_.front().binding.get();
}

// Answers 1 when the lexicon was added or was already there, 0 when it was refused, and throws
// std::bad_alloc when the binding ran out of memory. The flags choose the way: Secondary is looked
// at first, then FirstEngine, and only then the engine path.
int CLangSpeller::AttachLexicon(const char* enginePath, const char* name, const char* path,
                                uint32_t flags, uint64_t number) {
    if (!name || !*name || !path || !*path) return 0;
    const auto added = [](uint32_t code) {
        if (code == kBindingNoMemory) throw std::bad_alloc(); // undone by the open in progress
        return code == kOk || code == kAlreadyPresent;
    };
    // The Secondary bit only directs this call, so it is taken out before the flags reach a
    // binding.
    const uint32_t entryFlags = flags & ~attachflag::Secondary;
    if (flags & attachflag::Secondary) {
        return secondary_ && added(secondary_->AddLexicon(name, path, entryFlags, number));
    }
    if (flags & attachflag::FirstEngine) {
        CEngineBinding* first = FirstEngine();
        if (!first) return 0;
        const bool ok = added(first->AddLexicon(name, path, entryFlags, number));
        // While the first engine is not bound, the secondary gets the lexicon as well. Its result
        // is ignored, so the answer speaks of the first engine alone.
        if (ok && secondary_ && !(first->Flags() & bindflag::Bound)) {
            (void)secondary_->AddLexicon(name, path, entryFlags, number);
        }
        return ok;
    }
    if (!enginePath || !*enginePath) return 0;
    EngineNode* node = FindEngine(enginePath);
    if (!node) {
        // Only a main lexicon may bring in a new engine; a user dictionary must find its engine
        // already registered.
        if (!(flags & lexflag::Main)) return 0;
        auto binding = std::make_unique<CEngineBinding>(services_);
        (void)binding->Configure(options_, language_, specialSet_ ? &special_ : nullptr, false);
        // New engines go to the front, so the one registered last is FirstEngine and is asked
        // first. The names "A,B" with different engines give the chain B, A. The node is added
        // before its lexicon and stays even if the lexicon is refused.
        engines_.push_front(EngineNode{enginePath, std::move(binding)});
        node = &engines_.front();
    }
    return added(node->binding->AddLexicon(name, path, entryFlags, number));
}

void CLangSpeller::SetLexiconKey(const char* path, uint64_t key) {
    if (CEngineBinding* first = FirstEngine()) (void)first->SetLexiconKey(path, key);
}

// Answers 1 only for an open user dictionary with this number that is read-only. An unknown
// number, or a chain without engines, gives 0 just like a writable dictionary.
uint32_t CLangSpeller::UserDictionaryReadOnly(uint64_t number) {
    CEngineBinding* first = OpenedFirstEngine(opentype::ClassicOnly);
    if (!first) return 0;
    for (const LexiconEntry& entry : first->Entries()) {
        if ((entry.flags & (lexflag::User | lexflag::Open)) == (lexflag::User | lexflag::Open) &&
            entry.number == number) {
            return entry.readOnly ? 1 : 0;
        }
    }
    return 0;
}

bool CLangSpeller::PrepareEngine(CEngineBinding* binding, int type) {
    // The path needed for opening is kept in the node, not in the binding, so the node is searched
    // for first. A binding outside the chain is configured but cannot be opened from here, hence
    // false.
    const auto node = std::find_if(engines_.begin(), engines_.end(),
                                   [&](const EngineNode& n) { return n.binding.get() == binding; });
    if (node == engines_.end()) {
        (void)binding->Configure(options_, language_, specialSet_ ? &special_ : nullptr, false);
        return false;
    }
    return PrepareEngine(*node, type);
}

bool CLangSpeller::PrepareEngine(EngineNode& node, int type) {
    // The engine holds this object's language, options and special characters already: they
    // are given when it is registered and again whenever they change (SetOptions; Open
    // registers new engines), so each word only opens it.
    return node.binding->Open(node.path.c_str(), type) == kOk;
}

bool CLangSpeller::PrepareSecondary(int type) {
    // True only when a secondary exists and opened. It is configured on every use because
    // SetOptions reaches the main chain only.
    if (!secondary_) return false;
    (void)secondary_->Configure(options_, static_cast<uint16_t>(originalLid_),
                                specialSet_ ? &special_ : nullptr, false);
    // An entries-only secondary is never loaded.
    const int openType = secondaryType_ == opentype::NotLoadable ? opentype::NotLoadable : type;
    return secondary_->Open(secondaryPath_.c_str(), openType) == kOk;
}

// Null only when the chain is empty. An engine that failed to open is returned too, so a caller
// that needs a bound one must look at its flags, as GetListW does.
CEngineBinding* CLangSpeller::OpenedFirstEngine(int type) {
    CEngineBinding* first = FirstEngine();
    if (!first || !PrepareEngine(first, type)) return first;
    return first;
}

// --- foreign words ---

bool CLangSpeller::IsNativeWord(const char* word, size_t length) const {
    // Tells whether a word belongs to the language by its cp1251 bytes. A single native letter is
    // enough, even after Latin ones; without any, a Latin letter makes the word foreign. So "abc"
    // is foreign, while "123" has no Latin letter and counts as native.
    if (!IsForeignLanguage()) return true;
    bool latin = false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(word[i]);
        if (byte >= velt::cyr::cp1251::kCapitalA) return true;
        // These letters stand below the capital A in cp1251, so the range test above misses them.
        if (language_ == 1058) {
            namespace cp1251 = velt::cyr::cp1251;
            switch (byte) {
            case cp1251::kCapitalGhe:
            case cp1251::kSmallGhe:
            case cp1251::kCapitalYe:
            case cp1251::kSmallYe:
            case cp1251::kCapitalI:
            case cp1251::kSmallI:
            case cp1251::kCapitalYi:
            case cp1251::kSmallYi:
                return true;
            default:
                break;
            }
        }
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            latin = true;
        } else if (latin && byte < 0x80 &&
                   (std::isspace(byte) || std::ispunct(byte) || std::iscntrl(byte))) {
            break;
        }
    }
    return !latin;
}

bool CLangSpeller::IsNativeWordW(const char16_t* word, size_t length) const {
    if (!IsForeignLanguage()) return true;
    if (length == 0) return true;
    // A word fits the stack: the per-word rule allocates only for a longer text.
    char shortNarrow[kBridgeWordRoom + 1];
    std::vector<char> longNarrow;
    char* narrow = shortNarrow;
    if (length > kBridgeWordRoom) {
        longNarrow.resize(length + 1);
        narrow = longNarrow.data();
    }
    // The room counts the terminator, as one unit of text takes at most one byte in cp1251. A
    // negative answer means the text could not be converted, and the word is then treated as not
    // native.
    const int64_t done = UnicodeToAnsiN(narrow, word, length + 1, length, 1251);
    if (done < 0) return false;
    return IsNativeWord(narrow, static_cast<size_t>(done));
}

bool CLangSpeller::Foreign(const char* word, size_t length) const {
    return IsForeignLanguage() && !IsNativeWord(word, length);
}

bool CLangSpeller::Foreign(const char16_t* word, size_t length) const {
    return IsForeignLanguage() && !IsNativeWordW(word, length);
}

// --- checks ---

template <class Record>
uint32_t CLangSpeller::VerifyRecord(Record* record, const WalkedWord<RecordChar<Record>>* walked) {
    using Char = std::remove_const_t<std::remove_pointer_t<decltype(record->text)>>;
    constexpr bool wide = IsWide<Record>();
    // A check breaks off any paging of suggestions, so the next suggestion request gathers afresh.
    suggestions_.Drop();
    suggestionsW_.Drop();
    if (!record || !record->text || !record->answer) return kBadArgument;
    // A length of 0 means the text ends at its NUL, so an empty word cannot be told from a length
    // not given.
    const size_t length = record->textLength ? record->textLength : TextLength(record->text);
    // The engines get a terminated copy of the word; a word fits the stack buffer, so the
    // per-word path allocates nothing (only a longer text is copied to the heap).
    Char shortText[kBridgeWordRoom + 1];
    std::basic_string<Char> longText;
    const Char* textCopy = shortText;
    if (length <= kBridgeWordRoom) {
        std::copy(record->text, record->text + length, shortText);
        shortText[length] = 0;
    } else {
        try {
            longText.assign(record->text, length);
        } catch (const std::bad_alloc&) {
            return kNoMemory;
        }
        textCopy = longText.c_str();
    }
    Char answer[kWorkAnswerSize]; // terminated by each preparation: only what engines put is read
    using Position = decltype(record->errorPosition);
    using Status = decltype(record->status);
    // Marks the whole word as one error of unknown kind, with an empty answer. It is both the
    // starting state and what a failed engine leaves behind.
    const auto unknown = [&](Record* r) {
        r->errorPosition = 0;
        r->errorLength = static_cast<Position>(length);
        r->status = checkstatus::Unknown;
        r->answerLength = 0;
        r->count = 0;
        if (r->answer && r->answerSize) r->answer[0] = 0;
    };
    const auto correct = [&]() {
        record->errorPosition = 0;
        record->errorLength = 0;
        record->status = checkstatus::NoError;
        record->answerLength = 0;
        record->count = 0;
        if (record->answerSize) record->answer[0] = 0;
        return kOk;
    };
    // Set before any engine is asked, so returns further down can leave the record as it is. The
    // error position of 0 also lets the first engine's answer pass the comparison in the loop.
    unknown(record);

    // Each engine gets the word afresh: made in place, once per engine.
    const auto workRecord = [&]() {
        Record work{};
        work.text = textCopy;
        work.textLength = static_cast<uint32_t>(length);
        work.answer = answer;
        work.answerSize = static_cast<uint32_t>(kWorkAnswerSize);
        work.firstRequest = record->firstRequest;
        work.state = record->state;
        answer[0] = 0;
        return work;
    };

    if (action_ != foreignaction::Engines && Foreign(textCopy, length)) {
        if constexpr (wide) {
            if (secondary_ && secondaryType_ == opentype::NotLoadable &&
                action_ == foreignaction::Original) {
                return kOk; // unknown, as set above
            }
        }
        // The secondary can only accept a foreign word. If it rejects the word or cannot be
        // opened, its answer is thrown away and the main engines decide below.
        if (secondary_ &&
            (action_ == foreignaction::Original || action_ == foreignaction::Normal)) {
            Record work = workRecord();
            if (PrepareSecondary(wide ? opentype::SessionFirst : opentype::ClassicFirst)) {
                uint32_t code = 0;
                if constexpr (wide) {
                    code = secondary_->VerifyW(&work);
                } else {
                    code = secondary_->Verify(&work);
                }
                if (code == kOk && work.status == 0) return correct();
            }
        } else if (action_ == foreignaction::Accept) {
            return correct();
        }
    }

    bool anyAnswered = false;
    const int type = wide ? opentype::SessionFirst : opentype::ClassicOnly;
    // The engines walk in this object's language and special characters, as the caller's walk
    // did, so a walked word goes to them as one (the secondary's language is another's, so it
    // always walks).
    const WalkedWord<Char> word{textCopy, length};
    // Only the presence of walked matters here. The engines get a word made over the terminated
    // copy, not the caller's own pointer.
    const WalkedWord<Char>* whole = walked ? &word : nullptr;
    for (EngineNode& node : engines_) {
        Record work = workRecord();
        uint32_t code = kUnusable;
        if (PrepareEngine(node, type)) {
            if constexpr (wide) {
                code = node.binding->VerifyW(&work, whole);
            } else {
                code = node.binding->Verify(&work, whole);
            }
        }
        if (code != kOk) {
            // A failed engine wipes what earlier ones reported, so the next answer is again
            // compared with position 0.
            unknown(record);
            continue;
        }
        anyAnswered = true;
        // The answer whose error lies furthest into the text wins, and on a tie the later engine
        // does. If one engine stops at 0 and the next at 5, the record ends with 5; in the other
        // order 5 stays. A kept answer with status 0 ends the loop.
        if (work.errorPosition >= record->errorPosition) {
            // The texts carry their terminators; only what the caller's buffer holds is copied.
            const uint32_t copy = std::min<uint32_t>(work.answerLength, record->answerSize);
            if (copy) std::memcpy(record->answer, work.answer, copy * sizeof(Char));
            if (copy < record->answerSize) record->answer[copy] = 0;
            record->answerLength = copy;
            record->count = work.count;
            record->status = static_cast<Status>(work.status);
            record->errorPosition = work.errorPosition;
            record->errorLength = work.errorLength;
            if (work.status == 0) break;
        }
    }
    // No engine could answer: the word's check failed.
    return anyAnswered ? kOk : kUnusable;
}

uint32_t CLangSpeller::Verify(SpellCheckRecord* record, const WalkedWord<char>* walked) {
    return VerifyRecord(record, walked);
}

uint32_t CLangSpeller::VerifyW(SpellCheckRecordW* record, const WalkedWord<char16_t>* walked) {
    return VerifyRecord(record, walked);
}

// Asks the engines once per word and then serves the answers in pages. If the first call has room
// for two of five texts, a second call with the same word and firstRequest 0 takes the others from
// the list without asking any engine. The record's status, not the return code, tells whether
// texts are left.
template <class Record> uint32_t CLangSpeller::SuggestRecord(Record* record, bool oneAtATime) {
    using Char = std::remove_const_t<std::remove_pointer_t<decltype(record->text)>>;
    constexpr bool wide = IsWide<Record>();
    if (!record || !record->text || !record->answer) return kBadArgument;
    CSuggestionList<Char>& list = [this]() -> CSuggestionList<Char>& {
        if constexpr (wide) {
            return suggestionsW_;
        } else {
            return suggestions_;
        }
    }();
    const size_t length = record->textLength ? record->textLength : TextLength(record->text);
    if (record->firstRequest) list.Drop();
    if (!list.IsFor(record->text, length)) {
        try {
            list.Restart(record->text, length);
            const int type = wide ? opentype::SessionFirst : opentype::ClassicOnly;
            // Every engine's whole list is gathered, however small the caller's buffer: the
            // list pages it out, so no text is lost to an engine's own paging.
            std::vector<Char> gathered(std::max<size_t>(record->answerSize, kGatherSize), 0);
            const auto ask = [&](CEngineBinding* binding) {
                Record work{};
                work.text = record->text;
                work.textLength = static_cast<uint32_t>(length);
                work.answer = gathered.data();
                work.answerSize = static_cast<uint32_t>(gathered.size());
                work.firstRequest = 1;
                // The buffer is shared by all engines, so it is emptied before each one; otherwise
                // texts of the engine before could be merged again.
                gathered[0] = 0;
                uint32_t code = 0;
                if constexpr (wide) {
                    code = binding->SuggestW(&work);
                } else {
                    code = binding->Suggest(&work);
                }
                if (code == kOk) {
                    // The reported length is held to the buffer's size, so Merge cannot read past
                    // gathered.
                    list.Merge(work.answer, std::min(work.answerLength, work.answerSize));
                }
            };
            const bool foreign = action_ != foreignaction::Engines && Foreign(record->text, length);
            // A foreign word is put to the secondary alone. Where there is none, or the action is
            // neither Original nor Normal, the list stays empty and Take answers NoMore.
            if (!foreign) {
                for (EngineNode& node : engines_) {
                    if (PrepareEngine(node.binding.get(), type)) ask(node.binding.get());
                }
            } else if (secondary_ &&
                       (action_ == foreignaction::Original || action_ == foreignaction::Normal)) {
                if (PrepareSecondary(type)) ask(secondary_.get());
            }
        } catch (const std::bad_alloc&) {
            // A half-gathered list must not be taken for this word's full list on the next call,
            // so it is dropped.
            list.Drop();
            return kNoMemory;
        }
    }
    uint32_t limit = 0;
    if constexpr (wide) {
        // suggestionSize limits the number of texts per call only when the caller also gives a
        // suggestions pointer; otherwise the limit of 0 means none.
        if (record->suggestions) limit = record->suggestionSize;
    }
    uint32_t used = 0;
    uint32_t count = 0;
    const uint32_t status =
        list.Take(record->answer, record->answerSize, oneAtATime, limit, &used, &count);
    record->answerLength = used;
    record->count = static_cast<decltype(record->count)>(count);
    record->status = static_cast<decltype(record->status)>(status);
    return kOk;
}

uint32_t CLangSpeller::Suggest(SpellCheckRecord* record, bool oneAtATime) {
    return SuggestRecord(record, oneAtATime);
}

uint32_t CLangSpeller::SuggestW(SpellCheckRecordW* record, bool oneAtATime) {
    return SuggestRecord(record, oneAtATime);
}

// --- word lists ---

template <class Char>
uint32_t CLangSpeller::AddRecord(uint64_t list, const Char* word, const Char* replacement,
                                 int learning) {
    constexpr bool wide = std::is_same_v<Char, char16_t>;
    // Suggestions gathered before a list changes may no longer be right after it, so both widths
    // are dropped.
    suggestions_.Drop();
    suggestionsW_.Drop();
    if (!word) return kBadArgument;
    const int type = wide ? opentype::SessionFirst : opentype::ClassicOnly;
    const auto add = [&](CEngineBinding* binding, int flag) {
        if constexpr (wide) {
            return binding->AddWordW(list, word, replacement, flag);
        } else {
            return binding->AddWord(list, word, replacement, flag);
        }
    };
    // For Normal, a foreign word goes to the secondary first, with flag 1 instead of learning, and
    // the main engines never see it if that succeeds. On any failure the word goes on to the main
    // engines like a native one.
    if (Foreign(word, TextLength(word)) && secondary_ && action_ == foreignaction::Normal &&
        PrepareSecondary(type) && add(secondary_.get(), 1) == kOk) {
        return kOk;
    }
    uint32_t result = kBadArgument;
    for (EngineNode& node : engines_) {
        // Every engine is given the word, not just the first that takes it. One success is enough
        // for kOk; without any, or with no engines, the answer is kBadArgument.
        if (PrepareEngine(node.binding.get(), type) && add(node.binding.get(), learning) == kOk) {
            result = kOk;
        }
    }
    if (IsBuiltinList(list) && secondary_ && PrepareSecondary(type)) {
        (void)add(secondary_.get(), 0); // the secondary's own list follows the host's
    }
    return result;
}

uint32_t CLangSpeller::AddWord(uint64_t list, const char* word, const char* replacement,
                               int learning) {
    return AddRecord(list, word, replacement, learning);
}

uint32_t CLangSpeller::AddWordW(uint64_t list, const char16_t* word, const char16_t* replacement,
                                int learning) {
    return AddRecord(list, word, replacement, learning);
}

// Works through all main engines whatever script the word is in, and succeeds if at least one
// deleted it. For built-in lists the secondary is told too, but its outcome does not change the
// result.
template <class Char> uint32_t CLangSpeller::DeleteRecord(uint64_t list, const Char* word) {
    constexpr bool wide = std::is_same_v<Char, char16_t>;
    suggestions_.Drop();
    suggestionsW_.Drop();
    if (!word) return kBadArgument;
    const int type = wide ? opentype::SessionFirst : opentype::ClassicOnly;
    const auto del = [&](CEngineBinding* binding) {
        if constexpr (wide) {
            return binding->DeleteWordW(list, word);
        } else {
            return binding->DeleteWord(list, word);
        }
    };
    uint32_t result = kBadArgument;
    for (EngineNode& node : engines_) {
        if (PrepareEngine(node.binding.get(), type) && del(node.binding.get()) == kOk) {
            result = kOk;
        }
    }
    if (IsBuiltinList(list) && secondary_ && PrepareSecondary(type)) {
        (void)del(secondary_.get());
    }
    return result;
}

uint32_t CLangSpeller::DeleteWord(uint64_t list, const char* word) {
    return DeleteRecord(list, word);
}

uint32_t CLangSpeller::DeleteWordW(uint64_t list, const char16_t* word) {
    return DeleteRecord(list, word);
}

// Answers kOk whatever the engines reply; an engine that cannot be opened is passed over.
uint32_t CLangSpeller::ClearList(uint64_t list) {
    for (EngineNode& node : engines_) {
        if (PrepareEngine(node.binding.get(), opentype::ClassicOnly)) {
            (void)node.binding->ClearList(list);
        }
    }
    if (IsBuiltinList(list) && secondary_ && PrepareSecondary(opentype::ClassicFirst)) {
        (void)secondary_->ClearList(list);
    }
    return kOk;
}

void CLangSpeller::CloseMainDictionaries() {
    for (EngineNode& node : engines_)
        node.binding->CloseMainDictionaries();
    if (secondary_) secondary_->CloseMainDictionaries();
}

uint32_t CLangSpeller::CloseUserDictionary(uint64_t number, uint32_t flags) {
    CEngineBinding* first = FirstEngine();
    if (!first) return kNotFound;
    // Only the Main and User bits reach the binding; any other bit the caller set is masked off.
    // Just the first engine is asked, so entries held by other engines are not touched.
    return first->CloseEntry(number, flags & (lexflag::Main | lexflag::User));
}

uint32_t CLangSpeller::CloseLexicon(uint64_t key) {
    CEngineBinding* first = FirstEngine();
    if (!first) return kNotFound;
    return first->CloseByLexiconKey(key);
}

uint32_t CLangSpeller::GetListSize(uint64_t list, uint32_t* count) {
    // Sizes and contents come from the first engine alone, so GetList and this count agree on
    // which list they describe.
    CEngineBinding* first = OpenedFirstEngine(opentype::ClassicOnly);
    if (!first) return kNotFound;
    return first->GetListSize(list, count);
}

uint32_t CLangSpeller::GetList(uint64_t list, uint16_t firstIndex, SpellCheckResult* result) {
    CEngineBinding* first = OpenedFirstEngine(opentype::ClassicOnly);
    if (!first) return kNotFound;
    return first->GetList(list, firstIndex, result);
}

uint32_t CLangSpeller::GetListW(uint64_t list, uint32_t firstIndex, SpellerCheckResult* result) {
    CEngineBinding* first = OpenedFirstEngine(opentype::SessionFirst);
    // The first engine answers when it is bound, and a bound secondary stands in for it otherwise.
    // With neither, kOk is returned and result stays as the caller passed it.
    if (first && (first->Flags() & bindflag::Bound)) {
        return first->GetListW(list, firstIndex, result);
    }
    if (secondary_ && (secondary_->Flags() & bindflag::Bound)) {
        return secondary_->GetListW(list, firstIndex, result);
    }
    return kOk;
}
