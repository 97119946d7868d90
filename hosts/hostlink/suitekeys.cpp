/*
 * Builds registry key texts and two small text records in storage that the caller supplies. The
 * key builders first refuse missing name parts, then compose the key and pass it through one
 * formatting step that is bounded by the caller's size. The Info block and the uninstall folder
 * are measured first and copied only when they fit. Nothing is kept between calls, so the
 * functions can be called in any order.
 */
#include "hosts/hostlink/suitekeys.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/suitekey.h"
#include "hosts/hostlink/textfit.h"

namespace hostlink {

namespace {

// A name part that is missing or empty would make the key its parent's.
bool AllNamed(std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        // Null is tested before the first character is read.
        if (!text || !*text) return false;
    }
    return true;
}

// Empties the output so that a caller who ignores the 0 does not use an older key, and tolerates a
// missing or zero-sized buffer.
int Refuse(char* out, uint32_t size) {
    if (out && size) out[0] = 0;
    return 0;
}

// The key is passed as an argument and not as the format, so a percent sign in an application id
// or tool name stays plain text.
int KeyFitting(const std::string& key, char* out, uint32_t size) {
    return FormatFitting(out, size, "%s", key.c_str());
}

std::string Decimal(int number) {
    return std::to_string(number);
}

} // namespace

int GetProductVersionSubkey(int majorVersion, char* out, uint32_t size) {
    return FormatFitting(out, size, "%s\\%d.0", kSuiteProductName, majorVersion);
}

int GetProductKey(int majorVersion, char* out, uint32_t size) {
    return KeyFitting(SuiteVersionKey(majorVersion), out, size);
}

int BuildAttachStateKey(int majorVersion, const char* applicationId, const char* applicationVersion,
                        const char* toolKeyName, int language, char* out, uint32_t size) {
    if (!AllNamed({applicationId, applicationVersion, toolKeyName})) return Refuse(out, size);
    // The string from Decimal is a temporary that lives until the end of the full expression, so
    // its c_str() stays valid while the key is composed. Storing that pointer in a variable first
    // would leave it dangling.
    return KeyFitting(SuiteVersionKey(majorVersion, {"Products", applicationId, applicationVersion,
                                                     toolKeyName, Decimal(language).c_str()}),
                      out, size);
}

int BuildSuiteProofingKey(int majorVersion, const char* toolKeyName, int language, char* out,
                          uint32_t size) {
    if (!AllNamed({toolKeyName})) return Refuse(out, size);
    // Language 0 becomes an empty last part, which yields the tool's own key without a language
    // level. The other builders pass 0 on as the text "0".
    const std::string level = language == 0 ? std::string() : Decimal(language);
    return KeyFitting(SuiteVersionKey(majorVersion, {"Proofing Tools", toolKeyName, level.c_str()}),
                      out, size);
}

int BuildSavedConnectionKey(int majorVersion, const char* toolKeyName, int language, char* out,
                            uint32_t size) {
    if (!AllNamed({toolKeyName})) return Refuse(out, size);
    return KeyFitting(SuiteVersionKey(majorVersion, {"Saved connections", toolKeyName,
                                                     Decimal(language).c_str(), kNormalEntry}),
                      out, size);
}

int BuildOptionsKey(int majorVersion, int language, char* out, uint32_t size) {
    return KeyFitting(SuiteVersionKey(majorVersion, {"Options", Decimal(language).c_str()}), out,
                      size);
}

int BuildSharedProofingEntryKey(const char* toolKeyName, int language, char* out, uint32_t size) {
    if (!AllNamed({toolKeyName})) return Refuse(out, size);
    return FormatFitting(out, size, "%s\\%s\\%d\\%s", kSharedProofingKey, toolKeyName, language,
                         kNormalEntry);
}

int BuildUninstallVersionKey(int majorVersion, char* out, uint32_t size) {
    return FormatFitting(out, size, "%s\\%d.0", kUninstallKey, majorVersion);
}

int FormatSavedByMarker(int majorVersion, char* out, uint32_t size) {
    return FormatFitting(out, size, "Saved by Velt %d", majorVersion);
}

int WriteInfoBlock(const char* applicationId, const char* applicationVersion, char* out,
                   uint32_t size, uint32_t* length) {
    if (!applicationId || !applicationVersion || !out || !length) return 0;
    const size_t idLength = std::strlen(applicationId);
    const size_t versionLength = std::strlen(applicationVersion);
    // The 3 counts the NUL after each text and the one closing the block: "SENTINEL" and "6.0"
    // give 8 + 3 + 3 = 14.
    const size_t blockLength = idLength + versionLength + 3;
    // Checked before the first write, so a refusal leaves both the buffer and *length as they
    // were. A block of exactly size bytes fits.
    if (blockLength > size) return 0;
    // Both copies take the text's own NUL along, which leaves only the closing one to set.
    std::memcpy(out, applicationId, idLength + 1);
    std::memcpy(out + idLength + 1, applicationVersion, versionLength + 1);
    out[blockLength - 1] = 0;
    *length = static_cast<uint32_t>(blockLength);
    return 1;
}

uint32_t UninstallFolderFromCommand(const char* command, char* out, uint32_t size) {
    if (!out || size == 0) return 0;
    // Emptied before the command is looked at, so every later return of 0 leaves an empty text.
    out[0] = 0;
    if (!command) return 0;
    const char* path = command;
    size_t pathLength = std::strlen(command);
    if (*command == '"') {
        path = command + 1;
        const char* close = std::strchr(path, '"');
        pathLength = close ? static_cast<size_t>(close - path) : std::strlen(path);
    }
    size_t folderLength = 0; // up to and with the last backslash
    for (size_t i = 0; i < pathLength; ++i) {
        // Keeping the place after the latest separator makes the last one win, and a forward slash
        // counts too.
        if (path[i] == '\\' || path[i] == '/') folderLength = i + 1;
    }
    // The NUL needs a byte of its own: "C:\Velt\" has 8 characters and is refused for a size of 8.
    if (folderLength == 0 || folderLength >= size) return 0;
    std::memcpy(out, path, folderLength);
    out[folderLength] = 0;
    return static_cast<uint32_t>(folderLength);
}

} // namespace hostlink
