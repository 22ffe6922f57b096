/*
 * Runs the title screen. execute calls enterScreen, then runPass until it returns false, then
 * leaveScreen. Each pass draws a frame, then checks the typed word, a confirmed button and Esc, in
 * that order. While a visit runs, onTouch is the transmitter's listener and writes only the
 * atomics fSelectedButton and fConfirmed and the touch mark, which the passes read. initialize
 * loads the images the frames draw and the version and comment lines beforehand.
 */
#include "userInterface/top/CTopUI.h"

#include <optional>

#include "externalInterface/CAccessWebServer.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "userInterface/CSMAT.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/ScaledDrawing.h"

namespace userInterface::top {

namespace {

using userInputManagement::CUserInputStatusTransmitter;
using userInputManagement::UserInputStatus;

constexpr const char* kInitializeName = "userInterface::top::CTopUI::initialize";
constexpr const char* kExecuteName = "userInterface::top::CTopUI::execute";
constexpr const char* kNetworkWord = "nwk";
constexpr const char* kNotSupported = "このモードはまだ対応していません";
constexpr int kScanCodeEscape = 0x01;

constexpr int kButtonX = 195;
constexpr int kButtonTop = 800;
constexpr int kButtonWidth = 330;
constexpr int kButtonHeight = 64;
// The hit rows lie one pixel below the images: y 800 to 864 is button 0, 865 to 928 button 1, ...
constexpr int kFirstRowEnd = kButtonTop + kButtonHeight;
// Five rows: the column spans y 800 to 1120, both ends inclusive.
constexpr int kColumnBottom = kButtonTop + 5 * kButtonHeight;

// Buttons 1 and 3 have no entry and fall to the "not supported" message.
enum Button { kMusicSelect = 0, kTouchTest = 2, kQuit = 4 };
constexpr int kResultMusicSelect = 1;
constexpr int kResultTouchTest = 4;
constexpr int kResultNetwork = 5;
constexpr int kResultQuit = -1;

// The last line of a fetched response: the text after its last line feed, when there is any.
std::optional<std::string> lastLineOf(const char* fileName) {
  std::string text;
  if (!CAccessWebServer::getInstance().getFile(text, fileName)) return std::nullopt;
  const std::size_t lineFeed = text.rfind('\n');
  // No line feed, or a line feed as the last character, gives nothing: "a\nb" gives "b", and "a\n"
  // gives nullopt.
  if (lineFeed == std::string::npos || lineFeed + 1 == text.size()) return std::nullopt;
  return text.substr(lineFeed + 1);
}

int buttonAt(int x, int y) {
  // Both x edges are inclusive: x 195 to 525.
  if (x < kButtonX || x > kButtonX + kButtonWidth || y < kButtonTop || y > kColumnBottom) return -1;
  // y 864 gives 0; y 865 gives (1 + 63) / 64 = 1; y 928 gives 127 / 64 = 1; y 929 gives 2; y 1120
  // gives 319 / 64 = 4.
  return y <= kFirstRowEnd ? 0 : (y - kFirstRowEnd + kButtonHeight - 1) / kButtonHeight;
}

}  // namespace

CTopUI::CTopUI() : fEscape(kScanCodeEscape) {
  writeDebugLog("[00] call constructor CT\n");
  writeDebugLog("[00] end constructor CT\n");
}

CTopUI::~CTopUI() {
  writeDebugLog("[00] call destructor CT\n");
  writeDebugLog("[00] end destructor CT\n");
}

CTopUI& CTopUI::getInstance() {
  // Every call publishes the mark, including calls made from onTouch.
  g_touchMark = &CSMAT::getInstance();
  static CTopUI instance;
  return instance;
}

int CTopUI::initialize() {
  writeDebugLog("%s: enter.\n", kInitializeName);
  fTitleImage = loadScaledImage("vostel/TitleBack.png");
  fSelectImage = loadScaledImage("vostel/TopSelectButton.png");
  const int touchMark = loadScaledImage("vostel/touchEffect.png");
  // Any failed load returns 1 before the mark gets an image or the server is asked for anything.
  if (fTitleImage == -1 || fSelectImage == -1 || touchMark == -1 ||
      loadScaledDivImage("vostel/TopButton.png", kButtonCount, 1, kButtonCount, kButtonWidth, kButtonHeight,
                         fButtonImages.data()) == -1) {
    return 1;
  }
  CSMAT::getInstance().fImage = touchMark;
  // "NULL" when the fetch fails or the response has no last line; versionLine then adds no suffix.
  fLatestVersion = lastLineOf("ver.txt").value_or("NULL");
  fComment = lastLineOf("comment.txt").value_or("");
  writeDebugLog("%s: exit.\n", kInitializeName);
  return 0;
}

int CTopUI::execute() {
  enterScreen();
  int result = kResultQuit;
  // When the first pump already reports nonzero, no pass runs and the result stays quit.
  if (PumpWindowMessages() == 0) {
    while (runPass(result)) {
    }
  }
  leaveScreen();
  return result;
}

void CTopUI::enterScreen() {
  writeDebugLog("%s: enter.\n", kExecuteName);
  CUserInputStatusTransmitter::getInstance().fListener = &CTopUI::onTouch;
  fSelectedButton = -1;
  fConfirmed = false;
  fTypedText.clear();
  fTyping.reset();
  // Characters typed on an earlier screen belong to it.
  while (GetNextTypedChar() != 0) {
  }
  fEscape.rearm();
  CSMAT& mark = CSMAT::getInstance();
  // Times far in the past make the mark start hidden and unpressed, rather than fading out from
  // the previous screen's last touch.
  mark.fPressTime = -1000;
  mark.fReleaseTime = -1000;
  mark.fX = 0;
  mark.fY = 0;
  mark.fPressed = false;
  fRunning = true;
}

bool CTopUI::runPass(int& result) {
  draw();
  readTypedCharacter();
  // The typed word wins over a button confirmed in the same pass.
  if (fTypedText == kNetworkWord) {
    result = kResultNetwork;
    return false;
  }
  if (actOnConfirmedButton(result)) return false;
  if (fEscape.isPressed()) {
    result = kResultQuit;
    return false;
  }
  // A nonzero pump ends the visit with `result` as the caller set it; execute sets it to quit.
  return PumpWindowMessages() == 0;
}

void CTopUI::leaveScreen() {
  fRunning = false;
  writeDebugLog("%s: exit.\n", kExecuteName);
  auto& listener = CUserInputStatusTransmitter::getInstance().fListener;
  CUserInputStatusTransmitter::Listener ours = &CTopUI::onTouch;
  // Clears the listener only while it is still this screen's, so a listener installed by another
  // screen in the meantime stays.
  listener.compare_exchange_strong(ours, nullptr);
}

std::string CTopUI::versionLine() const {
  std::string line = "Version:" + fVersion;
  // A latest version of "0.10.6" gives "Version:0.10.5 (New Version [ 0.10.6 ] Released)".
  if (fLatestVersion == fVersion) {
    line += " (Latest)";
  } else if (fLatestVersion != "NULL") {
    line += " (New Version [ " + fLatestVersion + " ] Released)";
  }
  return line;
}

void CTopUI::draw() const {
  ClearDrawTarget();
  drawScaledImage(0, 0, fTitleImage, 1);
  for (int i = 0; i < kButtonCount; ++i) drawScaledImage(kButtonX, kButtonTop + kButtonHeight * i, fButtonImages[i], 1);
  const int selected = fSelectedButton.load();
  if (selected >= 0 && selected < kButtonCount) {
    drawScaledImage(kButtonX, kButtonTop + kButtonHeight * selected, fSelectImage, 1);
  }
  CSMAT::draw();
  // Server texts are drawn literally, never used as a format.
  drawScaledText(5, 5, versionLine().c_str(), MakeColorValue(50, 50, 50));
  if (!fComment.empty()) drawScaledText(5, 20, fComment.c_str(), MakeColorValue(255, 50, 50));
  PresentScreen();
}

void CTopUI::readTypedCharacter() {
  const std::string typed = fTyping.take(GetNextTypedChar());
  // Once longer than the word, the text can never become it again in this visit: it stops growing.
  if (fTypedText.size() <= std::char_traits<char>::length(kNetworkWord)) fTypedText += typed;
}

bool CTopUI::actOnConfirmedButton(int& result) {
  if (!fConfirmed.load()) return false;
  switch (fSelectedButton.load()) {
    case kMusicSelect:
      result = kResultMusicSelect;
      return true;
    case kTouchTest:
      result = kResultTouchTest;
      return true;
    case kQuit:
      result = kResultQuit;
      return true;
    default:
      // Clearing the confirmation stops the message from repeating every pass; the selection
      // stays, so another down on the same button confirms it again.
      showErrorMessage(kNotSupported);
      fConfirmed = false;
      return false;
  }
}

void CTopUI::onTouch(CUserInputStatusTransmitter& transmitter) {
  for (const UserInputStatus& status : transmitter.fStatusList) {
    // Only the first active status is handled, because the loop returns after it.
    if (!status.active) continue;
    CTopUI& screen = getInstance();
    if (status.state == UserInputStatus::kDown) {
      const int button = buttonAt(status.x, status.y);
      if (button >= 0) {
        // A down on the highlighted button confirms it; a down on any other button only moves the
        // highlight.
        if (button == screen.fSelectedButton.load()) screen.fConfirmed = true;
        screen.fSelectedButton = button;
      }
    }
    // The mark follows every state of that status, ups included, which start its fade out.
    CSMAT::getInstance().followInput(status.x, status.y, status.state);
    return;
  }
}

}  // namespace userInterface::top
