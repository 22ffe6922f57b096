/*
 * Checks the debug log writer only through the file it leaves in a throwaway working folder,
 * comparing the exact text read back. Each test restarts the log, so the run's first entry
 * replaces any old file and starts with a heading. The cases cover concurrent threads, a log name
 * that is removed, renamed, replaced, or taken by a directory, link or FIFO, and entries held in
 * memory or dropped until the file becomes the target. A forked child that exits without cleanup
 * checks that an entry is already on disk when the write call returns.
 */
#include "utility/DebugLog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"

namespace {

// The OS line is rebuilt from uname's system name and release, so the expected heading matches
// whatever machine runs the test.
std::string expectedHeading() {
  utsname system{};
  uname(&system);
  return std::string("VERSION: 0.10.5\nOS: ") + system.sysname + " " + system.release + "\n";
}

class DebugLogTest : public ::testing::Test {
 protected:
  // The fixture's folder member is constructed before SetUp runs, so the restart applies inside a
  // fresh working folder and the next entry becomes the run's first.
  void SetUp() override { restartDebugLog(); }
  ScopedWorkingFolder fFolder;
};

TEST_F(DebugLogTest, FirstEntryOfARunReplacesTheOldLogUnderAHeading) {
  // This stands for a previous run's log; the expected text shows it is replaced, not appended to.
  ScopedWorkingFolder::write("DEBUGLOG.txt", "entry of the previous run\n");
  writeDebugLog("value %d\n", 42);
  // The writer adds no line end of its own: the next entry continues this line.
  writeDebugLog("no line end");
  writeDebugLog(" continues\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "value 42\nno line end continues\n");

  // A second restart replaces the file again, leaving only the heading and the new entry.
  restartDebugLog();
  writeDebugLog("second run\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "second run\n");
}

TEST_F(DebugLogTest, TaggedLineKeepsOutsideTextAsAValue) {
  // The argument holds "%d", and the expected line shows it inserted literally, not expanded
  // again; the path is written from "systemManagement/" on.
  writeTaggedLog("WRN", sourcePath("/home/x/src/systemManagement/CSystemManager.cpp"), 57, "cannot read %s",
                 "data/100%d.bms");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"),
            expectedHeading() + "[WRN]systemManagement/CSystemManager.cpp:57:cannot read data/100%d.bms\n");
}

TEST_F(DebugLogTest, EntriesFromManyThreadsStayWholeAndNoneIsLost) {
  // 8 threads times 200 entries gives 1600 distinct lines, each long enough that interleaved
  // writes could cut one in two.
  constexpr int kThreads = 8;
  constexpr int kEntriesPerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEntriesPerThread; ++i) {
        writeDebugLog("thread %d entry %d of a line long enough to be split by a careless writer\n", t, i);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  std::istringstream log(ScopedWorkingFolder::read("DEBUGLOG.txt"));
  std::string line;
  // The two heading lines are consumed first, so every remaining line must be an entry.
  std::getline(log, line);
  EXPECT_EQ(line, "VERSION: 0.10.5");
  std::getline(log, line);
  EXPECT_EQ(line.rfind("OS: ", 0), 0u);
  std::set<std::string> entries;
  while (std::getline(log, line)) {
    entries.insert(line);
  }
  // A torn or merged line would be a different string, so exactly 1600 distinct lines, each one
  // expected, means none was lost or split.
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kEntriesPerThread));
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEntriesPerThread; ++i) {
      EXPECT_TRUE(entries.count("thread " + std::to_string(t) + " entry " + std::to_string(i) +
                                " of a line long enough to be split by a careless writer"));
    }
  }
}

TEST_F(DebugLogTest, MissingFolderLosesTheEntryButNotTheNextOne) {
  // A directory in the log's place makes this entry fail; "kept" is then read back with no
  // heading, so the heading is not repeated after the failed attempt.
  std::filesystem::create_directory("DEBUGLOG.txt");
  writeDebugLog("lost\n");
  std::filesystem::remove("DEBUGLOG.txt");
  writeDebugLog("kept\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "kept\n");
}

TEST_F(DebugLogTest, EntriesGoToTheLogOfTheWorkingFolderEvenWhenTheFolderOrTheFileChanges) {
  writeDebugLog("first folder\n");
  {
    // Inside another folder the entry goes to that folder's own log, which gets no heading because
    // this run already wrote one.
    ScopedWorkingFolder other;
    writeDebugLog("second folder\n");
    EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "second folder\n");
  }
  // Back in the first folder, the entry follows the earlier one in the same file.
  writeDebugLog("back\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "first folder\nback\n");

  std::filesystem::remove("DEBUGLOG.txt");
  // After the file is removed, a new one is created at the name, again with no heading.
  writeDebugLog("after removal\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "after removal\n");
  // The old file is renamed and a different file put in its place; the next entry lands in the new
  // file, and the renamed one keeps only what it had.
  std::filesystem::rename("DEBUGLOG.txt", "old.txt");
  ScopedWorkingFolder::write("DEBUGLOG.txt", "replaced\n");
  writeDebugLog("after replacement\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "replaced\nafter replacement\n");
  EXPECT_EQ(ScopedWorkingFolder::read("old.txt"), "after removal\n");
}

// Writes one entry on another thread; false when it had not returned within a few seconds (a write that waits for a
// FIFO's reader), after which a reader is opened so that the thread can end.
bool logsWithoutWaiting(const char* entry) {
  int done[2];
  // The pipe carries one byte from the writer thread once writeDebugLog returns, so poll can wait
  // for that with a timeout.
  if (pipe(done) != 0) return false;
  std::thread writer([&] {
    writeDebugLog("%s", entry);
    const char byte = 1;
    EXPECT_EQ(write(done[1], &byte, 1), 1);
  });
  pollfd finished{done[0], POLLIN, 0};
  const bool inTime = poll(&finished, 1, 5000) == 1;
  // Only on timeout is a reader opened; for a FIFO this lets a writer blocked on it continue, and
  // O_NONBLOCK keeps this open itself from waiting for a writer.
  const int reader = inTime ? -1 : open("DEBUGLOG.txt", O_RDONLY | O_NONBLOCK);
  // The join comes before the pipe is closed, because the thread still writes to done[1].
  writer.join();
  if (reader >= 0) close(reader);
  close(done[0]);
  close(done[1]);
  return inTime;
}

// Another file in the place of the log: a link (to a file outside the working folder, or to none) is not followed,
// a FIFO is not waited for, whether at the run's first entry or in place of the log held. The entry is lost,
// standard error says why, and a log file in the name's place is written again.
TEST_F(DebugLogTest, ALinkOrAFifoInThePlaceOfTheLogIsNeitherFollowedNorWaitedFor) {
  namespace fs = std::filesystem;
  // The link's target gets "precious" each round, so a link that was followed would show up as
  // changed content.
  const fs::path outside = fFolder.path() / "outside.txt";
  const struct {
    const char* name;
    bool logHeldBefore;
    std::function<void()> make;
  } cases[] = {
      {"a link to a file", false, [&] { fs::create_symlink(outside, "DEBUGLOG.txt"); }},
      {"a link to a file, in place of the log held", true, [&] { fs::create_symlink(outside, "DEBUGLOG.txt"); }},
      {"a link to no file", false, [] { fs::create_symlink("nowhere.txt", "DEBUGLOG.txt"); }},
      {"a FIFO no one reads", false, [] { ASSERT_EQ(mkfifo("DEBUGLOG.txt", 0600), 0); }},
      {"a FIFO no one reads, in place of the log held", true, [] { ASSERT_EQ(mkfifo("DEBUGLOG.txt", 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restartDebugLog();
    ScopedWorkingFolder::write(outside, "precious\n");
    // Writing one entry first means the writer already holds an open log when the name is swapped
    // underneath it.
    if (c.logHeldBefore) writeDebugLog("held\n");
    fs::remove("DEBUGLOG.txt");
    c.make();
    // Standard error is captured to check that the single reason line is printed there.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(logsWithoutWaiting("lost\n"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "DEBUGLOG.txt cannot be written (not a regular file); failures are reported here instead\n");
    EXPECT_EQ(ScopedWorkingFolder::read(outside), "precious\n");
    EXPECT_FALSE(fs::exists("nowhere.txt"));
    // symlink_status looks at the name itself, so a link or FIFO left in place is not a regular
    // file.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status("DEBUGLOG.txt"))) << "the name is left as it is";

    // Once the odd file is removed, the next entry creates a regular log again, without a heading.
    fs::remove("DEBUGLOG.txt");
    writeDebugLog("kept\n");
    EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "kept\n");
  }
}

TEST_F(DebugLogTest, EntriesHeldInMemoryTouchNoFileUntilTheFileIsTheTarget) {
  ScopedWorkingFolder::write("DEBUGLOG.txt", "entry of the previous run\n");
  // In memory mode the entries below must not touch the file at all, which the zero file-size
  // limit would otherwise turn into failed writes.
  setDebugLogTarget(DebugLogTarget::Memory);
  {
    FileSizeLimit nothing(0);  // as a start under "ulimit -f 0": any write to a file would fail
    writeDebugLog("built %d\n", 1);
    writeTaggedLog("WRN", "src/a.cpp", 3, "held %s", "too");
  }
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "entry of the previous run\n");
  // Switching to the file writes the heading, then the held entries in order, then later entries.
  setDebugLogTarget(DebugLogTarget::File);
  writeDebugLog("after\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"),
            expectedHeading() + "built 1\n[WRN]src/a.cpp:3:held too\nafter\n");
}

TEST_F(DebugLogTest, HeldEntriesStayWithinTheirBoundAndTheLostOnesAreCounted) {
  setDebugLogTarget(DebugLogTarget::Memory);
  const std::string line(999, 'x');
  // Each entry takes 1000 bytes (999 characters plus the line end); writing three more than fit
  // makes exactly three lost, which the count line must report.
  const std::size_t fitting = kMaxHeldLogBytes / (line.size() + 1);
  for (std::size_t i = 0; i < fitting + 3; ++i) {
    writeDebugLog("%s\n", line.c_str());
  }
  setDebugLogTarget(DebugLogTarget::File);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  // The 100 spare bytes leave room for the count line after the held entries.
  EXPECT_LE(log.size(), expectedHeading().size() + kMaxHeldLogBytes + 100);
  EXPECT_NE(log.find("\n3 entries logged before the start did not fit in memory and are lost\n"), std::string::npos);
}

TEST_F(DebugLogTest, EntriesSentNowhereAreNeitherWrittenNorHeld) {
  // Entries sent nowhere are dropped without creating the file, and they do not reappear once
  // memory and then the file become the target.
  setDebugLogTarget(DebugLogTarget::Nowhere);
  writeDebugLog("dropped\n");
  EXPECT_FALSE(std::filesystem::exists("DEBUGLOG.txt"));
  setDebugLogTarget(DebugLogTarget::Memory);
  writeDebugLog("held\n");
  setDebugLogTarget(DebugLogTarget::File);
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "held\n");
}

TEST_F(DebugLogTest, WhatWasLoggedSurvivesTheProgramEndingAbruptly) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this working folder and the open log
  writeDebugLog("before\n");
  EXPECT_EXIT(
      {
        writeDebugLog("last words %d\n", 7);
        std::_Exit(3);  // no flush of any stream, no destructors
      },
      ::testing::ExitedWithCode(3), "");
  writeDebugLog("after\n");
  // The parent's next entry follows the child's in the shared file.
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "before\nlast words 7\nafter\n");
}

}  // namespace
