// spellbridge's entries, both Office speller sets and SpellerGetSession, as portable functions:
// the library's exports forward to them, and the native tests and the fuzz target call them
// over fake engines and a configuration table.
//
// No C++ exception leaves an entry: a failed allocation answers 2 (the session as it was).
#pragma once

#include <cstdint>

#include "engines/speller/bridge/bridgesession.h"

// What the entries ask of the process and the host program.
class CBridgeHost {
public:
    virtual ~CBridgeHost() = default;
    virtual CLangConfig* Config() = 0;
    virtual const BridgeServices* Services() = 0;
    // The notification part, started with the first session and stopped after the last.
    virtual uint32_t StartNotifyThread() = 0;
    virtual void StopNotifyThread() = 0;
    virtual uint32_t TakeConfigChanged() = 0;
    // Shown once per process when the first session cannot start the notification part.
    virtual void ReportManagerFailure() = 0;
    virtual bool IsHostFrontPage4() = 0;
    virtual bool IsHostOutlookExpress() = 0;
    // 0xFFFF in FrontPage 4.0: the user's FrontPage language, else 1049.
    virtual uint16_t ResolveHostLanguage(uint16_t language) = 0;
    virtual void ForceRussianUserLocale(uint16_t language) = 0;
    // Writes a kept user locale back (Outlook Express with no session left).
    virtual void RestoreUserLocale() = 0;
    // The product's copyright text (ANSI).
    virtual const char* Copyright() = 0;
};

// Installs the host the entries use (the library's own, or a test's); the manager is made on
// first use and lives for the process.
void SetBridgeHost(CBridgeHost* host);
HManager* BridgeManager();
// Test seam: forget the manager (its sessions must be gone).
void ResetBridgeManagerForTesting();

// Classic set.
uint16_t BridgeSpellVer(uint16_t* version, uint16_t* engineId, uint16_t* type);
uint16_t BridgeSpellInit(uint64_t* speller, const SpellSpecialChars* chars);
uint16_t BridgeSpellOptions(uint64_t speller, uint32_t bits);
uint16_t BridgeSpellCheck(uint64_t speller, uint16_t command, const SpellCheckInput* input,
                          SpellCheckResult* result);
uint16_t BridgeSpellTerminate(uint64_t speller, int32_t force);
uint16_t BridgeSpellVerifyMdr(const char* path, uint16_t expected, uint16_t* language);
uint16_t BridgeSpellOpenMdr(uint64_t speller, const char* path, const char* exclusion,
                            int32_t create, int32_t cache, uint16_t language,
                            SpellMdrRecord* record);
uint16_t BridgeSpellOpenUdr(uint64_t speller, const char* path, int32_t create, uint16_t kind,
                            uint64_t* udr, uint32_t* readOnly);
uint16_t BridgeSpellAddUdr(uint64_t speller, uint64_t udr, const char* word);
uint16_t BridgeSpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                                 const char* replacement);
uint16_t BridgeSpellDelUdr(uint64_t speller, uint64_t udr, const char* word);
uint16_t BridgeSpellClearUdr(uint64_t speller, uint64_t udr);
uint16_t BridgeSpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count);
uint16_t BridgeSpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first,
                               SpellCheckResult* result);
uint16_t BridgeSpellCloseMdr(uint64_t speller, const SpellMdrRecord* record);
uint16_t BridgeSpellCloseUdr(uint64_t speller, uint64_t udr, int32_t force);

// Session set.
uint32_t BridgeSpellerVersion(SpellerVersionInfo* info);
uint32_t BridgeSpellerInit(uint64_t* session, const SpellerInitParams* params);
uint32_t BridgeSpellerTerminate(uint64_t session, int32_t force);
uint32_t BridgeSpellerOpenLex(uint64_t session, const SpellerLexInfo* info,
                              SpellerLexRecord* record);
uint32_t BridgeSpellerCloseLex(uint64_t session, uint64_t lexicon, int32_t force);
uint32_t BridgeSpellerSetOptions(uint64_t session, uint32_t id, uint32_t value);
uint32_t BridgeSpellerGetOptions(uint64_t session, uint32_t id, uint32_t* value);
uint32_t BridgeSpellerAddChangeUdr(uint64_t session, uint32_t listKind, const char16_t* word,
                                   const char16_t* replacement);
uint32_t BridgeSpellerAddUdr(uint64_t session, uint64_t lexicon, const char16_t* word);
uint64_t BridgeSpellerBuiltinUdr(uint64_t session, uint32_t listKind);
uint32_t BridgeSpellerCheck(uint64_t session, uint32_t command, const SpellerCheckInput* input,
                            SpellerCheckResult* result);
uint32_t BridgeSpellerClearUdr(uint64_t session, uint64_t lexicon);
uint32_t BridgeSpellerDelUdr(uint64_t session, uint64_t lexicon, const char16_t* word);
uint32_t BridgeSpellerGetListUdr(uint64_t session, uint64_t lexicon, uint32_t first,
                                 SpellerCheckResult* result);
uint32_t BridgeSpellerGetSizeUdr(uint64_t session, uint64_t lexicon, uint32_t* count);
uint32_t BridgeSpellerGetSession(uint16_t language, uint64_t* session);
