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
  ScopedWorkingFolder::write("program.ini",
                             "ARCHIVE_KEY=Sec ret\nPLAY_DATA_KEY=012345678901234x\nVERSION_SERVER=v.example\n"
                             "MATCHING_PASSWORD=" + std::string(300, 'p') + "\n");
  EXPECT_FALSE(readProgramSettingFile());
  EXPECT_EQ(g_programValues.archiveKey, "");
  EXPECT_EQ(g_programValues.playDataKey, "");
  EXPECT_EQ(g_programValues.versionServerHost, "v.example");
  EXPECT_EQ(g_programValues.matchingPassword, "");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("PLAY_DATA_KEY"), std::string::npos);
  EXPECT_NE(log.find("MATCHING_USER is missing"), std::string::npos);
  EXPECT_EQ(log.find("Sec"), std::string::npos);
  EXPECT_EQ(log.find("012345678901234"), std::string::npos);
  EXPECT_EQ(log.find("ppp"), std::string::npos);
}

TEST_F(ProgramSettingFileTest, MissingFileLeavesEveryValueEmpty) {
  g_programValues.archiveKey = "stale";
  EXPECT_FALSE(readProgramSettingFile());
  EXPECT_EQ(g_programValues.archiveKey, "");
}

}  // namespace
