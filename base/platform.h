// The thin platform layer: the only place of the portable code that knows the operating system.
// On Windows it calls Win32; natively a POSIX backend keeps Win32 error numbers in a thread-local
// "last error", so error mapping has one table for both builds.
#pragma once

#include <cstdint>

// The thread's last error, in Windows numbering on every platform.
uint32_t VeltGetLastError();
void VeltSetLastError(uint32_t error);

// Windows error numbers the portable code leaves behind or inspects.
namespace winerr {
inline constexpr uint32_t Success = 0;
inline constexpr uint32_t InvalidFunction = 1;
inline constexpr uint32_t FileNotFound = 2;
inline constexpr uint32_t PathNotFound = 3;
inline constexpr uint32_t TooManyOpenFiles = 4;
inline constexpr uint32_t AccessDenied = 5;
inline constexpr uint32_t InvalidHandle = 6;
inline constexpr uint32_t NotEnoughMemory = 8;
inline constexpr uint32_t InvalidData = 13;
inline constexpr uint32_t OutOfMemory = 14;
inline constexpr uint32_t InvalidDrive = 15;
inline constexpr uint32_t NoMoreFiles = 18;
inline constexpr uint32_t WriteProtect = 19;
inline constexpr uint32_t NotReady = 21;
inline constexpr uint32_t Crc = 23;
inline constexpr uint32_t Seek = 25;
inline constexpr uint32_t WriteFault = 29;
inline constexpr uint32_t ReadFault = 30;
inline constexpr uint32_t GenFailure = 31;
inline constexpr uint32_t SharingViolation = 32;
inline constexpr uint32_t LockViolation = 33;
inline constexpr uint32_t HandleEof = 38;
inline constexpr uint32_t HandleDiskFull = 39;
inline constexpr uint32_t NotSupported = 50;
inline constexpr uint32_t FileExists = 80;
inline constexpr uint32_t InvalidParameter = 87;
inline constexpr uint32_t DiskFull = 112;
inline constexpr uint32_t InsufficientBuffer = 122;
inline constexpr uint32_t InvalidName = 123;
inline constexpr uint32_t NegativeSeek = 131;
inline constexpr uint32_t DirNotEmpty = 145;
inline constexpr uint32_t AlreadyExists = 183;
inline constexpr uint32_t FilenameExcedRange = 206;
inline constexpr uint32_t FileTooLarge = 223;
inline constexpr uint32_t NoUnicodeTranslation = 1113;
inline constexpr uint32_t NotSameDevice = 17;
inline constexpr uint32_t CallNotImplemented = 120;
inline constexpr uint32_t IoDevice = 1117;
inline constexpr uint32_t InvalidDirectoryName = 267;
} // namespace winerr
