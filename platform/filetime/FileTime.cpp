/*
 * Converts between SYSTEMTIME fields and FILETIME tick counts by day arithmetic alone. A date
 * becomes a day count from 1970, is moved to the 1601 epoch and is scaled to 100 ns ticks. The
 * reverse splits ticks into whole days and time of day, then turns the days back into a date.
 * GetLocalTime reads the C library's local time, and the two helpers at the end join the FILETIME
 * words into one 64-bit value and split it again.
 */
#include "platform/filetime/FileTime.h"

#include <ctime>

namespace {

// A FILETIME tick is 100 ns, so 10,000 ticks make a millisecond and 10,000,000 make a second.
constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kTicksPerDay = kSecondsPerDay * kTicksPerSecond;

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (eras of 400 years, years starting in March).
constexpr std::int64_t daysFromCivil(CivilDate date) {
  // Example 2000-01-01: year becomes 1999, era 4, yearOfEra 399, dayOfYear 306, dayOfEra 146,037,
  // and 4 * 146,097 + 146,037 - 719,468 = 10,957.
  const std::int64_t year = date.month <= 2 ? date.year - 1 : date.year;
  // Rounds toward minus infinity for negative years, which plain integer division would not do.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146,097 days make 400 years, and 719,468 moves the origin from 0000-03-01 (which gives 0
  // before the shift) to 1970-01-01.
  return era * 146'097 + dayOfEra - 719'468;
}

constexpr CivilDate civilFromDays(std::int64_t days) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t dayOfEra = days - era * 146'097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // Months 1 and 2 come last in the March-based year, so they belong to the next calendar year.
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 1601-01-01 as a day count; subtracting it makes that date day 0 of the file-time scale.
constexpr std::int64_t kEpochDays = daysFromCivil({1601, 1, 1});
static_assert(kEpochDays == -134'774);
static_assert(daysFromCivil({2000, 1, 1}) == 10'957);

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // kDays has 12 entries, so the month must be 1..12; in isValid the && order checks the month
  // before the day is compared with this.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValid(const SYSTEMTIME& time) {
  return time.wYear >= 1601 && time.wYear <= 30827 && time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
         time.wDay <= daysInMonth(time.wYear, time.wMonth) && time.wHour < 24 && time.wMinute < 60 &&
         time.wSecond < 60 && time.wMilliseconds < 1000;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  time->wYear = static_cast<std::uint16_t>(local.tm_year + 1900);
  time->wMonth = static_cast<std::uint16_t>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
  time->wDay = static_cast<std::uint16_t>(local.tm_mday);
  time->wHour = static_cast<std::uint16_t>(local.tm_hour);
  time->wMinute = static_cast<std::uint16_t>(local.tm_min);
  time->wSecond = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);  // no leap seconds in Win32
  time->wMilliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1'000'000);
}

int SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  // Fails on null pointers or on fields that isValid refuses, and leaves fileTime untouched when
  // it does.
  if (systemTime == nullptr || fileTime == nullptr || !isValid(*systemTime)) return 0;
  const SYSTEMTIME& t = *systemTime;
  const std::int64_t days = daysFromCivil({t.wYear, t.wMonth, t.wDay}) - kEpochDays;
  const std::int64_t seconds = days * kSecondsPerDay + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  *fileTime = uint64ToFileTime(static_cast<std::uint64_t>(seconds * kTicksPerSecond + t.wMilliseconds * kTicksPerMillisecond));
  return 1;
}

int FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) return 0;
  const std::uint64_t value = fileTimeToUint64(*fileTime);
  // Values with the top bit set are refused, so the signed cast below stays non-negative and the /
  // and % split days from time of day correctly.
  if (value >= 0x8000'0000'0000'0000u) return 0;
  const auto ticks = static_cast<std::int64_t>(value);
  const std::int64_t days = ticks / kTicksPerDay;
  const std::int64_t ticksOfDay = ticks % kTicksPerDay;
  const std::int64_t secondsOfDay = ticksOfDay / kTicksPerSecond;
  const CivilDate date = civilFromDays(days + kEpochDays);
  SYSTEMTIME& t = *systemTime;
  t.wYear = static_cast<std::uint16_t>(date.year);
  t.wMonth = static_cast<std::uint16_t>(date.month);
  t.wDay = static_cast<std::uint16_t>(date.day);
  t.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  t.wHour = static_cast<std::uint16_t>(secondsOfDay / 3600);
  t.wMinute = static_cast<std::uint16_t>(secondsOfDay / 60 % 60);
  t.wSecond = static_cast<std::uint16_t>(secondsOfDay % 60);
  t.wMilliseconds = static_cast<std::uint16_t>(ticksOfDay % kTicksPerSecond / kTicksPerMillisecond);
  return 1;
}

std::uint64_t fileTimeToUint64(const FILETIME& fileTime) {
  return (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

FILETIME uint64ToFileTime(std::uint64_t value) {
  return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}
