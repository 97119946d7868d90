// The process-wide state of a speller bridge: its sessions, each owning a language object, the
// table that hands out their handles, and the conversion of a language object's answer into a
// host's classic result block.
//
// Handles are process-unique non-zero numbers, never reused: a handle that is not live (a
// terminated one, one never issued, a raw address) finds no session. The table has a lock of
// its own, never held around engine calls; a session found is handed out with a reference and
// used under its own lock, so a second host thread waits instead of racing the checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engines/speller/bridge/langspeller.h"

// One user dictionary the host opened through the session.
struct SessionUserDict {
    std::string path;
    std::string name;        // "User Dictionary " and the counter in lower-case hexadecimal
    uint64_t number = 0;     // the classic handle
    uint64_t lexiconKey = 0; // the session-set lexicon handle given for it
};

class CSpellSession {
public:
    CSpellSession(CLangConfig* config, const BridgeServices* services)
        : speller(config, services) {}

    std::mutex lock;
    CLangSpeller speller;
    uint32_t options = 0;
    bool optionsPending = false;
    SpellSpecialChars special{};
    uint16_t language = 0;
    uint64_t userCounter = 0;
    uint64_t mainCount = 0;               // open SpellOpenMdr calls not yet closed
    uint32_t nextLexicon = 4;             // the next main lexicon handle of SpellerOpenLex
    std::set<uint64_t> mainLexicons;      // main lexicon handles not yet closed
    std::list<SessionUserDict> userDicts; // newest first
    uint64_t handle = 0;
    uint64_t serial = 0; // creation order, for the newest session of a language
    // The text object of a buffer check, kept so that its buffers serve every call.
    CTextWords words;
    // A word's answer room when the host's buffer is larger than a check's stack holds, kept
    // so that a walk's words do not each make and zero-fill one.
    std::vector<char> answerRoom;
    std::vector<char16_t> answerRoomW;
    // The last buffer check reached its text's end with more than blanks after its last word:
    // an engine given the whole text would have forgotten that word there, so the next check's
    // first word does not continue the text.
    bool runEnded = false;
};

using SessionRef = std::shared_ptr<CSpellSession>;

// What a session's life asks of the process: started with the first session, stopped after
// the last. Start answers 0 or an error.
struct SessionHooks {
    uint32_t (*start)() = nullptr;
    void (*stop)() = nullptr;
};

class HManager {
public:
    HManager(CLangConfig* config, const BridgeServices* services, SessionHooks hooks);
    HManager(const HManager&) = delete;
    HManager& operator=(const HManager&) = delete;

    // 0 with the new handle; 8 without memory; else the start hook's error (no session made).
    uint32_t CreateSession(uint64_t* handle);
    // None for a handle that is not live.
    SessionRef FindSession(uint64_t handle);
    // The newest session of the language with an open main dictionary; none when there is no
    // such session. Each candidate's lock is taken only to read its counts.
    SessionRef FindSessionOfLanguage(uint16_t language);
    // Takes the session out of the table (none when it is not live); the stop hook runs after
    // the last one.
    SessionRef RemoveSession(uint64_t handle);
    size_t SessionCount();
    // The configuration-changed mark's value, cleared (forwarded to the notification part).
    uint32_t TakeConfigChanged();
    void SetConfigChangedSource(uint32_t (*take)()) { takeChanged_ = take; }

private:
    CLangConfig* config_;
    const BridgeServices* services_;
    SessionHooks hooks_;
    uint32_t (*takeChanged_)() = nullptr;
    std::mutex lock_;
    std::map<uint64_t, SessionRef> sessions_;
    uint64_t nextHandle_ = 0x1000;
    uint64_t serial_ = 0;
};

// A language object's verify status as a host reads it: change once is unknown to it, and
// more is fetched by command 4 (a classic host reads strings only under 0, 2 and 3).
inline uint32_t HostStatus(uint32_t status) {
    if (status == checkstatus::ChangeOnce) return checkstatus::Unknown;
    return status == checkstatus::MoreStrings ? 0 : status;
}

// The answer with texts, or any answer to command 4, once its place and status are set: see
// ConvertClassicAnswer.
void ConvertClassicTexts(CLangSpeller* speller, uint32_t command, const SpellCheckRecord& record,
                         SpellCheckResult* result);

// Converts a language object's answer into the host's classic result block (commands 1, 3
// and 4), paging what does not fit through the language object's leftover. The block's count
// and rating count on entry are the caller's limit. Most words answer no texts: that answer
// is set here, in the caller, without the paging's work.
inline void ConvertClassicAnswer(CLangSpeller* speller, uint32_t command,
                                 const SpellCheckRecord& record, SpellCheckResult* result) {
    result->errorPosition = record.errorPosition;
    result->errorLength = record.errorLength;
    result->status = static_cast<uint16_t>(HostStatus(record.status));
    if (record.answerLength != 0 || record.count != 0 || command == spellcmd::SuggestMore) {
        ConvertClassicTexts(speller, command, record, result);
        return;
    }
    result->count = 0;
    result->used = 0;
    if (result->strings && result->size > 0) result->strings[0] = 0;
}
// Its paging, apart: a word's answer mostly fits whole. room: the bytes the block's buffer
// holds for texts; leftoverKept: the language object holds a leftover.
void PageClassicAnswer(CLangSpeller* speller, uint32_t command, const SpellCheckRecord& record,
                       uint32_t answerLength, uint32_t limit, uint32_t room, bool leftoverKept,
                       SpellCheckResult* result);
