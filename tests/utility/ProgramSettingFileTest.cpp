/*
 * Checks the reading of program.ini, a KEY=VALUE file of keys, server names and a sound device,
 * into g_programValues. readProgramSettingFile fills the fields and returns false when a required
 * value is missing or malformed. It logs the name of a bad or missing key but never the rejected
 * value. readProgramSettingValue reads one key alone and logs nothing about the others. Each test
 * runs in a fresh working folder with a restarted debug log, so the log it reads back holds only
 * its own lines.
 */
#include "utility/ProgramSettingFile.h"

#include <gtest/gtest.h>

#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace {

class ProgramSettingFileTest : public ::testing::Test {
 protected:
  void SetUp() override { restartDebugLog(); }
  ScopedWorkingFolder fFolder;
};

TEST_F(ProgramSettingFileTest, ReadsEveryValue) {
  // CR LF and LF endings, a comment line, a blank line and an unknown key are all accepted. A
  // value is everything after the first '=', so "a=b#c%d" stays whole.
  ScopedWorkingFolder::write("program.ini",
                             "# supplied with the program\r\nARCHIVE_KEY=Qwxyz\r\nPLAY_DATA_KEY=0123456789012345\r\n"
                             "\r\nVERSION_SERVER=v.example\nMATCHING_SERVER=m.example\nMATCHING_USER=vostel_karn\n"
                             "MATCHING_PASSWORD=a=b#c%d\nUNKNOWN=1\n");
  EXPECT_TRUE(readProgramSettingFile());
  EXPECT_EQ(g_programValues.archiveKey, "Qwxyz");
  EXPECT_EQ(g_programValues.playDataKey, "0123456789012345");
  EXPECT_EQ(g_programValues.versionServerHost, "v.example");
  EXPECT_EQ(g_programValues.matchingServerHost, "m.example");
  EXPECT_EQ(g_programValues.matchingUser, "vostel_karn");
  EXPECT_EQ(g_programValues.matchingPassword, "a=b#c%d");
}

TEST_F(ProgramSettingFileTest, MalformedOrMissingValuesStayEmptyAndAreNeverLogged) {
  // A space in the archive key, a non-digit in the play-data key and a 300-byte password each make
  // their value invalid. MATCHING_SERVER and MATCHING_USER are absent altogether.
  ScopedWorkingFolder::write("program.ini",
                             "ARCHIVE_KEY=Sec ret\nPLAY_DATA_KEY=012345678901234x\nVERSION_SERVER=v.example\n"
                             "MATCHING_PASSWORD=" + std::string(300, 'p') + "\n");
  EXPECT_FALSE(readProgramSettingFile());
  EXPECT_EQ(g_programValues.archiveKey, "");
  EXPECT_EQ(g_programValues.playDataKey, "");
  EXPECT_EQ(g_programValues.versionServerHost, "v.example");
  EXPECT_EQ(g_programValues.matchingPassword, "");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  // The log names the bad key and the missing one, but it holds none of the rejected values.
  EXPECT_NE(log.find("PLAY_DATA_KEY"), std::string::npos);
  EXPECT_NE(log.find("MATCHING_USER is missing"), std::string::npos);
  EXPECT_EQ(log.find("Sec"), std::string::npos);
  EXPECT_EQ(log.find("012345678901234"), std::string::npos);
  EXPECT_EQ(log.find("ppp"), std::string::npos);
}

TEST_F(ProgramSettingFileTest, MissingFileLeavesEveryValueEmpty) {
  // A stale value shows that the field is cleared even when the file is not there to be read.
  g_programValues.archiveKey = "stale";
  EXPECT_FALSE(readProgramSettingFile());
  EXPECT_EQ(g_programValues.archiveKey, "");
}

TEST_F(ProgramSettingFileTest, TheSoundDeviceIsOptionalAndAnyAlsaDeviceName) {
  const std::string required =
      "ARCHIVE_KEY=Qwxyz\nPLAY_DATA_KEY=0123456789012345\nVERSION_SERVER=v\nMATCHING_SERVER=m\nMATCHING_USER=u\n"
      "MATCHING_PASSWORD=p\n";
  ScopedWorkingFolder::write("program.ini", required);
  EXPECT_TRUE(readProgramSettingFile()) << "a missing sound device is no fault";
  EXPECT_EQ(g_programValues.soundDevice, "");
  struct Case {
    const char* value;
    const char* read;
  };
  // A device string without whitespace is taken as written, colons, commas and '=' included. One
  // holding a space or a tab reads as empty, and so does an empty one.
  for (const Case& c : {Case{"hw:1,0", "hw:1,0"}, Case{"hw:PCH", "hw:PCH"}, Case{"plughw:0,0", "plughw:0,0"},
                        Case{"default", "default"}, Case{"file:FILE=/tmp/x.raw,FORMAT=raw", "file:FILE=/tmp/x.raw,FORMAT=raw"},
                        Case{"hw:1 0", ""}, Case{"hw:1,0\t", ""}, Case{"", ""}}) {
    ScopedWorkingFolder::write("program.ini", required + "SOUND_DEVICE=" + c.value + "\n");
    readProgramSettingFile();
    EXPECT_EQ(g_programValues.soundDevice, c.read) << c.value;
    // Reading the key alone must agree with the full read.
    EXPECT_EQ(readProgramSettingValue("SOUND_DEVICE"), c.read) << c.value;
  }
}

TEST_F(ProgramSettingFileTest, OneValueIsReadAloneWithoutLoggingTheOthers) {
  ScopedWorkingFolder::write("program.ini", "ARCHIVE_KEY=Sec ret\nSOUND_DEVICE=hw:2,0\n");
  EXPECT_EQ(readProgramSettingValue("SOUND_DEVICE"), "hw:2,0");
  EXPECT_EQ(readProgramSettingValue("NO_SUCH_KEY"), "");
  // Reading SOUND_DEVICE alone logs nothing about the invalid ARCHIVE_KEY in the same file.
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt").find("ARCHIVE_KEY"), std::string::npos);
}

}  // namespace
