/*
 * Looks up two folders of the suite in the machine-wide registry, both under keys built from the
 * suite's major version, so an unknown version ends either lookup with 0. The output text is
 * emptied before the registry is read, and a result of 1 is the sign that it may be used.
 */
#include "hosts/hostlink/win32/suitefolders.h"

#include <windows.h>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/configtext.h"
#include "registry/win32/regaccess.h"

namespace hostlink {

int GetSuiteFolder(char* out, uint32_t size, int language) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    const int major = SuiteMajorVersion();
    char key[kPathSize];
    char folder[kPathSize];
    if (!major || !BuildOptionsKey(major, language, key, sizeof key) ||
        !ReadConfigText(HKEY_LOCAL_MACHINE, key, "Velt startup dir", folder) || !folder[0]) {
        return 0;
    }
    return FormatFitting(out, size, "%s", folder);
}

int GetSuiteUninstallFolder(char* out, uint32_t size, uint32_t* length) {
    if (!out || size == 0 || !length) return 0;
    out[0] = 0;
    const int major = SuiteMajorVersion();
    char key[kPathSize];
    if (!major || !BuildUninstallVersionKey(major, key, sizeof key)) return 0;
    // The uninstall record is the installer's, read in the system's own view as the bridge
    // configuration reads it for setup32.inf.
    char command[kPathSize];
    DWORD commandSize = sizeof command;
    DWORD type = REG_NONE;
    const LONG result =
        ReadRegistryText(HKEY_LOCAL_MACHINE, key, "UninstallString", command, &commandSize, &type);
    // Both string types are accepted; no environment variables are expanded in this function.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
    const uint32_t folderLength = UninstallFolderFromCommand(command, out, size);
    // The caller's length is written only on success, so it must not be read after a 0.
    if (folderLength == 0) return 0;
    *length = folderLength;
    return 1;
}

} // namespace hostlink
