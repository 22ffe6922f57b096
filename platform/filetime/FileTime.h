// Stand-ins for the Win32 local-time and file-time calls the program uses. A file time counts 100 ns intervals
// since 1601-01-01 00:00; the program stores the local wall-clock time in it unchanged, with no time-zone shift.
// Returns follow Win32: non-zero for success, 0 for failure.
#pragma once

#include <cstdint>

struct SYSTEMTIME {
  std::uint16_t wYear;
  std::uint16_t wMonth;
  std::uint16_t wDayOfWeek;  // 0 = Sunday
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};

struct FILETIME {
  std::uint32_t dwLowDateTime;
  std::uint32_t dwHighDateTime;
};

// The current local wall-clock time.
void GetLocalTime(SYSTEMTIME* time);
// 0 for a date or time that does not exist, or a year outside 1601..30827. The day of the week is ignored.
int SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// 0 for values from 0x8000000000000000 on. The day of the week is worked out.
int FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

std::uint64_t fileTimeToUint64(const FILETIME& fileTime);
FILETIME uint64ToFileTime(std::uint64_t value);
