// The exports of the hyphenator library over the objects of hyph_objects.h and the CHyph3
// adapter, with the tables of live handles of both sets.
#include "engines/hyphenator/hyph_exports.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/codepages.h"
#include "engines/hyphenator/hyph_engine.h"
#include "engines/hyphenator/hyph_objects.h"
#include "word/hyphadapters.h"

#if VELT_HYPH_UKRAINIAN
const char kHyphVendorText[] = "Tervalonic Velt Ukrainian hyphenator";
#else
const char kHyphVendorText[] = "Tervalonic Velt Russian hyphenator";
#endif

void TraceHyphCall(const char*, uint32_t, const char*, uint32_t, const char*) {}

namespace {

constexpr uint32_t kVendorVersion = 0x01000000;
constexpr uint32_t kVendorId = 17;

// Hyph* handles: slot index + 1 in a table of live objects; a freed slot is handed out again.
class HandleTable {
public:
    // 0 when the table cannot grow.
    uint32_t Add(CVELT_IHyphenator* object) {
        HyphLockHold hold(lock_);
        auto free = std::find(slots_.begin(), slots_.end(), nullptr);
        if (free != slots_.end()) {
            *free = object;
            return static_cast<uint32_t>(free - slots_.begin()) + 1;
        }
        try {
            slots_.push_back(object);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return static_cast<uint32_t>(slots_.size());
    }
    CVELT_IHyphenator* Find(uint32_t handle) {
        HyphLockHold hold(lock_);
        return handle != 0 && handle <= slots_.size() ? slots_[handle - 1] : nullptr;
    }
    CVELT_IHyphenator* Remove(uint32_t handle) {
        HyphLockHold hold(lock_);
        if (handle == 0 || handle > slots_.size()) return nullptr;
        CVELT_IHyphenator* object = slots_[handle - 1];
        slots_[handle - 1] = nullptr;
        return object;
    }

private:
    HyphLock lock_;
    std::vector<CVELT_IHyphenator*> slots_;
};

// Hyphenator* instances: the adapters' addresses, checked against the live ones.
class InstanceTable {
public:
    bool Add(CHyph3* adapter) {
        HyphLockHold hold(lock_);
        try {
            live_.push_back(adapter);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    CHyph3* Find(uint64_t instance) {
        HyphLockHold hold(lock_);
        auto it = std::find(live_.begin(), live_.end(), reinterpret_cast<CHyph3*>(instance));
        return it != live_.end() ? *it : nullptr;
    }
    void Remove(CHyph3* adapter) {
        HyphLockHold hold(lock_);
        live_.erase(std::remove(live_.begin(), live_.end(), adapter), live_.end());
    }

private:
    HyphLock lock_;
    std::vector<CHyph3*> live_;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

InstanceTable& Instances() {
    static InstanceTable table;
    return table;
}

// Current Ukrainian typesetting writes the apostrophe as the letter U+02BC, which code page
// 1251 does not hold; the session set takes it for the apostrophe the rules know before the
// word goes on. One unit stands for one, so the marks stand where the caller's letters do.
// (The typographic U+2019 needs nothing: it is 0x92 of the code page, which the Ukrainian
// character class reads as the apostrophe.) Answers the word itself when it holds no U+02BC,
// else copy, rewritten.
const char16_t* WithRuleApostrophes(const char16_t* word, char16_t* copy) {
    if (!kHyphUkrainian) return word;
    constexpr char16_t kModifierApostrophe = u'\u02BC';
    size_t n = 0;
    bool found = false;
    for (; word[n] != 0; ++n) {
        if (n + 1 >= static_cast<size_t>(kHyphWordCapacity)) return word; // too long: refused
        found = found || word[n] == kModifierApostrophe;
    }
    if (!found) return word;
    for (size_t i = 0; i <= n; ++i)
        copy[i] = word[i] == kModifierApostrophe ? u'\'' : word[i];
    return copy;
}

uint16_t Traced(const char* name, uint16_t result) {
    TraceHyphCall(name, result);
    return result;
}

} // namespace

extern "C" {

uint16_t HyphVer(uint16_t* major, uint16_t* minor, uint16_t* build) {
    if (!major || !minor || !build) return hyphcode16::Failed;
    GetHyphVersion(major, minor, build);
    return hyphcode16::Ok;
}

uint16_t HyphInit(uint32_t* handle) {
    if (!handle) return hyphcode16::Failed;
    *handle = 0;
    const tagHyphInitInfo fromRegistry{sizeof(tagHyphInitInfo), kHyphFlagFromRegistry, 0};
    return HyphVeltInit(handle, 0, 0, &fromRegistry);
}

uint16_t HyphVeltInit(uint32_t* handle, uint16_t langId, uint16_t, const tagHyphInitInfo* info) {
    if (!handle) return Traced("HyphVeltInit", hyphcode16::Failed);
    *handle = 0;
    CVELT_IHyphenator* object = nullptr;
    // A master that cannot be made (no settings, another language, an engine that cannot be
    // loaded) gives way to the plain hyphenator, silently.
    if (info && (info->flags & (kHyphFlagSecondEngine | kHyphFlagFromRegistry)))
        (void)CreateHyphMasterInstance(nullptr, &object, langId, info);
    if (!object && CreateHyphenatorInstance(nullptr, &object, langId, info) != VELT_OK)
        return Traced("HyphVeltInit", hyphcode16::Failed);
    uint16_t code = object->Init();
    if (code == hyphcode16::Ok) {
        *handle = Handles().Add(object);
        if (*handle == 0) code = hyphcode16::Failed;
    }
    if (code != hyphcode16::Ok) {
        (void)object->Terminate(); // the Init result is the one that counts
        (void)ReleaseAndClear(&object);
    }
    return Traced("HyphVeltInit", code);
}

uint16_t HyphTerminate(uint32_t handle) {
    CVELT_IHyphenator* object = Handles().Remove(handle);
    if (!object) return Traced("HyphTerminate", hyphcode16::Failed);
    uint16_t code = object->Terminate();
    (void)ReleaseAndClear(&object); // the handle's reference: the object goes away
    return Traced("HyphTerminate", code);
}

uint16_t HyphOpenLang(uint32_t handle, uint16_t langId, uint32_t, const char* dictionaryPath) {
    CVELT_IHyphenator* object = Handles().Find(handle);
    uint16_t code = object ? object->OpenLang(langId, dictionaryPath) : hyphcode16::Failed;
    TraceHyphCall("HyphOpenLang", code, "LID", langId, dictionaryPath);
    return code;
}

uint16_t HyphCloseLang(uint32_t handle, uint16_t langId) {
    CVELT_IHyphenator* object = Handles().Find(handle);
    return Traced("HyphCloseLang", object ? object->CloseLang(langId) : hyphcode16::Failed);
}

uint16_t HyphCheck(uint32_t handle, const char* word, tagHyphResult* result) {
    CVELT_IHyphenator* object = Handles().Find(handle);
    if (!object || !word || !result) return Traced("HyphCheck", hyphcode16::Failed);
    return Traced("HyphCheck", object->Hyphenate(word, result));
}

uint32_t HyphenatorVersion(HyphenatorInfo* info) {
    if (!info) return hyphcode32::Failed;
    if (info->textCapacity != 0 && !info->text) return hyphcode32::Failed;
    if (info->textCapacity != 0) {
        // Cut to the buffer and always terminated in its last character.
        int64_t n = AnsiToUnicode(info->text, kHyphVendorText, info->textCapacity, codepage::Ansi);
        if (n < 0) n = 0;
        if (n >= info->textCapacity) n = info->textCapacity - 1;
        info->text[n] = 0;
    }
    info->apiVersion = kHyphApiVersion3;
    info->engineVersion = kVendorVersion;
    info->engineNumber = kVendorId;
    info->capabilities = 0;
    return hyphcode32::Ok;
}

uint32_t HyphenatorInit(uint64_t* instance, const HyphenatorParams* params) {
    if (!instance) return hyphcode32::Failed;
    *instance = 0;
    CVELT_IHyphenator* object = nullptr;
    (void)CreateHyphMasterInstance(nullptr, &object, 0, nullptr); // else the plain one
    if (!object && CreateHyphenatorInstance(nullptr, &object, 0, nullptr) != VELT_OK)
        return hyphcode32::Failed;
    CHyph3* adapter = nullptr;
    tagVELTErrorCode made = CreateHyph3Adapter(nullptr, &adapter, object, 0);
    (void)ReleaseAndClear(&object); // the adapter holds its own reference
    if (made != VELT_OK) return hyphcode32::Failed;
    uint32_t code = adapter->Init(params);
    if (code == hyphcode32::Ok && !Instances().Add(adapter)) code = hyphcode32::Failed;
    if (code != hyphcode32::Ok) {
        (void)ReleaseAndClear(&adapter);
        return code;
    }
    *instance = reinterpret_cast<uint64_t>(adapter);
    return hyphcode32::Ok;
}

uint32_t HyphenatorTerminate(uint64_t instance, uint32_t force) {
    CHyph3* adapter = Instances().Find(instance);
    if (!adapter) return hyphcode32::NoInstance;
    uint32_t code = adapter->Terminate(force);
    if (code == hyphcode32::Ok) {
        Instances().Remove(adapter);
        (void)ReleaseAndClear(&adapter); // the instance's reference
    }
    return code;
}

uint32_t HyphenatorOpenLex(uint64_t instance, const HyphenatorLexIn* lexicon,
                           HyphenatorLexOut* out) {
    CHyph3* adapter = Instances().Find(instance);
    if (!adapter) return hyphcode32::NoInstance;
    if (!lexicon || !out) return hyphcode32::Failed;
    const HyphenatorLexIn copy = *lexicon;
    return adapter->OpenLex(&copy, out);
}

uint32_t HyphenatorCloseLex(uint64_t instance, uint64_t lexicon, uint32_t force) {
    CHyph3* adapter = Instances().Find(instance);
    return adapter ? adapter->CloseLex(lexicon, force) : hyphcode32::NoInstance;
}

uint32_t HyphenatorSetOptions(uint64_t instance, uint32_t id, uint32_t value) {
    CHyph3* adapter = Instances().Find(instance);
    return adapter ? adapter->SetOptions(id, value) : hyphcode32::NoInstance;
}

uint32_t HyphenatorGetOptions(uint64_t instance, uint32_t id, uint32_t* value) {
    CHyph3* adapter = Instances().Find(instance);
    return adapter ? adapter->GetOptions(id, value) : hyphcode32::NoInstance;
}

uint32_t HyphenatorCheck(uint64_t instance, const HyphenatorCheckIn* in, HyphenatorCheckOut* out) {
    CHyph3* adapter = Instances().Find(instance);
    if (!adapter) return hyphcode32::NoInstance;
    if (!in || !in->word) return adapter->Check(in, out);
    char16_t copy[kHyphWordCapacity];
    HyphenatorCheckIn checked = *in;
    checked.word = WithRuleApostrophes(in->word, copy);
    return adapter->Check(&checked, out);
}

tagVELTErrorCode DLL_CreateInstance(CVELT_IUnknown* outer, VELT_IID id, void** out, uint16_t langId,
                                    uint16_t, uint32_t) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (id != VELT_IID_HYPHENATOR) return VELT_E_NO_INTERFACE;
    CVELT_IHyphenator* object = nullptr;
    tagVELTErrorCode code = CreateHyphenatorInstance(outer, &object, langId, nullptr);
    if (code != VELT_OK) return code;
    if (!object) return VELT_E_NO_INTERFACE;
    *out = object;
    return VELT_OK;
}

} // extern "C"
