// spelllite.dll: the entry point keeps the module handle and nothing else (no thread, no
// message box, nothing freed under the loader lock); the exports forward to the portable
// entries. The configured language, the learning flag, the user dictionary classification
// and the creation of a text dictionary read and write the suite's registry here.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/suitekey.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "engines/speller/bridge/win32/notifypart.h"
#include "engines/speller/bridge/win32/registryconfig.h"
#include "engines/speller/spelllite/liteentries.h"

namespace {

HMODULE g_module = nullptr;

constexpr const char* kAskCreate =
    "Text Dictionary for current language is not found.\nDo you want to create it now?";
constexpr const char* kCreateFailed = "Text Dictionary creation error!";
constexpr int kTextDictionaryLimit = 1024;

// Joins the portable entries to this process: it hands them the registry configuration, the bridge
// services and the notify part, and reads the language and the learning flag on request. Host()
// builds the single instance and registers it with SetLiteHost.
class CSpellLiteHost : public CLiteHost {
public:
    CLangConfig* Config() override { return &config_; }
    const BridgeServices* Services() override { return &DefaultBridgeServices(); }

    uint32_t StartNotifyThread() override { return Notify().StartNotifyThread(); }
    void StopNotifyThread() override { (void)Notify().StopNotifyThread(); }
    uint32_t TakeConfigChanged() override { return Notify().TakeConfigChanged(); }

    void ReportManagerFailure() override {
        MessageBoxA(GetFocus(), "HManager creation fail!", GetAppNameFromSetupInf(),
                    MB_OK | MB_ICONERROR);
    }

    // Zero stands for no language: an unreadable host or LID gives it. A stored DWORD is cut to
    // its low 16 bits, so 0x00010419 comes back as 0x0419 (1049).
    uint16_t ReadConfiguredLanguage() override {
        HostInfo host;
        DWORD value = 0;
        if (config_.Host(&host) != 0) return 0;
        if (ReadProductLid(&host, toolkind::Spelling, &value) != 0) return 0;
        return static_cast<uint16_t>(value & 0xFFFF);
    }

    // Only a REG_DWORD of exactly four bytes counts. An unreadable host, a failed read or another
    // type gives 0, which the caller cannot tell from a stored 0.
    uint32_t ReadLearning(uint16_t language) override {
        HostInfo host;
        if (config_.Host(&host) != 0) return 0;
        DWORD value = 0;
        DWORD size = sizeof value;
        DWORD type = 0;
        if (ReadProductSetting(&host, toolkind::Spelling, language, "Learning", &value, &size,
                               &type) != 0 ||
            type != REG_DWORD || size != sizeof value) {
            return 0;
        }
        return value;
    }

private:
    // Never destroyed: at process exit its thread is gone, and a running part holds the
    // module anyway.
    NotifyPart& Notify() {
        // Built in storage_ on the first call that needs it, and handed out unchanged after that.
        // The pointer is a function static, shared by the whole class rather than held per object,
        // so this relies on there being one CSpellLiteHost.
        static NotifyPart* part = new (storage_) NotifyPart();
        return *part;
    }

    CRegistryLangConfig config_;
    // Raw bytes with the part's size and alignment: constructing the part here means that no
    // destructor is run for it by this class.
    alignas(NotifyPart) unsigned char storage_[sizeof(NotifyPart)] = {};
};

// The first call builds the host in static storage and registers it before it returns; later calls
// only return the pointer. C++ makes the initialisation of a local static run once even when
// threads arrive together. The static being a plain pointer, no destructor is queued for module
// unload.
CSpellLiteHost& Host() {
    alignas(CSpellLiteHost) static unsigned char storage[sizeof(CSpellLiteHost)];
    static CSpellLiteHost* host = [] {
        CSpellLiteHost* made = new (storage) CSpellLiteHost();
        SetLiteHost(made);
        return made;
    }();
    return *host;
}

// "SOFTWARE\Tervalonic\Velt\N.0\User Dictionaries\<name>"; false when it would not fit.
bool UserDictionaryKey(const char* name, char* out) {
    const std::string key = SuiteVersionKey(GetProductMajorVersion(), {"User Dictionaries", name});
    // The terminator needs a byte too, so the longest key that fits has kConfigTextSize - 1
    // characters. The out buffer must hold kConfigTextSize bytes.
    if (key.size() >= kConfigTextSize) return false;
    std::memcpy(out, key.c_str(), key.size() + 1);
    return true;
}

// A key that does not fit, a missing value, another type or size and a stored 0 are all the same
// to the caller: not active.
bool ReadActive(const char* name) {
    char key[kConfigTextSize];
    if (!UserDictionaryKey(name, key)) return false;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    return ReadConfigValue(HKEY_LOCAL_MACHINE, key, "Active", &value, &size, &type) ==
               ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value && value != 0;
}

bool WriteDword(const char* key, const char* name, DWORD value) {
    return WriteConfigValue(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof value) ==
           ERROR_SUCCESS;
}

// A REG_SZ size counts the terminator, hence the + 1: "abc" is written as 4 bytes.
bool WriteText(const char* key, const char* name, const char* text) {
    return WriteConfigValue(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text,
                            static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

// Makes "<startup>\<language name> Text dictionary <n>.voc" with its first line and its
// user dictionary key. A failure removes only what this creation made: its own file, and the
// key when it did not exist before.
bool CreateTextDictionary(uint16_t language) {
    char startup[MAX_PATH] = {};
    if (GetStartupDir(startup) != 1 || !startup[0]) return false;
    char languageName[128] = {};
    // AddWordAvailBody can pass language 0 down to here, and this is where that creation ends,
    // before a file or key is made.
    if (language == 0 || GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_SLANGUAGE,
                                        languageName, sizeof languageName) == 0) {
        return false;
    }
    char path[MAX_PATH] = {};
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int n = 0; n < kTextDictionaryLimit; ++n) {
        const int written = std::snprintf(path, sizeof path, "%s\\%s Text dictionary %d.voc",
                                          startup, languageName, n);
        // snprintf returns the length it wanted, so a result equal to the buffer size already
        // means a cut path. Going on would create a file under a shortened name.
        if (written <= 0 || written >= static_cast<int>(sizeof path)) return false;
        // An exclusive create: an existing file is never truncated, and a name another
        // process takes meanwhile moves on to the next number.
        file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        // Only a taken name is worth the next number. Another error, such as a missing folder or
        // denied access, would meet the following numbers as well, so it ends the creation at
        // once.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    // Reached with no file when numbers 0 to 1023 were all taken.
    if (file == INVALID_HANDLE_VALUE) return false;

    char line[32];
    // For 1049 this gives 11 bytes: eight of "#LID1049" and three of line ends. A 16-bit language
    // has at most five digits, so 32 bytes are enough. The terminator is not written to the file.
    const int lineLength = std::snprintf(line, sizeof line, "#LID%u\r\n\r", language);
    DWORD done = 0;
    bool ok = WriteFile(file, line, static_cast<DWORD>(lineLength), &done, nullptr) &&
              done == static_cast<DWORD>(lineLength);

    // The dictionary's name: the file name without folder and extension.
    const char* base = std::strrchr(path, '\\');
    std::string name = base ? base + 1 : path;
    // Drops ".voc", which the format above puts at the end of the path: "X Text dictionary 0.voc"
    // becomes "X Text dictionary 0".
    name.resize(name.size() - 4);
    char key[kConfigTextSize];
    const bool keyFormed = UserDictionaryKey(name.c_str(), key);
    // Must be asked before the first write below, which may itself create the key; afterwards an
    // old key could not be told from a new one.
    const bool keyExisted = keyFormed && ConfigKeyExists(HKEY_LOCAL_MACHINE, key);
    std::string engine = std::string(startup) + "\\spellcore.dll";
    ok = ok && keyFormed && WriteDword(key, "Active", 1) && WriteDword(key, "LID", language) &&
         WriteText(key, "Dictionary", path) && WriteText(key, "Engine", engine.c_str());
    // CloseHandle stands first so that it runs even when ok is already false. The file was opened
    // without sharing, so DeleteFileA below could not remove it while this handle was open.
    ok = CloseHandle(file) && ok;
    if (!ok) {
        (void)DeleteFileA(path);
        if (keyFormed && !keyExisted) (void)DeleteConfigKey(HKEY_LOCAL_MACHINE, key, TRUE);
    }
    return ok;
}

// Each state is 0 for no such dictionary, 1 for an active one and -1 for found but inactive. The
// answer is 1 when either kind has an active dictionary.
int AddWordAvailBody(uint16_t language, int32_t ask) {
    int userState = 0;
    int textState = 0;
    if (language == 0) {
        // Nothing is looked at; the question still comes, and the creation fails.
    } else {
        char names[8192] = {};
        if (ReadUserDictionaryList(language, names, sizeof names, true) == 0) {
            // Splits the list in place: "A,B" is cut at the comma, A is handled, then B. An empty
            // name ends the walk, so in "A,,B" B is not reached.
            for (char* name = names; name && *name;) {
                char* comma = std::strchr(name, ',');
                if (comma) *comma = 0;
                char path[kConfigTextSize] = {};
                if (ReadUserDictionaryPath(name, path, sizeof path) == 0 && path[0]) {
                    const UserDictKind kind = ClassifyUserDictionary(path);
                    int* state = kind == UserDictKind::Morphological ? &userState
                                 : kind == UserDictKind::Text        ? &textState
                                                                     : nullptr;
                    // An active dictionary settles its kind, and later ones cannot lower it. An
                    // inactive one leaves -1, which a later active one still raises to 1.
                    if (state && *state != 1) *state = ReadActive(name) ? 1 : -1;
                }
                name = comma ? comma + 1 : nullptr;
            }
        }
    }
    // Only 0 brings the question: an inactive text dictionary (-1) suppresses it, while an active
    // morphological one does not.
    if (textState == 0 && ask) {
        const char* caption = GetAppNameFromSetupInf();
        const int answer = MessageBoxA(GetFocus(), kAskCreate, caption,
                                       MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND);
        if (answer == IDYES) {
            if (CreateTextDictionary(language)) {
                textState = 1;
            } else {
                MessageBoxA(GetFocus(), kCreateFailed, caption,
                            MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
            }
        }
    }
    return userState == 1 || textState == 1 ? 1 : 0;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

// Stands first in each Lite export and in AddWordAvail, so the host is registered before a
// portable entry or the dictionary lookup runs.
#define HOSTED (void)Host()

extern "C" {

uint16_t LiteSpellInit(uint64_t* handle, const SpellSpecialChars* chars) {
    HOSTED;
    return LiteInit(handle, chars);
}
uint16_t LiteSpellTerminate(uint64_t handle, int32_t force) {
    HOSTED;
    return LiteTerminate(handle, force);
}
uint16_t LiteSpellOpen(uint64_t handle) {
    HOSTED;
    return LiteOpen(handle);
}
uint16_t LiteSpellClose(uint64_t handle) {
    HOSTED;
    return LiteClose(handle);
}
uint16_t LiteSpellAdd(uint64_t handle, uint16_t list, const char* word, const char* replacement) {
    HOSTED;
    return LiteAdd(handle, list, word, replacement);
}
uint16_t LiteSpellDel(uint64_t handle, uint16_t list, const char* word) {
    HOSTED;
    return LiteDel(handle, list, word);
}
uint16_t LiteSpellCheck(uint64_t handle, uint16_t command, const SpellCheckInput* input,
                        SpellCheckResult* result) {
    HOSTED;
    return LiteCheck(handle, command, input, result);
}
uint16_t LiteSpellOptions(uint64_t handle, uint32_t bits) {
    HOSTED;
    return LiteOptions(handle, bits);
}
uint16_t LiteSpellGetLid(uint64_t handle, uint16_t* language) {
    HOSTED;
    return LiteGetLid(handle, language);
}
uint16_t LiteSpellSetLid(uint64_t handle, uint16_t language) {
    HOSTED;
    return LiteSetLid(handle, language);
}
int32_t AddWordAvail(uint16_t language, int32_t ask) {
    HOSTED;
    // The body builds std::string objects, which can throw; an exception must not leave through a
    // C entry, so it becomes 0, the answer for no active dictionary.
    try {
        return AddWordAvailBody(language, ask);
    } catch (...) {
        return 0;
    }
}

} // extern "C"
