// What the running Windows offers, decided once at start-up and read by the rest of the base
// library: which family of file and text functions is usable (8-bit ANSI, UTF-16 wide), and the
// Windows generation with the traits that go with it.
#pragma once

#include <cstdint>

#include "base/platform_sysinfo.h"

// Which family of file and text functions the system offers.
struct PlatformFlags {
    bool ansiUsable = true;
    bool wideUsable = false;
};

// The Windows generation code (2 Win32s, 3 NT 3.x, 4 Windows 95/98/Me, 5 NT 4, 6 Windows 2000
// and every later NT) and its traits; all 0 until decided.
struct OsTraits {
    int32_t windowsLevel = 0;
    int32_t unicodeCapable = 0;
    int32_t nt = 0;
    int32_t win9x = 0; // Windows 95/98/Me
    bool detected = false;
};

// Where a detection reads the system's version record from.
using OsVersionSource = bool (*)(OsVersionRecord* record);

// The detections on records of the caller's, with the version record from the given source.
void DetectOsPlatform(PlatformFlags& flags, OsVersionSource source);
void DetectOsVersionTraits(OsTraits& traits, OsVersionSource source);
bool IsNtLevel6OrLater(const OsTraits& traits);
// The two family flags of a record (a platform the table lacks has neither).
bool IsWin9xFamily(const OsTraits& traits);
bool IsNtFamily(const OsTraits& traits);

// The start-up steps on the process-wide records (they run by themselves when the library is
// loaded, platform first, and before any accessor below answers).
void DetectOsPlatform();
void DetectOsVersionTraits();

// The process-wide function families (the record HasAnsiApi and HasWideApi read).
const PlatformFlags& GetPlatformFlags();
bool HasAnsiApi();
bool HasWideApi();
int32_t GetWindowsLevel(); // 0 when not detected
bool IsUnicodeSystem();
bool IsNtLevel6OrLater();
bool IsWin9xFamily();
bool IsNtFamily();
