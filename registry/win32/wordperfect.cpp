#include "registry/win32/wordperfect.h"

#include <cstdio>
#include <cstring>

#include "registry/hosttable.h"
#include "registry/pathjoin.h"
#include "registry/wplanguages.h"
#include "registry/win32/hostfiles.h"
#include "registry/win32/moduleversion.h"

namespace {

constexpr const char* kWordPerfect8Server =
    "SOFTWARE\\Classes\\CLSID\\{C0E10005-0102-0180-C0E1-C0E1C0E1C0E1}\\InprocServer32";
constexpr const char* kWordPerfect7Server =
    "SOFTWARE\\Classes\\CLSID\\{3E6392A0-5E5D-11CE-8C91-00608CEA1751}\\InprocServer32";
constexpr const char* kWp8File = "wtli80.dll";
constexpr const char* kWp8Backup = "wtli80.org";
constexpr const char* kWp7Speller = "wtsp61ms.dll";
constexpr const char* kWp7SpellerBackup = "speller.org";
constexpr const char* kWp7Hyphenator = "wthy61yk.dll";

bool IsServedKind(int toolKind) {
    return toolKind == toolkind::Spelling || toolKind == toolkind::Hyphenation;
}

bool IsValidLanguage(uint16_t language) {
    return language != 0 && language != 0xFFFF;
}

// The drive and folder part of the registered server path, ending with its backslash; a value
// without one names no folder.
int ReadServerFolder(const char* key, char* out, DWORD size) {
    if (!ReadFolderValue(HKEY_LOCAL_MACHINE, key, nullptr, out, size)) return 0;
    char* slash = std::strrchr(out, '\\');
    if (!slash) {
        out[0] = 0;
        return 0;
    }
    slash[1] = 0;
    return 1;
}

// Steps shared by both versions' spelling paths (and WordPerfect 8's hyphenation): the engine in
// place for the suite language, else the host's own under its backup name; the dictionary only
// for the suite language.
int AnswerSwappedToolPath(int (*folderOf)(char*, DWORD), const char* file, const char* backup,
                          uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                          DWORD* size) {
    out[0] = 0;
    if (valueKind == 0) {
        char folder[MAX_PATH];
        if (!folderOf(folder, sizeof folder)) return 0;
        const char* name = language == suiteLanguage ? file : backup;
        if (!AnswerToolPath(folder, name, out, size)) return 0;
        if (FileExists(out)) return 1;
        out[0] = 0;
        return 0;
    }
    if (language != suiteLanguage) return 1; // the host's dictionary is its own business
    return ReadSuiteDictionary(suiteLanguage, out, size);
}

bool CheckLookupArguments(uint16_t language, char* out, DWORD* size) {
    return IsValidLanguage(language) && out && size && *size != 0;
}

} // namespace

int GetWordPerfect8Folder(char* out, DWORD size) {
    return ReadServerFolder(kWordPerfect8Server, out, size);
}

int GetWordPerfect7Folder(char* out, DWORD size) {
    return ReadServerFolder(kWordPerfect7Server, out, size);
}

int IsWordPerfect8ToolPresent(int toolKind) {
    char folder[MAX_PATH];
    return IsServedKind(toolKind) && GetWordPerfect8Folder(folder, sizeof folder) &&
                   FileExistsIn(folder, kWp8File)
               ? 1
               : 0;
}

int IsWordPerfect7ToolPresent(int toolKind, uint16_t language) {
    char path[MAX_PATH];
    if (toolKind == toolkind::Spelling) {
        return GetWordPerfect7Folder(path, sizeof path) && FileExistsIn(path, kWp7Speller) ? 1 : 0;
    }
    if (toolKind == toolkind::Hyphenation) {
        return GetWordPerfect7HyphenatorPath(language, path, sizeof path) && FileExists(path) ? 1
                                                                                              : 0;
    }
    return 0;
}

int GetWordPerfect8ToolPath(int toolKind, uint16_t language, uint16_t suiteLanguage,
                            int valueKind, char* out, DWORD* size) {
    if (!CheckLookupArguments(language, out, size) || !IsServedKind(toolKind)) {
        if (out && size && *size) out[0] = 0;
        return 0;
    }
    return AnswerSwappedToolPath(GetWordPerfect8Folder, kWp8File, kWp8Backup, language,
                                 suiteLanguage, valueKind, out, size);
}

int GetWordPerfect7ToolPath(int toolKind, uint16_t language, uint16_t suiteLanguage,
                            int valueKind, char* out, DWORD* size) {
    if (!CheckLookupArguments(language, out, size) || !IsServedKind(toolKind)) {
        if (out && size && *size) out[0] = 0;
        return 0;
    }
    if (toolKind == toolkind::Spelling) {
        return AnswerSwappedToolPath(GetWordPerfect7Folder, kWp7Speller, kWp7SpellerBackup,
                                     language, suiteLanguage, valueKind, out, size);
    }
    if (valueKind != 0) {
        out[0] = 0;
        *size = 0;
        return 1;
    }
    if (GetWordPerfect7HyphenatorPath(language, out, *size) && out[0] && FileExists(out)) {
        *size = static_cast<DWORD>(std::strlen(out) + 1);
        return 1;
    }
    out[0] = 0;
    return 0;
}

int GetWordPerfect7HyphenatorPath(uint16_t language, char* out, DWORD size) {
    if (!GetWordPerfect7Folder(out, size)) return 0;
    const char* code = language == 2057 || language == 1033 ? "EN"
                                                            : GetWordPerfectLanguageCode(language);
    if (!code) {
        out[0] = 0;
        return 0;
    }
    char file[MAX_PATH];
    std::snprintf(file, sizeof file, "wthy61%.2s.dll", code);
    return JoinPath(out, file, out, size) ? 1 : 0;
}

uint16_t GetWordPerfect8ToolLid(int toolKind, uint16_t language) {
    char folder[MAX_PATH];
    if (!IsServedKind(toolKind) || !GetWordPerfect8Folder(folder, sizeof folder)) return 0;
    char path[MAX_PATH];
    if (!JoinPath(folder, kWp8File, path, sizeof path) || !FileExists(path)) return 0;
    return IsVeltModule(path, nullptr) ? language : 1033;
}

uint16_t GetWordPerfect7ToolLid(int toolKind, uint16_t language) {
    char folder[MAX_PATH];
    if (!IsServedKind(toolKind) || !GetWordPerfect7Folder(folder, sizeof folder)) return 0;
    const char* file = toolKind == toolkind::Spelling ? kWp7Speller : kWp7Hyphenator;
    char path[MAX_PATH];
    if (!JoinPath(folder, file, path, sizeof path) || !FileExists(path)) return 0;
    if (IsVeltModule(path, nullptr)) return language;
    if (toolKind == toolkind::Spelling) return 1033;
    if (IsWordPerfect7ToolPresent(toolkind::Hyphenation, 2057)) return 2057;
    if (IsWordPerfect7ToolPresent(toolkind::Hyphenation, 1033)) return 1033;
    return 0;
}
