#include "network/CConnectScreen.h"

#include <cstring>

#include "externalInterface/CAccessWebServer.h"
#include "network/KitConnectTerminal.h"
#include "network/NetworkLimits.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "userInterface/CSMAT.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace network {

namespace {

constexpr const char* kInitializeName = "network::CConnectScreen::initialize";
constexpr const char* kExecuteName = "network::CConnectScreen::execute";

constexpr int kScanEscape = 1;
constexpr int kScanEnter = 28;
constexpr int kScanUp = 200;
constexpr int kScanLeft = 203;
constexpr int kScanRight = 205;
constexpr int kScanDown = 208;
// What the typed-character queue holds for each press of Enter.
constexpr int kTypedEnter = '\r';
// A held cursor key acts again after this many milliseconds.
constexpr int kRepeatMilliseconds = 150;

constexpr int kResultTitle = 0;
constexpr int kResultMusicSelect = 1;

constexpr int kTextX = 10;
constexpr int kChoiceY = 100;
constexpr int kListTitleY = 140;
constexpr int kListTop = 160;
constexpr int kRowHeight = 20;
constexpr int kNameX = 150;
constexpr int kLocationX = 350;

unsigned int white() { return MakeColorValue(255, 255, 255); }
unsigned int highlight() { return MakeColorValue(255, 100, 100); }

IPv4Address addressOf(const BattleTarget& target) {
  IPv4Address address;
  std::memcpy(address.octets, target.address, sizeof address.octets);
  return address;
}

}  // namespace

CConnectScreen& CConnectScreen::getInstance() {
  static KitConnectTerminal terminal;
  static CConnectScreen instance(terminal, CConnectProcess::getInstance());
  return instance;
}

CConnectScreen::CConnectScreen(IConnectTerminal& terminal, CConnectProcess& process)
    : fTerminal(terminal),
      fProcess(process),
      fEnter(kScanEnter),
      fEscape(kScanEscape),
      fLeft{kScanLeft},
      fRight{kScanRight},
      fUp{kScanUp},
      fDown{kScanDown},
      fReceivedLog(kExecuteName) {
  writeDebugLog("ConnectScreen constructor enter.\n");
  writeDebugLog("ConnectScreen constructor exit.\n");
}

CConnectScreen::~CConnectScreen() = default;

int CConnectScreen::initialize() {
  writeDebugLog("%s: enter.\n", kInitializeName);
  fTouchMark = &userInterface::CSMAT::getInstance();
  fBackground = loadScaledImage("vostel/network/net_bg.png");
  if (fBackground == -1) return 1;
  writeDebugLog("%s: exit.\n", kInitializeName);
  return 0;
}

int CConnectScreen::execute() {
  enterScreen();
  while (!fTerminal.isWindowClosing() && runFrame()) {
  }
  return leaveScreen();
}

void CConnectScreen::enterScreen() {
  writeDebugLog("%s: enter.\n", kExecuteName);
  fResult = kResultTitle;
  // Characters typed on an earlier screen belong to it.
  discardTypedCharacters();
  userInterface::CSMAT& mark = userInterface::CSMAT::getInstance();
  mark.fX = 0;
  mark.fY = 0;
  mark.fPressed = false;
  mark.fPressTime = -1000;
  mark.fReleaseTime = -1000;
  fEnter.rearm();
  fEscape.rearm();
  fRunning = true;
  fState = kChoose;
  fStateEntered = false;
}

bool CConnectScreen::runFrame() {
  int next = fState;
  switch (fState) {
    case kChoose:
      choose(next);
      break;
    case kHostList:
      listHosts(next);
      break;
    case kConnect:
      connectToChosenHost(next);
      break;
    case kWaitGuest:
      waitGuest(next);
      break;
    case kTalk:
      fResult = kResultMusicSelect;
      talk(next);
      break;
    default:
      return false;
  }
  if (next != fState) {
    fState = next;
    fStateEntered = false;
  }
  return fState != kLeave;
}

int CConnectScreen::leaveScreen() {
  // A window closed while waiting leaves no listener behind.
  if (fState == kWaitGuest && fStateEntered) fProcess.stopListening();
  // However the talk was left, it is over: the next visit waits for, or connects to, a peer anew.
  fReceivedLog.endTalk();
  fProcess.disconnect();
  // The talk's lines belong to this screen: no later screen shows them.
  fTerminal.clearLog();
  fRunning = false;
  writeDebugLog("%s: exit.\n", kExecuteName);
  return fResult;
}

bool CConnectScreen::choose(int& nextState) {
  drawFrame({}, white());
  // Both keys are read every frame so that each keeps its own repeat.
  const bool left = repeats(fLeft);
  const bool right = repeats(fRight);
  if (left || right) fIsHost = !fIsHost;
  if (pressedOnce(fEnter, kScanEnter)) {
    nextState = fIsHost ? kWaitGuest : kHostList;
  } else if (pressedOnce(fEscape, kScanEscape)) {
    nextState = kLeave;
  }
  return true;
}

bool CConnectScreen::listHosts(int& nextState) {
  if (!fStateEntered) {
    fStateEntered = true;
    CAccessWebServer::getInstance().getBattleTargetList(fHosts);
    fSelection = 0;
  }
  drawHostList();
  const bool down = repeats(fDown);
  const bool up = repeats(fUp);
  if (!fHosts.empty()) {
    if (down) fSelection = (fSelection + 1) % fHosts.size();
    if (up) fSelection = (fSelection + fHosts.size() - 1) % fHosts.size();
  }
  // With an empty list a held Enter does nothing, and Esc is not looked at while it is held.
  if (fEnter.isPressed(fTerminal.isKeyDown(kScanEnter))) {
    if (!fHosts.empty()) {
      fEnter.rearm();
      fChosenHost = fHosts[fSelection];
      nextState = kConnect;
    }
    return true;
  }
  if (pressedOnce(fEscape, kScanEscape)) nextState = kChoose;
  return true;
}

void CConnectScreen::connectToChosenHost(int& nextState) {
  const bool connected = fProcess.connect(false, addressOf(fChosenHost));
  if (connected) writeDebugLog("%s: connected as guest.\n", kExecuteName);
  nextState = connected ? kTalk : kHostList;
}

bool CConnectScreen::waitGuest(int& nextState) {
  drawFrame({"接続待ち...", "終了する場合はEscapeキーを押してください"}, highlight());
  if (!fStateEntered) {
    fStateEntered = true;
    // Listening before registering: a guest who finds this host in the list can connect at once.
    if (!fProcess.startListening()) {
      writeDebugLog("%s: port %d cannot be listened on.\n", kExecuteName, CConnectProcess::kPeerPort);
      fStateEntered = false;
      nextState = kChoose;
      return true;
    }
    CAccessWebServer::getInstance().registBattleTarget();
  }
  if (pressedOnce(fEscape, kScanEscape)) {
    fProcess.stopListening();
    nextState = kChoose;
  } else if (fProcess.connect(true, IPv4Address{})) {
    fProcess.stopListening();
    writeDebugLog("%s: connected as host.\n", kExecuteName);
    nextState = kTalk;
  }
  return true;
}

bool CConnectScreen::talk(int& nextState) {
  if (!fStateEntered) {
    fStateEntered = true;
    // Nothing of an earlier peer's last line is left to run into this peer's first.
    fReceived = ReceivedLines();
    fReceivedLog.startTalk();
    // Keys typed while waiting for the peer are no part of the first line, and no earlier talk's lines are shown.
    discardTypedCharacters();
    fTerminal.clearLog();
  }
  // Asked before the read below, so that the read takes everything the peer sent before it went.
  const bool peerGone = !fProcess.isConnected();
  readTypedLines();
  if (pressedOnce(fEscape, kScanEscape)) {
    nextState = kLeave;
    return true;
  }
  ClearDrawTarget();
  DrawImage(0, 0, fBackground, 0);
  showReceivedLines();
  PresentScreen();
  if (peerGone) {
    writeDebugLog("%s: the peer left.\n", kExecuteName);
    nextState = kLeave;
  }
  return true;
}

void CConnectScreen::discardTypedCharacters() {
  while (fTerminal.nextTypedChar() != 0) {
  }
  fTypedLine.clear();
  fTyping.reset();
}

// Everything typed since the last frame, in order: Enter's entry in the queue ends the line there, so a line goes out
// whole however fast it was typed.
void CConnectScreen::readTypedLines() {
  for (;;) {
    const int typed = fTerminal.nextTypedChar();
    if (typed == kTypedEnter) {
      if (!fTypedLine.empty()) fProcess.sendLine(fTypedLine);
      fTypedLine.clear();
      fTyping.reset();
      continue;
    }
    const std::string character = fTyping.take(typed);
    // The line and its terminator go out as one frame, which a receiver takes up to kMaxFramePayload bytes.
    if (fTypedLine.size() + character.size() < kMaxFramePayload) fTypedLine += character;
    if (typed == 0) return;
  }
}

void CConnectScreen::showReceivedLines() {
  const std::string bytes = fProcess.receiveReady();
  const std::vector<std::string> lines = fReceived.add(bytes.data(), bytes.size());
  for (const std::string& line : lines) fTerminal.printLine(line.c_str());
  fReceivedLog.logFrame(lines);
}

void CConnectScreen::drawFrame(const std::vector<std::string>& lines, unsigned int colour) {
  ClearDrawTarget();
  DrawImage(0, 0, fBackground, 0);
  DrawFormatStringDefaultFont(kTextX, kChoiceY, white(), "HOST or GUEST: %s", fIsHost ? "HOST" : "GUEST");
  int y = kChoiceY + kRowHeight;
  for (const std::string& line : lines) {
    DrawFormatStringDefaultFont(kTextX, y, colour, "%s", line.c_str());
    y += kRowHeight;
  }
  PresentScreen();
}

void CConnectScreen::drawHostList() {
  ClearDrawTarget();
  DrawImage(0, 0, fBackground, 0);
  DrawFormatStringDefaultFont(kTextX, kChoiceY, white(), "HOST or GUEST: %s", fIsHost ? "HOST" : "GUEST");
  DrawFormatStringDefaultFont(kTextX, kListTitleY, white(), "■接続リスト");
  // Rows below the window are not drawn.
  for (std::size_t i = 0; i < fHosts.size() && kListTop + kRowHeight * static_cast<int>(i) < g_windowHeight; ++i) {
    const BattleTarget& host = fHosts[i];
    const unsigned int colour = i == fSelection ? highlight() : white();
    const int y = kListTop + kRowHeight * static_cast<int>(i);
    DrawFormatStringDefaultFont(kTextX, y, colour, "%d.%d.%d.%d", host.address[0], host.address[1], host.address[2],
                                host.address[3]);
    DrawFormatStringDefaultFont(kNameX, y, colour, "%s", host.name.c_str());
    DrawFormatStringDefaultFont(kLocationX, y, colour, "%s", host.location.c_str());
  }
  PresentScreen();
}

bool CConnectScreen::repeats(RepeatingKey& key) {
  if (!fTerminal.isKeyDown(key.scanCode)) {
    key.held = false;
    return false;
  }
  const int now = GetNowMilliseconds();
  if (key.held && now - key.nextTime < 0) return false;
  key.held = true;
  key.nextTime = now + kRepeatMilliseconds;
  return true;
}

bool CConnectScreen::pressedOnce(KeyReleaseLatch& latch, int scanCode) {
  if (!latch.isPressed(fTerminal.isKeyDown(scanCode))) return false;
  latch.rearm();
  return true;
}

}  // namespace network
