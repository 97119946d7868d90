/*
 * Puts a flat, handle-based interface over the spelling sessions held by one lazily built manager.
 * Except for the close entry, an entry runs its body behind an exception barrier and first polls
 * for a configuration change. Entries that work on a session then look it up, lock it and carry
 * out a reopening it owes before doing their own work. The host must be set before the first
 * session is made, because the manager is built from it. A session gets its engines from the open
 * or set-language entry, or from an owed reopening.
 */
#include "engines/speller/spelllite/liteentries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint16_t kFail = spellstatus::EngineError;       // 2
constexpr uint16_t kUserFail = spellstatus::UserReadWrite; // 4
constexpr uint32_t kAnswerSize = 1024;

CLiteHost* g_host = nullptr;
HManager* g_manager = nullptr;
// Raw static storage for placement new, so no destructor is registered to run at exit.
alignas(HManager) unsigned char g_managerStorage[sizeof(HManager)];
std::mutex g_managerLock;
bool g_failureShown = false;
LiteReopenMarks g_marks;

// A failing start is reported to the host once, however often it is retried, but its code is
// returned each time.
uint32_t StartHook() {
    const uint32_t code = g_host ? g_host->StartNotifyThread() : 0;
    if (code != 0 && g_host && !g_failureShown) {
        g_failureShown = true;
        g_host->ReportManagerFailure();
    }
    return code;
}

void StopHook() {
    if (g_host) g_host->StopNotifyThread();
}

uint32_t TakeChanged() {
    return g_host ? g_host->TakeConfigChanged() : 0;
}

// Turns any exception, such as a failed allocation, into status 2 so that none reaches the caller.
// The bodies spell out their return type because they mix kFail with plain 0, which would defeat
// deduction.
template <class Body> uint16_t Guarded(Body body) {
    try {
        return body();
    } catch (...) {
        return kFail;
    }
}

// A change seen by any entry is owed to every session.
void NoteChanges() {
    HManager* manager = LiteManager();
    if (manager && manager->TakeConfigChanged() != 0) g_marks.MarkAll();
}

uint16_t ConfiguredLanguage() {
    return g_host ? g_host->ReadConfiguredLanguage() : 0;
}

// The result of Open is ignored: having at least one engine afterwards is what counts as success.
uint16_t OpenSession(CSpellSession& session) {
    (void)session.speller.Open(session.language, session.options, &session.special, true);
    return session.speller.HasEngines() ? 0 : kFail;
}

// The live session, locked for the entry, with a reopening it owes done first. A language
// that no longer reads keeps the session's own.
struct Locked {
    // Declared before the guard, so it is destroyed after it: the mutex inside the session is
    // unlocked before the reference is let go.
    SessionRef ref;
    std::unique_lock<std::mutex> guard;
    explicit Locked(uint64_t handle) {
        // Must come before Take, so that a change noticed by this very call already reopens this
        // session.
        NoteChanges();
        if (HManager* manager = LiteManager()) ref = manager->FindSession(handle);
        if (!ref) return;
        guard = std::unique_lock<std::mutex>(ref->lock);
        if (g_marks.Take(handle)) {
            const uint16_t language = ConfiguredLanguage();
            if (language != 0) ref->language = language;
            // A failed reopening is not reported here and not retried, since Take has already
            // settled the mark; the entry carries on with what the session has.
            if (ref->language != 0) (void)OpenSession(*ref);
        }
    }
    explicit operator bool() const { return ref != nullptr; }
    CSpellSession* operator->() const { return ref.get(); }
};

// The strings buffer may be null or of size 0; otherwise it gets a terminator, which is not
// counted in used.
void EmptyAnswer(uint16_t command, SpellCheckResult* result) {
    result->errorPosition = 0;
    result->errorLength = 0;
    result->status = command == spellcmd::SuggestMore ? checkstatus::NoMore : 0;
    result->count = 0;
    result->used = 0;
    if (result->strings && result->size > 0) result->strings[0] = 0;
}

} // namespace

void LiteReopenMarks::Add(uint64_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    // A new session starts at the current generation, so it owes nothing for earlier changes.
    seen_[handle] = generation_;
}

void LiteReopenMarks::Remove(uint64_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    seen_.erase(handle);
}

void LiteReopenMarks::MarkAll() {
    std::lock_guard<std::mutex> guard(lock_);
    ++generation_;
}

// True once per session after one or more changes. If a session was added at generation 5 and two
// changes made it 7, the first Take stores 7 and returns true, and the next returns false. Unknown
// handles give false.
bool LiteReopenMarks::Take(uint64_t handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = seen_.find(handle);
    if (found == seen_.end() || found->second == generation_) return false;
    found->second = generation_;
    return true;
}

UserDictKind ClassifyUserDictionary(const char* path) {
    if (!path || !*path) return UserDictKind::Unreadable;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return UserDictKind::Unreadable;
    unsigned char head[516];
    const size_t got = std::fread(head, 1, sizeof head, file);
    // Read before the probe below, so only an error in the first read makes the file unreadable; a
    // short file is no error.
    const bool failed = std::ferror(file) != 0;
    // One byte past the signature tells whether the file is larger than 520 bytes.
    unsigned char extra = 0;
    const bool larger = got == sizeof head && std::fseek(file, 520, SEEK_SET) == 0 &&
                        std::fread(&extra, 1, 1, file) == 1;
    std::fclose(file);
    if (failed) return UserDictKind::Unreadable;
    // The size test comes first, so bytes 512 to 515 are compared only when they were really read.
    // With four dots there, a file of 521 bytes is Morphological and one of 520 is Text, as is an
    // empty file.
    if (larger && std::memcmp(head + 512, "....", 4) == 0) return UserDictKind::Morphological;
    return UserDictKind::Text;
}

void SetLiteHost(CLiteHost* host) {
    g_host = host;
}

HManager* LiteManager() {
    // The mutex is not recursive, so nothing called while it is held, the manager's constructor
    // included, may come back here.
    std::lock_guard<std::mutex> guard(g_managerLock);
    // Without a host this yields null and a later call tries again. Once built, the manager stays
    // even if another host is set, though the hooks use whichever host is current when they run.
    if (!g_manager && g_host) {
        // Never destroyed: at process exit nothing is freed and no engine is called.
        g_manager = new (g_managerStorage)
            HManager(g_host->Config(), g_host->Services(), SessionHooks{StartHook, StopHook});
        g_manager->SetConfigChangedSource(TakeChanged);
    }
    return g_manager;
}

void ResetLiteManagerForTesting() {
    std::lock_guard<std::mutex> guard(g_managerLock);
    if (g_manager) g_manager->~HManager();
    g_manager = nullptr;
    g_failureShown = false;
}

uint16_t LiteInit(uint64_t* handle, const SpellSpecialChars* chars) {
    return Guarded([&]() -> uint16_t {
        HManager* manager = LiteManager();
        if (!manager || !handle) return kFail;
        // Done before the handle is added to the marks, so a change already pending is not charged
        // to the new session.
        NoteChanges();
        uint64_t made = 0;
        if (manager->CreateSession(&made) != 0) return kFail;
        if (SessionRef session = manager->FindSession(made)) {
            std::lock_guard<std::mutex> guard(session->lock);
            if (chars) session->special = *chars;
        }
        g_marks.Add(made);
        *handle = made;
        return 0;
    });
}

uint16_t LiteTerminate(uint64_t handle, int32_t) {
    return Guarded([&]() -> uint16_t {
        NoteChanges();
        HManager* manager = LiteManager();
        if (!manager) return 0;
        // Taking the session out of the manager first stops new lookups; the lock below then waits
        // for a call still using it before the engines are closed.
        SessionRef session = manager->RemoveSession(handle);
        if (!session) return 0; // terminated before or never issued: nothing is touched
        g_marks.Remove(handle);
        std::lock_guard<std::mutex> guard(session->lock);
        session->speller.Close();
        return 0;
    });
}

uint16_t LiteOpen(uint64_t handle) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session) return kFail;
        const uint16_t language = ConfiguredLanguage();
        if (language == 0) return kFail;
        // Stored before opening, so the language stays even when no engine opens and status 2 is
        // returned.
        session->language = language;
        return OpenSession(*session.ref);
    });
}

// Leaves the session and its engines as they are; LiteTerminate is what closes them.
uint16_t LiteClose(uint64_t) {
    return 0;
}

uint16_t LiteAdd(uint64_t handle, uint64_t list, const char* word, const char* replacement) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session) return kFail;
        // Read after the lock is taken, because an owed reopening may have changed the language.
        // Any nonzero setting becomes 1.
        const int learning = g_host && g_host->ReadLearning(session->language) != 0 ? 1 : 0;
        return session->speller.AddWord(list, word, replacement, learning) != 0 ? kUserFail : 0;
    });
}

uint16_t LiteDel(uint64_t handle, uint64_t list, const char* word) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session) return kFail;
        // A failed word change gives 4, which tells it apart from 2 for a missing session or an
        // exception.
        return session->speller.DeleteWord(list, word) != 0 ? kUserFail : 0;
    });
}

uint16_t LiteCheck(uint64_t handle, uint16_t command, const SpellCheckInput* input,
                   SpellCheckResult* result) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session || !input || !result) return kFail;
        if (command < spellcmd::Verify || command > spellcmd::SuggestMore) return kFail;
        // Answered without an engine and before the leftover is touched, so empty text neither
        // pages nor drops pending suggestions.
        if (!input->text || input->textLength == 0) {
            EmptyAnswer(command, result);
            return 0;
        }
        CLangSpeller& speller = session->speller;
        // Exactly the input's length: the host's text is not terminated.
        const size_t length = input->textLength;
        // The two extra bytes stay zero and terminate the copy: a text of 5 bytes gets a buffer of
        // 7, while textLength remains 5.
        std::vector<char> copy(length + 2, 0);
        std::memcpy(copy.data(), input->text, length);
        std::vector<char> answer(kAnswerSize, 0);
        SpellCheckRecord record{};
        record.text = copy.data();
        record.textLength = static_cast<uint32_t>(length);
        record.answer = answer.data();
        record.answerSize = kAnswerSize;
        record.firstRequest = command == spellcmd::Suggest ? 1 : 0;
        if (command == spellcmd::Verify || command == spellcmd::VerifyBuffer) {
            // Command 2 is not split into words: the whole text is one check.
            if (speller.Verify(&record) != 0) return kFail;
            // Converted as Verify even when the command was VerifyBuffer, so both give the same
            // form of answer.
            ConvertClassicAnswer(&speller, spellcmd::Verify, record, result);
            return 0;
        }
        // A new Suggest must not page out what an earlier word left behind.
        if (command == spellcmd::Suggest) speller.DropLeftover();
        if (command == spellcmd::SuggestMore && !speller.Leftover().empty()) {
            // The leftover is paged first; the list continues only once it is used up.
            ConvertClassicAnswer(&speller, command, record, result);
            return 0;
        }
        if (speller.Suggest(&record, false) != 0) return kFail;
        ConvertClassicAnswer(&speller, command, record, result);
        return 0;
    });
}

uint16_t LiteOptions(uint64_t handle, uint32_t bits) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session) return kFail;
        // Kept in the session as well, because each later opening passes these bits again;
        // SetOptions applies them to the speller now.
        session->options = bits;
        session->speller.SetOptions(bits, true);
        return 0;
    });
}

uint16_t LiteGetLid(uint64_t handle, uint16_t* language) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session || !language) return kFail;
        *language = session->language;
        return 0;
    });
}

uint16_t LiteSetLid(uint64_t handle, uint16_t language) {
    return Guarded([&]() -> uint16_t {
        Locked session(handle);
        if (!session || language == 0) return kFail;
        // Lasts until the next configuration change, when a nonzero configured language replaces
        // it.
        session->language = language;
        return OpenSession(*session.ref);
    });
}
