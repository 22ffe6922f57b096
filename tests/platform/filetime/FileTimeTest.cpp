/*
 * Checks the Windows conversions between SYSTEMTIME and FILETIME in both directions. It uses a
 * table of instants whose tick counts are fixed, the largest values each side accepts, calendar
 * dates that do not exist, and the current local time. FILETIME counts 100-nanosecond ticks from
 * 1601-01-01.
 */
#include "platform/filetime/FileTime.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Packs all eight fields, weekday included, into one tuple, so a single EXPECT_EQ compares them
// and a failure prints every field.
auto fields(const SYSTEMTIME& t) {
  return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

struct Pinned {
  SYSTEMTIME time;  // year, month, day of the week it falls on, day, ...
  // Ticks of 100 ns since 1601-01-01; for example, 999 ms is 9 990 000 ticks, which is why the
  // 2000-02-29 row ends in ...99990000.
  std::uint64_t value;
};

// Values as Windows gives them, starting at the first representable instant.
const Pinned kPinned[] = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000},
    {{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000},
    {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000},
    {{2016, 7, 5, 8, 9, 5, 3, 250}, 131124423032500000},
    {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000},
};

TEST(FileTime, PinnedValuesBothWays) {
  for (const Pinned& p : kPinned) {
    FILETIME fileTime{};
    // Streaming p.value into the message names the table row that failed.
    ASSERT_EQ(SystemTimeToFileTime(&p.time, &fileTime), 1) << p.value;
    EXPECT_EQ(fileTimeToUint64(fileTime), p.value);
    SYSTEMTIME back{};
    ASSERT_EQ(FileTimeToSystemTime(&fileTime, &back), 1) << p.value;
    // The weekday comes back computed from the date, so each row's weekday must be the true one
    // for that date.
    EXPECT_EQ(fields(back), fields(p.time)) << p.value;
  }
}

TEST(FileTime, LargestValues) {
  // The top bit stays clear; the value splits into a high half of 0x7FFFFFFF and a low half of
  // 0xFFFFFFFF.
  const FILETIME last = uint64ToFileTime(0x7FFFFFFFFFFFFFFF);
  EXPECT_EQ(last.dwHighDateTime, 0x7FFFFFFFu);
  EXPECT_EQ(last.dwLowDateTime, 0xFFFFFFFFu);
  SYSTEMTIME t{};
  ASSERT_EQ(FileTimeToSystemTime(&last, &t), 1);
  EXPECT_EQ(std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds),
            std::make_tuple(30828, 9, 14, 2, 48, 5, 477));
  // Once the top bit is set, FileTimeToSystemTime refuses the value and returns 0.
  const FILETIME tooLarge = uint64ToFileTime(0x8000000000000000);
  EXPECT_EQ(FileTimeToSystemTime(&tooLarge, &t), 0);

  // Although FILETIME reaches into 30828, the last instant SystemTimeToFileTime accepts is the end
  // of 30827; 30828-01-01 is refused in the next test. The weekday of 0 does not stop the
  // conversion.
  const SYSTEMTIME lastAccepted{30827, 12, 0, 31, 23, 59, 59, 999};
  FILETIME fileTime{};
  EXPECT_EQ(SystemTimeToFileTime(&lastAccepted, &fileTime), 1);
}

TEST(FileTime, RefusesDatesThatDoNotExist) {
  // Each row breaks one rule: year before 1601, year 30828, month 0 or 13, day 0 or 32, April 31,
  // Feb 29 in 1900 (a century not divisible by 400) or in 2001, Feb 30, hour 24, minute 60, second
  // 60, millisecond 1000.
  const SYSTEMTIME invalid[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2000, 0, 0, 1, 0, 0, 0, 0},
      {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 1, 0, 0, 0, 0, 0, 0},  {2000, 1, 0, 32, 0, 0, 0, 0},
      {2000, 4, 0, 31, 0, 0, 0, 0},  {1900, 2, 0, 29, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0},
      {2000, 2, 0, 30, 0, 0, 0, 0},  {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 60, 0, 0},
      {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& t : invalid) {
    // A marker value placed in the output shows whether a refused conversion writes to it.
    FILETIME fileTime{123, 456};
    EXPECT_EQ(SystemTimeToFileTime(&t, &fileTime), 0) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    // A refusal must leave the output untouched: a low part of 123 and a high part of 456 read
    // back as (456 << 32) | 123.
    EXPECT_EQ(fileTimeToUint64(fileTime), (std::uint64_t{456} << 32) | 123);
  }
}

TEST(FileTime, LocalTimeIsAConsistentCalendarTime) {
  SYSTEMTIME now{};
  // GetLocalTime fills in the weekday itself, so the round trip checks that it agrees with the
  // date it reports.
  GetLocalTime(&now);
  FILETIME fileTime{};
  ASSERT_EQ(SystemTimeToFileTime(&now, &fileTime), 1);
  SYSTEMTIME back{};
  ASSERT_EQ(FileTimeToSystemTime(&fileTime, &back), 1);
  EXPECT_EQ(fields(back), fields(now));  // the day of the week agrees with the date
}

}  // namespace
