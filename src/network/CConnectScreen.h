// The network connect screen: two copies of the game find each other through the matchmaking list, connect and
// exchange typed lines. One side chooses HOST (listens on the peer port, registers in the list and waits), the other
// GUEST (fetches the list, picks a host and connects); then each line typed and confirmed with Enter goes to the peer
// as one frame, and every line received is added to the on-screen log, which shows the lines of one talk only. Leaving
// the screen ends the talk, closes the connection and empties the on-screen log. Keyboard only; main thread only.
#pragma once

#include <string>
#include <vector>

#include "externalInterface/BattleTarget.h"
#include "network/CConnectProcess.h"
#include "network/IConnectTerminal.h"
#include "network/ReceivedLineLog.h"
#include "network/ReceivedLines.h"
#include "utility/KeyReleaseLatch.h"
#include "utility/TypedCharacterFilter.h"

namespace userInterface {
class CSMAT;
}

namespace network {

class CConnectScreen {
 public:
  enum State { kChoose = 0, kHostList = 1, kConnect = 2, kWaitGuest = 3, kTalk = 4, kLeave = 5 };

  // The program's screen, on the kit's terminal and the program's connection.
  static CConnectScreen& getInstance();
  // A screen on its own terminal and connection (tests run two of them in one program).
  CConnectScreen(IConnectTerminal& terminal, CConnectProcess& process);
  ~CConnectScreen();
  CConnectScreen(const CConnectScreen&) = delete;
  CConnectScreen& operator=(const CConnectScreen&) = delete;

  // Once at start-up. 0 ready; 1 when the background image cannot be loaded.
  int initialize();
  // Runs the screen until it is left: 1 (music select) when talking was reached, otherwise 0 (the title). The
  // connection, if one was made, is closed on leaving.
  int execute();

  // execute in steps, for tests: enterScreen starts a visit in the choice; runFrame runs one frame of the current
  // state, false once the screen is left; leaveScreen ends the visit (and the connection) and gives execute's result.
  void enterScreen();
  bool runFrame();
  int leaveScreen();

  // One frame of a state each; they write the state that follows (the same one to stay). Always true.
  bool choose(int& nextState);
  bool listHosts(int& nextState);
  bool waitGuest(int& nextState);
  bool talk(int& nextState);

  int state() const { return fState; }
  bool isHost() const { return fIsHost; }
  const std::vector<BattleTarget>& hosts() const { return fHosts; }

 private:
  // A cursor key acts when pressed and again every repeat period while it stays held.
  struct RepeatingKey {
    int scanCode;
    bool held = false;
    int nextTime = 0;
  };

  void connectToChosenHost(int& nextState);
  void drawFrame(const std::vector<std::string>& lines, unsigned int colour);
  void drawHostList();
  bool repeats(RepeatingKey& key);
  bool pressedOnce(KeyReleaseLatch& latch, int scanCode);
  void discardTypedCharacters();
  void readTypedLines();
  void showReceivedLines();

  IConnectTerminal& fTerminal;
  bool fRunning = false;
  userInterface::CSMAT* fTouchMark = nullptr;
  std::string fTypedLine;
  TypedCharacterFilter fTyping;
  CConnectProcess& fProcess;
  bool fIsHost = false;  // the HOST/GUEST choice, kept between visits
  int fBackground = 0;
  BattleTarget fChosenHost;

  int fState = kChoose;
  bool fStateEntered = false;  // the current state did its entry work (list fetch, listener and registration)
  int fResult = 0;
  std::vector<BattleTarget> fHosts;
  std::size_t fSelection = 0;
  ReceivedLines fReceived;
  KeyReleaseLatch fEnter;
  KeyReleaseLatch fEscape;
  RepeatingKey fLeft;
  RepeatingKey fRight;
  RepeatingKey fUp;
  RepeatingKey fDown;
  ReceivedLineLog fReceivedLog;
};

}  // namespace network
