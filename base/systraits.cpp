/*
 * Turns the system's version record into two process-wide records, the usable function families
 * and the generation traits, by looking the platform up in constant tables. Detection is started
 * by the load-time object in the unnamed namespace or by the first accessor called, whichever
 * comes first. The overloads that take a record and a source do the work; the detections without
 * arguments bind them to the shared records and VeltGetOsVersion.
 */
#include "base/systraits.h"

#include <cstddef>

namespace {

struct PlatformRow {
    uint32_t platformId;
    bool ansiUsable;
    bool wideUsable;
};

constexpr PlatformRow kPlatformTable[] = {
    {2, true, true},  // Windows NT family
    {1, true, false}, // Windows 95/98/Me
    {0, true, false}, // Win32s
    {3, false, true}, // Windows CE
};

struct LevelPair {
    uint32_t majorVersion;
    int32_t level;
};

struct TraitsRow {
    uint32_t platformId;
    const LevelPair* pairs; // rising major versions
    size_t pairCount;
    int32_t unicodeCapable;
    int32_t win9x;
    int32_t nt;
};

// A version takes the level of the first pair whose major version is not below it, or else of the
// last pair: NT 4 gives 5, while 5 and 10 both give 6.
constexpr LevelPair kNtPairs[] = {{3, 3}, {4, 5}, {5, 6}};
constexpr LevelPair kWin9xPairs[] = {{0, 4}};
constexpr LevelPair kWin32sPairs[] = {{0, 2}};

constexpr TraitsRow kTraitsTable[] = {
    {2, kNtPairs, 3, 1, 0, 1},
    {1, kWin9xPairs, 1, 0, 1, 0},
    {0, kWin32sPairs, 1, 0, 0, 0},
};

// Constant initialisation puts these values in place before any dynamic initialiser runs, so none
// can later reset what an early accessor call detected.
constinit PlatformFlags g_platform{};
constinit OsTraits g_traits{};

// Both start-up steps, once, in their order; every accessor passes here first, so code that
// runs before this file's static initialiser still sees detected records.
void EnsureStartUp() {
    // The static local makes this run once, even with several threads. The two steps must not call
    // an accessor, which would enter this initialiser again.
    static const bool done = [] {
        DetectOsPlatform();
        DetectOsVersionTraits();
        return true;
    }();
    (void)done;
}

// Runs the start-up steps while the module is loaded.
const struct StartUp {
    StartUp() { EnsureStartUp(); }
} g_startUp;

} // namespace

void DetectOsPlatform(PlatformFlags& flags, OsVersionSource source) {
    OsVersionRecord record;
    // The flags keep their former values when there is no answer or no matching row; for
    // g_platform that is ANSI only.
    if (source == nullptr || !source(&record)) return;
    for (const PlatformRow& row : kPlatformTable) {
        if (row.platformId == record.platformId) {
            flags.ansiUsable = row.ansiUsable;
            flags.wideUsable = row.wideUsable;
            return;
        }
    }
}

void DetectOsVersionTraits(OsTraits& traits, OsVersionSource source) {
    if (traits.detected) return;
    OsVersionRecord record;
    if (source == nullptr || !source(&record))
        return; // not marked detected: a later call asks again
    for (const TraitsRow& row : kTraitsTable) {
        if (row.platformId != record.platformId) continue;
        const LevelPair* pair = &row.pairs[row.pairCount - 1];
        for (size_t i = 0; i < row.pairCount; ++i) {
            if (row.pairs[i].majorVersion >= record.majorVersion) {
                pair = &row.pairs[i];
                break;
            }
        }
        traits.windowsLevel = pair->level;
        traits.unicodeCapable = row.unicodeCapable;
        traits.win9x = row.win9x;
        traits.nt = row.nt;
        break;
    }
    // Also set when no row matched, so an unknown platform keeps level 0 and is not asked about
    // again.
    traits.detected = true;
}

bool IsNtLevel6OrLater(const OsTraits& traits) {
    // Level 6 is a generation code, not the major version: it starts at NT 5.
    return traits.nt != 0 && traits.windowsLevel > 5;
}

void DetectOsPlatform() {
    DetectOsPlatform(g_platform, VeltGetOsVersion);
}
void DetectOsVersionTraits() {
    DetectOsVersionTraits(g_traits, VeltGetOsVersion);
}

const PlatformFlags& GetPlatformFlags() {
    EnsureStartUp();
    return g_platform;
}

bool HasAnsiApi() {
    EnsureStartUp();
    return g_platform.ansiUsable;
}

bool HasWideApi() {
    EnsureStartUp();
    return g_platform.wideUsable;
}

int32_t GetWindowsLevel() {
    EnsureStartUp();
    return g_traits.windowsLevel;
}

bool IsUnicodeSystem() {
    EnsureStartUp();
    return g_traits.unicodeCapable != 0;
}

bool IsNtLevel6OrLater() {
    EnsureStartUp();
    return IsNtLevel6OrLater(g_traits);
}

bool IsWin9xFamily(const OsTraits& traits) {
    return traits.win9x != 0;
}

bool IsNtFamily(const OsTraits& traits) {
    return traits.nt != 0;
}

bool IsWin9xFamily() {
    EnsureStartUp();
    return IsWin9xFamily(g_traits);
}

bool IsNtFamily() {
    EnsureStartUp();
    return IsNtFamily(g_traits);
}
