// spellbridge.dll: the entry point keeps the module handle and nothing else (no thread, no
// message box, nothing freed under the loader lock); the exports forward to the portable
// entries; the host rules and the notification part are this library's Windows host.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/suitekey.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "engines/speller/bridge/win32/notifypart.h"
#include "engines/speller/bridge/win32/registryconfig.h"
#include "engines/speller/api/exports.h"
#include "engines/speller/spellbridge/bridgeentries.h"

namespace {

HMODULE g_module = nullptr;

constexpr const char* kInternationalKey = "Control Panel\\International";
constexpr const char* kSavedLocaleValue = "Saved Locale";
constexpr const char* kRussianLocale = "00000419";
// The count includes the closing zero, so the longest text kept is 14 characters; "00000419" takes
// 9 bytes. The buffers are one byte larger than this and start zeroed.
constexpr DWORD kLocaleLimit = 15; // bytes of a "Locale" text this rule touches

// Answers true only for a plain REG_SZ whose data, closing zero included, fits in size bytes. For
// "00000409" length comes back as 9 and out[8] is the zero. After false the content of out must
// not be used.
bool ReadShortText(HKEY root, const char* key, const char* name, char* out, DWORD size) {
    DWORD type = 0;
    DWORD length = size;
    // With expansion off, a REG_EXPAND_SZ value arrives under its own type and fails the REG_SZ
    // test below, instead of being copied with its variables replaced. Data longer than the buffer
    // gives an error here, so a cut text is never taken.
    if (RegGetValueA(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, out, &length) !=
        ERROR_SUCCESS) {
        return false;
    }
    // The length > 0 test must stand before out[length - 1], since an empty value would otherwise
    // index far outside the buffer.
    return type == REG_SZ && length > 0 && length <= size && out[length - 1] == 0;
}

// Answers the portable entries' questions from the registry configuration and the notification
// part. Host() makes the one instance and it stays for the process, so the pointers handed out
// below stay valid and remain owned here.
class CSpellBridgeHost : public CBridgeHost {
public:
    CLangConfig* Config() override { return &config_; }
    const BridgeServices* Services() override { return &DefaultBridgeServices(); }

    uint32_t StartNotifyThread() override { return Notify().StartNotifyThread(); }
    void StopNotifyThread() override { (void)Notify().StopNotifyThread(); }
    uint32_t TakeConfigChanged() override { return Notify().TakeConfigChanged(); }

    void ReportManagerFailure() override {
        MessageBoxA(nullptr, "HManager creation fail!", GetAppNameFromSetupInf(),
                    MB_OK | MB_ICONERROR);
    }

    // The name comparison ignores case, and the version is asked only when the name fits. A host
    // that cannot be determined counts as not FrontPage, so the language rule below then changes
    // nothing.
    bool IsHostFrontPage4() override {
        HostInfo host;
        if (config_.Host(&host) != 0) return false;
        return _stricmp(host.name, "frontpg") == 0 && IsHostProgramVersion(&host, "frontpg", "4.0");
    }

    bool IsHostOutlookExpress() override {
        HostInfo host;
        return config_.Host(&host) == 0 && _stricmp(host.name, "msimn") == 0;
    }

    // Only 0xFFFF inside FrontPage 4.0 is replaced: 1033 comes back as 1033 in any host, and
    // 0xFFFF in another program stays 0xFFFF, which the caller must still handle. A stored DWORD
    // of 0x409 gives 1033; a missing value or one of another type gives 1049.
    uint16_t ResolveHostLanguage(uint16_t language) override {
        if (language != 0xFFFF || !IsHostFrontPage4()) return language;
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\FrontPage", "FrontPageLangID",
                         RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS) {
            return static_cast<uint16_t>(value);
        }
        return 1049;
    }

    // Switches the user's "Locale" to Russian for language 1049 in Outlook Express, in two steps:
    // the present text is saved under the suite's key, then overwritten. RestoreUserLocale undoes
    // it from that saved text, so both must use the same key and value name.
    void ForceRussianUserLocale(uint16_t language) override {
        if (language != 1049 || !IsHostOutlookExpress()) return;
        char locale[kLocaleLimit + 1] = {};
        if (!ReadShortText(HKEY_CURRENT_USER, kInternationalKey, "Locale", locale, kLocaleLimit)) {
            return; // missing, not text, or longer than this rule keeps: left alone
        }
        // The text is hexadecimal: "00000419" reads as 0x419, which is 1049. Returning here also
        // protects the saved copy: a second call after the switch would otherwise save the Russian
        // text over the user's own, and the restore would bring back Russian.
        if (std::strtoul(locale, nullptr, 16) == 0x419) return;
        // Kept in the registry first, so that a crashed host's next run restores it.
        if (WriteConfigValue(HKEY_CURRENT_USER, SuiteKey({kSuiteProductName}).c_str(),
                             kSavedLocaleValue, REG_SZ, locale,
                             static_cast<DWORD>(std::strlen(locale) + 1)) != ERROR_SUCCESS) {
            // Without a saved copy the switch could not be undone, so the locale stays as it is.
            return;
        }
        (void)RegSetKeyValueA(HKEY_CURRENT_USER, kInternationalKey, "Locale", REG_SZ,
                              kRussianLocale, sizeof "00000419");
    }

    // The saved text is itself the sign that a restore is due. When the locale was never switched,
    // or was already put back and the saved value deleted, nothing is found and nothing is
    // written.
    void RestoreUserLocale() override {
        char saved[kLocaleLimit + 1] = {};
        if (!ReadShortText(HKEY_CURRENT_USER, SuiteKey({kSuiteProductName}).c_str(),
                           kSavedLocaleValue, saved, kLocaleLimit)) {
            return;
        }
        // The saved value is deleted only after the write succeeded. The other order could lose
        // the user's locale on a failed write; this way a later call can try again.
        if (RegSetKeyValueA(HKEY_CURRENT_USER, kInternationalKey, "Locale", REG_SZ, saved,
                            static_cast<DWORD>(std::strlen(saved) + 1)) == ERROR_SUCCESS) {
            (void)DeleteConfigValue(HKEY_CURRENT_USER, SuiteKey({kSuiteProductName}).c_str(),
                                    kSavedLocaleValue);
        }
    }

    // The date is that of this file's compilation. The text is a literal with static lifetime, so
    // the caller must not free it.
    const char* Copyright() override {
        return "Velt speller bridge 8.0, built " __DATE__ ". Copyright (c) Tervalonic.";
    }

private:
    // Never destroyed: at process exit its thread is gone, and a running part holds the
    // module anyway.
    NotifyPart& Notify() {
        // The part is built on the first call that needs it, and the static's initialization runs
        // once even when threads arrive together. The static is shared by all instances of the
        // class while storage_ belongs to one, so this relies on there being a single host.
        static NotifyPart* part = new (storage_) NotifyPart();
        return *part;
    }

    CRegistryLangConfig config_;
    // Raw bytes with the part's alignment: making the host does not construct the part, and no
    // destructor is run for it.
    alignas(NotifyPart) unsigned char storage_[sizeof(NotifyPart)] = {};
};

// Makes the host on the first call and returns the same one afterwards. SetBridgeHost runs inside
// the static's initializer, so a second thread arriving meanwhile waits until the host is
// installed. Placement in raw static storage means that no destructor is registered for process
// exit or unloading.
CSpellBridgeHost& Host() {
    alignas(CSpellBridgeHost) static unsigned char storage[sizeof(CSpellBridgeHost)];
    static CSpellBridgeHost* host = [] {
        CSpellBridgeHost* made = new (storage) CSpellBridgeHost();
        SetBridgeHost(made);
        return made;
    }();
    return *host;
}

} // namespace

// The host is not made here, because its construction and SetBridgeHost would then run under the
// loader lock; the first export that needs it does that.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

// Must come before the forwarded call in an export, since the portable entries work through the
// installed host and any export may be the first one called. After the first time it only fetches
// the existing host.
#define HOSTED (void)Host()

// Forwards without HOSTED, so a version query alone makes no host. If BridgeSpellVer ever comes to
// ask the host for something, HOSTED has to be added here.
uint16_t SpellVer(uint16_t* version, uint16_t* engineId, uint16_t* type) {
    return BridgeSpellVer(version, engineId, type);
}
uint16_t SpellInit(uint64_t* speller, const SpellSpecialChars* chars) {
    HOSTED;
    return BridgeSpellInit(speller, chars);
}
uint16_t SpellOptions(uint64_t speller, uint32_t bits) {
    HOSTED;
    return BridgeSpellOptions(speller, bits);
}
uint16_t SpellCheck(uint64_t speller, uint16_t command, const SpellCheckInput* input,
                    SpellCheckResult* result) {
    HOSTED;
    return BridgeSpellCheck(speller, command, input, result);
}
// Ends a session only; the host object stays installed for the next SpellInit.
uint16_t SpellTerminate(uint64_t speller, int32_t force) {
    HOSTED;
    return BridgeSpellTerminate(speller, force);
}
// Takes no speller, so a program can call it before SpellInit; HOSTED then makes the host.
uint16_t SpellVerifyMdr(const char* path, uint16_t expected, uint16_t* language) {
    HOSTED;
    return BridgeSpellVerifyMdr(path, expected, language);
}
uint16_t SpellOpenMdr(uint64_t speller, const char* path, const char* exclusionPath,
                      int32_t createExclusion, int32_t cache, uint16_t language,
                      SpellMdrRecord* record) {
    HOSTED;
    return BridgeSpellOpenMdr(speller, path, exclusionPath, createExclusion, cache, language,
                              record);
}
uint16_t SpellOpenUdr(uint64_t speller, const char* path, int32_t create, uint16_t kind,
                      uint64_t* udr, uint32_t* readOnly) {
    HOSTED;
    return BridgeSpellOpenUdr(speller, path, create, kind, udr, readOnly);
}
uint16_t SpellAddUdr(uint64_t speller, uint64_t udr, const char* word) {
    HOSTED;
    return BridgeSpellAddUdr(speller, udr, word);
}
uint16_t SpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                           const char* replacement) {
    HOSTED;
    return BridgeSpellAddChangeUdr(speller, udr, word, replacement);
}
uint16_t SpellDelUdr(uint64_t speller, uint64_t udr, const char* word) {
    HOSTED;
    return BridgeSpellDelUdr(speller, udr, word);
}
uint16_t SpellClearUdr(uint64_t speller, uint64_t udr) {
    HOSTED;
    return BridgeSpellClearUdr(speller, udr);
}
uint16_t SpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count) {
    HOSTED;
    return BridgeSpellGetSizeUdr(speller, udr, count);
}
// The start index has 16 bits here, against 32 in SpellerGetListUdr, so a position above 65535
// cannot be asked for through this set.
uint16_t SpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first, SpellCheckResult* result) {
    HOSTED;
    return BridgeSpellGetListUdr(speller, udr, first, result);
}
uint16_t SpellCloseMdr(uint64_t speller, const SpellMdrRecord* record) {
    HOSTED;
    return BridgeSpellCloseMdr(speller, record);
}
uint16_t SpellCloseUdr(uint64_t speller, uint64_t udr, int32_t force) {
    HOSTED;
    return BridgeSpellCloseUdr(speller, udr, force);
}

// Unlike SpellVer, this version query installs the host first.
uint32_t SpellerVersion(SpellerVersionInfo* info) {
    HOSTED;
    return BridgeSpellerVersion(info);
}
uint32_t SpellerInit(uint64_t* session, const SpellerInitParams* params) {
    HOSTED;
    return BridgeSpellerInit(session, params);
}
uint32_t SpellerTerminate(uint64_t session, int32_t force) {
    HOSTED;
    return BridgeSpellerTerminate(session, force);
}
uint32_t SpellerOpenLex(uint64_t session, const SpellerLexInfo* info, SpellerLexRecord* record) {
    HOSTED;
    return BridgeSpellerOpenLex(session, info, record);
}
uint32_t SpellerCloseLex(uint64_t session, uint64_t lexicon, int32_t force) {
    HOSTED;
    return BridgeSpellerCloseLex(session, lexicon, force);
}
uint32_t SpellerSetOptions(uint64_t session, uint32_t id, uint32_t value) {
    HOSTED;
    return BridgeSpellerSetOptions(session, id, value);
}
uint32_t SpellerGetOptions(uint64_t session, uint32_t id, uint32_t* value) {
    HOSTED;
    return BridgeSpellerGetOptions(session, id, value);
}
// The list is named by its kind, while SpellerAddUdr and SpellerDelUdr take a lexicon handle; the
// two numbers are not interchangeable.
uint32_t SpellerAddChangeUdr(uint64_t session, uint32_t listKind, const char16_t* word,
                             const char16_t* replacement) {
    HOSTED;
    return BridgeSpellerAddChangeUdr(session, listKind, word, replacement);
}
uint32_t SpellerAddUdr(uint64_t session, uint64_t lexicon, const char16_t* word) {
    HOSTED;
    return BridgeSpellerAddUdr(session, lexicon, word);
}
// The 64-bit result is the answer itself, not a status with an out parameter as in the
// neighbouring calls.
uint64_t SpellerBuiltinUdr(uint64_t session, uint32_t listKind) {
    HOSTED;
    return BridgeSpellerBuiltinUdr(session, listKind);
}
uint32_t SpellerCheck(uint64_t session, uint32_t command, const SpellerCheckInput* input,
                      SpellerCheckResult* result) {
    HOSTED;
    return BridgeSpellerCheck(session, command, input, result);
}
uint32_t SpellerClearUdr(uint64_t session, uint64_t lexicon) {
    HOSTED;
    return BridgeSpellerClearUdr(session, lexicon);
}
uint32_t SpellerDelUdr(uint64_t session, uint64_t lexicon, const char16_t* word) {
    HOSTED;
    return BridgeSpellerDelUdr(session, lexicon, word);
}
uint32_t SpellerGetListUdr(uint64_t session, uint64_t lexicon, uint32_t first,
                           SpellerCheckResult* result) {
    HOSTED;
    return BridgeSpellerGetListUdr(session, lexicon, first, result);
}
uint32_t SpellerGetSizeUdr(uint64_t session, uint64_t lexicon, uint32_t* count) {
    HOSTED;
    return BridgeSpellerGetSizeUdr(session, lexicon, count);
}
// C linkage is stated on the definition, which keeps the exported name free of C++ mangling.
extern "C" uint32_t SpellerGetSession(uint16_t language, uint64_t* session) {
    HOSTED;
    return BridgeSpellerGetSession(language, session);
}
