// The hyphenator objects of the library: CVELT_Hyphenator hyphenates words of the module's
// language with the compiled-in rules, CVELT_HyphMaster owns one and optionally a second engine
// for the host's original language, and sends every word without a Cyrillic letter there.
//
// Both answer the classic set's 16-bit codes (MapHyphError); inside they use the suite's codes.
// The objects hold no locks: Hyphenate takes the module's engine lock around the rule engine
// only, whose work area all objects of the module share.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "store/charclass/charclass.h"
#include "word/api/hyphenator_iface.h"

// ---- language table ----

using HyphCharFactory = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CVELT_IChar** out,
                                             uint16_t langId);

struct HyphLanguageEntry {
    uint16_t langId;
    HyphCharFactory factory;
};

// Entry 0 the only one searched (by primary language), entry 1 its end, entry 2 the module's
// default full language id.
inline constexpr int kHyphLanguageEntries = 3;
inline constexpr int kHyphDefaultEntry = 2;
extern const HyphLanguageEntry kHyphLanguageTable[kHyphLanguageEntries];

uint16_t HyphModuleLanguage();

// A lock for the short sections of the library (a word through the rule engine, a handle
// looked up): taken far more often than it is ever contended, so a spin on one flag, yielding
// while another thread holds it. Not re-entrant.
class HyphLock {
public:
    void Enter() {
        while (flag_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void Leave() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class HyphLockHold {
public:
    explicit HyphLockHold(HyphLock& lock) : lock_(lock) { lock_.Enter(); }
    ~HyphLockHold() { lock_.Leave(); }
    HyphLockHold(const HyphLockHold&) = delete;
    HyphLockHold& operator=(const HyphLockHold&) = delete;

private:
    HyphLock& lock_;
};

// The lock around the rule engine's module-wide work area.
HyphLock& HyphEngineLock();

// ---- result codes ----

enum HyphOperation : int {
    kHyphOpInit = 2,
    kHyphOpTerminate = 3,
    kHyphOpOpenLang = 4,
    kHyphOpCloseLang = 5,
    kHyphOpHyphenate = 6,
};

// 0 stays 0; Init failures give 1, Hyphenate's 50, 52, 53 and 78 give 4, all others 2.
uint16_t MapHyphError(tagVELTErrorCode code, HyphOperation operation);

// No byte of 0xC0 or above and none of І і Ґ ґ Ё ё Є є Ї ї (code page 1251).
bool HasNoCyrillicLetter(const char* word);

void GetHyphVersion(uint16_t* major, uint16_t* minor, uint16_t* build);

// ---- the rule hyphenator ----

class CVELT_Hyphenator : public CVELT_IHyphenator {
public:
    CVELT_Hyphenator(CVELT_IUnknown* outer, uint16_t langId);

    uint16_t GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) override;
    uint16_t Init() override;
    uint16_t Terminate() override;
    uint16_t OpenLang(uint16_t langId, const char* dictionaryPath) override;
    uint16_t CloseLang(uint16_t langId) override;
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override;

    // A value outside 1..4 becomes 1.
    void SetBreakMode(uint32_t mode);
    uint32_t BreakMode() const { return breakMode_; }
    int32_t LanguageId() const { return langId_; }

protected:
    ~CVELT_Hyphenator();

private:
    // What the checks of a word need of each byte of the language's code page, read from the
    // character object once when the language opens: its internal code (after the conversion and
    // the normalisation of Hyphenate) and its class as HyphByteFlags. A word is then converted
    // and checked in one pass, without a virtual call per letter; the character object is asked
    // only for the case pattern of a word with a capital.
    struct ByteInfo {
        uint8_t internal;
        uint8_t flags;
    };

    tagVELTErrorCode SelectHyphLanguage(uint16_t langId);
    void ReadByteInfo();
    void ReleaseLanguage();
    tagVELTErrorCode HyphenateWord(const char* word, tagHyphResult* result);

    CVELT_IChar* char_ = nullptr;
    int32_t langId_;
    uint32_t breakMode_ = 1;
    ByteInfo bytes_[256] = {};
};

// The object is handed out with one reference; a record sets the break mode.
tagVELTErrorCode CreateHyphenator(CVELT_IUnknown* outer, CVELT_IHyphenator** out, uint16_t langId,
                                  const tagHyphInitInfo* info);
tagVELTErrorCode CreateHyphenatorInstance(CVELT_IUnknown* outer, CVELT_IHyphenator** out,
                                          uint16_t langId, const tagHyphInitInfo* info);

// ---- the master ----

inline constexpr uint32_t kHyphToolPathCapacity = 260;

// What the master reads of the product registry for the hyphenation tool of the host.
class HyphSettingsReader {
public:
    virtual ~HyphSettingsReader() = default;
    virtual tagVELTErrorCode GetQuality(uint32_t* value) = 0;
    virtual tagVELTErrorCode GetAction(uint32_t* value) = 0;
    virtual tagVELTErrorCode GetOriginalLid(uint16_t* value) = 0;
    // The "Engine" of the tool the host registered for the language; active 1 when in use.
    virtual tagVELTErrorCode GetToolEngine(uint16_t langId, char* path, uint32_t* active) = 0;
    virtual tagVELTErrorCode GetToolDictionary(uint16_t langId, char* path) = 0;
};

// How the master reaches the registry, the proxy and the module it lives in.
struct HyphMasterServices {
    // None when the reader cannot be made (CreateHyphMaster then answers 71).
    HyphSettingsReader* (*openSettings)(uint16_t langId);
    tagVELTErrorCode (*createProxy)(VELT_IID id, CVELT_IUnknown* outer, void** out, uint16_t langId,
                                    uint16_t uiLangId, const tagHyphInitInfo* info,
                                    const char* enginePath);
    // True when the proxy's engine is this very library (it would chain to itself).
    bool (*isOwnEngine)(CVELT_IHyphenator* proxy);
    // The marker that some hyphenator of this thread is initialising its second engine: a
    // hyphenator library made meanwhile gets no second engine of its own, so that registrations
    // that point at each other end after one step.
    bool (*inSecondEngineInit)();
    void (*enterSecondEngineInit)();
    void (*leaveSecondEngineInit)();
};

// Module-wide; the library sets them before any export runs. Without them no master is made.
void SetHyphMasterServices(const HyphMasterServices* services);
const HyphMasterServices* GetHyphMasterServices();

class CVELT_HyphMaster : public CVELT_IHyphenator {
public:
    explicit CVELT_HyphMaster(CVELT_IUnknown* outer);

    uint16_t GetVersion(uint16_t* major, uint16_t* minor, uint16_t* build) override;
    uint16_t Init() override;
    uint16_t Terminate() override;
    uint16_t OpenLang(uint16_t langId, const char* dictionaryPath) override;
    uint16_t CloseLang(uint16_t langId) override;
    // Words without a Cyrillic letter go to place 1 when it is there; a word for an empty
    // place 0 answers 2.
    uint16_t Hyphenate(const char* word, tagHyphResult* result) override;

    CVELT_IHyphenator* Place(int i) const { return places_[i]; }
    uint32_t Flags() const { return flags_; }
    int32_t OriginalLanguage() const { return originalLangId_; }
    const char* OriginalDictionary() const { return originalDictionary_; }

protected:
    ~CVELT_HyphMaster();

private:
    friend tagVELTErrorCode CreateHyphMaster(CVELT_IUnknown*, CVELT_IHyphenator**, uint16_t,
                                             const tagHyphInitInfo*);
    tagVELTErrorCode SetLanguage(uint16_t langId);

    CVELT_IHyphenator* places_[2] = {};
    CVELT_IChar* char_ = nullptr;
    int32_t langId_ = -1;
    int32_t originalLangId_ = -1;
    char originalDictionary_[kHyphToolPathCapacity] = {};
    uint32_t flags_ = 0;
};

tagVELTErrorCode CreateHyphMaster(CVELT_IUnknown* outer, CVELT_IHyphenator** out, uint16_t langId,
                                  const tagHyphInitInfo* info);
// Language 0 is the module's; another primary language gives 52.
tagVELTErrorCode CreateHyphMasterInstance(CVELT_IUnknown* outer, CVELT_IHyphenator** out,
                                          uint16_t langId, const tagHyphInitInfo* info);
