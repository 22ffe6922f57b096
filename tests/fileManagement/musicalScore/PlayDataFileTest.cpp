#include "fileManagement/musicalScore/PlayDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"
#include "utility/Vernum.h"

namespace fileManagement::musicalScore {
namespace {

class PlayDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    g_programValues.playDataKey = "4071932658130427";
    std::filesystem::create_directories(fFolder.path() / "data" / "song");
  }
  void TearDown() override { g_programValues.playDataKey.clear(); }

  static CPlayDataRecord played() {
    CPlayDataRecord record;
    record.maxScore = 987654;
    record.minMissCount = 0;
    record.maxJRCount = 12;
    record.playCount = 31;
    record.achiRate = 1000;
    record.lastPlayDate = 132000000000000001ull;
    record.lastScoreDate = 0;
    record.lastMissDate = 9223372036854775809ull;  // above 2^63
    record.lastJRDate = 3;
    record.lastARDate = 18446744073709551615ull;
    return record;
  }
  static CPlayDataRecord readBack(const std::string& path) {
    CPlayDataRecord record;
    record.initialize();
    readPlayData(record, path, "title");
    return record;
  }
  // Nothing but the chart folders and the log: no plain text left behind.
  bool onlyDataAndLogLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(fFolder.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "data" && name != "DEBUGLOG.txt") return false;
    }
    return true;
  }

  ScopedWorkingFolder fFolder;
};

TEST_F(PlayDataFileTest, WrittenValuesReadBackExactly) {
  ASSERT_TRUE(writePlayData(played(), "data\\song\\hard.dat", "Song"));
  EXPECT_EQ(readBack("data\\song\\hard.dat"), played());
  EXPECT_TRUE(onlyDataAndLogLeft());

  // The file is the enciphered plain text, nothing else.
  ASSERT_EQ(vernumMain({"Vernum", "-K4071932658130427", "-D", "data\\song\\hard.dat", "plain.txt"}), kVernumDone);
  const std::string plain = ScopedWorkingFolder::read("plain.txt");
  const std::string expected =
      "#music Song\r\n#maxScore 987654\r\n#minMissCount 0\r\n#maxJRCount 12\r\n#achiRate 1000\r\n"
      "#playCount 31\r\n#lastScoreDate 0\r\n#lastMissDate 9223372036854775809\r\n#lastJRDate 3\r\n"
      "#lastARDate 18446744073709551615\r\n#lastPlayDate 132000000000000001\r\n";
  EXPECT_EQ(plain.substr(0, expected.size()), expected);
  EXPECT_EQ(plain.substr(expected.size()), std::string(plain.size() - expected.size(), '\0'));
}

TEST_F(PlayDataFileTest, ANeverPlayedChartGetsTheDefaultsAndALogLine) {
  const CPlayDataRecord record = readBack("data\\song\\easy.dat");
  EXPECT_EQ(record, CPlayDataRecord{});
  EXPECT_EQ(record.minMissCount, 9999999);
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("file open error:data\\song\\easy.dat\n"),
            std::string::npos);
  EXPECT_TRUE(onlyDataAndLogLeft());
}

TEST_F(PlayDataFileTest, AFileUnderAnotherKeyOrTamperedWithGivesNoFalseResults) {
  ASSERT_TRUE(writePlayData(played(), "data\\song\\hard.dat", "Song"));
  g_programValues.playDataKey = "4071932658130428";
  EXPECT_EQ(readBack("data\\song\\hard.dat"), CPlayDataRecord{}) << "another key deciphers to noise";

  g_programValues.playDataKey = "4071932658130427";
  const std::filesystem::path file = fFolder.path() / "data" / "song" / "hard.dat";
  std::string bytes = ScopedWorkingFolder::read(file);
  bytes[20] ^= 0x5A;  // inside "#maxScore 987654"
  bytes.resize(bytes.size() / 2);
  ScopedWorkingFolder::write(file, bytes);
  const CPlayDataRecord record = readBack("data\\song\\hard.dat");
  EXPECT_EQ(record.minMissCount, 0) << "lines before the damage are kept";
  EXPECT_EQ(record.lastPlayDate, 0u) << "lines cut off keep their defaults";
  EXPECT_TRUE(onlyDataAndLogLeft());
}

TEST_F(PlayDataFileTest, AnUnreadableFileGivesTheDefaults) {
  // Opens, but every read fails.
  std::filesystem::create_symlink("/proc/self/mem", fFolder.path() / "data" / "song" / "hard.dat");
  EXPECT_EQ(readBack("data\\song\\hard.dat"), CPlayDataRecord{});
  EXPECT_TRUE(onlyDataAndLogLeft());
}

TEST_F(PlayDataFileTest, PlainTextCases) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t maxScore;
    std::int32_t minMissCount;
    std::uint64_t lastPlayDate;
  };
  const Case cases[] = {
      {"nothing", "", 0, 9999999, 0},
      {"any order, unknown lines, LF ends", "#lastPlayDate 5\nfoo bar\n#maxScore 7\n#minMissCount 2\n", 7, 2, 5},
      {"a value that is no number leaves the default", "#maxScore abc\n#minMissCount abc\n", 0, 9999999, 0},
      {"a missing value", "#minMissCount\n", 0, 9999999, 0},
      {"a count out of range", "#maxScore 4294967296\n", 0, 9999999, 0},
      {"digits up to the first other character", "#maxScore 12x4\n", 12, 9999999, 0},
      {"the key anywhere in the line", "x #maxScore 9\n", 0, 9999999, 0},
      {"two keys share one line's words", "#maxScore 1 #lastPlayDate 2\n", 1, 9999999, 2},
      {"padding after the last line", std::string("#maxScore 3\r\n\0\0\0", 16), 3, 9999999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream text(c.text);
    CPlayDataRecord record;
    parsePlayDataText(text, record);
    EXPECT_EQ(record.maxScore, c.maxScore);
    EXPECT_EQ(record.minMissCount, c.minMissCount);
    EXPECT_EQ(record.lastPlayDate, c.lastPlayDate);
  }
}

}  // namespace
}  // namespace fileManagement::musicalScore
