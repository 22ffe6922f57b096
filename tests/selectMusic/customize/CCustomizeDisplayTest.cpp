// The settings overlay alone, in virtual time: its buttons are tapped with the mouse on a thread of its own, as the
// mouse polling thread delivers them, through the input transmitter and a listener that dispatches the overlay's
// button actions the way the music select screen does; the main thread's frames apply them.
#include "selectMusic/CCustomizeDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/DrawTrace.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/SettingFile.h"
#include "utility/button/CButtonManager.h"
#include "utility/button/CButtonPullDown.h"

namespace musicSelect {
namespace {

using userInputManagement::CUserInputStatusTransmitter;
using userInputManagement::UserInputStatus;
using utility::button::CButtonManager;

constexpr int kEscape = 0x01;

// One kit session for the whole program (the buttons share one caption font made with the first of them), in a
// working folder holding the overlay's two images.
class KitSession : public LogicalSizeKitSession {
 public:
  void SetUp() override {
    fFolder = std::make_unique<ScopedWorkingFolder>();
    std::filesystem::create_directories("vostel");
    for (const char* image : {"vostel/customize.png", "vostel/SettingOnOff.png"}) {
      std::filesystem::copy_file(std::filesystem::path(VK_GAME_FOLDER) / image, image);
    }
    LogicalSizeKitSession::SetUp();
  }
  void TearDown() override {
    LogicalSizeKitSession::TearDown();
    fFolder.reset();
  }

 private:
  std::unique_ptr<ScopedWorkingFolder> fFolder;
};
const auto* const g_kitSession = ::testing::AddGlobalTestEnvironment(new KitSession);

// The overlay the listener dispatches to, and whether a button asked to close it.
CCustomizeDisplay* g_overlay = nullptr;
bool g_closeAsked = false;

// The music select screen's dispatch of the shown display's buttons: the first active slot, every entry of the
// list in order, skipping the buttons that do not hold the capture while one does.
void overlayListener(CUserInputStatusTransmitter& transmitter) {
  const UserInputStatus* input = nullptr;
  for (const UserInputStatus& slot : transmitter.fStatusList) {
    if (slot.active) {
      input = &slot;
      break;
    }
  }
  if (input == nullptr) return;
  std::vector<ButtonAction> list;
  ASSERT_TRUE(g_overlay->getButtonActionList(list));
  CButtonManager& manager = CButtonManager::getInstance();
  const int captured = manager.getCapturedId();
  for (const ButtonAction& entry : list) {
    if (captured != -1 && entry.buttonId != captured) continue;
    if (manager.judgeTouch(entry.buttonId, input->state, input->x, input->y) == utility::button::kManagerAccepted) {
      g_closeAsked = g_overlay->takeButton(entry) || g_closeAsked;
    }
  }
}

std::string settingFile(bool autoPlay, bool outputPlay, bool fullScreen) {
  // SOUND_OFFSET and the two levels come from the runtime copy; the judge-sound windows and the window size keep
  // the stored values read at start-up.
  return std::string("AUTO ") + (autoPlay ? "1" : "0") + "\r\nOUTPUT_PLAY " + (outputPlay ? "1" : "0") +
         "\r\nFULLSCREEN " + (fullScreen ? "1" : "0") +
         "\r\nSOUND_OFFSET -30\r\nAUTO1PLV 7\r\nAUTO2PLV 99\r\nALLOWEDTIME_JUSTSOUND 25\r\nALLOWEDTIME_GRGDSOUND 60\r\n"
         "DISPLAY_WIDTH 720\r\nDISPLAY_HEIGHT 1280\r\n";
}

class CCustomizeDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    std::filesystem::remove("set.ini");
    // As start-up leaves them: the stored copy as read, the runtime copy with levels of its own.
    g_storedSettings = SettingValues{};
    g_storedSettings.ALLOWEDTIME_JUSTSOUND = 25;
    g_runtimeSettings = SettingValues{};
    g_runtimeSettings.OUTPUT_PLAY = true;
    g_runtimeSettings.SOUND_OFFSET = -30;
    g_runtimeSettings.AUTO1PLV = 7;
    g_runtimeSettings.AUTO2PLV = 99;
    ASSERT_EQ(fOverlay.initialize(), CCustomizeDisplay::kReady);
    g_overlay = &fOverlay;
    g_closeAsked = false;
    fTransmitter.fWindowWidth = kLogicalWidth;
    fTransmitter.fWindowHeight = kLogicalHeight;
    fTransmitter.fListener = &overlayListener;
    fStill = makeScaledScreen(kLogicalWidth, kLogicalHeight);
    ASSERT_NE(fStill, -1);
  }
  void TearDown() override {
    KitTestSetDrawObserver(nullptr);
    KitTestSetKey(kEscape, false);
    g_overlay = nullptr;
  }

  // A click of the mouse at a logical position, delivered on a thread of its own as the polling thread does.
  void click(int x, int y) {
    std::thread polling([&] {
      fTransmitter.notifyMouseStatus(x, y, UserInputStatus::kDown);
      fTransmitter.notifyMouseStatus(x, y, UserInputStatus::kUp);
    });
    polling.join();
  }
  // Coloured bands over the whole screen, so that the blurred still shows behind the panel.
  static void drawStripes() {
    std::vector<std::uint32_t> pixels(kLogicalWidth * kLogicalHeight);
    for (int y = 0; y < kLogicalHeight; ++y) {
      for (int x = 0; x < kLogicalWidth; ++x) {
        pixels[static_cast<std::size_t>(y) * kLogicalWidth + x] = ((x / 60 + y / 80) % 2 == 0) ? 0xFF2050C0u : 0xFFE0A030u;
      }
    }
    ASSERT_TRUE(KitTestWritePng("stripes.png", kLogicalWidth, kLogicalHeight, pixels.data(), kLogicalWidth));
    drawScaledImage(0, 0, loadScaledImage("stripes.png"), 0);
  }
  // The image each switch shows, in registration order, as the frame draws it.
  std::vector<int> switchImages() {
    std::vector<int> images;
    for (const std::string& line : drawTraceOf([&] { fOverlay.frame(fStill); })) {
      int x = 0, y = 0, image = 0, transparent = 0;
      if (std::sscanf(line.c_str(), "DrawImage %d %d %d %d", &x, &y, &image, &transparent) == 4 && y >= 250) {
        images.push_back(image);
      }
    }
    return images;
  }

  CCustomizeDisplay fOverlay;
  CUserInputStatusTransmitter fTransmitter;
  int fStill = -1;
};

TEST_F(CCustomizeDisplayTest, EachTakenButtonReachesTheRuntimeSettingsAndSetIniOnTheMainThread) {
  const struct {
    const char* tap;
    int x, y;
    int waitBefore;  // virtual milliseconds since the previous tap
    bool saved;
    bool autoPlay, outputPlay, fullScreen;
    bool closes;
  } taps[] = {
      {"AUTO1P on", 150, 280, 200, true, true, true, false, false},
      {"AUTO1P again within 100 ms: ignored, nothing saved", 150, 280, 50, false, true, true, false, false},
      {"プレイ音出力 off, at its top left corner", 420, 250, 200, true, true, false, false, false},
      {"FULL SCREEN on, at its bottom right corner", 300, 414, 200, true, true, false, true, false},
      {"beside every button: nothing saved", 301, 414, 200, false, true, false, true, false},
      {"AUTO1P off", 100, 314, 200, true, false, false, true, false},
      {"the close area saves without a change", 685, 235, 200, true, false, false, true, true},
  };
  for (const auto& tap : taps) {
    SCOPED_TRACE(tap.tap);
    const SettingValues before = g_runtimeSettings;
    KitTestAdvanceClock(tap.waitBefore);
    click(tap.x, tap.y);
    // Nothing has changed before the main thread's next frame.
    EXPECT_EQ(g_runtimeSettings.AUTO, before.AUTO);
    EXPECT_EQ(g_runtimeSettings.OUTPUT_PLAY, before.OUTPUT_PLAY);
    EXPECT_EQ(g_runtimeSettings.FULLSCREEN, before.FULLSCREEN);
    EXPECT_FALSE(std::filesystem::exists("set.ini"));
    EXPECT_EQ(g_closeAsked, tap.closes);

    if (tap.closes) {
      fOverlay.close();
    } else {
      fOverlay.frame(fStill);
    }
    EXPECT_EQ(g_runtimeSettings.AUTO, tap.autoPlay);
    EXPECT_EQ(g_runtimeSettings.OUTPUT_PLAY, tap.outputPlay);
    EXPECT_EQ(g_runtimeSettings.FULLSCREEN, tap.fullScreen);
    EXPECT_EQ(g_runtimeSettings.AUTO1PLV, 7);
    if (tap.saved) {
      EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), settingFile(tap.autoPlay, tap.outputPlay, tap.fullScreen));
      EXPECT_EQ(g_storedSettings.AUTO, tap.autoPlay);
    } else {
      EXPECT_FALSE(std::filesystem::exists("set.ini"));
    }
    std::filesystem::remove("set.ini");
  }
}

TEST_F(CCustomizeDisplayTest, OpenedOverAnOpenPullDownListItsButtonsStillWork) {
  // The chart list's sort pull-down, open: it holds the capture, and every other button is skipped.
  CButtonManager& manager = CButtonManager::getInstance();
  const std::vector<std::uint32_t> pixels(100 * 40, 0xFF808080u);
  ASSERT_TRUE(KitTestWritePng("head.png", 100, 40, pixels.data(), 100));
  const int head = loadScaledImage("head.png");
  int sort = -1;
  ASSERT_TRUE(manager.addButtonPullDown(0, sort, head, head, {"a", "b"}, 570, 295));
  ASSERT_EQ(manager.judgeTouch(sort, UserInputStatus::kDown, 580, 300), utility::button::kManagerCaptured);

  ClearDrawTarget();
  const std::vector<std::string> opening = drawTraceOf([&] { fOverlay.open(fStill); });
  EXPECT_EQ(opening, (std::vector<std::string>{"CopyDrawTargetToImage 0 0 720 1280 " + std::to_string(fStill),
                                               "FilterImage " + std::to_string(fStill)}));
  EXPECT_EQ(manager.getCapturedId(), -1);
  EXPECT_FALSE(manager.getButton(sort)->asPullDown()->isOpen());

  KitTestAdvanceClock(200);
  click(150, 280);
  fOverlay.frame(fStill);
  EXPECT_TRUE(g_runtimeSettings.AUTO);
  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), settingFile(true, true, false));
}

TEST_F(CCustomizeDisplayTest, AFrameDrawsTheStillThePanelAndTheSwitchesInTheStateTheyWereLeft) {
  const std::vector<std::string> lines = drawTraceOf([&] { fOverlay.frame(fStill); });
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "ClearDrawTarget");
  EXPECT_EQ(lines[1], "DrawImage 0 0 " + std::to_string(fStill) + " 0");
  EXPECT_EQ(lines[2], "DrawImage 35 155 " + std::to_string(fOverlay.getPanelImage()) + " 1");
  // Each switch: its image, then its caption centred on it; the close area draws nothing; then the frame is shown.
  const std::vector<std::pair<std::string, std::string>> switches = {
      {"DrawImage 100 250 ", "AUTO1P"}, {"DrawImage 420 250 ", "プレイ音出力"}, {"DrawImage 100 350 ", "FULL SCREEN"}};
  for (std::size_t i = 0; i < switches.size(); ++i) {
    SCOPED_TRACE(switches[i].second);
    EXPECT_EQ(lines[3 + 2 * i].rfind(switches[i].first, 0), 0u) << lines[3 + 2 * i];
    EXPECT_EQ(lines[4 + 2 * i].substr(lines[4 + 2 * i].size() - switches[i].second.size()), switches[i].second);
  }
  EXPECT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.back(), "PresentScreen");

  // Off, on, off as the runtime settings were; after two changes the overlay opened again shows them changed.
  const std::vector<int> atStart = switchImages();
  ASSERT_EQ(atStart.size(), 3u);
  EXPECT_EQ(atStart[0], atStart[2]);
  EXPECT_NE(atStart[0], atStart[1]);
  KitTestAdvanceClock(200);
  click(150, 280);
  click(500, 300);
  drawStripes();  // what the still is taken from: the frame the list showed last
  fOverlay.open(fStill);
  EXPECT_EQ(switchImages(), (std::vector<int>{atStart[1], atStart[0], atStart[0]}));
  EXPECT_TRUE(KitTestSavePng(kBackScreen, VK_SCREENSHOT_PATH));
}

TEST_F(CCustomizeDisplayTest, EscCountsOnlyOnceSeenUpAfterTheOverlayOpened) {
  KitTestSetKey(kEscape, true);  // still held from the list
  fOverlay.open(fStill);
  EXPECT_FALSE(fOverlay.isEscapePressed());
  KitTestSetKey(kEscape, false);
  EXPECT_FALSE(fOverlay.isEscapePressed());
  KitTestSetKey(kEscape, true);
  EXPECT_TRUE(fOverlay.isEscapePressed());
  fOverlay.open(fStill);  // opened again with Esc held
  EXPECT_FALSE(fOverlay.isEscapePressed());
}

TEST_F(CCustomizeDisplayTest, ListsItsFourButtonsInRegistrationOrderAfterWhatTheListHeld) {
  std::vector<ButtonAction> list = {{99, ButtonAction::kSort}};
  ASSERT_TRUE(fOverlay.getButtonActionList(list));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].buttonId, 99);
  const std::int32_t actions[] = {ButtonAction::kAuto, ButtonAction::kOutputPlay, ButtonAction::kFullScreen,
                                  ButtonAction::kCloseOverlay};
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i].action, actions[i - 1]);
    EXPECT_EQ(list[i].buttonId, list[1].buttonId + static_cast<int>(i) - 1);  // registered one after another
  }
}

TEST(CCustomizeDisplayImages, AMissingImageGives1) {
  for (const char* missing : {"vostel/customize.png", "vostel/SettingOnOff.png"}) {
    SCOPED_TRACE(missing);
    const std::filesystem::path kept = std::string(missing) + ".kept";
    std::filesystem::rename(missing, kept);
    {
      CCustomizeDisplay overlay;
      EXPECT_EQ(overlay.initialize(), CCustomizeDisplay::kImageMissing);
    }
    std::filesystem::rename(kept, missing);
    EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                  .find("CCustomizeDisplay destructor enter.\nCCustomizeDisplay destructor exit.\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace musicSelect
