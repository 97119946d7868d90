// spelllite's entries, the light speller of the suite's own programs (the editor and the
// agent), as portable functions: the library's exports forward to them and the native tests
// call them over a fake language configuration.
//
// Sessions live in the bridge's session table (process-unique checked handles, each used under
// its own lock). A configuration change taken by any entry marks every session; each session
// reopens at the start of its own next entry, so no entry reaches a session another thread is
// using. No C++ exception leaves an entry: a failed allocation answers 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "engines/speller/bridge/bridgesession.h"

// What the entries ask of the process and the calling program.
class CLiteHost {
public:
    virtual ~CLiteHost() = default;
    virtual CLangConfig* Config() = 0;
    virtual const BridgeServices* Services() = 0;
    // The notification part, started with the first session and stopped after the last.
    virtual uint32_t StartNotifyThread() = 0;
    virtual void StopNotifyThread() = 0;
    virtual uint32_t TakeConfigChanged() = 0;
    // Shown once per process when the first session cannot start the notification part.
    virtual void ReportManagerFailure() = 0;
    // The calling program's configured spelling language; 0 when it cannot be read.
    virtual uint16_t ReadConfiguredLanguage() = 0;
    // The "Learning" DWORD of the calling program's spelling key for the language (0 missing).
    virtual uint32_t ReadLearning(uint16_t language) = 0;
};

// Which sessions still owe a reopening: a change marks them all at once, and each session
// takes its own mark, once however many changes came.
class LiteReopenMarks {
public:
    void Add(uint64_t handle);
    void Remove(uint64_t handle);
    void MarkAll();
    // True once after any number of MarkAll calls since the session's last take.
    bool Take(uint64_t handle);

private:
    std::mutex lock_;
    uint64_t generation_ = 0;
    std::map<uint64_t, uint64_t> seen_;
};

// A user dictionary file's kind: morphological when larger than 520 bytes with four periods at
// offset 512, otherwise text; unreadable when it cannot be opened or read.
enum class UserDictKind { Unreadable, Morphological, Text };
UserDictKind ClassifyUserDictionary(const char* path);

void SetLiteHost(CLiteHost* host);
HManager* LiteManager();
// Test seam: forget the manager (its sessions must be gone).
void ResetLiteManagerForTesting();

uint16_t LiteInit(uint64_t* handle, const SpellSpecialChars* chars);
uint16_t LiteTerminate(uint64_t handle, int32_t force);
uint16_t LiteOpen(uint64_t handle);
uint16_t LiteClose(uint64_t handle);
uint16_t LiteAdd(uint64_t handle, uint64_t list, const char* word, const char* replacement);
uint16_t LiteDel(uint64_t handle, uint64_t list, const char* word);
uint16_t LiteCheck(uint64_t handle, uint16_t command, const SpellCheckInput* input,
                   SpellCheckResult* result);
uint16_t LiteOptions(uint64_t handle, uint32_t bits);
uint16_t LiteGetLid(uint64_t handle, uint16_t* language);
uint16_t LiteSetLid(uint64_t handle, uint16_t language);
