#include "PlayKitEnvironment.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "playmode/CPlayMode.h"
#include "support/LogicalSizeKit.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"
#include "utility/ScaledDrawing.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

namespace fs = std::filesystem;

std::mutex g_errorMutex;
std::vector<std::string> g_errorMessages;

// A chart of one bar that starts its music and holds no note.
constexpr const char* kPlayDataKey = "4071932658130427";

constexpr const char* kEmptyChartText =
    "#PLAYER 1\r\n#GENRE test\r\n#TITLE Nothing\r\n#ARTIST test\r\n#BPM 120\r\n#PLAYLEVEL 1\r\n#WAV01 nothing.ogg\r\n"
    "#00101:01\r\n";

// At 120 BPM a bar lasts 2 s: a long note on the first lane from bar 2 to bar 6 and a tap on the second lane in the
// middle of bar 2.
constexpr const char* kLateLongChartText =
    "#PLAYER 1\r\n#GENRE test\r\n#TITLE Late Long\r\n#ARTIST test\r\n#BPM 120\r\n#PLAYLEVEL 1\r\n"
    "#WAV01 nothing.ogg\r\n#00101:01\r\n#00251:01\r\n#00213:0001\r\n#00651:01\r\n";

// Taps on the second lane from the start of bar 2 on, each a 48th of a bar (about 42 ms) after the one before: the
// last of them pass their miss line together, some way after the last one's target time.
std::string tapsChartText(const char* title, int taps) {
  std::string steps;
  for (int k = 0; k < 48; ++k) steps += k < taps ? "01" : "00";
  return std::string("#PLAYER 1\r\n#GENRE test\r\n#TITLE ") + title +
         "\r\n#ARTIST test\r\n#BPM 120\r\n#PLAYLEVEL 1\r\n#WAV01 nothing.ogg\r\n#00101:01\r\n#00213:" + steps +
         "\r\n";
}

// Each chart in a folder of its own: a folder holds one song.
void writeChart(const fs::path& folder, const char* fileName, const std::string& text) {
  fs::create_directory(folder);
  ScopedWorkingFolder::write(folder / fileName, text);
}

}  // namespace

void PlayKitEnvironment::SetUp() {
  fFolder = std::make_unique<ScopedWorkingFolder>();
  const fs::path shipped = VK_GAME_FOLDER;
  fs::create_directory_symlink(shipped / "vostel", "vostel");
  fs::create_directory_symlink(shipped / "sound", "sound");
  fs::copy(shipped / "data", "data", fs::copy_options::recursive);
  writeChart("data/zz_nothing", kEmptyChart, kEmptyChartText);
  writeChart("data/zz_late_long", kLateLongChart, kLateLongChartText);
  writeChart("data/zz_one_tap", kOneTapChart, tapsChartText("One Tap", 1));
  writeChart("data/zz_three_taps", kThreeTapsChart, tapsChartText("Three Taps", 3));
  writeChart("data/zz_five_taps", kFiveTapsChart, tapsChartText("Five Taps", 5));

  restartDebugLog();
  g_programValues.playDataKey = kPlayDataKey;  // as program.ini supplies it: results are read and saved
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_NO_FATAL_FAILURE(openLogicalSizeKit());
  SetDrawMode(kDrawModeBilinear);
  setErrorMessageRecorder([](const std::string& message) {
    std::lock_guard lock(g_errorMutex);
    g_errorMessages.push_back(message);
  });
  ASSERT_TRUE(userInterface::CDrawMark::initialize()) << log();
  fileManagement::musicalScore::CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo();
  ASSERT_EQ(playmode::CPlayMode::getInstance().initialize(), 0) << log();
}

void PlayKitEnvironment::TearDown() {
  setErrorMessageRecorder({});
  ShutdownKit();
  fFolder.reset();
}

std::int32_t PlayKitEnvironment::chartIdOf(const std::string& fileName) {
  for (const auto& info :
       fileManagement::musicalScore::CMusicalScoreFileInfoManager::getInstance().musicalScoreFileInfoList()) {
    const std::string path = info->getFilePath();
    if (path.size() >= fileName.size() && path.compare(path.size() - fileName.size(), fileName.size(), fileName) == 0) {
      return info->fMusicalScoreId;
    }
  }
  return -1;
}

std::vector<std::string> PlayKitEnvironment::takeErrorMessages() {
  std::lock_guard lock(g_errorMutex);
  return std::exchange(g_errorMessages, {});
}

namespace {
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new PlayKitEnvironment);
}  // namespace
