/*
 * Two sets of spelling entry points are served here from one shared manager of sessions: a classic
 * set on char text and a session set on char16_t text. An entry finds its session by handle, holds
 * that session's lock while it works, passes the request to the session's language object, and
 * turns the outcome into a status code. A check takes its text as one word or walks it word by
 * word up to the first error, carrying the run of words from one word, and one call, to the next.
 * Many session entries convert their arguments, reuse the classic code and map its status. The
 * host has to be set first, since the manager is built from it on first use.
 */
#include "engines/speller/spellbridge/bridgeentries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "engines/speller/bridge/codemaps.h"
#include "engines/speller/bridge/textwords.h"

namespace {

constexpr uint16_t kFail = spellstatus::EngineError;         // 2
constexpr uint16_t kUserFail = spellstatus::UserReadWrite;   // 4
constexpr uint16_t kUnsupported = spellstatus::NotSupported; // 5
constexpr size_t kPathLimit = 260; // a path this long or longer is refused, never cut

// Not owned: nothing here deletes it. It is read without a lock, so it has to be set before other
// threads call the entries; until then it is null, which the hooks and entries below allow for.
CBridgeHost* g_host = nullptr;
// Null until BridgeManager first runs with a host set; from then on it points into
// g_managerStorage. Both are changed under g_managerLock.
HManager* g_manager = nullptr;
// Raw bytes, so no HManager constructor runs at load and no destructor at exit. The alignment is
// needed because placement new builds the manager here.
alignas(HManager) unsigned char g_managerStorage[sizeof(HManager)];
std::mutex g_managerLock;
// Limits the host's failure report to one; ResetBridgeManagerForTesting rearms it.
bool g_failureShown = false;

// Handed to the manager as the start half of its SessionHooks. Without a host it answers 0, the
// same as a successful start; a nonzero code is passed back unchanged whether or not the failure
// was reported before.
uint32_t StartHook() {
    const uint32_t code = g_host ? g_host->StartNotifyThread() : 0;
    if (code != 0 && g_host && !g_failureShown) {
        // Set ahead of the report, so that a further failure raised while the host is still
        // showing this one does not report again.
        g_failureShown = true;
        g_host->ReportManagerFailure();
    }
    return code;
}

void StopHook() {
    if (g_host) g_host->StopNotifyThread();
}

// The manager's source for configuration changes, installed by BridgeManager. It asks the host at
// the time of the call, and no host counts as no change.
uint32_t TakeChanged() {
    return g_host ? g_host->TakeConfigChanged() : 0;
}

// Runs an entry's body; an exception (a failed allocation) answers the failure code.
template <class Result, class Body> Result Guarded(Result failure, Body body) {
    // The body's locals are unwound before the handler answers, so a session locked inside the
    // body is unlocked again when something throws. For that reason the entries create their
    // Locked object inside the body, not around it.
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// The live session, locked for the entry.
struct Locked {
    // Declared before guard so that it is destroyed after it: the mutex lies inside the session,
    // so the unlock must come before this reference is let go.
    SessionRef ref;
    std::unique_lock<std::mutex> guard;
    // With no manager or an unknown handle ref stays null and no lock is taken, so callers test
    // the object before using -> or *. The mutex is not recursive: code holding a Locked calls the
    // Classic helpers, since calling another entry with the same handle would wait for itself.
    explicit Locked(uint64_t handle) {
        if (HManager* manager = BridgeManager()) ref = manager->FindSession(handle);
        if (ref) guard = std::unique_lock<std::mutex>(ref->lock);
    }
    explicit operator bool() const { return ref != nullptr; }
    CSpellSession* operator->() const { return ref.get(); }
    CSpellSession& operator*() const { return *ref; }
};

CLangConfig* Config() {
    return g_host ? g_host->Config() : nullptr;
}

// Asked anew for each added word, so a changed setting counts from the next word on. Without a
// host or a configuration the answer is false.
bool Learning(uint16_t language) {
    CLangConfig* config = Config();
    return config && config->ReadLearningFlag(language);
}

// Runs at the start of a check that has text. The manager is used without a null test because the
// caller's locked session was found through it.
void TakeFlagAndOptions(CSpellSession& session) {
    (void)BridgeManager()->TakeConfigChanged();
    // Options set while no engine was open wait in the session; they are applied here and the flag
    // cleared, so later checks skip the call.
    if (session.optionsPending) {
        session.speller.SetOptions(session.options, true);
        session.optionsPending = false;
    }
}

// A blank between words: space, tab to carriage return, no-break space. One test of a mask for
// the common units below "!", as a walk asks between every two words.
template <class Unit> bool IsBlankUnit(Unit c) {
    // Bit n stands for unit n: bit 32 is the space and bits 9 to 13 are tab to carriage return.
    // The test c <= ' ' keeps the shift below 64. Unit has to be unsigned, because as a signed
    // char 0xA0 would be negative, pass that test and give a negative shift.
    constexpr uint64_t kBlanks = (uint64_t{1} << ' ') | (uint64_t{0x1F} << '\t');
    return c <= ' ' ? ((kBlanks >> c) & 1) != 0 : c == 0xA0;
}

// The state of the next word of a walk (from: the end of the word before, 0 for the call's first
// word): it continues the text (the engine keeps the previous word, for repeated words) when only
// blanks lie between, as in one buffer; punctuation between ends that, and a full stop, "!" or
// "?" begins a sentence. Before the first word only what lies there counts: blanks keep the
// host's state, punctuation (a host resuming after an error, at ", word") ends the run, as
// spellcore itself reads the start of a call.
template <class Char>
uint32_t NextWordState(const Char* text, size_t from, size_t to, uint32_t state) {
    using Unit = std::make_unsigned_t<Char>;
    // Clears the two flags this function decides and keeps the host's other state bits, so flags
    // from the word before do not pile up along a walk.
    const uint32_t ended = state & ~(kStateSentenceStart | kStateContinues);
    bool spacesOnly = true;
    bool sentenceEnd = false;
    // A word the text object ends with a full stop (an abbreviation's) may end the sentence.
    if (from > 0) {
        // The unit cast matters for char text, which may be signed. This looks inside the previous
        // word itself, whose own last character the loop below does not see.
        const auto last = static_cast<Unit>(text[from - 1]);
        if (last == '.' || last == '!' || last == '?') sentenceEnd = true;
    }
    for (size_t i = from; i < to; ++i) {
        const auto c = static_cast<Unit>(text[i]);
        if (IsBlankUnit(c)) continue;
        spacesOnly = false;
        if (c == '.' || c == '!' || c == '?') sentenceEnd = true;
    }
    // Tested before spacesOnly, since a word that carries its own full stop can be followed by
    // blanks alone. From "end" to "next": "end. next" gives a sentence start, "end, next" gives
    // neither flag, and "end next" gives the continuing flag.
    if (sentenceEnd) return ended | kStateSentenceStart;
    if (!spacesOnly) return ended;
    // At the start of a call the host's own flags are returned, as it may be passing on the middle
    // of a sentence; later in the walk the continuing flag is set here.
    return from == 0 ? state : ended | kStateContinues;
}

// Whether only blanks lie from from to to (or to the text's terminator).
template <class Char> bool OnlyBlanks(const Char* text, size_t from, size_t to) {
    using Unit = std::make_unsigned_t<Char>;
    // Stops at a NUL as well as at to, so whatever a host buffer holds behind its terminator does
    // not count as text.
    for (size_t i = from; i < to && text[i]; ++i) {
        const auto c = static_cast<Unit>(text[i]);
        if (!IsBlankUnit(c)) return false;
    }
    return true;
}

// The state of a buffer check's first word. After a check that reached its text's end with
// more than blanks after its last word the run does not continue: spellcore given the whole
// text forgets its previous word there, so a word before ", " at the end of one host buffer is
// no repeat of the next buffer's first.
uint32_t FirstWordState(CSpellSession& session, uint32_t state) {
    // Clears the continuing flag alone; a sentence start the host asked for stays.
    if (session.runEnded) state &= ~uint32_t{kStateContinues};
    // Used up by one first word. A text without a word does not get here, so an end noted earlier
    // passes through it to the next text that has one.
    session.runEnded = false;
    return state;
}

// What a buffer check that walked to its text's end leaves for the next: whether more than
// blanks follow its last word (with no word, the whole text; an earlier end then stands).
template <class Char>
void NoteTextEnd(CSpellSession& session, const Char* text, size_t lastEnd, size_t length,
                 bool anyWord) {
    // lastEnd is 0 when the walk met no word, so the whole text is looked at.
    const bool ended = !OnlyBlanks(text, lastEnd, length);
    // Take the buffers "cat,", then blanks, then "cat". The first sets runEnded, the second has no
    // word and keeps it through the ||, and the third's first word is then not taken as a repeat.
    session.runEnded = anyWord ? ended : session.runEnded || ended;
}

// --- classic, on a locked session ---

// The stack answer of one word's check (units of the set's characters); a larger one goes to the
// heap.
constexpr uint32_t kShortAnswer = 512;

// The words' answers of one buffer check: a common size on the stack, a larger one made once
// for the walk. Each word gets it terminated; only what its check puts there is read.
template <class Char> class WalkAnswer {
public:
    explicit WalkAnswer(uint32_t size) : size_(size) {}
    Char* Next() {
        // The buffer is chosen on the first word that has something to convert, so a walk over
        // plain correct words allocates and clears nothing. Later words get the same buffer, so a
        // word's texts must be copied out before the next call.
        if (!buffer_) {
            if (size_ > kShortAnswer) {
                long_.assign(size_, 0);
                buffer_ = long_.data();
            } else {
                buffer_ = short_;
            }
        }
        // Safe for size 0 too, because that size uses the short array, which has room for the
        // terminator.
        buffer_[0] = 0;
        return buffer_;
    }

private:
    uint32_t size_;
    // Left uninitialised on purpose of cost: Next writes the first unit before handing it out.
    Char short_[kShortAnswer];
    std::vector<Char> long_;
    // Once set it points into this object or its vector, so a copied WalkAnswer would still refer
    // to the original's memory.
    Char* buffer_ = nullptr;
};

uint16_t ClassicCheck(CSpellSession& session, uint16_t command, const SpellCheckInput* input,
                      SpellCheckResult* result);

// The session's kept answer room of at least size units; it only grows. Only what a check puts
// there is read, so what an earlier word left stays unread.
template <class Char> Char* KeptRoom(std::vector<Char>* room, size_t size) {
    // Growing may move the storage, so a pointer returned earlier is good only until a larger size
    // is asked for. The session's lock keeps two checks from sharing the room.
    if (room->size() < size) room->resize(size);
    return room->data();
}

// One word through the language object, its answer in the record. A word and a common answer
// buffer fit on the stack here: the per-word path allocates nothing.
template <class Record> class WordCheck {
public:
    using Char = std::remove_const_t<std::remove_pointer_t<decltype(Record::text)>>;
    // Chooses the kept room and the language object's call at compile time, so that one class
    // serves both record types.
    static constexpr bool kWide = sizeof(Char) == 2;

    // walked: the text is that word of the session's walk (the engines need not walk it
    // again). The text is copied with two terminators. answerSize: the host's buffer size. 0,
    // or kFail when the language object could not answer.
    uint32_t Run(CSpellSession& session, const Char* text, size_t length, uint32_t state,
                 uint32_t answerSize, const WalkedWord<Char>* walked) {
        Char* checked = shortCopy_;
        // A word of exactly kBridgeWordRoom units still uses the stack copy, whose array has two
        // further units for the terminators. Longer ones get the same layout on the heap.
        if (length > kBridgeWordRoom) {
            longCopy_.assign(length + 2, 0);
            checked = longCopy_.data();
        }
        std::memcpy(checked, text, length * sizeof(Char));
        checked[length] = checked[length + 1] = 0;
        Char* answer = answer_;
        // An answer size of 512 stays in answer_, 513 goes to the session's kept room. That room
        // outlives this object, so a walk does not allocate it again for each word.
        if (answerSize > kShortAnswer) {
            if constexpr (kWide) {
                answer = KeptRoom(&session.answerRoomW, answerSize);
            } else {
                answer = KeptRoom(&session.answerRoom, answerSize);
            }
        }
        answer[0] = 0; // only what the language object puts is read
        record_.text = checked;
        record_.textLength = static_cast<uint32_t>(length);
        record_.answer = answer;
        record_.answerSize = answerSize;
        // The host's state reaches the engines: sentence start, and the text continuing
        // (the previous word, for repeated words).
        record_.state = state;
        uint32_t code = 0;
        if constexpr (kWide) {
            code = session.speller.VerifyW(&record_, walked);
        } else {
            code = session.speller.Verify(&record_, walked);
        }
        // The language object's different error codes become one, which callers just compare with
        // 0.
        return code != 0 ? kFail : 0;
    }
    // The record points into this object's arrays or the session's kept room. It has to be read
    // while the object lives and before the session checks another word.
    const Record& Answer() const { return record_; }
    // A correct word without texts, as most are: nothing for the host, nothing to convert.
    bool PlainCorrect() const {
        return HostStatus(record_.status) == 0 && record_.answerLength == 0 && record_.count == 0;
    }

private:
    Char shortCopy_[kBridgeWordRoom + 2];
    Char answer_[kShortAnswer];
    std::vector<Char> longCopy_;
    // Zeroed once, so fields that Run does not fill start at 0. Run does not clear it again, and
    // callers make a new WordCheck for each word.
    Record record_{};
};

// The whole text counts as one word, with no walk to search for its bounds, so no walked word is
// passed on. Positions in the answer are thus already positions in the host's text.
uint16_t ClassicVerifyOne(CSpellSession& session, const char* text, size_t length, uint32_t state,
                          SpellCheckResult* result) {
    WordCheck<SpellCheckRecord> check;
    if (check.Run(session, text, length, state, result->size, nullptr) != 0) return kFail;
    ConvertClassicAnswer(&session.speller, spellcmd::Verify, check.Answer(), result);
    return 0;
}

// Writes the answer for no text and for a walk that found no error. A request for more suggestions
// gets NoMore, so that a host fetching page after page stops. The ratings are touched only if the
// session asked for them by its options.
void EmptyClassicAnswer(const CSpellSession& session, uint16_t command, SpellCheckResult* result) {
    result->errorPosition = 0;
    result->errorLength = 0;
    result->status = command == spellcmd::SuggestMore ? checkstatus::NoMore : 0;
    result->count = 0;
    result->used = 0;
    if (result->strings && result->size > 0) result->strings[0] = 0;
    if (result->ratings && result->ratingsSize && (session.options & spellopt::Ratings)) {
        result->ratings[0] = 0;
    }
}

// Needs the session locked: the word walker, the kept answer room and runEnded are shared by the
// session's checks. A returned 0 means the request was answered; whether the text has an error is
// in result->status.
uint16_t ClassicCheck(CSpellSession& session, uint16_t command, const SpellCheckInput* input,
                      SpellCheckResult* result) {
    if (!result) return kFail;
    // Comes before the command test, so an empty text is answered with 0 even for a command
    // outside the range.
    if (!input || !input->text || input->textLength == 0 || !input->text[0]) {
        EmptyClassicAnswer(session, command, result);
        return 0;
    }
    // After this test and the two branches below, Suggest and SuggestMore are what is left for the
    // end of the function, which relies on the four commands being consecutive.
    if (command < spellcmd::Verify || command > spellcmd::SuggestMore) return kFail;
    TakeFlagAndOptions(session);
    const size_t length = input->textLength;
    CLangSpeller& speller = session.speller;

    if (command == spellcmd::Verify) {
        return ClassicVerifyOne(session, input->text, length, input->state, result);
    }
    if (command == spellcmd::VerifyBuffer) {
        CTextWords& words = session.words;
        // The walker is kept in the session, but its language and special characters are set again
        // for each check, since a main dictionary of another language may have been opened in
        // between.
        words.SetLanguage(speller.Language());
        words.SetSpecialChars(&speller.SpecialChars());
        uint32_t state = input->state;
        size_t previousEnd = 0;
        WalkAnswer<char> answers(result->size);
        // The callback answers true to stop the walk and false to go on. These flags tell
        // afterwards why it stopped: a word that could not be checked, or an error found.
        bool failed = false;
        bool found = false;
        bool anyWord = false;
        const bool walked =
            WalkTextWindows(words, input->text, length, [&](CTextWords& walk, size_t base) {
                // The walker counts from the start of its window, and base is where that window
                // lies in the text: a word at 12 in a window at 1000 starts at 1012.
                const size_t wordStart = base + walk.WordStart();
                state = NextWordState(input->text, previousEnd, wordStart, state);
                // Comes after NextWordState, which returns the host's continuing flag for the
                // first word; an end noted by the previous check can then still remove it.
                if (!anyWord) state = FirstWordState(session, state);
                anyWord = true;
                previousEnd = wordStart + walk.WordLength();
                // When the cut takes effect the text is no longer the word the walker found, so
                // the call below passes no walked word and leaves the bounds to the engines.
                const size_t wordLength = std::min(walk.WordLength(), length);
                const WalkedWord<char> word{walk.CurrentWord(), wordLength};
                WordCheck<SpellCheckRecord> check;
                if (check.Run(session, word.text, wordLength, state, result->size,
                              wordLength == walk.WordLength() ? &word : nullptr) != 0)
                    return failed = true; // a word whose check failed: the block as it was
                if (check.PlainCorrect()) return false;
                char* buffer = answers.Next();
                // The word's answer is converted into a separate block, so the host's block keeps
                // its contents until an error is certain.
                SpellCheckResult scratch{};
                // Copies the first 12 bytes as they are, so the fields at the start of
                // SpellCheckResult and their order matter here. The size and pointers are set
                // after it, so the copy cannot undo them.
                std::memcpy(&scratch, result, 6 * sizeof(uint16_t));
                scratch.size = result->size;
                scratch.strings = result->strings ? buffer : nullptr;
                // Unlike the texts, ratings are not buffered: the conversion is given the host's
                // own array.
                scratch.ratings = result->ratings;
                scratch.ratingsSize = result->ratingsSize;
                ConvertClassicAnswer(&speller, spellcmd::Verify, check.Answer(), &scratch);
                // An answer that was not plain can still convert to status 0, for instance one
                // that carried texts but no error; the walk then goes on.
                if (scratch.status == 0) return false;
                // The conversion counts from the start of the word. A word at 40 with its error at
                // 0 is reported at 40 of the host's text.
                result->errorPosition = static_cast<uint16_t>(wordStart + scratch.errorPosition);
                result->errorLength = scratch.errorLength;
                result->status = scratch.status;
                result->used = scratch.used;
                if (result->strings && result->size) {
                    std::memcpy(result->strings, buffer,
                                std::min<size_t>(scratch.used, result->size));
                    if (!scratch.used) result->strings[0] = 0;
                }
                uint16_t count = scratch.count;
                // A replacement handed over with a count of 0 is reported as one text, so the host
                // does not take the answer for an empty one.
                if (scratch.status == checkstatus::ChangeAlways && scratch.used && count == 0)
                    count = 1;
                result->count = count;
                return found = true;
            });
        if (!walked || failed) return kFail;
        // A walk stopped by an error skips this: the tail of the text was not read, and runEnded
        // stays cleared from the first word.
        if (!found) {
            NoteTextEnd(session, input->text, previousEnd, length, anyWord);
            EmptyClassicAnswer(session, spellcmd::Verify, result);
        }
        return 0;
    }

    // Commands 3 and 4.
    if (command == spellcmd::Suggest) speller.DropLeftover();
    SpellCheckRecord record{};
    // Zero filled and two units longer than the text, which gives the same two terminators a word
    // gets in WordCheck.
    std::vector<char> copy(length + 2, 0);
    std::memcpy(copy.data(), input->text, length);
    // At least one unit, so the record has a real buffer even when the host's size is 0.
    std::vector<char> answer(std::max<size_t>(result->size, 1), 0);
    record.text = copy.data();
    record.textLength = static_cast<uint32_t>(length);
    record.answer = answer.data();
    // One unit less than the buffer: the list then hands out only texts the page can hold.
    record.answerSize = result->size >= 2 ? result->size - 1u : 0;
    // Tells the language object to begin a new list; with 0 it goes on with the list of the
    // request before.
    record.firstRequest = command == spellcmd::Suggest ? 1 : 0;
    // A new Suggest dropped the leftover above, so texts found here belong to the list being
    // continued. The record passed on is still empty, as no engine has been asked.
    if (command == spellcmd::SuggestMore && !speller.Leftover().empty()) {
        // The leftover is paged first; the list continues only once it is used up.
        ConvertClassicAnswer(&speller, command, record, result);
        return 0;
    }
    if (speller.Suggest(&record, false) != 0) return kFail;
    ConvertClassicAnswer(&speller, command, record, result);
    return 0;
}

// Opens the engines for a language, then attaches the user dictionaries the session already knows,
// so a host may open the two kinds in either order. The count of open main dictionaries rises only
// when all of this succeeded.
uint16_t ClassicOpenMdr(CSpellSession& session, uint16_t language, SpellMdrRecord* record) {
    if (g_host) {
        // Resolved before it is stored, because the session's language is used later to read the
        // learning setting, and the host gets it back in the record.
        language = g_host->ResolveHostLanguage(language);
        g_host->ForceRussianUserLocale(language);
    }
    session.language = language;
    CLangSpeller& speller = session.speller;
    (void)speller.Open(language, session.options, &session.special, true);
    // Open's own code is not used: what counts is whether an engine is there afterwards.
    if (!speller.HasEngines()) return kFail;
    uint16_t status = 0;
    for (const SessionUserDict& dict : session.userDicts) {
        if (!speller.AttachLexicon(nullptr, dict.name.c_str(), dict.path.c_str(), 0x48,
                                   dict.number)) {
            // One user dictionary that cannot be attached fails the whole open. The engines are
            // closed again, so the session is not left with some of its dictionaries attached.
            status = kUserFail;
            speller.Close();
            break;
        }
        // The key is nonzero for a dictionary opened through the session set. It has to be given
        // again, as this attachment is new.
        if (dict.lexiconKey) speller.SetLexiconKey(dict.path.c_str(), dict.lexiconKey);
    }
    if (status != 0) return status;
    ++session.mainCount;
    if (record) {
        // The handle is the count of open main dictionaries, 1 for the first and 2 for a second.
        // ClassicCloseMdr needs no handle and just counts down.
        record->handle = session.mainCount;
        record->language = language;
        record->exclusion = 0;
    }
    return 0;
}

// Records the dictionary in the session and attaches it at once only if engines are open;
// otherwise ClassicOpenMdr attaches it later.
uint16_t ClassicOpenUdr(CSpellSession& session, const char* path, uint64_t* udr,
                        uint32_t* readOnly) {
    // A path of 259 bytes passes and one of 260 is refused.
    if (!path || !*path || std::strlen(path) >= kPathLimit) return kUserFail;
    char name[64];
    // The name takes the counter before it is raised and the number takes it after: with the
    // counter at 9 the name ends in 9 and the number is 10. The counter is written in hexadecimal,
    // at most 16 digits after 16 characters of text, so 64 bytes are enough.
    std::snprintf(name, sizeof name, "User Dictionary %llx",
                  static_cast<unsigned long long>(session.userCounter));
    ++session.userCounter;
    const uint64_t number = session.userCounter;
    // Paths are compared byte for byte, so two spellings of one file count as two dictionaries.
    const bool known = std::any_of(session.userDicts.begin(), session.userDicts.end(),
                                   [&](const SessionUserDict& d) { return d.path == path; });
    // The newest goes first, which is also the order in which ClassicOpenMdr attaches them. The
    // key 0 marks an entry without a session handle.
    if (!known) session.userDicts.push_front(SessionUserDict{path, name, number, 0});
    if (udr) *udr = number;
    // Stays 0 when no engine is open yet, as nobody has tried the file.
    if (readOnly) *readOnly = 0;
    if (!known && session.speller.HasEngines()) {
        if (!session.speller.AttachLexicon(nullptr, name, path, 0x48, number)) return kUserFail;
        // The engine's own answer: a file it can only read is reported to the host.
        if (readOnly) *readOnly = session.speller.UserDictionaryReadOnly(number);
    }
    return 0;
}

// Closes are counted against opens: after two opens the first close lowers the count to 1 and
// leaves the engines alone, and the second closes them. The count stops at 0, and the user
// dictionaries stay listed for a later open.
uint16_t ClassicCloseMdr(CSpellSession& session) {
    if (session.mainCount > 0) --session.mainCount;
    if (session.mainCount == 0) session.speller.CloseMainDictionaries();
    return 0;
}

uint16_t ClassicCloseUdr(CSpellSession& session, uint64_t udr) {
    (void)session.speller.CloseUserDictionary(udr, 0x48);
    // Without this the next ClassicOpenMdr would attach the closed dictionary again. A number that
    // matches nothing removes nothing, and the answer is still 0.
    session.userDicts.remove_if([&](const SessionUserDict& d) { return d.number == udr; });
    return 0;
}

uint16_t ClassicTerminate(uint64_t handle) {
    HManager* manager = BridgeManager();
    if (!manager) return 0;
    // Taken out of the manager before it is closed, so later entries no longer find the handle,
    // while this reference keeps the session for the steps below.
    SessionRef session = manager->RemoveSession(handle);
    if (!session) return 0; // terminated before, or never issued: nothing is touched
    {
        // An entry that found the session before its removal may still be working in it; the close
        // waits here until that entry is done.
        std::lock_guard<std::mutex> guard(session->lock);
        session->speller.Close();
        session->userDicts.clear();
    }
    // Runs after the session's lock is released. The user locale may have been changed by
    // ClassicOpenMdr and is shared by the sessions, so it goes back when the last one has ended.
    if (g_host && g_host->IsHostOutlookExpress() && manager->SessionCount() == 0) {
        g_host->RestoreUserLocale();
    }
    return 0;
}

// --- session set helpers ---

uint32_t Mapped(uint32_t classic) {
    // The classic helpers answer in the classic codes, and the session set has its own; entries
    // that reuse a helper pass its status through here.
    return MapSpellToSpellerCode(classic);
}

// A wide path in the ANSI code page without best fit; false when it does not convert or is
// 260 bytes or longer.
bool NarrowPath(const char16_t* path, std::string* out) {
    out->clear();
    // Null and empty paths give true with an empty result. The refusal then comes from
    // ClassicOpenUdr, which takes no empty path.
    if (!path) return true;
    size_t length = 0;
    while (path[length])
        ++length;
    if (length == 0) return true;
    if (length >= kPathLimit) return false;
    // Twice the limit, because one wide unit can become two bytes in some ANSI code pages. A path
    // of 200 such characters converts to 400 bytes, fits here, and is then refused by the byte
    // test below.
    char buffer[kPathLimit * 2];
    const int64_t done = UnicodeToAnsiN(buffer, path, sizeof buffer, length, codepage::Ansi);
    if (done < 0 || static_cast<size_t>(done) >= kPathLimit) return false;
    out->assign(buffer, static_cast<size_t>(done));
    return true;
}

void ClearSuggestionArray(SpellerSuggestion* list, uint32_t size) {
    if (!list) return;
    for (uint32_t i = 0; i < size; ++i)
        list[i].text = nullptr;
}

// The session set's counterpart of EmptyClassicAnswer. It leaves the checked range alone, so a
// caller that reports one sets it itself.
void EmptySessionAnswer(const CSpellSession& session, uint32_t command,
                        SpellerCheckResult* result) {
    result->errorPosition = 0;
    result->errorLength = 0;
    result->status = command == spellcmd::SuggestMore ? checkstatus::NoMore : 0;
    result->count = 0;
    result->used = 0;
    if (result->strings && result->size > 0) result->strings[0] = 0;
    if (result->list && result->listSize && (session.options & spellopt::Ratings)) {
        ClearSuggestionArray(result->list, result->listSize);
    }
}

// Whole texts of a wide answer that fit the caller's buffer, two units kept for the NULs.
void PutWideTexts(const SpellCheckRecordW& record, SpellerCheckResult* result) {
    // The test for 2 keeps the unsigned subtraction from wrapping; a size of 0 or 1 leaves no room
    // and no text is copied.
    const uint32_t room = result->strings && result->size >= 2 ? result->size - 2u : 0;
    // Clipped to the buffer's size, so a length reported larger than the buffer does not lead the
    // loops past it.
    const uint32_t length = std::min(record.answerLength, record.answerSize);
    uint32_t used = 0;
    uint32_t count = 0;
    uint32_t at = 0;
    // An empty text marks the end of the list, so reading stops at two NULs in a row as well as at
    // the length.
    while (at < length && record.answer[at]) {
        uint32_t end = at;
        while (end < length && record.answer[end])
            ++end;
        const uint32_t need = end - at + 1;
        // The first text that does not fit ends the copy, so no text is handed over cut. With size
        // 10 the room is 8: "abc" takes 4, "defg" needs 5 more, 9 is over 8, and the host gets one
        // text with used at 5.
        if (used + need > room) break;
        std::memcpy(result->strings + used, record.answer + at, need * sizeof(char16_t));
        // The last text may end at the record's length without a NUL of its own, so the terminator
        // is written and not just copied.
        result->strings[used + need - 1] = 0;
        used += need;
        ++count;
        at = end + 1;
    }
    // This is the second NUL, which closes the list. With no text copied it falls on the first
    // unit and leaves an empty string.
    if (result->strings && result->size > 0) result->strings[std::min(used, result->size - 1)] = 0;
    result->used = count ? used + 1 : 0;
    result->count = count;
}

// The answer's texts into the caller's buffer; small, so that each word's check holds it.
inline void PutWideAnswer(const SpellCheckRecordW& record, SpellerCheckResult* result) {
    // The first unit is looked at as well as the length, since an answer can have a length and
    // still begin with an empty text.
    if (record.answerLength == 0 || record.answerSize == 0 || !record.answer[0]) {
        // No texts, as for most words: the buffer is emptied.
        if (result->strings && result->size > 0) result->strings[0] = 0;
        result->used = 0;
        result->count = 0;
        return;
    }
    PutWideTexts(record, result);
}

// A word's answer into the host's session result block.
void PutSessionAnswer(const SpellCheckRecordW& record, SpellerCheckResult* result) {
    result->errorPosition = record.errorPosition;
    result->errorLength = record.errorLength;
    // The status is translated for the host before it is stored, so callers compare result->status
    // with host codes, not with the engines' own.
    const uint32_t status = HostStatus(record.status);
    result->status = status;
    PutWideAnswer(record, result);
    if (status == checkstatus::ChangeAlways && result->used && result->count == 0) {
        result->count = 1;
    }
}

uint32_t SessionVerifyOne(CSpellSession& session, const char16_t* text, size_t length,
                          uint32_t state, SpellerCheckResult* result) {
    WordCheck<SpellCheckRecordW> check;
    if (check.Run(session, text, length, state, result->size, nullptr) != 0) return kFail;
    PutSessionAnswer(check.Answer(), result);
    return 0;
}

// Checks the part of the host's text given by start and count. Inside, positions count from the
// start of that part; those handed to the host count from the start of its whole text. As in
// ClassicCheck, the session must be locked.
uint32_t SessionCheck(CSpellSession& session, uint32_t command, const SpellerCheckInput* input,
                      SpellerCheckResult* result) {
    if (!result) return kFail;
    const uint64_t textLength = input && input->text ? input->textLength : 0;
    // Both ends are clipped to the text. Of 20 units, start 15 with count 10 checks 15 to 20;
    // start 30 becomes 20 to 20, an empty range that gets the empty answer.
    const uint64_t begin = input ? std::min<uint64_t>(input->start, textLength) : 0;
    const uint64_t end = input ? std::min<uint64_t>(begin + input->count, textLength) : 0;
    if (!input || !input->text || textLength == 0 || !input->text[0] || begin >= end) {
        EmptySessionAnswer(session, command, result);
        return 0;
    }
    if (command < spellcmd::Verify || command > spellcmd::SuggestMore) return kFail;
    TakeFlagAndOptions(session);
    CLangSpeller& speller = session.speller;
    const char16_t* text = input->text + begin;
    const size_t length = static_cast<size_t>(end - begin);
    const uint32_t start = static_cast<uint32_t>(begin);
    result->checkedStart = start;

    if (command == spellcmd::Verify || command == spellcmd::VerifyBuffer) {
        if (command == spellcmd::Verify) {
            if (SessionVerifyOne(session, text, length, input->state, result) != 0) {
                return kFail;
            }
            // The language object saw the range alone, so the position is moved by the range's
            // start.
            result->errorPosition += start;
        } else {
            CTextWords& words = session.words;
            // The same walk as the classic one, on wide text. State, first word, stopping and the
            // end of the run follow the same rules, so a change to one walk usually belongs in
            // both.
            words.SetLanguage(speller.Language());
            words.SetSpecialChars(&speller.SpecialChars());
            uint32_t state = input->state;
            size_t previousEnd = 0;
            bool found = false;
            bool failed = false;
            bool anyWord = false;
            WalkAnswer<char16_t> answers(result->size);
            const bool walked =
                WalkTextWindows(words, text, length, [&](CTextWords& walk, size_t base) {
                    const size_t wordStart = base + walk.WordStart();
                    state = NextWordState(text, previousEnd, wordStart, state);
                    if (!anyWord) state = FirstWordState(session, state);
                    anyWord = true;
                    previousEnd = wordStart + walk.WordLength();
                    const size_t wordLength = std::min(walk.WordLength(), length);
                    const WalkedWord<char16_t> word{walk.CurrentWordW(), wordLength};
                    WordCheck<SpellCheckRecordW> check;
                    if (check.Run(session, word.text, wordLength, state, result->size,
                                  wordLength == walk.WordLength() ? &word : nullptr) != 0)
                        return failed = true;
                    if (check.PlainCorrect()) return false;
                    // Starts empty, where the classic walk copies the head of the host's block:
                    // PutSessionAnswer writes the fields that are read from it below.
                    SpellerCheckResult scratch{};
                    char16_t* buffer = answers.Next();
                    scratch.strings = result->strings ? buffer : nullptr;
                    scratch.size = result->size;
                    PutSessionAnswer(check.Answer(), &scratch);
                    if (scratch.status == 0) return false;
                    // Three offsets add up: with the range at 100, the word at 7 in it and the
                    // error at 0 in the word, the host gets 107.
                    result->errorPosition =
                        static_cast<uint32_t>(wordStart) + start + scratch.errorPosition;
                    result->errorLength = scratch.errorLength;
                    result->status = scratch.status;
                    result->used = scratch.used;
                    result->count = scratch.count;
                    if (result->strings && result->size) {
                        // Sizes count units and memcpy counts bytes, hence the factor; the minimum
                        // keeps the copy within the host's buffer.
                        std::memcpy(result->strings, buffer,
                                    std::min(scratch.used, result->size) * sizeof(char16_t));
                        if (!scratch.used) result->strings[0] = 0;
                    }
                    return found = true;
                });
            if (!walked || failed) return kFail;
            if (!found) {
                NoteTextEnd(session, text, previousEnd, length, anyWord);
                EmptySessionAnswer(session, spellcmd::Verify, result);
                result->checkedStart = start;
            }
        }
        // After an error the checked part ends right behind it, so a host can resume there: an
        // error at 107 of length 5 gives 112. With no error the whole range counts as checked.
        result->checkedEnd = result->status != 0 ? result->errorPosition + result->errorLength
                                                 : static_cast<uint32_t>(end);
        return 0;
    }

    // Commands 3 and 4: command 4 continues the list command 3 began.
    if (result->list && result->listSize) result->list[0].text = nullptr;
    std::vector<char16_t> copy(length + 2, 0);
    std::memcpy(copy.data(), text, length * sizeof(char16_t));
    std::vector<char16_t> answer(std::max<uint32_t>(result->size, 1), 0);
    SpellCheckRecordW record{};
    record.text = copy.data();
    record.textLength = static_cast<uint32_t>(length);
    record.answer = answer.data();
    record.answerSize = result->size >= 2 ? result->size - 1 : 0; // as the classic pages
    record.firstRequest = command == spellcmd::Suggest ? 1 : 0;
    record.suggestions = result->list;
    // A size of 0 goes with a null list, so the language object is not told of entries that do not
    // exist.
    record.suggestionSize = result->list ? result->listSize : 0;
    if (speller.SuggestW(&record, false) != 0) return kFail;
    result->errorPosition = 0;
    result->errorLength = 0;
    result->checkedEnd = static_cast<uint32_t>(end);
    // Kept aside because result->status is rewritten below while the record's own value is still
    // needed.
    const uint32_t status = record.status;
    PutWideAnswer(record, result);
    // A text left in the list is fetched by the next command 4.
    result->status = status == checkstatus::MoreStrings ? 0 : status;
    // No text and none waiting: a continued request has reached the end and gets NoMore, while a
    // first request keeps the status the language object gave.
    if (result->count == 0 && status != checkstatus::MoreStrings) {
        result->status = command == spellcmd::SuggestMore ? checkstatus::NoMore : status;
    }
    if (result->list && result->listSize) {
        // Entries do not own their text: each points into result->strings, so they last as long as
        // that buffer is unchanged. For "cat" and "car" the entries point at units 0 and 4, as at
        // steps over a text and its NUL.
        uint32_t at = 0;
        for (uint32_t i = 0; i < result->count && i < result->listSize; ++i) {
            SpellerSuggestion& entry = result->list[i];
            // The strings buffer cannot be null inside this loop, because PutWideTexts counts a
            // text only after copying it there.
            entry.text = result->strings + at;
            // Position and length are those of the checked range, which is what a chosen
            // suggestion would replace, so they are equal in all entries.
            entry.position = start;
            entry.length = static_cast<uint32_t>(length);
            entry.rating = 256;
            while (result->strings[at])
                ++at;
            ++at;
        }
        // The entry behind the last one is emptied to mark the end, if the list has room for it.
        if (result->count < result->listSize) result->list[result->count] = SpellerSuggestion{};
        if (result->count == 0) ClearSuggestionArray(result->list, result->listSize);
    }
    if (result->count == 0 && result->strings && result->size) result->strings[0] = 0;
    return 0;
}

} // namespace

// Needed before the first entry runs. A manager that exists already is not rebuilt and keeps the
// configuration and services it was made with, while the hooks use the new host at once.
void SetBridgeHost(CBridgeHost* host) {
    g_host = host;
}

// Makes the manager on the first call that finds a host, and answers null until then. Checks call
// this with a session locked, so code running under g_managerLock must not wait for a session's
// lock. The mutex is not recursive, so the constructor and the steps beside it must not call back
// here.
HManager* BridgeManager() {
    std::lock_guard<std::mutex> guard(g_managerLock);
    if (!g_manager && g_host) {
        // Made in storage of the module that is never destroyed: at process exit nothing is
        // freed and no engine is called, and an empty manager holds no memory of its own.
        g_manager = new (g_managerStorage)
            HManager(g_host->Config(), g_host->Services(), SessionHooks{StartHook, StopHook});
        // Done before the lock is released, so no caller receives a manager that lacks its source.
        g_manager->SetConfigChangedSource(TakeChanged);
    }
    return g_manager;
}

// The destructor is called by hand because the manager was built by placement new; the same
// storage is used again by the next BridgeManager call. No entry may be running, and handles
// issued before are no longer of use.
void ResetBridgeManagerForTesting() {
    std::lock_guard<std::mutex> guard(g_managerLock);
    if (g_manager) g_manager->~HManager();
    g_manager = nullptr;
    g_failureShown = false;
}

// --- classic set ---

uint16_t BridgeSpellVer(uint16_t* version, uint16_t* engineId, uint16_t* type) {
    if (version) *version = kSpellInterfaceVersion;
    if (engineId) *engineId = 2;
    if (type) *type = 1;
    return 0;
}

// The handle is written as the last step, so after a failure the host's variable is unchanged.
uint16_t BridgeSpellInit(uint64_t* speller, const SpellSpecialChars* chars) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        HManager* manager = BridgeManager();
        if (!manager || !speller) return kFail;
        (void)manager->TakeConfigChanged();
        // A locale an earlier Outlook Express run could not restore goes back first.
        if (g_host && g_host->IsHostOutlookExpress() && manager->SessionCount() == 0) {
            g_host->RestoreUserLocale();
        }
        uint64_t handle = 0;
        if (manager->CreateSession(&handle) != 0) return kFail;
        if (chars) {
            Locked session(handle);
            // Kept in the session because ClassicOpenMdr passes these characters to the speller
            // when it opens; without chars the session's initial ones stay.
            if (session) session->special = *chars;
        }
        *speller = handle;
        return 0;
    });
}

uint16_t BridgeSpellOptions(uint64_t speller, uint32_t bits) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        (void)BridgeManager()->TakeConfigChanged();
        session->options = bits;
        // Set before the engines are tried, so if SetOptions throws the next check applies the
        // options again. With no engine open the flag simply stays for TakeFlagAndOptions.
        session->optionsPending = true;
        if (session->speller.HasEngines()) {
            session->speller.SetOptions(bits, true);
            session->optionsPending = false;
        }
        return 0;
    });
}

uint16_t BridgeSpellCheck(uint64_t speller, uint16_t command, const SpellCheckInput* input,
                          SpellCheckResult* result) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return ClassicCheck(*session, command, input, result);
    });
}

uint16_t BridgeSpellTerminate(uint64_t speller, int32_t) {
    // Even an exception is answered with 0, the same as for a handle that is already gone, so a
    // host's shutdown does not meet an error here.
    return Guarded<uint16_t>(0, [&]() -> uint16_t { return ClassicTerminate(speller); });
}

// The path is not used: no file is opened, and the answer is the host's mapping of the expected
// language, or that language itself without a host.
uint16_t BridgeSpellVerifyMdr(const char*, uint16_t expected, uint16_t* language) {
    if (!language) return kFail;
    *language = g_host ? g_host->ResolveHostLanguage(expected) : expected;
    return 0;
}

// The unnamed path arguments play no part; the language alone decides what is opened.
uint16_t BridgeSpellOpenMdr(uint64_t speller, const char*, const char*, int32_t, int32_t,
                            uint16_t language, SpellMdrRecord* record) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return ClassicOpenMdr(*session, language, record);
    });
}

uint16_t BridgeSpellOpenUdr(uint64_t speller, const char* path, int32_t, uint16_t, uint64_t* udr,
                            uint32_t* readOnly) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return ClassicOpenUdr(*session, path, udr, readOnly);
    });
}

uint16_t BridgeSpellAddUdr(uint64_t speller, uint64_t udr, const char* word) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        // The learning setting applies to plain words. BridgeSpellAddChangeUdr, which adds a word
        // with its replacement, passes 0 instead.
        const int learning = Learning(session->language) ? 1 : 0;
        return session->speller.AddWord(udr, word, nullptr, learning) == 0 ? 0 : kUserFail;
    });
}

uint16_t BridgeSpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                                 const char* replacement) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return session->speller.AddWord(udr, word, replacement, 0) == 0 ? 0 : kUserFail;
    });
}

uint16_t BridgeSpellDelUdr(uint64_t speller, uint64_t udr, const char* word) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return session->speller.DeleteWord(udr, word) == 0 ? 0 : kUserFail;
    });
}

// Clearing answers 0 whenever the session exists, whatever the language object returned for the
// list.
uint16_t BridgeSpellClearUdr(uint64_t speller, uint64_t udr) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        (void)session->speller.ClearList(udr);
        return 0;
    });
}

uint16_t BridgeSpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session || !count) return kFail;
        uint32_t size = 0;
        if (session->speller.GetListSize(udr, &size) != 0) return kFail;
        *count = static_cast<uint16_t>(size);
        return 0;
    });
}

uint16_t BridgeSpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first,
                               SpellCheckResult* result) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session || !result) return kFail;
        return session->speller.GetList(udr, first, result) == 0 ? 0 : kFail;
    });
}

uint16_t BridgeSpellCloseMdr(uint64_t speller, const SpellMdrRecord*) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return ClassicCloseMdr(*session);
    });
}

uint16_t BridgeSpellCloseUdr(uint64_t speller, uint64_t udr, int32_t) {
    return Guarded<uint16_t>(kFail, [&]() -> uint16_t {
        Locked session(speller);
        if (!session) return kFail;
        return ClassicCloseUdr(*session, udr);
    });
}

// --- session set ---

uint32_t BridgeSpellerVersion(SpellerVersionInfo* info) {
    if (!info) return Mapped(kFail);
    // An empty text stands in when there is no host, so the length below is 0 and the block can
    // still be filled.
    const char* copyright = g_host ? g_host->Copyright() : "";
    const size_t length = std::strlen(copyright);
    // Strictly less, so one unit is left for the terminator. A buffer that is too small gets an
    // empty text, not a cut one.
    if (info->copyright && length < info->copyrightLength) {
        // The text with its terminator, converted character by character.
        const int64_t done = AnsiToUnicodeN(info->copyright, copyright, info->copyrightLength,
                                            length, codepage::Ansi);
        // A failed conversion gives a negative count and ends the text at unit 0. The minimum
        // keeps the index at or below length, which was tested to lie inside the buffer.
        info->copyright[done >= 0 ? std::min<uint64_t>(done, length) : 0] = 0;
    } else if (info->copyright && info->copyrightLength) {
        info->copyright[0] = 0;
    }
    info->interfaceVersion = kSpellerInterfaceVersion;
    info->engineVersion = 0;
    info->engineId = kSpellEngineId;
    info->capabilities = kSpellerCapabilities;
    return 0;
}

uint32_t BridgeSpellerInit(uint64_t* session, const SpellerInitParams* params) {
    // The top byte of the 32-bit version has to be 3: 0x03000000 passes and 0x02FFFFFF does not.
    if (!params || (params->version >> 24) != 3) return kUnsupported;
    // The classic set takes these characters from the host, while sessions opened here get this
    // fixed set.
    static const SpellSpecialChars kChars = {0,    '-',  0xAD,       0x1E,        0x97,
                                             0x96, 0x85, {' ', ' '}, {0x0D, 0x0A}};
    return Mapped(BridgeSpellInit(session, &kChars));
}

uint32_t BridgeSpellerTerminate(uint64_t session, int32_t force) {
    return Mapped(BridgeSpellTerminate(session, force));
}

// Opens either kind of dictionary through the classic helpers and adds what the session set needs:
// a wide path made narrow, and one handle type that BridgeSpellerCloseLex can tell apart later.
uint32_t BridgeSpellerOpenLex(uint64_t handle, const SpellerLexInfo* info,
                              SpellerLexRecord* record) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        uint16_t language = info ? info->language : 0xFFFF;
        // Replaced before the kinds are told apart, so the record of a user dictionary also shows
        // 1034.
        if (language == 3082) language = 1034;
        const uint32_t type = info ? info->type : 0;
        std::string path;
        if (type == kLexUser) {
            if (!NarrowPath(info->path, &path)) return Mapped(kUserFail);
            uint64_t udr = 0;
            uint32_t readOnly = 0;
            const uint16_t code = ClassicOpenUdr(*session, path.c_str(), &udr, &readOnly);
            if (code != 0) return Mapped(code);
            // Stored in the list as well as given to the speller: ClassicOpenMdr attaches the
            // dictionaries anew and hands this key over again.
            for (SessionUserDict& dict : session->userDicts) {
                if (dict.path == path) dict.lexiconKey = udr;
            }
            session->speller.SetLexiconKey(path.c_str(), udr);
            if (record) {
                record->handle = udr;
                record->language = language;
                record->readOnly = readOnly;
            }
        } else if (type == kLexMain) {
            SpellMdrRecord mdr{};
            const uint16_t code = ClassicOpenMdr(*session, language, &mdr);
            if (code != 0) return Mapped(code);
            // A separate running number is used because the classic handle is a count and repeats:
            // open, close and open would give 1 twice.
            const uint64_t lexicon = session->nextLexicon++;
            session->mainLexicons.insert(lexicon);
            if (record) {
                record->handle = lexicon;
                // This is the language the host resolved, which can differ from the one asked for.
                record->language = mdr.language;
                record->readOnly = 1;
            }
        } else {
            return Mapped(kUnsupported);
        }
        if (record) {
            if (record->copyright && record->copyrightLength) record->copyright[0] = 0;
            record->version = 0;
        }
        return 0u;
    });
}

uint32_t BridgeSpellerCloseLex(uint64_t handle, uint64_t lexicon, int32_t) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        // The set of main handles is asked first, and erasing makes a second close with the same
        // handle fall through to the user dictionaries. The classic close then counts down one
        // open.
        if (session->mainLexicons.erase(lexicon)) return Mapped(ClassicCloseMdr(*session));
        const uint32_t code = session->speller.CloseLexicon(lexicon);
        if (code == 0) {
            // The entry goes only after the language object has closed it; left in the list, it
            // would be attached again by the next main dictionary.
            session->userDicts.remove_if(
                [&](const SessionUserDict& d) { return d.lexiconKey == lexicon; });
            return 0u;
        }
        return Mapped(kFail);
    });
}

uint32_t BridgeSpellerSetOptions(uint64_t session, uint32_t id, uint32_t value) {
    // Other ids are accepted without effect, so a host that sets them does not get an error.
    if (id != 0) return 0;
    return Mapped(BridgeSpellOptions(session, value));
}

uint32_t BridgeSpellerGetOptions(uint64_t handle, uint32_t id, uint32_t* value) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return 1;
        if (!value) return Mapped(kFail);
        // Ids 0 and 1 read the same bits, whereas BridgeSpellerSetOptions stores under id 0 alone.
        // An id above 2 leaves the host's value as it was and still answers 0.
        if (id == 0 || id == 1) *value = session->options;
        if (id == 2) *value = 0;
        return 0u;
    });
}

uint32_t BridgeSpellerAddChangeUdr(uint64_t handle, uint32_t listKind, const char16_t* word,
                                   const char16_t* replacement) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        // Replacement pairs go into one of the two change lists, kinds 0 and 1. The ignore list,
        // kind 2 in BridgeSpellerBuiltinUdr, holds no replacements and is refused.
        if (listKind > 1) return sessionstatus::InvalidUdr;
        const uint64_t list = listKind == 0 ? kLexChangeOnce : kLexChangeAlways;
        return Mapped(session->speller.AddWordW(list, word, replacement, 0) == 0 ? 0 : kUserFail);
    });
}

uint32_t BridgeSpellerAddUdr(uint64_t handle, uint64_t lexicon, const char16_t* word) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        const int learning = Learning(session->language) ? 1 : 0;
        return Mapped(session->speller.AddWordW(lexicon, word, nullptr, learning) == 0 ? 0
                                                                                       : kUserFail);
    });
}

// The handles are constants, the same for all sessions, so the session argument is not looked at.
// An unknown kind gives 0.
uint64_t BridgeSpellerBuiltinUdr(uint64_t, uint32_t listKind) {
    switch (listKind) {
    case 0:
        return kLexChangeOnce;
    case 1:
        return kLexChangeAlways;
    case 2:
        return kLexIgnoreAlways;
    default:
        return 0;
    }
}

uint32_t BridgeSpellerCheck(uint64_t handle, uint32_t command, const SpellerCheckInput* input,
                            SpellerCheckResult* result) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        return Mapped(SessionCheck(*session, command, input, result));
    });
}

uint32_t BridgeSpellerClearUdr(uint64_t session, uint64_t lexicon) {
    // Only the built-in lists can be cleared here. The test treats their handles as one unbroken
    // range from kLexChangeOnce to kLexIgnoreAlways, which the constants have to keep.
    if (lexicon < kLexChangeOnce || lexicon > kLexIgnoreAlways) {
        // The temporary lock serves to tell a bad list from a bad session and is released as the
        // statement ends.
        return Locked(session) ? sessionstatus::InvalidUdr : Mapped(kFail);
    }
    // Moves the handle into the classic numbering by its offset, so both sets of constants must
    // list the kinds in the same order. The classic entry takes the session's lock itself, so none
    // may be held here.
    return Mapped(BridgeSpellClearUdr(session, lexicon - kLexChangeOnce + kUdrChangeOnce));
}

uint32_t BridgeSpellerDelUdr(uint64_t handle, uint64_t lexicon, const char16_t* word) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        return Mapped(session->speller.DeleteWordW(lexicon, word) == 0 ? 0 : kUserFail);
    });
}

uint32_t BridgeSpellerGetListUdr(uint64_t handle, uint64_t lexicon, uint32_t first,
                                 SpellerCheckResult* result) {
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        Locked session(handle);
        if (!session) return Mapped(kFail);
        uint64_t list = lexicon;
        if (lexicon < kLexChangeOnce || lexicon > kLexIgnoreAlways) {
            // A user dictionary's handle is its key, while the language object wants its number,
            // so it is looked up. The test for a nonzero key stops handle 0 from matching
            // dictionaries opened through the classic set, whose key is 0.
            const auto it = std::find_if(
                session->userDicts.begin(), session->userDicts.end(),
                [&](const SessionUserDict& d) { return d.lexiconKey && d.lexiconKey == lexicon; });
            if (it == session->userDicts.end()) return sessionstatus::InvalidUdr;
            list = it->number;
        }
        if (!result || !result->strings) return 1u;
        (void)session->speller.GetListW(list, first, result);
        return 0u;
    });
}

uint32_t BridgeSpellerGetSizeUdr(uint64_t session, uint64_t lexicon, uint32_t* count) {
    uint64_t list = lexicon;
    // Built-in handles are moved to the classic numbering as in BridgeSpellerClearUdr. A user
    // dictionary's handle is the number ClassicOpenUdr issued, so it passes unchanged.
    if (lexicon >= kLexChangeOnce && lexicon <= kLexIgnoreAlways) {
        list = lexicon - kLexChangeOnce + kUdrChangeOnce;
    }
    return Mapped(BridgeSpellGetSizeUdr(session, list, count));
}

// Finds a session by its language, so a caller can join one it did not create. The session is not
// locked, as just its handle is read. Answers 1 for a null pointer and 2 when no session matches.
uint32_t BridgeSpellerGetSession(uint16_t language, uint64_t* session) {
    if (!session) return 1;
    return Guarded<uint32_t>(kFail, [&]() -> uint32_t {
        HManager* manager = BridgeManager();
        SessionRef found = manager ? manager->FindSessionOfLanguage(language) : nullptr;
        if (!found) return 2u;
        *session = found->handle;
        return 0u;
    });
}
