/*
 * Serves Word Pro through the Lotus speller's machine-wide folder, read from the registry each
 * time it is needed. A table row chosen by edition gives the registry key, the speller's file
 * name, its backup name and the version to record. Attaching swaps the suite's file in first, then
 * creates the user dictionary and records the backup's path. Detaching restores from the same
 * backup name, and the language query goes by whether that backup exists.
 */
#include "registry/win32/wordpro.h"

#include <cstring>

#include "registry/hosttable.h"
#include "registry/pathjoin.h"
#include "registry/win32/hostfiles.h"
#include "registry/win32/suitesettings.h"

namespace {

struct WordProEdition {
    const char* key;
    const char* speller;
    const char* backup;
    const char* version;
};

// Editions count from 1, so edition 2 gives the second row with ltspln04.dll. Any other number, 0
// included, gives null, which callers must test before using the row.
const WordProEdition* EditionOf(int edition) {
    static const WordProEdition kEditions[] = {
        {"SOFTWARE\\Lotus\\Components\\Spell\\3.0", "ltspln03.dll", "ltspln03.org", "96.0"},
        {"SOFTWARE\\Lotus\\Components\\Spell\\4.0", "ltspln04.dll", "ltspln04.org", "97.0"},
    };
    return edition == 1 || edition == 2 ? &kEditions[edition - 1] : nullptr;
}

// The user dictionary header Word Pro expects: 37 bytes, no terminator.
constexpr char kUserDictionaryHeader[] = "#HEADER START#1#0#0#0#\x01#HEADER END#\r\n";
// sizeof counts the closing zero, hence the minus 1: 22 + 1 + 12 + 2 = 37 bytes. The escape \x01
// ends at '#'; a hex digit placed there would be swallowed by it.
static_assert(sizeof kUserDictionaryHeader - 1 == 37);

constexpr const char* kUserDictionary = "~VELT.UDC";

} // namespace

int GetWordProSpellFolder(const char* /*fileName*/, char* out, DWORD size, int edition) {
    const WordProEdition* info = EditionOf(edition);
    if (!info) return 0;
    return ReadFolderValue(HKEY_LOCAL_MACHINE, info->key, "Data Path", out, size) ? 1 : 0;
}

int GetWordProToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                       DWORD* size, int edition) {
    if (!out || !size) return 0;
    if (valueKind == 0) {
        const WordProEdition* info = EditionOf(edition);
        char folder[MAX_PATH];
        if (!info || !GetWordProSpellFolder(nullptr, folder, sizeof folder, edition)) return 0;
        // After an attach the suite's file stands under the speller's name, so a language other
        // than the suite's is answered with the backup.
        return AnswerToolPath(folder, language == suiteLanguage ? info->speller : info->backup, out,
                              size);
    }
    if (valueKind == 1) return ReadSuiteDictionary(suiteLanguage, out, size);
    return 0;
}

uint16_t GetWordProSpellerLid(uint16_t language, int edition) {
    const WordProEdition* info = EditionOf(edition);
    char folder[MAX_PATH];
    if (!info || !GetWordProSpellFolder(nullptr, folder, sizeof folder, edition)) return 0;
    // The caller's language is echoed back, not looked up; without a backup the answer is US
    // English.
    return FileExistsIn(folder, info->backup) ? language : 1033;
}

int CreateWordProUserDictionary(const char* folder, const char* fileName, int /*edition*/) {
    char path[MAX_PATH];
    if (!JoinPath(folder, fileName, path, sizeof path)) return 0;
    // An existing dictionary is a success and stays untouched, so attaching again keeps the user's
    // words. CREATE_NEW holds to this even if the file appears after the test.
    if (FileExists(path)) return 1;
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    const DWORD length = sizeof kUserDictionaryHeader - 1;
    const bool ok =
        WriteFile(file, kUserDictionaryHeader, length, &written, nullptr) && written == length;
    const bool closed = CloseHandle(file) != FALSE;
    return ok && closed ? 1 : 0;
}

int AttachWordPro(uint16_t language, uint16_t /*unused*/, int copy, int edition) {
    const WordProEdition* info = EditionOf(edition);
    char startup[MAX_PATH];
    char folder[MAX_PATH];
    if (!info || !ReadStartupFolder(language, startup) ||
        !GetWordProSpellFolder(nullptr, folder, sizeof folder, edition)) {
        return 0;
    }
    if (!SwapInSuiteFile(startup, info->speller, folder, info->speller, info->backup, nullptr,
                         copy != 0, nullptr)) {
        return 0;
    }
    char backup[MAX_PATH];
    // Both steps run whatever the other gives, and the swap is not undone. A 0 can therefore come
    // back with the suite's speller already in place.
    const bool dictionary = CreateWordProUserDictionary(folder, kUserDictionary, edition) != 0;
    const bool recorded =
        JoinPath(folder, info->backup, backup, sizeof backup) &&
        WriteProductString(GetHostSlotName(hostslot::WordPro), info->version, "Spelling", language,
                           "Engine", backup) == ERROR_SUCCESS;
    return dictionary && recorded ? 1 : 0;
}

int DetachWordPro(uint16_t /*unused1*/, uint16_t /*unused2*/, int edition) {
    const WordProEdition* info = EditionOf(edition);
    char folder[MAX_PATH];
    if (!info || !GetWordProSpellFolder(nullptr, folder, sizeof folder, edition)) return 0;
    return RestoreFromBackup(folder, info->speller, info->backup, nullptr);
}
