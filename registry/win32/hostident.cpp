/*
 * Names the host program this process is by looking first at the main executable and then at
 * loaded modules. A name counts only when the host table has a slot for it. The path that settled
 * the name also supplies the product version, which is matched against the host's version row to
 * give the generation.
 */
#include "registry/win32/hostident.h"

#include <windows.h>

#include <cstring>

#include "registry/hosttable.h"
#include "registry/win32/moduleversion.h"
#include "registry/win32/testhooks.h"

namespace {

constexpr uint32_t kProductVersionSize = 128;

// The file name of a path without directory and extension; none when it does not fit.
bool BaseNameOf(const char* path, char* out, uint32_t size) {
    const char* name = path;
    for (const char* at = path; *at; ++at) {
        if (*at == '\\' || *at == '/' || *at == ':') name = at + 1;
    }
    // The search starts at the file name, so dots in folders do not count, and the last dot wins:
    // "C:\COREL6.0\CORELDRW.EXE" gives "CORELDRW", whose 8 letters just fit a buffer of 9.
    const char* dot = std::strrchr(name, '.');
    const size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    if (length >= size) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, name, length);
    out[length] = 0;
    return true;
}

} // namespace

int GetHostModuleGeneration(const char* modulePath, const char* hostName) {
    char version[kProductVersionSize];
    if (!GetModuleProductVersion(modulePath, version, sizeof version)) return 1;
    return MatchHostVersionRow(hostName, version);
}

bool GetMainExecutableName(char* out, uint32_t size, char* path, uint32_t pathSize) {
    if (size == 0) return false;
    out[0] = 0;
    if (!GetMainExecutablePath(path, pathSize)) return false;
    (void)BaseNameOf(path, out, size); // a name too long stays empty: it is no host's name
    return true;
}

// The name in hostName means something only when the answer is 1; after a failed search it may
// hold the executable's name or that of a slot tried.
int IdentifyHostProcess(char* hostName, int* generation) {
    char path[MAX_PATH];
    if (!GetMainExecutableName(hostName, kHostNameSize, path, sizeof path)) return 0;
    bool found = hostName[0] != 0 && FindHostSlot(hostName) != kNoHostSlot;
    if (!found) {
        for (int slot = 0; slot < kHostSlotCount && !found; ++slot) {
            if (!IsSearchedHostSlot(slot)) continue;
            HMODULE module = GetModuleHandleA(GetHostSlotName(slot));
            if (!module) continue;
            std::strcpy(hostName, GetHostSlotName(slot)); // slot names have at most 8 letters
            const DWORD length = GetModuleFileNameA(module, path, sizeof path);
            // A length equal to the buffer's size means the path was cut, so that module is passed
            // over and the next slot is tried. On success path now names the module, and the
            // generation is read from it.
            found = length > 0 && length < sizeof path;
        }
    }
    if (found && generation) *generation = GetHostModuleGeneration(path, hostName);
    return found ? 1 : 0;
}
