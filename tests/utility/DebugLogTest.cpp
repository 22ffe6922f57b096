#include "utility/DebugLog.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"

namespace {

std::string expectedHeading() {
  utsname system{};
  uname(&system);
  return std::string("VERSION: 0.10.5\nOS: ") + system.sysname + " " + system.release + "\n";
}

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override { restartDebugLog(); }
  ScopedWorkingFolder fFolder;
};

TEST_F(DebugLogTest, FirstEntryOfARunReplacesTheOldLogUnderAHeading) {
  ScopedWorkingFolder::write("DEBUGLOG.txt", "entry of the previous run\n");
  writeDebugLog("value %d\n", 42);
  writeDebugLog("no line end");
  writeDebugLog(" continues\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "value 42\nno line end continues\n");

  restartDebugLog();
  writeDebugLog("second run\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "second run\n");
}

TEST_F(DebugLogTest, TaggedLineKeepsOutsideTextAsAValue) {
  writeTaggedLog("WRN", sourcePath("/home/x/src/systemManagement/CSystemManager.cpp"), 57, "cannot read %s",
                 "data/100%d.bms");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"),
            expectedHeading() + "[WRN]systemManagement/CSystemManager.cpp:57:cannot read data/100%d.bms\n");
}

TEST_F(DebugLogTest, EntriesFromManyThreadsStayWholeAndNoneIsLost) {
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
  std::getline(log, line);
  EXPECT_EQ(line, "VERSION: 0.10.5");
  std::getline(log, line);
  EXPECT_EQ(line.rfind("OS: ", 0), 0u);
  std::set<std::string> entries;
  while (std::getline(log, line)) {
    entries.insert(line);
  }
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kEntriesPerThread));
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEntriesPerThread; ++i) {
      EXPECT_TRUE(entries.count("thread " + std::to_string(t) + " entry " + std::to_string(i) +
                                " of a line long enough to be split by a careless writer"));
    }
  }
}

TEST_F(DebugLogTest, MissingFolderLosesTheEntryButNotTheNextOne) {
  std::filesystem::create_directory("DEBUGLOG.txt");
  writeDebugLog("lost\n");
  std::filesystem::remove("DEBUGLOG.txt");
  writeDebugLog("kept\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "kept\n");
}

TEST_F(DebugLogTest, EntriesGoToTheLogOfTheWorkingFolderEvenWhenTheFolderOrTheFileChanges) {
  writeDebugLog("first folder\n");
  {
    ScopedWorkingFolder other;
    writeDebugLog("second folder\n");
    EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "second folder\n");
  }
  writeDebugLog("back\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "first folder\nback\n");

  std::filesystem::remove("DEBUGLOG.txt");
  writeDebugLog("after removal\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "after removal\n");
  std::filesystem::rename("DEBUGLOG.txt", "old.txt");
  ScopedWorkingFolder::write("DEBUGLOG.txt", "replaced\n");
  writeDebugLog("after replacement\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "replaced\nafter replacement\n");
  EXPECT_EQ(ScopedWorkingFolder::read("old.txt"), "after removal\n");
}

TEST_F(DebugLogTest, EntriesHeldInMemoryTouchNoFileUntilTheFileIsTheTarget) {
  ScopedWorkingFolder::write("DEBUGLOG.txt", "entry of the previous run\n");
  setDebugLogTarget(DebugLogTarget::Memory);
  {
    FileSizeLimit nothing(0);  // as a start under "ulimit -f 0": any write to a file would fail
    writeDebugLog("built %d\n", 1);
    writeTaggedLog("WRN", "src/a.cpp", 3, "held %s", "too");
  }
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), "entry of the previous run\n");
  setDebugLogTarget(DebugLogTarget::File);
  writeDebugLog("after\n");
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"),
            expectedHeading() + "built 1\n[WRN]src/a.cpp:3:held too\nafter\n");
}

TEST_F(DebugLogTest, HeldEntriesStayWithinTheirBoundAndTheLostOnesAreCounted) {
  setDebugLogTarget(DebugLogTarget::Memory);
  const std::string line(999, 'x');
  const std::size_t fitting = kMaxHeldLogBytes / (line.size() + 1);
  for (std::size_t i = 0; i < fitting + 3; ++i) {
    writeDebugLog("%s\n", line.c_str());
  }
  setDebugLogTarget(DebugLogTarget::File);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_LE(log.size(), expectedHeading().size() + kMaxHeldLogBytes + 100);
  EXPECT_NE(log.find("\n3 entries logged before the start did not fit in memory and are lost\n"), std::string::npos);
}

TEST_F(DebugLogTest, EntriesSentNowhereAreNeitherWrittenNorHeld) {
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
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), expectedHeading() + "before\nlast words 7\nafter\n");
}

}  // namespace
