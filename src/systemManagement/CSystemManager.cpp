/*
 * Brings the program up and down: boot runs dxLibInit (settings, window and kit), then
 * instanceInit (loading screen, mouse polling thread, chart registration, sound check and each
 * screen's initialisation), then transitedMode, which runs the mode loop over a CModeScreens and
 * then shuts down. The main thread and the polling thread share g_mousePollingThreadParam and
 * g_mousePollingStop. startMousePolling clears the flag under the stop mutex before the thread
 * starts, and stopMousePolling sets it and joins. On both exit paths that follow instanceInit, the
 * thread is stopped before ShutdownKit, so its loop no longer calls the kit's mouse functions once
 * the kit is gone. The window size globals set here feed the input transmitter and the font size.
 */
#include "systemManagement/CSystemManager.h"

#include <system_error>

#include "CJudgeInputEvent.h"
#include "CTouchStatus.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "network/CConnectScreen.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "playmode/CPlayMode.h"
#include "selectMusic/CSelectMusicUI.h"
#include "soundManagement/CSoundInterfaceHolder.h"
#include "systemManagement/CModeLoop.h"
#include "systemManagement/CModeScreens.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "userInterface/CDrawMark.h"
#include "userInterface/top/CTopUI.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/ProgramSettingFile.h"
#include "utility/ReplacingFile.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"
#include "utility/SettingFile.h"

MousePollingThreadParam g_mousePollingThreadParam;
bool g_mousePollingStop = false;

namespace {

// The pause between two reads of the mouse; it also bounds how long stopMousePolling waits for the
// thread to see the flag.
constexpr int kMousePollMilliseconds = 15;
constexpr int kLeftButton = 1;
constexpr int kDefaultFontSize = 16;
constexpr int kWindowIconId = 101;

// The polling thread's own view of the left button; down, moving and released carry the values 1,
// 2 and 3 that notifyMouseStatus takes.
enum MouseState { kMouseNone = 0, kMouseDown = 1, kMouseMoving = 2, kMouseReleased = 3 };

bool isPressed(int state) { return state == kMouseDown || state == kMouseMoving; }

// g_isLogicalSize holds only when both sides equal the logical size; a window of the logical width
// but another height does not count as logical.
void useWindowSize(std::int32_t width, std::int32_t height) {
  g_windowWidth = width;
  g_windowHeight = height;
  g_isLogicalSize = g_windowWidth == kLogicalWidth && g_windowHeight == kLogicalHeight;
}

// The kit makes the back buffer no larger than the desktop can show: a larger setting is used at the size the kit
// gave (the stored setting stays as the user wrote it).
void useBackBufferSize() {
  int width = 0;
  int height = 0;
  // A failed size query also leaves the settings and globals as they are.
  if (GetDrawScreenSize(&width, &height) != 0 || (width == g_windowWidth && height == g_windowHeight)) {
    return;
  }
  LOG_WRN("DISPLAY_WIDTH %d x DISPLAY_HEIGHT %d is larger than the desktop shows; the window is %d x %d",
          g_windowWidth, g_windowHeight, width, height);
  g_runtimeSettings.DISPLAY_WIDTH = width;
  g_runtimeSettings.DISPLAY_HEIGHT = height;
  useWindowSize(width, height);
}

using soundManagement::CSoundInterfaceHolder;

// The explanation of each result of the sound output check. The three of an exclusive output that cannot be had share
// their first line and tell the cause (a busy device, one that is not there or takes no 16-bit samples, any other
// refusal), and are shown only on the systems that have such an output.
struct SoundExplanation {
  int errorNumber;
  bool exclusiveOutputOnly;
  const char* text;  // nine lines at most: as many as the dialog holds
};

constexpr SoundExplanation kSoundExplanations[] = {
    {CSoundInterfaceHolder::kExclusiveOutputUnavailable, true,
     "ERROR: 音遅延なしの環境(WASAPI排他モード環境)が作成できません。\n\n"
     "別のプログラム(多くはPulseAudioやPipeWireなどのサウンド\n"
     "サーバー)がサウンドカードを使っています。次のどちらかを行って\n"
     "から、もう一度起動してください。\n"
     "・ゲームの間だけカードを放させる(例: pasuspender -- ./play.sh)\n"
     "・別のカードを使う: program.ini に SOUND_DEVICE=hw:1,0 のように書く\n\n"
     "このまま通常の音声出力で続けます(音が少し遅れます)。\n\n"},
    {CSoundInterfaceHolder::kDeviceNotFoundOrUnsupported, true,
     "ERROR: 音遅延なしの環境(WASAPI排他モード環境)が作成できません。\n\n"
     "サウンドデバイスが見つからないか、16ビットの音を\n"
     "受け付けません(デバイス名と理由はログにあります)。\n"
     "次のどちらかを行ってから、もう一度起動してください。\n"
     "・program.ini の SOUND_DEVICE を確かめる(aplay -L で一覧)\n"
     "・16ビットを受け付けないカードは plughw: で開く(例: plughw:0,0)\n\n"
     "このまま通常の音声出力で続けます(音が少し遅れます)。\n\n"},
    {CSoundInterfaceHolder::kDeviceSetUpRefused, true,
     "ERROR: 音遅延なしの環境(WASAPI排他モード環境)が作成できません。\n\n"
     "サウンドデバイスを排他出力用に設定できませんでした(10ミリ秒の\n"
     "周期を受け付けないなど。デバイス名と理由はログにあります)。\n"
     "別のデバイスを試すには、program.ini の SOUND_DEVICE に書いて\n"
     "から、もう一度起動してください(aplay -L で一覧が出ます)。\n\n"
     "このまま通常の音声出力で続けます(音が少し遅れます)。\n\n"},
    {CSoundInterfaceHolder::kNoSoundOutput, false,
     "ERROR: 音再生環境が作成できません。\n\n"
     "音を出せるサウンドカードが見つかりません。\n"
     "・カードとドライバーを確かめてください(aplay -l で一覧が出ます)。\n"
     "・program.ini の SOUND_DEVICE が正しいか確かめてください。\n\n"
     "このまま音なしで続けます。\n\n"},
};

// Start-up goes on with the kit's sound whatever the check gives; it only decides which explanation the user sees.
void checkSoundOutput() {
  // Every table entry whose number matches is shown. Entries for the exclusive output also need
  // getOsVersionCode() to be at least 2, so elsewhere those failures pass without a dialog.
  int errorNumber = 0;
  if (CSoundInterfaceHolder::getInstance().checkAvailable(errorNumber)) return;
  for (const SoundExplanation& explanation : kSoundExplanations) {
    if (explanation.errorNumber == errorNumber && (!explanation.exclusiveOutputOnly || getOsVersionCode() >= 2)) {
      showErrorMessage(explanation.text);
    }
  }
}

// Zero is success; any other result shows the message and becomes false, so the caller can return
// early.
bool initializedOrShown(int result, const char* message) {
  if (result != 0) {
    showErrorMessage(message);
    return false;
  }
  return true;
}

}  // namespace

// On an instanceInit failure the polling thread is stopped before the kit shuts down; a dxLibInit
// failure returns at once, before the polling thread was ever started.
bool CSystemManager::boot() {
  if (!dxLibInit()) {
    LOG_WRN("Failed to dxLibInit");
    return false;
  }
  if (!instanceInit()) {
    stopMousePolling();
    ShutdownKit();
    LOG_WRN("Failed to instanceInit");
    return false;
  }
  if (!transitedMode()) {
    LOG_WRN("Failed to transitedMode");
    return false;
  }
  return true;
}

bool CSystemManager::dxLibInit() {
  // The working folder is where "set.ini" is rewritten: a start after a kill removes what that left behind.
  sweepTemporaryFiles(".");
  // A file that is there but cannot be read keeps the user's values: it is not replaced by the defaults.
  if (readSettingFile()) {
    writeSettingFile();
  }
  applyLoadedSettings();
  readProgramSettingFile();

  // The window size comes from the settings just read, so they must be loaded first;
  // useBackBufferSize may still lower it after DxLib_Init.
  useWindowSize(g_runtimeSettings.DISPLAY_WIDTH, g_runtimeSettings.DISPLAY_HEIGHT);

  const char* title = "Vostel Karn ver.β";
  // These settings are given to the kit before DxLib_Init; a refusal of any of them is only
  // logged, and start-up goes on.
  if (SetAlwaysRunFlag(1) == -1) LOG_WRN("Failed to SetAlwaysRunFlag");
  if (SetMainWindowText(title) == -1) LOG_WRN("Failed to SetMainWindowText");
  if (SetMainWindowText(title) == -1) LOG_WRN("Failed to SetMainWindowText");
  if (SetGraphMode(g_windowWidth, g_windowHeight, 32, 60) == -1) LOG_WRN("Failed to SetGraphMode");
  if (SetMultiThreadFlag(1) == -1) LOG_WRN("Failed to SetMultiThreadFlag");
  if (SetWindowSizeChangeEnableFlag(1, 1) == -1) LOG_WRN("Failed to SetWindowSizeChangeEnableFlag");
  if (SetWindowIconID(kWindowIconId) == -1) LOG_WRN("Failed to SetWindowIconID");
  if (ChangeWindowMode(g_runtimeSettings.FULLSCREEN ? 0 : 1) == -1) LOG_WRN("Failed to ChangeWindowMode");
  if (SetWindowPosition(0, 0) == -1) LOG_WRN("Failed to SetWindowPosition");
  if (DxLib_Init() == -1) {
    LOG_WRN("Failed to DxLib_Init");
    return false;
  }
  // The back buffer exists to be measured only after DxLib_Init, and the font size below is taken
  // from whatever size this leaves.
  useBackBufferSize();
  if (SetDrawMode(kDrawModeBilinear) == -1) LOG_WRN("Failed to SetDrawMode");
  if (SetDrawScreen(kBackScreen) == -1) LOG_WRN("Failed to SetDrawScreen");
  if (SetDXArchiveExtension("atx") == -1) LOG_WRN("Failed to SetDXArchiveExtension");
  const std::string& archiveKey = g_programValues.archiveKey;
  if (SetDXArchiveKeyString(archiveKey.empty() ? nullptr : archiveKey.c_str()) == -1) {
    LOG_WRN("Failed to SetDXArchiveKeyString");
  }
  // The font scales with the window width: at the logical size it is 16, at twice the logical
  // width it is 32, and integer division rounds it down.
  const int fontSize = g_isLogicalSize ? kDefaultFontSize : g_windowWidth * kDefaultFontSize / kLogicalWidth;
  if (VosSetFontSize(fontSize) == -1) LOG_WRN("Failed to VosSetFontSize");
  return true;
}

// The progress lines are fixed text: step 1 of 3 is always drawn, and step 2 only once
// initialising. Each call clears and presents the whole frame.
void CSystemManager::drawLoadingScreen(bool initializing) {
  const unsigned int white = MakeColorValue(255, 255, 255);
  ClearDrawTarget();
  drawScaledFormatText(5, 5, white, "開始...");
  drawScaledFormatText(5, 25, white, "譜面ファイル読み込み中... %d / %d", 1, 3);
  if (initializing) {
    drawScaledFormatText(5, 45, white, "初期化中... %d / %d", 2, 3);
  }
  PresentScreen();
}

bool CSystemManager::instanceInit() {
  drawLoadingScreen(false);

  // The transmitter scales input by these sizes, so they are set before the polling thread can
  // deliver its first mouse state.
  auto& transmitter = userInputManagement::CUserInputStatusTransmitter::getInstance();
  transmitter.fWindowWidth = g_windowWidth;
  transmitter.fWindowHeight = g_windowHeight;
  startMousePolling();

  // A failed chart registration ends start-up before the loading screen moves on; boot then stops
  // the polling thread that was already started.
  if (!fileManagement::musicalScore::CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo()) {
    showErrorMessage("曲データの読み込みに失敗しました。\nソフト製作者に問い合わせてください。");
    LOG_WRN("error");
    return false;
  }

  drawLoadingScreen(true);
  checkSoundOutput();

  // Each subsystem is initialised in turn. The first failure returns after its message, and the
  // later subsystems are left uninitialised.
  if (!initializedOrShown(playmode::CPlayMode::getInstance().initialize(),
                          "初期化に失敗しました。ソフト製作者に問い合わせてください。")) {
    return false;
  }
  initializeTouchInput();
  if (!userInterface::CDrawMark::initialize()) {
    showErrorMessage("ERROR:n803:メモリを確保できません。または必要な画像がありません\nソフトを終了します。");
    return false;
  }
  if (!initializedOrShown(musicSelect::CSelectMusicUI::getInstance().initialize(),
                          "ERROR:n800:メモリを確保できません。または必要な画像がありません\nソフトを終了します。")) {
    return false;
  }
  if (!initializedOrShown(userInterface::top::CTopUI::getInstance().initialize(),
                          "ERROR:n802:メモリを確保できません。または必要な画像がありません\nソフトを終了します。")) {
    return false;
  }
  return initializedOrShown(network::CConnectScreen::getInstance().initialize(),
                            "ERROR:n804:メモリを確保できません。または必要な画像がありません\nソフトを終了します。");
}

void CSystemManager::initializeTouchInput() {
  // Without touch the program still runs on the mouse alone.
  if (CTouchStatus::getInstance().initialize() != CTouchStatus::kReady) {
    showErrorMessage("タッチ機能を有効にできません。\nタッチ機能OFFで開始します。");
  }
  CJudgeInputEvent::getInstance().initialize();
}

bool CSystemManager::transitedMode() {
  // The screens object takes the singletons that instanceInit has just initialised. The loop
  // returns only when the program is to end, and polling then stops before the kit shuts down.
  CModeScreens screens;
  CModeLoop::run(screens);
  stopMousePolling();
  ShutdownKit();
  return true;
}

bool CSystemManager::startMousePolling() {
  MousePollingThreadParam& param = g_mousePollingThreadParam;
  {
    ScopedMutexLock lock(param.stopMutex);
    g_mousePollingStop = false;
  }
  try {
    param.thread = std::thread(&CSystemManager::mousePollingThread, &param);
  } catch (const std::system_error& error) {
    LOG_WRN("Failed to start the mouse polling thread: %s", error.what());
    return false;
  }
  return true;
}

void CSystemManager::stopMousePolling() {
  MousePollingThreadParam& param = g_mousePollingThreadParam;
  {
    ScopedMutexLock lock(param.stopMutex);
    g_mousePollingStop = true;
  }
  // A second call, or a call when no thread was started, finds nothing joinable and returns after
  // setting the flag.
  if (param.thread.joinable()) {
    param.thread.join();
  }
}

int CSystemManager::mousePollingThread(MousePollingThreadParam* param) {
  pollMouseLoop(param);
  return 0;
}

void CSystemManager::pollMouseLoop(MousePollingThreadParam* param) {
  auto& transmitter = userInputManagement::CUserInputStatusTransmitter::getInstance();
  // previous holds the state sent last, so a held button gives one down and then moves, and a
  // release is sent only once.
  int previous = kMouseNone;
  for (;;) {
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    if ((GetMouseButtonBits() & kLeftButton) != 0) {
      // Pressed on three polls and free on the fourth sends 1, 2, 2 and then 3; a fifth free poll
      // sends nothing and goes back to none.
      const int state = isPressed(previous) ? kMouseMoving : kMouseDown;
      transmitter.notifyMouseStatus(x, y, state);
      previous = state;
    } else if (isPressed(previous)) {
      transmitter.notifyMouseStatus(x, y, kMouseReleased);
      previous = kMouseReleased;
    } else {
      previous = kMouseNone;
    }
    {
      ScopedMutexLock lock(param->stopMutex);
      if (g_mousePollingStop) {
        return;
      }
    }
    WaitMilliseconds(kMousePollMilliseconds);
  }
}
