/*
 * Checks set.ini, a file of "KEY value" lines: readSettingFile parses it into g_storedSettings,
 * and writeSettingFile writes every key back in table order with CR LF. applyLoadedSettings copies
 * the stored values into g_runtimeSettings and replaces an unusable window size only there. The
 * tests cover key matching, number parsing and ranges, over-long and NUL lines, the capped logging
 * of lines not taken, a FIFO in place of the file and a write that fails. SetUp resets both sets
 * of values, so each test starts from the defaults.
 */
#include "utility/SettingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace {

// These are the defaults as written back, in table order with CR LF. A missing file must produce
// exactly these bytes.
constexpr const char* kDefaultFile =
    "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 0\r\nSOUND_OFFSET -90\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n"
    "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 720\r\nDISPLAY_HEIGHT 1280\r\n";

class SettingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    g_storedSettings = SettingValues{};
    g_runtimeSettings = SettingValues{};
  }
  ScopedWorkingFolder fFolder;
};

// Clears the stored values so that only this read sets them, and expects the read to succeed.
SettingValues readFrom(const std::string& content) {
  ScopedWorkingFolder::write("set.ini", content);
  g_storedSettings = SettingValues{};
  EXPECT_TRUE(readSettingFile());
  return g_storedSettings;
}

TEST_F(SettingFileTest, MissingFileIsWrittenWithTheDefaultBytes) {
  // A missing file is not a failure for the read.
  EXPECT_TRUE(readSettingFile());
  EXPECT_TRUE(writeSettingFile());
  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), kDefaultFile);
}

TEST_F(SettingFileTest, LinesSetTheFirstKeyFoundAnywhereInThem) {
  struct Case {
    const char* file;
    SettingValues expected;
  };
  // Builds a default SettingValues with one change, so each case names only the fields its file
  // should set. A line that changes nothing expects the plain defaults.
  auto with = [](auto change) {
    SettingValues values;
    change(values);
    return values;
  };
  // A key is matched anywhere in the line, so "XAUTO 1" sets AUTO, while "AUTO1PLV 99" sets only
  // AUTO1PLV. A tab, or no separator at all, leaves the key unread. A flag takes only 0 or 1.
  // SOUND_OFFSET takes -10000..10000. Text after the number, as in "5x" or "# portrait", is
  // ignored. A later line for the same key wins.
  const Case cases[] = {
      {"FULLSCREEN 1\r\n", with([](SettingValues& v) { v.FULLSCREEN = true; })},
      {"FULLSCREEN 2\r\n", with([](SettingValues&) {})},
      {"AUTO1PLV 99\n", with([](SettingValues& v) { v.AUTO1PLV = 99; })},
      {"XAUTO 1\n", with([](SettingValues& v) { v.AUTO = true; })},
      {"AUTO1PLV 1\n", with([](SettingValues& v) { v.AUTO1PLV = 1; })},
      {"DISPLAY_WIDTH 1 AUTO 5\n", with([](SettingValues& v) { v.AUTO = true; })},
      {"SOUND_OFFSET -30", with([](SettingValues& v) { v.SOUND_OFFSET = -30; })},
      {"SOUND_OFFSET -10000", with([](SettingValues& v) { v.SOUND_OFFSET = -10000; })},
      {"SOUND_OFFSET 10000", with([](SettingValues& v) { v.SOUND_OFFSET = 10000; })},
      {"SOUND_OFFSET 10001\nSOUND_OFFSET -2147483648\n", with([](SettingValues&) {})},
      {"AUTO2PLV +7\r\nAUTO2PLV 5x\r\n", with([](SettingValues& v) { v.AUTO2PLV = 5; })},
      {"DISPLAY_HEIGHT  640 # portrait\n", with([](SettingValues& v) { v.DISPLAY_HEIGHT = 640; })},
      {"DISPLAY_HEIGHT\t640\n", with([](SettingValues&) {})},
      {"; comment\n\nALLOWEDTIME_JUSTSOUND5\nOUTPUT_PLAY 1 and more\n",
       with([](SettingValues& v) { v.OUTPUT_PLAY = true; })},
      // Lines whose number cannot be read leave their key alone.
      {"SOUND_OFFSET abc\nAUTO1PLV 99999999999\nAUTO2PLV \nALLOWEDTIME_GRGDSOUND -\n", with([](SettingValues&) {})},
      {"AUTO1PLV 3\nAUTO1PLV 4\n", with([](SettingValues& v) { v.AUTO1PLV = 4; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SettingValues read = readFrom(c.file);
    EXPECT_EQ(read.AUTO, c.expected.AUTO);
    EXPECT_EQ(read.OUTPUT_PLAY, c.expected.OUTPUT_PLAY);
    EXPECT_EQ(read.FULLSCREEN, c.expected.FULLSCREEN);
    EXPECT_EQ(read.SOUND_OFFSET, c.expected.SOUND_OFFSET);
    EXPECT_EQ(read.AUTO1PLV, c.expected.AUTO1PLV);
    EXPECT_EQ(read.AUTO2PLV, c.expected.AUTO2PLV);
    EXPECT_EQ(read.ALLOWEDTIME_JUSTSOUND, c.expected.ALLOWEDTIME_JUSTSOUND);
    EXPECT_EQ(read.ALLOWEDTIME_GRGDSOUND, c.expected.ALLOWEDTIME_GRGDSOUND);
    EXPECT_EQ(read.DISPLAY_WIDTH, c.expected.DISPLAY_WIDTH);
    EXPECT_EQ(read.DISPLAY_HEIGHT, c.expected.DISPLAY_HEIGHT);
  }
}

// The music starts at most 10 s off the chart's clock: an offset beyond is logged, and the value before it is used
// and written back.
TEST_F(SettingFileTest, ASoundOffsetBeyondTenSecondsIsLoggedAndTheValueBeforeItKept) {
  readFrom("SOUND_OFFSET -30\nSOUND_OFFSET 10001\nSOUND_OFFSET -2147483648\n");
  EXPECT_EQ(g_storedSettings.SOUND_OFFSET, -30);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* line : {"set.ini line 2: the SOUND_OFFSET value is out of range; -30 is used\n",
                           "set.ini line 3: the SOUND_OFFSET value is out of range; -30 is used\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  // The kept value, not a rejected one, is what gets written back.
  EXPECT_TRUE(writeSettingFile());
  EXPECT_NE(ScopedWorkingFolder::read("set.ini").find("\r\nSOUND_OFFSET -30\r\n"), std::string::npos);
}

TEST_F(SettingFileTest, EveryKeyIsReadWhateverComesBeforeItAndEveryLineNotTakenIsLogged) {
  {
    // The file is written in binary mode, so the bare CRs, the NUL byte and the missing final line
    // end reach the reader unchanged.
    std::ofstream file("set.ini", std::ios::binary);
    file << "AUTO1PLV 3\r";
    const std::string block(1 << 20, 'x');
    // The 100 MB line must be skipped while the keys after it are still read.
    for (int megabyte = 0; megabyte < 100; ++megabyte) file << block;  // one line of 100 MB
    file << "\rFULLSCREEN 1\rgarbage here\r\n\r\n   \nSOUND_OFFSET -30\n";
    // The constructor with a length keeps the NUL and the bytes after it inside the line.
    file << std::string("AUTO 1\0 tail", 12) << "\r\n";
    // The last line has no line end and is still read.
    file << "AUTO2PLV 99999999999\nOUTPUT_PLAY 2\nALLOWEDTIME_JUSTSOUND x\nDISPLAY_WIDTH 360\rDISPLAY_HEIGHT 640";
  }
  EXPECT_TRUE(readSettingFile());
  EXPECT_EQ(g_storedSettings.AUTO1PLV, 3);
  EXPECT_TRUE(g_storedSettings.FULLSCREEN);
  EXPECT_EQ(g_storedSettings.SOUND_OFFSET, -30);
  EXPECT_FALSE(g_storedSettings.AUTO);
  EXPECT_EQ(g_storedSettings.AUTO2PLV, 12);
  EXPECT_FALSE(g_storedSettings.OUTPUT_PLAY);
  EXPECT_EQ(g_storedSettings.ALLOWEDTIME_JUSTSOUND, 30);
  EXPECT_EQ(g_storedSettings.DISPLAY_WIDTH, 360);
  EXPECT_EQ(g_storedSettings.DISPLAY_HEIGHT, 640);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* line : {
           "set.ini line 2 is longer than 256 bytes and is not read\n",
           "set.ini line 4 names no setting and is not read: garbage here\n",
           "set.ini line 8 holds a NUL byte and is not read\n",
           "set.ini line 9: the AUTO2PLV value is out of range; 12 is used\n",
           "set.ini line 10: OUTPUT_PLAY 2 is neither 0 nor 1; 0 is used\n",
           "set.ini line 11 gives ALLOWEDTIME_JUSTSOUND no number and is not read\n",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  // Only the six rejections are logged beyond the two-line heading. The blank lines, the
  // whitespace-only line and the accepted lines add nothing.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2 + 6) << log;  // the heading and the six lines above

  // The rewrite at start-up keeps every value the user wrote.
  EXPECT_TRUE(writeSettingFile());
  // Rejected values come back as their defaults, here AUTO2PLV 12 and ALLOWEDTIME_JUSTSOUND 30.
  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"),
            "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 1\r\nSOUND_OFFSET -30\r\nAUTO1PLV 3\r\nAUTO2PLV 12\r\n"
            "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 360\r\nDISPLAY_HEIGHT 640\r\n");
}

TEST_F(SettingFileTest, AFileOfGarbageLogsItsFirstLinesAndCountsTheRest) {
  std::string garbage;
  // Of 1000 lines that are not taken, the first 100 are logged one by one and the other 900 are
  // only counted in one line.
  for (int i = 0; i < 1000; ++i) garbage += "not a setting\n";
  readFrom(garbage + "AUTO1PLV 7\n");
  EXPECT_EQ(g_storedSettings.AUTO1PLV, 7);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("set.ini line 100 names no setting"), std::string::npos);
  EXPECT_EQ(log.find("set.ini line 101 names no setting"), std::string::npos);
  EXPECT_NE(log.find("900 more lines of set.ini were not taken as they are; they are not logged one by one\n"),
            std::string::npos)
      << log;
}

TEST_F(SettingFileTest, ASettingsFileThatCannotBeReadIsNotTakenForAMissingOne) {
  ASSERT_EQ(mkfifo("set.ini", 0600), 0);  // opened as before, the read would wait for a writer for ever
  // A FIFO is not a regular file, so the read fails, leaves the FIFO in place and logs that
  // set.ini will not be rewritten.
  EXPECT_FALSE(readSettingFile());
  EXPECT_TRUE(std::filesystem::is_fifo("set.ini"));
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                .find("set.ini cannot be read (not a regular file); it is not rewritten at start-up\n"),
            std::string::npos);
  std::filesystem::remove("set.ini");
  // Once the FIFO is gone, the file counts as missing again and the read succeeds.
  EXPECT_TRUE(readSettingFile());
}

TEST_F(SettingFileTest, PartialFileIsCompletedInTableOrder) {
  // The keys are given out of table order and some are missing. The write puts them in table order
  // and fills the gaps with defaults.
  readFrom("DISPLAY_HEIGHT 640\nFULLSCREEN 1\nAUTO1PLV 99\nDISPLAY_WIDTH 360\n");
  EXPECT_TRUE(writeSettingFile());
  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"),
            "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 1\r\nSOUND_OFFSET -90\r\nAUTO1PLV 99\r\nAUTO2PLV 12\r\n"
            "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 360\r\nDISPLAY_HEIGHT 640\r\n");
}

TEST_F(SettingFileTest, FailedWriteReportsAndLeavesTheOldFileWhole) {
  ScopedWorkingFolder::write("set.ini", "AUTO 1\r\n");
  bool written = true;
  {
    FileSizeLimit limit(128);  // the file takes about 200 bytes, the log's heading and its line less
    // The write fails under the limit. The old content must survive that failure untouched.
    written = writeSettingFile();
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), "AUTO 1\r\n");
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("Failed to write set.ini"), std::string::npos);
}

TEST_F(SettingFileTest, UnusableWindowSizeRunsAt720x1280AndStaysStored) {
  struct Case {
    int width, height, runtimeWidth, runtimeHeight;
  };
  // Both sides 1 and 8192 are accepted, while 0, -5 and 8193 are not. A rejected side makes the
  // run use 720x1280, the other side included, as in 8193x640. The stored values stay as read, so
  // they are written back unchanged.
  const Case cases[] = {
      {360, 640, 360, 640}, {1, 8192, 1, 8192}, {0, 1280, 720, 1280},
      {720, -5, 720, 1280}, {8193, 640, 720, 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    g_storedSettings.DISPLAY_WIDTH = c.width;
    g_storedSettings.DISPLAY_HEIGHT = c.height;
    applyLoadedSettings();
    EXPECT_EQ(g_runtimeSettings.DISPLAY_WIDTH, c.runtimeWidth);
    EXPECT_EQ(g_runtimeSettings.DISPLAY_HEIGHT, c.runtimeHeight);
    EXPECT_EQ(g_storedSettings.DISPLAY_WIDTH, c.width);
    EXPECT_EQ(g_storedSettings.DISPLAY_HEIGHT, c.height);
  }
}

}  // namespace
