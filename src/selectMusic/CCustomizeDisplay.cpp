/*
 * Runs the settings overlay. initialize registers one on/off button per kSwitches entry plus a
 * close area, and keeps their action codes in fButtonActionList. open freezes a blurred copy of
 * the screen, and frame draws that still under the panel and the buttons. Touches arrive through
 * takeButton on the input thread, which only records them in fTaken under fTakenMutex.
 * applyTakenButtons runs at the start of each frame and from close, moves what was recorded into
 * the runtime settings and rewrites the settings file, so that file is written only on the main
 * thread.
 */
#include "selectMusic/CCustomizeDisplay.h"

#include <exception>

#include "platform/kit/KitDraw.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"
#include "utility/SettingFile.h"
#include "utility/button/CButtonManager.h"
#include "utility/button/CButtonOnOff.h"

namespace musicSelect {

namespace {

constexpr int kEscapeKey = 0x01;  // DirectInput scan code
constexpr int kSwitchTileWidth = 200;  // "vostel/SettingOnOff.png": on above off
constexpr int kSwitchTileHeight = 64;
constexpr int kCloseAreaX = 603;
constexpr int kCloseAreaY = 155;
constexpr int kBlurWidth = 16;
constexpr int kBlurStrength = 600;

struct SwitchSpec {
  const char* caption;
  // Member pointer into SettingValues, read from g_runtimeSettings at registration so each switch
  // starts in the setting's current state.
  bool SettingValues::*setting;
  int x;
  int y;
  std::int32_t action;
};

// Registration order.
const SwitchSpec kSwitches[] = {
    {"AUTO1P", &SettingValues::AUTO, 100, 250, ButtonAction::kAuto},
    {"プレイ音出力", &SettingValues::OUTPUT_PLAY, 420, 250, ButtonAction::kOutputPlay},
    {"FULL SCREEN", &SettingValues::FULLSCREEN, 100, 350, ButtonAction::kFullScreen},
};

}  // namespace

CCustomizeDisplay::CCustomizeDisplay() : fEscape(kEscapeKey) {}

CCustomizeDisplay::~CCustomizeDisplay() {
  writeDebugLog("CCustomizeDisplay destructor enter.\n");
  fButtonActionList.clear();
  writeDebugLog("CCustomizeDisplay destructor exit.\n");
}

int CCustomizeDisplay::initialize() {
  fPanelImage = loadScaledImage("vostel/customize.png");
  if (fPanelImage == -1) return kImageMissing;
  int tiles[2] = {-1, -1};
  // Two tiles of 200 x 64 stacked in one column: tile 0 becomes the on image, tile 1 the off
  // image.
  if (loadScaledDivImage("vostel/SettingOnOff.png", 2, 1, 2, kSwitchTileWidth, kSwitchTileHeight, tiles) != 0) {
    return kImageMissing;
  }
  fOnImage = tiles[0];
  fOffImage = tiles[1];
  fButtonManager = &utility::button::CButtonManager::getInstance();
  return registerButtons() ? kReady : kButtonFailed;
}

bool CCustomizeDisplay::registerButtons() {
  for (const SwitchSpec& spec : kSwitches) {
    int id = -1;
    if (!fButtonManager->addButtonOnOff(id, g_runtimeSettings.*spec.setting, fOnImage, fOffImage, spec.x, spec.y,
                                        spec.caption)) {
      // A refused switch returns at once; entries already pushed for earlier switches stay in the
      // list.
      return false;
    }
    fButtonActionList.push_back({id, spec.action});
  }
  int closeArea = -1;
  if (!fButtonManager->addButtonOnlyJudgeTouch(closeArea, kCloseAreaX, kCloseAreaY)) return false;
  // The close area is registered last, after the three switches, and carries no on/off state.
  fButtonActionList.push_back({closeArea, ButtonAction::kCloseOverlay});
  return true;
}

bool CCustomizeDisplay::getButtonActionList(std::vector<ButtonAction>& list) const {
  try {
    list.insert(list.end(), fButtonActionList.begin(), fButtonActionList.end());
  } catch (const std::exception&) {
    writeDebugLog("例外が発生しました。file:%s line:%d", VK_SOURCE_PATH, __LINE__);
    return false;
  }
  return true;
}

void CCustomizeDisplay::open(int stillImage) {
  fButtonManager->releaseCapture();
  fEscape.rearm();
  // The screen is copied into the still first; the Gaussian blur then works on that image.
  captureScaledScreen(stillImage);
  FilterImage(stillImage, kFilterGauss, kBlurWidth, kBlurStrength);
}

void CCustomizeDisplay::frame(int stillImage) {
  // Applied before drawing, so a switch touched since the last frame has already reached the
  // runtime settings by the time this frame is shown.
  applyTakenButtons();
  ClearDrawTarget();
  drawScaledImage(0, 0, stillImage, 0);
  drawScaledImage(kPanelX, kPanelY, fPanelImage, 1);
  for (const ButtonAction& entry : fButtonActionList) {
    // A caption that cannot be measured is logged by the button and leaves the rest of the frame as it is.
    if (utility::button::CButtonObject* button = fButtonManager->getButton(entry.buttonId)) button->display();
  }
  PresentScreen();
}

bool CCustomizeDisplay::takeButton(const ButtonAction& entry) {
  // The state is read before fTakenMutex is taken. A button without an on/off part, such as the
  // close area, leaves it empty and records only the save.
  std::optional<bool> state;
  if (utility::button::CButtonObject* button = fButtonManager->getButton(entry.buttonId)) {
    if (utility::button::CButtonOnOff* onOff = button->asOnOff()) state = onOff->getOnOff();
  }
  ScopedMutexLock lock(fTakenMutex);
  // Every taken button asks for a save, the close area included, so closing the overlay alone
  // rewrites the settings file.
  fTaken.save = true;
  if (state) {
    if (entry.action == ButtonAction::kAuto) fTaken.autoPlay = state;
    if (entry.action == ButtonAction::kOutputPlay) fTaken.outputPlay = state;
    if (entry.action == ButtonAction::kFullScreen) fTaken.fullScreen = state;
  }
  return entry.action == ButtonAction::kCloseOverlay;
}

void CCustomizeDisplay::applyTakenButtons() {
  TakenButtons taken;
  {
    ScopedMutexLock lock(fTakenMutex);
    // Swaps fTaken for an empty record under the lock, then applies the copy without holding it,
    // so the file write never holds up the listener thread.
    taken = fTaken;
    fTaken = {};
  }
  if (!taken.save) return;
  if (taken.autoPlay) g_runtimeSettings.AUTO = *taken.autoPlay;
  if (taken.outputPlay) g_runtimeSettings.OUTPUT_PLAY = *taken.outputPlay;
  if (taken.fullScreen) g_runtimeSettings.FULLSCREEN = *taken.fullScreen;
  // All six overlay fields are copied from the runtime values, so SOUND_OFFSET and both AUTO
  // levels are saved as they currently stand, not only the switches that changed.
  g_storedSettings.AUTO = g_runtimeSettings.AUTO;
  g_storedSettings.OUTPUT_PLAY = g_runtimeSettings.OUTPUT_PLAY;
  g_storedSettings.FULLSCREEN = g_runtimeSettings.FULLSCREEN;
  g_storedSettings.SOUND_OFFSET = g_runtimeSettings.SOUND_OFFSET;
  g_storedSettings.AUTO1PLV = g_runtimeSettings.AUTO1PLV;
  g_storedSettings.AUTO2PLV = g_runtimeSettings.AUTO2PLV;
  writeSettingFile();
}

}  // namespace musicSelect
