// The error words of the file services: 0 for success, 1..0xFF an MS-DOS
// error code, 0x100 + n a critical error. Apart from the services, for the
// files that only tell the user what went wrong.
#pragma once

namespace pk {

inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosBadHandle = 6;
inline constexpr int kDosNoMoreFiles = 0x12;
// Another program holds the lock on the file.
inline constexpr int kDosLockBusy = 0x21;
// No room left on the medium for what a save must write.
inline constexpr int kDosDiskFull = 0x27;
inline constexpr int kCriticalWriteProtected = 0x100;
inline constexpr int kCriticalNotReady = 0x102;
inline constexpr int kCriticalGeneral = 0x10C;

}  // namespace pk
