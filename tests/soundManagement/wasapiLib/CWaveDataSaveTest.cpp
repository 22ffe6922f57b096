#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "soundManagement/wasapiLib/CWaveData.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"

namespace {

using soundManagement::CWaveData;
using soundManagement::PcmWaveFormat;
using Samples = std::vector<std::int16_t>;

PcmWaveFormat format(std::uint32_t rate, std::uint16_t bits) {
  return PcmWaveFormat{.formatTag = 0, .channels = 0, .samplesPerSec = rate, .avgBytesPerSec = 0, .blockAlign = 0,
                       .bitsPerSample = bits};
}

// The names in the working folder, sorted: what a save left behind.
std::vector<std::string> folderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// "52 49 46 46 ..." to bytes.
std::string hexBytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) {
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

// What ends every file the writer writes: a LIST INFO chunk whose software entry names the game's recorder.
const std::string kInfoChunk("LIST&\0\0\0INFOISFT\x1a\0\0\0Vostel Karn play recorder\0", 46);

struct SavedFileCase {
  std::string name;
  std::function<void(CWaveData&)> fill;
  std::string expectedHex;  // the whole file up to the INFO chunk
};

void PrintTo(const SavedFileCase& c, std::ostream* out) { *out << c.name; }

class WaveDataSave : public testing::TestWithParam<SavedFileCase> {
 protected:
  ScopedWorkingFolder fFolder;
};

TEST_P(WaveDataSave, WritesTheExactFile) {
  CWaveData record;
  GetParam().fill(record);
  ASSERT_TRUE(record.save("out.wav"));
  EXPECT_EQ(ScopedWorkingFolder::read("out.wav"), hexBytes(GetParam().expectedHex) + kInfoChunk);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.wav"});
  EXPECT_TRUE(CWaveData::isSavedFile("out.wav")) << "every file the writer writes is known as one of its own";
}

// Header rows: "RIFF" size "WAVE" / "fmt " 16 / tag channels rate bytes-per-second align bits / "data" size / data;
// the RIFF size counts the INFO chunk (46 bytes) too.
INSTANTIATE_TEST_SUITE_P(
    Records, WaveDataSave,
    testing::Values(
        SavedFileCase{"Stereo16", [](CWaveData& r) { r.setStereo({1, 2, 3}, {-1, -2, -3}, format(48000, 16)); },
                      "52 49 46 46  5e 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  02 00  80 bb 00 00  00 ee 02 00  04 00  10 00"
                      " 64 61 74 61  0c 00 00 00"
                      " 01 00 ff ff  02 00 fe ff  03 00 fd ff"},
        SavedFileCase{"Mono16", [](CWaveData& r) { r.setMono({1, -2, 32767}, format(22050, 16)); },
                      "52 49 46 46  58 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  01 00  22 56 00 00  44 ac 00 00  02 00  10 00"
                      " 64 61 74 61  06 00 00 00"
                      " 01 00  fe ff  ff 7f"},
        SavedFileCase{"Stereo8",
                      [](CWaveData& r) { r.setStereo({0, 32767, -32768}, {256, -256, 32512}, format(8000, 8)); },
                      "52 49 46 46  58 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  02 00  40 1f 00 00  80 3e 00 00  02 00  08 00"
                      " 64 61 74 61  06 00 00 00"
                      " 80 81  ff 7f  00 ff"},
        SavedFileCase{"Mono8", [](CWaveData& r) { r.setMono({-1, 128}, format(11025, 8)); },
                      "52 49 46 46  54 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  01 00  11 2b 00 00  11 2b 00 00  01 00  08 00"
                      " 64 61 74 61  02 00 00 00"
                      " 7f 80"},
        // An odd data size is followed by a pad byte, so that the INFO chunk starts at an even offset.
        SavedFileCase{"Mono8OfOddLength", [](CWaveData& r) { r.setMono({-1, 128, 0}, format(11025, 8)); },
                      "52 49 46 46  56 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  01 00  11 2b 00 00  11 2b 00 00  01 00  08 00"
                      " 64 61 74 61  03 00 00 00"
                      " 7f 80 80  00"},
        // Bits other than 8 and 16 are written as 16.
        SavedFileCase{"Mono24BecomesMono16", [](CWaveData& r) { r.setMono({-3}, format(8000, 24)); },
                      "52 49 46 46  54 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  01 00  40 1f 00 00  80 3e 00 00  02 00  10 00"
                      " 64 61 74 61  02 00 00 00"
                      " fd ff"},
        // The data size counts the left list; frames past the shorter list are zero.
        SavedFileCase{"StereoOfUnequalLists",
                      [](CWaveData& r) { r.setStereo({1, 2, 3, 4, 5}, {-1, -2, -3}, format(8000, 16)); },
                      "52 49 46 46  66 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  02 00  40 1f 00 00  00 7d 00 00  04 00  10 00"
                      " 64 61 74 61  14 00 00 00"
                      " 01 00 ff ff  02 00 fe ff  03 00 fd ff  00 00 00 00  00 00 00 00"},
        SavedFileCase{"Empty", [](CWaveData& r) { r.setStereo({}, {}, format(48000, 16)); },
                      "52 49 46 46  52 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  02 00  80 bb 00 00  00 ee 02 00  04 00  10 00"
                      " 64 61 74 61  00 00 00 00"},
        // A frame count beyond the lists (the fields are open to the engine) reads nothing past them.
        SavedFileCase{"FrameCountBeyondTheLists",
                      [](CWaveData& r) {
                        r.setMono({7, 8}, format(8000, 16));
                        r.fFrameNum = 1000;
                        r.fRight.clear();
                      },
                      "52 49 46 46  56 00 00 00  57 41 56 45"
                      " 66 6d 74 20  10 00 00 00"
                      " 01 00  01 00  40 1f 00 00  80 3e 00 00  02 00  10 00"
                      " 64 61 74 61  04 00 00 00"
                      " 07 00  08 00"}),
    [](const auto& info) { return info.param.name; });

TEST(WaveDataFormat, SetStereoCountsFramesOfTheShorterListAndKeepsBoth) {
  CWaveData record;
  record.setStereo({1, 2, 3, 4, 5}, {-1, -2, -3}, format(44100, 8));
  EXPECT_EQ(record.fFrameNum, 3);
  EXPECT_EQ(record.fLeft.size(), 5u);
  EXPECT_EQ(record.fRight.size(), 3u);
  EXPECT_EQ(record.fBytesPerFrame, 2);
  EXPECT_EQ(record.fAvgBytesPerSec, 88200u);

  record.setMono({9, 8}, format(44100, 16));
  EXPECT_EQ(record.fChannels, 1);
  EXPECT_EQ(record.fFrameNum, 2);
  EXPECT_EQ(record.fRight, (Samples{9, 8})) << "the right list copies the left";
}

// Saving into a real folder; the writer's two messages go to the standard output.
class WaveDataFile : public testing::Test {
 protected:
  static void startCapture() { testing::internal::CaptureStdout(); }
  static std::string capturedOutput() {
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
  ScopedWorkingFolder fFolder;
};

TEST_F(WaveDataFile, AFailedWriteReportsFailureAndKeepsTheOldFileWhole) {
  ScopedWorkingFolder::write("out.wav", "the previous recording");
  CWaveData record;  // a second of stereo: 192 044 bytes
  record.setStereo(Samples(48000, 1000), Samples(48000, -1000), format(48000, 16));
  startCapture();
  bool saved = true;
  {
    FileSizeLimit limit(4096);
    saved = record.save("out.wav");
  }
  EXPECT_EQ(capturedOutput(), "file write error.\n");
  EXPECT_FALSE(saved);
  EXPECT_EQ(ScopedWorkingFolder::read("out.wav"), "the previous recording");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.wav"}) << "no partial file is left behind";
}

TEST_F(WaveDataFile, AFileThatCannotBeCreatedIsReportedWithItsPath) {
  CWaveData record;
  record.setMono({1}, format(8000, 16));
  startCapture();
  EXPECT_FALSE(record.save("missing\\out.wav"));
  EXPECT_EQ(capturedOutput(), "file open error.\n\tmissing\\out.wav\n");
  EXPECT_TRUE(std::filesystem::is_empty(fFolder.path()));
}

// The complete file cannot be moved into place over a folder: failure, and the folder and nothing else remain.
TEST_F(WaveDataFile, AFileThatCannotBePutInPlaceLeavesNothing) {
  std::filesystem::create_directory("out.wav");
  CWaveData record;
  record.setMono({1}, format(8000, 16));
  startCapture();
  EXPECT_FALSE(record.save("out.wav"));
  EXPECT_EQ(capturedOutput(), "file write error.\n");
  EXPECT_TRUE(std::filesystem::is_directory("out.wav"));
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.wav"});
}

// Only a file of exactly the writer's layout, its INFO chunk included, counts as one it wrote: anything else may be
// the user's.
TEST_F(WaveDataFile, OnlyAFileOfTheWritersLayoutCountsAsSaved) {
  CWaveData record;
  record.setStereo({1, 2, 3}, {-1, -2, -3}, format(48000, 16));
  ASSERT_TRUE(record.save("saved.wav"));
  const std::string saved = ScopedWorkingFolder::read("saved.wav");
  auto with = [&](std::size_t offset, const std::string& bytes) {
    return saved.substr(0, offset) + bytes + saved.substr(std::min(saved.size(), offset + bytes.size()));
  };
  const struct {
    const char* name;
    std::string bytes;
  } foreign[] = {
      {"a text", "precious"},
      {"empty", ""},
      {"cut short", saved.substr(0, saved.size() - 1)},
      {"one byte more", saved + "x"},
      {"only the header", saved.substr(0, 44)},
      {"another first tag", with(0, "RIFX")},
      {"a float format", with(20, std::string("\x03\x00", 2))},
      {"another chunk after fmt", with(36, "LIST")},
      // A plain PCM WAV of another program, samples and header as the writer's but for the game's INFO chunk.
      {"without the INFO chunk", with(4, std::string("\x30\0\0\0", 4)).substr(0, 44 + 12)},
      {"another software tag", with(saved.size() - 9, "R")},
  };
  for (const auto& c : foreign) {
    SCOPED_TRACE(c.name);
    ScopedWorkingFolder::write("other.wav", c.bytes);
    EXPECT_FALSE(CWaveData::isSavedFile("other.wav"));
  }
  EXPECT_TRUE(CWaveData::isSavedFile("saved.wav"));
  EXPECT_FALSE(CWaveData::isSavedFile("missing.wav"));
  std::filesystem::create_directory("folder.wav");
  EXPECT_FALSE(CWaveData::isSavedFile("folder.wav"));
  ASSERT_EQ(mkfifo("fifo.wav", 0600), 0);
  EXPECT_FALSE(CWaveData::isSavedFile("fifo.wav")) << "and it is not waited for";
}

TEST_F(WaveDataFile, ASavedFileReplacesTheOldOne) {
  ScopedWorkingFolder::write("out.wav", "the previous recording, longer than the new one");
  CWaveData record;
  record.setMono({1}, format(8000, 16));
  EXPECT_TRUE(record.save("out.wav"));
  EXPECT_EQ(std::filesystem::file_size("out.wav"), 46u + kInfoChunk.size());
}

}  // namespace
