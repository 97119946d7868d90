// synonymer.dll: the Office thesaurus function set over the one process-wide thesaurus engine.
// Every export checks the host's records first (null pointers, sizes and signs: host memory is
// the host's to keep valid and is never probed), then takes the module lock where it touches the
// engine, the user count, the open flag or the synonym cache. No exception leaves an export.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "dictionaries/articles/articlebase.h"
#include "engines/thesaurus/thesaurus.h"
#include "engines/thesaurus/api/thesfunctionset.h"

using namespace thesset;

namespace {

constexpr int kPathRoom = 260;
constexpr char16_t kVendor[] = u"Tervalonic";
constexpr char16_t kOptionalHyphen = 31;

// The module state; everything but the lock itself is guarded by it.
CRITICAL_SECTION g_lock;
HMODULE g_module = nullptr;
CThesaurus* g_engine = nullptr;
uint32_t g_users = 0;
uint8_t g_open = 0;

class ModuleLock {
public:
    ModuleLock() { EnterCriticalSection(&g_lock); }
    ~ModuleLock() { LeaveCriticalSection(&g_lock); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
};

// The checks of one call's records: 0 or the result code.
class CMSInputChecker {
public:
    CMSInputChecker() = default;
    virtual ~CMSInputChecker() = default;

    uint32_t VersionData(const ThesaurusVersionData* data) const {
        if (!data) return kBadRecord;
        return VendorBuffer(data->vendor, data->vendorLength);
    }
    uint32_t Init(void* const* id, const uint32_t* record) const {
        if (!id || !record) return kBadRecord;
        return *record == kInterfaceVersion ? kOk : kNotSupported;
    }
    uint32_t LexIn(const ThesaurusLexIn* in, const ThesaurusLexOut* out) const {
        if (!in || !out || !in->path || in->path[0] == 0) return kBadRecord;
        if (in->type != kDictionaryType) return kNotSupported;
        return VendorBuffer(out->vendor, out->vendorLength);
    }
    uint32_t Query(const ThesaurusQuery* query, const ThesaurusResult* result) const {
        if (!query || !result) return kBadRecord;
        if (query->handleCount != 1 || !query->handles) return kBadRecord;
        if (query->length < 0 || query->length > kWordMax) return kBadRecord;
        if (query->length > 0 && !query->word) return kBadRecord;
        if (query->selector < 0) return kBadRecord;
        if (result->codeCapacity < 1 || result->textSize < 1) return kBadRecord;
        if (!result->codes || !result->text) return kBadRecord;
        return kOk;
    }

private:
    static uint32_t VendorBuffer(const char16_t* buffer, int32_t length) {
        if (length < 0) return kBadRecord;
        if (!buffer && length != 0) return kBadRecord;
        return kOk;
    }
};

void CopyVendor(char16_t* buffer, int32_t length) {
    if (!buffer || length <= 0) return;
    const int32_t room = length - 1;
    int32_t i = 0;
    for (; i < room && kVendor[i]; ++i)
        buffer[i] = kVendor[i];
    buffer[i] = 0;
}

// UTF-16 to a code page without best fit: false when a character has no form there or the text
// does not fit `size` bytes with its terminator. Never cut: a cut or substituted path or word
// names something else.
bool ConvertWhole(UINT codePage, const char16_t* text, int length, char* out, int size) {
    std::memset(out, 0, static_cast<size_t>(size));
    if (length == 0) return true;
    BOOL usedDefault = FALSE;
    const int written =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text),
                            length, out, size - 1, nullptr, &usedDefault);
    if (written <= 0 || usedDefault) {
        std::memset(out, 0, static_cast<size_t>(size));
        return false;
    }
    out[written] = 0;
    return true;
}

// Signature test, then the engine's own load.
uint32_t OpenDictionary(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return kCannotOpen;
    char signature[5] = {};
    const size_t got = std::fread(signature, 1, sizeof signature, file);
    std::fclose(file);
    if (got != sizeof signature || std::memcmp(signature, "TVLNC", 5) != 0) return kNotThesaurus;
    return g_engine->Open(path) ? kOk : kNotThesaurus;
}

// The word as the engine takes it: code page 1251, optional hyphens out, blanks trimmed.
// false when a character has no form in 1251.
bool PrepareWord(const ThesaurusQuery& query, char* word, int size) {
    char16_t kept[kWordMax + 1] = {};
    int length = 0;
    for (int32_t i = 0; i < query.length; ++i)
        if (query.word[i] != kOptionalHyphen) kept[length++] = query.word[i];
    if (!ConvertWhole(1251, kept, length, word, size)) return false;
    char* start = word;
    while (*start == ' ')
        ++start;
    size_t end = std::strlen(start);
    while (end > 0 && start[end - 1] == ' ')
        --end;
    std::memmove(word, start, end);
    word[end] = 0;
    return true;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        InitializeCriticalSection(&g_lock);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}

extern "C" uint32_t ThesaurusVersion(ThesaurusVersionData* data) {
    const CMSInputChecker checker;
    const uint32_t checked = checker.VersionData(data);
    if (checked != kOk) return checked;
    data->capabilities &= ~kClearedCapabilities;
    data->interfaceVersion = kInterfaceVersion;
    data->engineVersion = kEngineVersion;
    data->vendorNumber = kVendorNumber;
    CopyVendor(data->vendor, data->vendorLength);
    return kOk;
}

extern "C" uint32_t ThesaurusInit(void** id, const uint32_t* record) {
    const CMSInputChecker checker;
    const uint32_t checked = checker.Init(id, record);
    if (checked != kOk) return checked;
    ModuleLock hold;
    uint32_t result = kOk;
    try {
        if (!g_engine) g_engine = new CThesaurus();
        ++g_users;
        *id = g_engine;
    } catch (...) { // bad_alloc or the engine's out of memory: nothing is written
        result = kOutOfMemory;
    }
    ClearSynonymCache();
    return result;
}

extern "C" uint32_t ThesaurusTerminate(void* id) {
    ModuleLock hold;
    ClearSynonymCache(); // before the engine goes: the collection is the engine's
    if (id != g_engine) return kForeignId;
    if (g_engine && --g_users == 0) {
        delete g_engine;
        g_engine = nullptr;
    }
    g_open = 0;
    return kOk;
}

extern "C" uint32_t ThesaurusOpenLex(void* id, const ThesaurusLexIn* in, ThesaurusLexOut* out) {
    const CMSInputChecker checker;
    uint32_t result = checker.LexIn(in, out);
    if (result == kOk) {
        CopyVendor(out->vendor, out->vendorLength);
        if (in->language == kRussian)
            out->readOnly = 1;
        else if (in->language != kAnyLanguage)
            result = kBadLanguage;
    }
    ModuleLock hold;
    if (id != g_engine || !g_engine) return kForeignId;
    if (result != kOk) return result;
    out->version = kDictionaryVersion;
    out->handle = kLexHandle;
    if (g_open) {
        out->language = kRussian;
        return kOk;
    }
    try {
        char path[kPathRoom];
        const int length = static_cast<int>(std::char_traits<char16_t>::length(in->path));
        if (length >= kPathRoom || !ConvertWhole(CP_ACP, in->path, length, path, kPathRoom))
            result = kCannotOpen;
        // With several users a loaded dictionary may be in use by another host: it stays.
        else if (g_users == 1 || !g_engine->IsLoaded())
            result = OpenDictionary(path);
    } catch (const CContext_OutOfMemoryException&) {
        result = kOutOfMemory;
    } catch (const std::bad_alloc&) {
        result = kOutOfMemory;
    } catch (...) {
        result = kNotThesaurus;
    }
    out->language = kRussian;
    ClearSynonymCache();
    if (result == kOk) g_open = 1;
    return result;
}

extern "C" uint32_t ThesaurusCloseLex(void* id, uint64_t handle) {
    ModuleLock hold;
    if (g_engine && g_users == 1) ClearSynonymCache();
    if (id != g_engine || !g_engine) return kForeignId;
    if (handle != kLexHandle || !g_open) return kNoDictionary;
    g_open = 0;
    return kOk;
}

extern "C" uint32_t ThesaurusOptions(void* /*id*/, void* /*options*/) {
    return kNotSupported;
}

extern "C" uint32_t ThesaurusCheck(void* id, int32_t mode, const ThesaurusQuery* query,
                                   ThesaurusResult* result) {
    const CMSInputChecker checker;
    const uint32_t checked = checker.Query(query, result);
    if (checked != kOk) return checked;
    if (mode != 0 && mode != 1) return kNotSupported;
    ModuleLock hold;
    if (id != g_engine || !g_engine) return kForeignId;
    std::memset(result->text, 0, static_cast<size_t>(result->textSize));
    uint32_t code = kOk;
    try {
        char word[kPathRoom];
        if (!PrepareWord(*query, word, sizeof word) || word[0] == 0)
            code = kNotFound;
        else
            code = static_cast<uint32_t>(g_engine->LookUp(word, mode, result, query->selector));
    } catch (const CContext_OutOfMemoryException&) {
        code = kOutOfMemory;
    } catch (const std::bad_alloc&) {
        code = kOutOfMemory;
    } catch (const CArticleException&) {
        code = kNotFound;
    } catch (...) {
        code = kBadRecord;
    }
    if (result->word) {
        const int32_t kept =
            query->length < kWordBufferChars - 1 ? query->length : kWordBufferChars - 1;
        for (int32_t i = 0; i < kept; ++i)
            result->word[i] = query->word[i];
        result->word[kept] = 0;
    }
    return code;
}

extern "C" const char16_t* ThesaurusGetString(void* /*id*/, uint32_t code) {
    struct Caption {
        uint32_t code;
        const char16_t* text;
    };
    static constexpr Caption kCaptions[] = {
        {0, u"сущ."},
        {1, u"прилаг."},
        {2, u"глаг."},
        {3, u"др."},
        {4, u"наречие"},
        {0x40, u"антонимы"},
        {0x41, u"связанные слова"},
        {0x80, u"син."},
        {0x81, u"гипоним"},
        {0x82, u"ант."},
        {0x83, u"гипероним"},
        {0x84, u"жарг."},
        {0x85, u"разг."},
        {0x86, u"устар."},
        {0x87, u"груб."},
        {0x88, u"вариант"},
        {0x89, u"также"},
        {5, u"мест."},
    };
    for (const Caption& caption : kCaptions)
        if (caption.code == code) return caption.text;
    return u"";
}
