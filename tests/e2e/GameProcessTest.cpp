// The real game binary in a working folder that holds nothing but its image and sound folders (play mode loads its
// images at start-up and the start-up fails without them), on a private X server driven by real key events: it
// starts, writes its settings and log, runs the title screen and ends cleanly when its window is closed or Esc is
// held. Told to open a sound device that is not there or takes no 16-bit samples, it logs the device and ALSA's
// reason and explains what a Linux user can do, and a machine with no sound output at all is told so (screenshots of
// the explanations are kept in the build tree).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/ImageFixtures.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

constexpr const char* kDefaultSettings =
    "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 0\r\nSOUND_OFFSET -90\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n"
    "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 720\r\nDISPLAY_HEIGHT 1280\r\n";

class GameProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(display->ready()) << "Xvfb did not start"; }

  static VirtualDisplay* display;
};

VirtualDisplay* GameProcessTest::display = nullptr;

// The shipped asset folders, without the charts, the settings and the values supplied with the program.
void copyAssets() {
  const std::filesystem::path shipped = VK_GAME_FOLDER;
  for (const char* assets : {"vostel", "sound"}) {
    std::filesystem::copy(shipped / assets, assets, std::filesystem::copy_options::recursive);
  }
}

TEST_F(GameProcessTest, StartsWithOnlyItsAssetsShowsTheTitleAndEndsWhenTheWindowCloses) {
  ScopedWorkingFolder folder;
  copyAssets();
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), kDefaultSettings);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(log.rfind("VERSION: 0.10.5\nOS: ", 0), 0u) << log;
  EXPECT_NE(log.find("CTopUI::execute: exit.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
  EXPECT_EQ(log.find("Call DxLibEnd"), std::string::npos) << log;
}

// "set.ini" holds one rule: a line the reader does not take is logged and rewritten with the value used instead; a
// value it takes but the game limits where it uses it (the computer's levels, a window size it cannot make) stays.
TEST_F(GameProcessTest, SettingsTheReaderRefusesAreRewrittenAndValuesLimitedAtUseStayAsWritten) {
  ScopedWorkingFolder folder;
  copyAssets();
  ScopedWorkingFolder::write("set.ini",
                             "AUTO 5\r\nSOUND_OFFSET 99999999999\r\nFULLSCREEN on\r\nAUTO1PLV 20\r\nAUTO2PLV -3\r\n"
                             "DISPLAY_WIDTH 9000\r\n");
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);

  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"),
            "AUTO 0\r\nOUTPUT_PLAY 0\r\nFULLSCREEN 0\r\nSOUND_OFFSET -90\r\nAUTO1PLV 20\r\nAUTO2PLV -3\r\n"
            "ALLOWEDTIME_JUSTSOUND 30\r\nALLOWEDTIME_GRGDSOUND 60\r\nDISPLAY_WIDTH 9000\r\nDISPLAY_HEIGHT 1280\r\n");
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* line : {"set.ini line 1: AUTO 5 is neither 0 nor 1; 0 is used",
                           "set.ini line 2: the SOUND_OFFSET value is out of range; -90 is used",
                           "set.ini line 3 gives FULLSCREEN no number and is not read",
                           "DISPLAY_WIDTH 9000 x DISPLAY_HEIGHT 1280 cannot be used; the window is 720 x 1280"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  EXPECT_EQ(log.find("Failed to boot()"), std::string::npos) << log;
}

TEST_F(GameProcessTest, EscOnTheTitleQuitsWithExitCodeZero) {
  ScopedWorkingFolder folder;
  copyAssets();
  GameProcess game(VK_GAME_BINARY, *display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  ASSERT_TRUE(game.pressUntilLogGrows("Escape"));
  EXPECT_EQ(game.waitForExit(), 0);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("Call DxLibEnd"), std::string::npos) << log;
}

struct SoundExplanationCase {
  const char* name;
  const char* device;          // SOUND_DEVICE
  const char* kitSoundDriver;  // what the kit's sound plays through instead
  const char* logLine;
  const char* explanation;
  const char* screenshot;
};

// ALSA's configuration with one more device, "float_only", which takes 32-bit float samples and nothing else, as a
// card that takes no 16-bit samples does; the file lies in the working folder.
std::string alsaConfigWithAFloatOnlyDevice() {
  ScopedWorkingFolder::write("float_only.conf",
                             "pcm.float_only {\n  type lfloat\n  slave { pcm \"null\" format S32_LE }\n}\n");
  return "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + (std::filesystem::current_path() / "float_only.conf").string();
}

// A device that cannot be had for another reason than another program holding it is not blamed on one.
TEST_F(GameProcessTest, ASoundDeviceThatCannotServeIsExplainedInLinuxTermsBeforeTheTitle) {
  constexpr const char* kNotFoundOrNot16Bit =
      "ErrMes:ERROR: 音遅延なしの環境(WASAPI排他モード環境)が作成できません。\n\n"
      "サウンドデバイスが見つからないか、16ビットの音を\n";
  // ALSA numbers at most 32 cards (0 to 31): no machine has a card 31 with nothing before it.
  const SoundExplanationCase cases[] = {
      {"no such device", "hw:31,0", "dummy", "sound: hw:31,0 cannot be opened: No such file or directory\n",
       kNotFoundOrNot16Bit, "device_not_found_explanation_x11.png"},
      {"a device without 16-bit samples", "float_only", "dummy",
       "sound: float_only takes no interleaved signed 16-bit samples: Invalid argument\n", kNotFoundOrNot16Bit,
       "device_without_16_bit_explanation_x11.png"},
      {"no sound output at all", "hw:31,0", "no-such-driver",
       "sound: hw:31,0 cannot be opened: No such file or directory\n",
       "ErrMes:ERROR: 音再生環境が作成できません。\n\n音を出せるサウンドカードが見つかりません。\n",
       "no_sound_output_explanation_x11.png"},
  };
  for (const SoundExplanationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkingFolder folder;
    copyAssets();
    ScopedWorkingFolder::write("program.ini", std::string("SOUND_DEVICE=") + c.device + "\n");
    GameProcess game(VK_GAME_BINARY, *display, ".",
                     {std::string("SDL_AUDIODRIVER=") + c.kitSoundDriver, alsaConfigWithAFloatOnlyDevice()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLog(c.explanation)) << ScopedWorkingFolder::read("DEBUGLOG.txt");
    EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find(c.logLine), std::string::npos)
        << ScopedWorkingFolder::read("DEBUGLOG.txt");
    // The explanation is presented right after its log line and then waits for a key.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(display->saveScreen(std::filesystem::path(VK_SHOT_FOLDER) / c.screenshot));
    ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
    EXPECT_EQ(game.closeWindowAndWait(), 0);
  }
}

// Start-ups that cannot go on: without the asset pack play mode cannot load its images, without the title's
// background the title screen cannot start. Each shows its message, which waits for a key, logs why start-up ended
// and exits with -1.
TEST_F(GameProcessTest, AStartUpThatCannotGoOnShowsItsMessageLogsWhyAndExitsWithMinusOne) {
  const struct {
    const char* name;
    bool assets;
    const char* removed;  // an asset taken away
    const char* message;
  } cases[] = {
      {"no asset pack", false, nullptr, "ErrMes:初期化に失敗しました。ソフト製作者に問い合わせてください。\n"},
      {"no title background", true, "vostel/TitleBack.png",
       "ErrMes:ERROR:n802:メモリを確保できません。または必要な画像がありません\nソフトを終了します。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkingFolder folder;
    if (c.assets) copyAssets();
    if (c.removed != nullptr) std::filesystem::remove(c.removed);
    GameProcess game(VK_GAME_BINARY, *display);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.continueUntil(c.message)) << ScopedWorkingFolder::read("DEBUGLOG.txt");
    // The press that is taken closes the window under the key, which xdotool reports as a failure.
    game.pressUntilLogGrows("space");
    ASSERT_TRUE(game.waitForLog("Failed to boot()")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
    EXPECT_EQ(game.waitForExit(), 255);  // -1 as an exit status
    const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
    const std::size_t instance = log.find("Failed to instanceInit");
    ASSERT_NE(instance, std::string::npos) << log;
    EXPECT_NE(log.find("Failed to boot()", instance), std::string::npos) << log;
    EXPECT_EQ(log.find("CTopUI::execute: enter."), std::string::npos) << log;
  }
}

// The peak resident memory of a running process so far, in kilobytes.
long peakResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A chart folder holding a 1080-byte BMP that claims 30000 x 30000 under a PNG name and five 8192 x 8192 PNGs
// (256 MB each decoded whole): the game starts as it does without them, the refused picture logged.
TEST_F(GameProcessTest, ImageBombsInTheChartFoldersTakeNoMoreMemoryAtStartUp) {
  ScopedWorkingFolder folder;
  copyAssets();
  // Peak memory of a start-up up to the title screen, in kilobytes.
  auto startUpPeak = [&] {
    std::filesystem::remove("DEBUGLOG.txt");  // the wait below looks for the new run's lines only
    GameProcess game(VK_GAME_BINARY, *display);
    EXPECT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
    const long peak = peakResidentKilobytes(game.pid());
    EXPECT_EQ(game.closeWindowAndWait(), 0);
    return peak;
  };
  std::filesystem::create_directories("data/plain");
  ScopedWorkingFolder::write("data/plain/a.bms", "#TITLE Plain\n#DIFFICULTY 1\n");
  const long plainPeak = startUpPeak();

  std::filesystem::create_directories("data/bomb");
  ScopedWorkingFolder::write("data/bomb/claim.png", image_fixtures::bmpClaiming(30000, 30000, 1080));
  const std::string large = image_fixtures::plainPng(8192, 8192, 0xFF204080u);
  for (int i = 1; i <= 5; ++i) {
    const std::string picture = i == 1 ? "claim.png" : "large" + std::to_string(i) + ".png";
    if (i > 1) ScopedWorkingFolder::write("data/bomb/" + picture, large);
    ScopedWorkingFolder::write("data/bomb/" + std::to_string(i) + ".bms",
                               "#DIFFICULTY " + std::to_string(i) + "\n#STAGEFILE " + picture + "\n");
  }
  ScopedWorkingFolder::write("data/bomb/large6.png", large);
  ScopedWorkingFolder::write("data/plain/b.bms", "#DIFFICULTY 2\n#STAGEFILE ..\\bomb\\large6.png\n");
  const long bombPeak = startUpPeak();

  RecordProperty("start_up_peak_kb_plain", std::to_string(plainPeak));
  RecordProperty("start_up_peak_kb_bombs", std::to_string(bombPeak));
  EXPECT_LT(bombPeak - plainPeak, 64 * 1024) << plainPeak << " KB without the bombs, " << bombPeak << " KB with";
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.find("stage picture too large, the chart shows without it: data\\bomb\\claim.png\n"),
            std::string::npos)
      << log;
}

// A hostile chart pack and an oversized window setting: a title of 10 MB, FIFOs (which no writer ever opens) as a
// chart's play data and stage picture and in place of a chart (logged), and DISPLAY_WIDTH x DISPLAY_HEIGHT 8192 x 8192
// on a desktop of 1000 x 1400. The game reaches the title as it does without them, in about the memory it takes
// without them, and its window closes; the setting stays as the user wrote it.
TEST_F(GameProcessTest, HostileChartFilesAndAnOversizedWindowStartInBoundedMemoryAndClose) {
  ScopedWorkingFolder folder;
  copyAssets();
  ScopedWorkingFolder::write("program.ini", "PLAY_DATA_KEY=4071932658130427\n");  // play data is read only with a key
  struct StartUp {
    long peakKb;
    long milliseconds;
  };
  auto startUp = [&](const char* screenshot) {
    std::filesystem::remove("DEBUGLOG.txt");  // the wait below looks for the new run's lines only
    const auto started = std::chrono::steady_clock::now();
    GameProcess game(VK_GAME_BINARY, *display);
    EXPECT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
    const auto reached = std::chrono::steady_clock::now();
    const long peak = peakResidentKilobytes(game.pid());
    if (screenshot != nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_TRUE(display->saveScreen(std::filesystem::path(VK_SHOT_FOLDER) / screenshot));
    }
    EXPECT_EQ(game.closeWindowAndWait(), 0);
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(reached - started);
    return StartUp{peak, static_cast<long>(taken.count())};
  };
  std::filesystem::create_directories("data/plain");
  ScopedWorkingFolder::write("data/plain/a.bms", "#TITLE Plain\n#DIFFICULTY 1\n");
  const StartUp plain = startUp(nullptr);

  std::filesystem::create_directories("data/hostile");
  ScopedWorkingFolder::write("data/hostile/a.bms",
                             "#TITLE " + std::string(10 << 20, 'T') + "\n#STAGEFILE stage.png\n#DIFFICULTY 1\n");
  for (const char* fifo : {"data/hostile/a.dat", "data/hostile/stage.png", "data/hostile/b.bms"}) {
    ASSERT_EQ(mkfifo(fifo, 0600), 0);
  }
  ScopedWorkingFolder::write("set.ini", "DISPLAY_WIDTH 8192\r\nDISPLAY_HEIGHT 8192\r\n");
  const StartUp hostile = startUp("title_8192_setting_x11.png");

  // Wall times are recorded for the report, never checked.
  RecordProperty("start_up_peak_kb_plain", std::to_string(plain.peakKb));
  RecordProperty("start_up_peak_kb_hostile", std::to_string(hostile.peakKb));
  RecordProperty("start_up_ms_plain", std::to_string(plain.milliseconds));
  RecordProperty("start_up_ms_hostile", std::to_string(hostile.milliseconds));
  EXPECT_LT(hostile.peakKb - plain.peakKb, 64 * 1024)
      << plain.peakKb << " KB without them, " << hostile.peakKb << " KB with";
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  for (const char* line : {"header lines over 1024 bytes or texts over 256 bytes were cut: data\\hostile\\a.bms\n",
                           "not a regular file, not read: data\\hostile\\a.dat\n",
                           "not a regular file, skipped: data\\hostile\\b.bms\n",
                           "cannot read img file = data\\hostile\\stage.png\n",
                           "DISPLAY_WIDTH 8192 x DISPLAY_HEIGHT 8192 is larger than the desktop shows; the window is "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  const std::string settings = ScopedWorkingFolder::read("set.ini");
  EXPECT_NE(settings.find("\r\nDISPLAY_WIDTH 8192\r\nDISPLAY_HEIGHT 8192\r\n"), std::string::npos) << settings;
}

// Starts the game under a file-size limit: it runs on, says on standard error that its log is full, and ends normally
// when its window is closed (not by SIGXFSZ).
void runUnderAFileSizeLimit(const VirtualDisplay& display, rlim_t limitBytes) {
  ScopedWorkingFolder folder;
  copyAssets();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  // The game inherits standard error and the limit (below the start-up's log) from the moment it is started.
  const int savedStderr = dup(STDERR_FILENO);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  small.rlim_cur = limitBytes;
  dup2(ends[1], STDERR_FILENO);
  setrlimit(RLIMIT_FSIZE, &small);
  std::optional<GameProcess> game;
  game.emplace(VK_GAME_BINARY, display);
  setrlimit(RLIMIT_FSIZE, &previous);
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  close(ends[1]);
  ASSERT_TRUE(game->started());

  // A hang guard only: a loaded machine running the sanitizer build has taken over 30 s to get this far.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  std::string errors;
  while (std::chrono::steady_clock::now() < deadline &&
         errors.find("DEBUGLOG.txt cannot be written") == std::string::npos) {
    char chunk[4096];
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got > 0) errors.append(chunk, static_cast<std::size_t>(got));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(ends[0]);
  EXPECT_NE(errors.find("DEBUGLOG.txt cannot be written (File too large)"), std::string::npos) << errors;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LE(std::filesystem::file_size("DEBUGLOG.txt"), limitBytes);
  EXPECT_NE(game->closeWindowAndWait(), -1000) << "the game was ended by a signal";
}

// A write over a file-size limit fails instead of ending the game. With a limit of 0 nothing may be written before
// main() ignores SIGXFSZ: the lines static initialisation logs wait in memory until then.
TEST_F(GameProcessTest, UnderAFileSizeLimitTheGameRunsOnAndSaysOnStandardErrorThatItsLogIsFull) {
  for (const rlim_t limitBytes : {rlim_t{0}, rlim_t{512}}) {
    SCOPED_TRACE(limitBytes);
    runUnderAFileSizeLimit(*display, limitBytes);
  }
}

}  // namespace
