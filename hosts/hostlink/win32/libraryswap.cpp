/*
 * Puts the suite's proofing service in place of the proofing library of Office 12 or 14 and takes
 * it out again, and edits the provider lists that name Office's tools. The file swap keeps
 * Office's library beside the host file under a second name; the list edits keep the list first
 * seen in a second value, and the way back works from these copies. Attaching an Office version
 * swaps the file only, while detaching it also gives its lists back whole. Office 12 grammar goes
 * through the shared proofing entry instead of a list.
 */
#include "hosts/hostlink/win32/libraryswap.h"

#include <windows.h>

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/suitekey.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/multisz.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/configtext.h"
#include "hosts/hostlink/win32/moduleidentity.h"
#include "hosts/hostlink/win32/suitefolders.h"
#include "registry/pathjoin.h"
#include "registry/win32/hostfiles.h"

namespace hostlink {

namespace {

constexpr const char* kServiceLibrary = "proofsvc.dll";

// The name Office's library has in the Word folder, and the name its kept copy gets in the same
// folder.
struct LibraryNames {
    const char* host;
    const char* saved;
};

// The one place that decides which versions are handled: for any number but 12 and 14 the file
// functions refuse before touching a file.
bool LibraryNamesOf(int officeVersion, LibraryNames* names) {
    if (officeVersion == 12)
        *names = {"msproof6.dll", "msproof6.orig.dll"};
    else if (officeVersion == 14)
        *names = {"msproof7.dll", "msproof7.orig.dll"};
    else
        return false;
    return true;
}

// One registry value that holds a list of providers, with the version and tool kind it belongs to.
struct ProviderList {
    int officeVersion;
    int kind;
    // Relative to HKEY_CLASSES_ROOT.
    const char* key;
    // A value name, not a path: the backslash in "1049\1049" is part of the name and leads to no
    // subkey.
    const char* value;
    // The entry that Narrow leaves alone in the list and that GiveBack takes out of it.
    const char* entry;
};

// A kind has two rows per version, and both must be edited alike. Office 12 has no rows of kind 1,
// so asking for them does nothing.
constexpr ProviderList kProviderLists[] = {
    {12, 2, "Installer\\Components\\54BE92CC2CB71D119A12000A9CE1A22A", "1049", "Thesaurus_Rus"},
    {12, 2, "Installer\\Components\\34BE92CC2CB71D119A12000A9CE1A22A", "1049", "Thesaurus_Rus"},
    {12, 3, "Installer\\Components\\73BE92CC2CB71D119A12000A9CE1A22A", "1049", "Hyphenator_Rus"},
    {12, 3, "Installer\\Components\\53BE92CC2CB71D119A12000A9CE1A22A", "1049", "Hyphenator_Rus"},
    {14, 1, "Installer\\Components\\841D7D937A947D641B95375D7377D30F", "1049\\1049", "Grammar_Rus"},
    {14, 1, "Installer\\Components\\EA77853199E1AFF4B87708D83E6A7046", "1049", "Grammar_Rus"},
    {14, 2, "Installer\\Components\\C1B9F03778BFB9F44A7480D07DBA8673", "1049", "Thesaurus_Rus"},
    {14, 2, "Installer\\Components\\52F71700CF4ECC943935F02FFE26CD94", "1049", "Thesaurus_Rus"},
    {14, 3, "Installer\\Components\\D2BAB82BD3A45B64A98320C5DA73343A", "1049", "Hyphenator_Rus"},
    {14, 3, "Installer\\Components\\90D36D095E6F36F4EA2170800E47A4B7", "1049", "Hyphenator_Rus"},
};

// An open provider key under HKEY_CLASSES_ROOT, closed on leaving.
class ProviderKey {
public:
    // Opens the key but never creates it: where Office has not made the list, open() is false and
    // Narrow and GiveBack leave without a change.
    explicit ProviderKey(const char* path) {
        const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE | ConfigViewFlag();
        NoteConfigAccess(access);
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, access, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~ProviderKey() {
        if (key_) (void)RegCloseKey(key_); // its values are written already
    }
    // A copy would close the same handle a second time.
    ProviderKey(const ProviderKey&) = delete;
    ProviderKey& operator=(const ProviderKey&) = delete;

    bool open() const { return key_ != nullptr; }

    // Asks for the size first, then for the data, so a list of any length can be read. The bytes
    // are kept as they are, with the NULs between entries, and the type goes back to the caller so
    // that the value can be written again unchanged. A value that grows between the two calls
    // fails the second one.
    bool Read(const std::string& name, DWORD* type, std::string* data) const {
        DWORD size = 0;
        if (RegQueryValueExA(key_, name.c_str(), nullptr, type, nullptr, &size) != ERROR_SUCCESS) {
            return false;
        }
        data->assign(size, '\0');
        if (RegQueryValueExA(key_, name.c_str(), nullptr, type,
                             reinterpret_cast<BYTE*>(data->data()), &size) != ERROR_SUCCESS) {
            return false;
        }
        data->resize(size);
        return true;
    }
    // Writes exactly the bytes of data and adds no terminator; a list must bring its own closing
    // NULs.
    bool Write(const std::string& name, DWORD type, const std::string& data) const {
        return RegSetValueExA(key_, name.c_str(), 0, type,
                              reinterpret_cast<const BYTE*>(data.data()),
                              static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    }
    bool Delete(const std::string& name) const {
        return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
    }

private:
    HKEY key_ = nullptr;
};

// "Saved by Velt 6 1049": the list first seen beside the value.
bool SavedListName(const char* value, std::string* name) {
    const int major = SuiteMajorVersion();
    char marker[kPathSize];
    if (!major || !FormatSavedByMarker(major, marker, sizeof marker)) return false;
    *name = std::string(marker) + " " + value;
    return true;
}

uint32_t Size(const std::string& data) {
    return static_cast<uint32_t>(data.size());
}

// The first run copies the current list to the saved name and goes no further if that copy cannot
// be written. Later runs find the copy and work from it, so narrowing twice gives the same result
// and the already narrowed value never replaces the full list. When the saved list lacks the
// entry, the value stays as it is.
void Narrow(const ProviderList& list) {
    std::string savedName;
    ProviderKey key(list.key);
    if (!key.open() || !SavedListName(list.value, &savedName)) return;
    DWORD type = REG_NONE;
    std::string saved;
    if (!key.Read(savedName, &type, &saved)) {
        std::string current;
        if (!key.Read(list.value, &type, &current) || !key.Write(savedName, type, current)) return;
        saved = current;
    }
    const std::string_view entry = FindMultiSzEntry(saved.data(), Size(saved), list.entry);
    // One write over the value: deleting first would lose it when the write fails.
    if (!entry.empty()) (void)key.Write(list.value, REG_MULTI_SZ, MakeSingleEntryList(entry));
}

// Without the suite's entries, or whole (and the kept list deleted) when detaching Office.
void GiveBack(const ProviderList& list, bool whole) {
    std::string savedName;
    ProviderKey key(list.key);
    if (!key.open() || !SavedListName(list.value, &savedName)) return;
    DWORD type = REG_NONE;
    std::string saved;
    if (!key.Read(savedName, &type, &saved)) return; // never narrowed: not touched
    if (whole) {
        // The kept copy goes only after the list is back; if the write fails it stays, and a later
        // call can try again.
        if (key.Write(list.value, type, saved)) (void)key.Delete(savedName);
        return;
    }
    // Worked out from the saved list, not from the current value, which may be narrowed to the
    // suite's entry alone. The saved list stays, so the value can be narrowed again or given back
    // whole later.
    std::string kept;
    if (RemoveMultiSzEntries(saved.data(), Size(saved), list.entry, &kept) > 0) {
        (void)key.Write(list.value, REG_MULTI_SZ, kept);
    } else {
        (void)key.Delete(list.value);
    }
}

// The action is a plain function pointer, so a lambda passed here must capture nothing.
void ForEachList(int officeVersion, int kind, void (*act)(const ProviderList&)) {
    for (const ProviderList& list : kProviderLists) {
        if (list.officeVersion == officeVersion && list.kind == kind) act(list);
    }
}

void GiveBackWhole(int officeVersion) {
    for (const ProviderList& list : kProviderLists) {
        if (list.officeVersion == officeVersion) GiveBack(list, true);
    }
}

int AttachOffice(int officeVersion, const char* suiteFolder) {
    char folder[kPathSize];
    // FindOfficeProofingFolder needs somewhere to put this; the answer is not used, because
    // ReplaceHostProofingLibrary looks for the kept copy itself.
    bool saved = false;
    if (!suiteFolder || SuiteMajorVersion() == 0 ||
        !FindOfficeProofingFolder(officeVersion, folder, &saved)) {
        return 0;
    }
    return ReplaceHostProofingLibrary(folder, suiteFolder, officeVersion);
}

int DetachOffice(int officeVersion) {
    if (SuiteMajorVersion() == 0) return 0;
    // Comes before the folder is looked up, so the lists are given back even when Word's install
    // root can no longer be read. Their outcome does not reach the result.
    GiveBackWhole(officeVersion);
    char folder[kPathSize];
    bool saved = false;
    // No folder or no kept library means there is no file to put back, which counts as success.
    if (!FindOfficeProofingFolder(officeVersion, folder, &saved) || !saved) return 1;
    return RestoreHostProofingLibrary(folder, officeVersion);
}

} // namespace

// The folder is Word's, read from a key such as SOFTWARE\Microsoft\Office\12.0\Word\InstallRoot.
// savedExists is set only when the answer is true, so callers give it a value beforehand.
bool FindOfficeProofingFolder(int officeVersion, char (&folder)[kPathSize], bool* savedExists) {
    LibraryNames names;
    char key[kPathSize];
    if (!savedExists || !LibraryNamesOf(officeVersion, &names) ||
        !FormatFitting(key, sizeof key, "SOFTWARE\\Microsoft\\Office\\%d.0\\%s\\InstallRoot",
                       officeVersion, "Word") ||
        !ReadConfigText(HKEY_LOCAL_MACHINE, key, "Path", folder) || !folder[0]) {
        return false;
    }
    *savedExists = FileExistsIn(folder, names.saved);
    return true;
}

int ReplaceHostProofingLibrary(const char* wordFolder, const char* suiteFolder, int officeVersion) {
    LibraryNames names;
    char host[kPathSize];
    char saved[kPathSize];
    char service[kPathSize];
    // All paths and the service file are checked before anything is copied, so a missing service
    // leaves Office's files untouched.
    if (!wordFolder || !suiteFolder || !LibraryNamesOf(officeVersion, &names) ||
        !JoinPath(wordFolder, names.host, host, sizeof host) ||
        !JoinPath(wordFolder, names.saved, saved, sizeof saved) ||
        !JoinPath(suiteFolder, kServiceLibrary, service, sizeof service) || !FileExists(service)) {
        return 0;
    }
    // Tells Office's own library from a service copied there earlier. Without this test a second
    // attach would store the service as if it were Office's library, and the original would be
    // lost.
    const bool hostIsOffices = FileExists(host) && !IsMakerFile(host, nullptr);
    // With no kept copy, a host file that is missing or the maker's ends the attach with 0. TRUE
    // makes CopyFileA fail instead of overwriting a file that has appeared under the saved name
    // since the check.
    if (!FileExists(saved)) {
        // Office's library is kept before the service goes in; the maker's never is.
        if (!hostIsOffices || !CopyFileA(host, saved, TRUE)) return 0;
    } else if (hostIsOffices) {
        // Office updated or repaired its library: that one is kept now. A copy, so that Office
        // is never without a library file.
        if (!CopyFileA(host, saved, FALSE)) return 0;
    }
    // Reached only with a kept copy in place. When the host file is already the maker's, this just
    // refreshes it; when the copy fails, the kept library remains for a later restore.
    return CopyFileA(service, host, FALSE) ? 1 : 0;
}

int RestoreHostProofingLibrary(const char* wordFolder, int officeVersion) {
    LibraryNames names;
    char host[kPathSize];
    char saved[kPathSize];
    if (!wordFolder || !LibraryNamesOf(officeVersion, &names) ||
        !JoinPath(wordFolder, names.host, host, sizeof host) ||
        !JoinPath(wordFolder, names.saved, saved, sizeof saved)) {
        return 0;
    }
    // Nothing was kept, or it has been put back already, so a second restore also answers 1.
    if (!FileExists(saved)) return 1;
    // Office put its own library back itself: it stays.
    if (FileExists(host) && !IsMakerFile(host, nullptr)) return 0;
    // A move, not a copy: the saved name disappears, and a later attach keeps whatever library
    // Office has by then. If the move fails, the kept copy is still there.
    return MoveFileExA(saved, host, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
}

int AttachOffice12(const char* suiteFolder) {
    return AttachOffice(12, suiteFolder);
}

int AttachOffice14(const char* suiteFolder) {
    return AttachOffice(14, suiteFolder);
}

int DetachOffice12() {
    return DetachOffice(12);
}

int DetachOffice14() {
    // Rewrites the grammar lists without the suite's entry. DetachOffice then goes through all
    // rows of version 14, these included, and writes the full saved lists over that result.
    AttachGrammarMS();
    return DetachOffice(14);
}

// What is detached here is Office's own tool: the list is narrowed to the suite's entry. The
// matching Attach function brings Office's entries back and takes the suite's out.
void DetachMS2007ProofingTool(int kind, int /*language: the lists are Russian's*/) {
    ForEachList(12, kind, Narrow);
}

void DetachMS2010ProofingTool(int kind, int /*language*/) {
    ForEachList(14, kind, Narrow);
}

void AttachMS2007ProofingTool(int kind, int language) {
    // Grammar returns before the lists are touched, and it is the only kind here for which the
    // language counts.
    if (kind == toolkind::kGrammar) {
        RestoreOffice12Grammar(language);
        return;
    }
    ForEachList(12, kind, [](const ProviderList& list) { GiveBack(list, false); });
}

void AttachMS2010ProofingTool(int kind, int /*language*/) {
    ForEachList(14, kind, [](const ProviderList& list) { GiveBack(list, false); });
}

void DetachGrammarMS() {
    DetachMS2010ProofingTool(toolkind::kGrammar, 1049);
}

void AttachGrammarMS() {
    AttachMS2010ProofingTool(toolkind::kGrammar, 1049);
}

// Puts the shared grammar entry of the language back to what the suite kept under its "Original"
// key, or removes it when nothing was kept. Without the major version or with a path that does not
// fit, it changes nothing.
void RestoreOffice12Grammar(int language) {
    const int major = SuiteMajorVersion();
    char original[kPathSize];
    char shared[kPathSize];
    if (!major ||
        !FormatFitting(original, sizeof original, "%s",
                       SuiteVersionKey(major, {"Proofing Tools", "Grammar",
                                               std::to_string(language).c_str(), kOriginalEntry})
                           .c_str()) ||
        !BuildSharedProofingEntryKey("Grammar", language, shared, sizeof shared)) {
        return;
    }
    char dictionary[kPathSize];
    char engine[kPathSize];
    // The kept key's existence chooses between copying back and deleting. Both texts are read
    // before the first write, and "Engine" is written only after "Dictionary" succeeded, so a
    // failed first write leaves the old pair together.
    if (ConfigKeyExists(HKEY_LOCAL_MACHINE, original)) {
        if (!ReadConfigText(HKEY_LOCAL_MACHINE, original, "Dictionary", dictionary) ||
            !ReadConfigText(HKEY_LOCAL_MACHINE, original, "Engine", engine)) {
            return; // an unreadable kept entry must not replace the shared one
        }
        // Each value rewritten in one write: deleting first would lose it on a failed write.
        if (WriteConfigValue(HKEY_LOCAL_MACHINE, shared, "Dictionary", REG_SZ, dictionary,
                             static_cast<DWORD>(std::strlen(dictionary) + 1)) == ERROR_SUCCESS) {
            (void)WriteConfigValue(HKEY_LOCAL_MACHINE, shared, "Engine", REG_SZ, engine,
                                   static_cast<DWORD>(std::strlen(engine) + 1));
        }
        return;
    }
    // No grammar checker was kept: the shared entry goes only while it is the suite's.
    char folder[kPathSize];
    uint32_t length = 0;
    // The engine's path must begin with the uninstall folder, compared over that folder's length
    // without regard to case. An empty or unreadable engine, or an unknown folder, proves nothing
    // about whose entry it is, so the entry stays.
    if (!ReadConfigText(HKEY_LOCAL_MACHINE, shared, "Engine", engine) || !engine[0] ||
        !GetSuiteUninstallFolder(folder, sizeof folder, &length) ||
        strncasecmp(engine, folder, length) != 0) {
        return;
    }
    (void)DeleteConfigKey(HKEY_LOCAL_MACHINE, shared, TRUE); // no result: Office's own call
}

} // namespace hostlink
