// The title screen: the first screen of the mode loop. Shows the title picture, five mode buttons chosen by two
// downs on the same button, the version line (and whether the version server names a newer version) and the server's
// comment line; typing "nwk" opens the network connect screen and Esc quits.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/KeyReleaseLatch.h"
#include "utility/TypedCharacterFilter.h"

namespace userInterface::top {

class CTopUI {
 public:
  static constexpr int kButtonCount = 5;

  // The screen, and the shared touch mark it drives (published as g_touchMark).
  static CTopUI& getInstance();
  ~CTopUI();
  CTopUI(const CTopUI&) = delete;
  CTopUI& operator=(const CTopUI&) = delete;

  // Main thread, once at start-up. Loads the images and fetches the version and comment lines from the version
  // server (blocking, bounded by the web client's time-outs). 0; 1 when an image is missing.
  int initialize();
  // Main thread. Runs the screen until it is left: 1 music select, 4 touch test, 5 network connect, -1 quit.
  int execute();
  // The listener installed in the input transmitter while the screen runs (main or mouse polling thread).
  static void onTouch(userInputManagement::CUserInputStatusTransmitter& transmitter);

  // execute in steps, so that tests can run a visit pass by pass in virtual time. enterScreen starts a visit;
  // runPass draws one frame and acts on the input, false once the screen is to be left with `result`;
  // leaveScreen ends the visit.
  void enterScreen();
  bool runPass(int& result);
  void leaveScreen();

  // "Version:0.10.5" and what the version server said about it.
  std::string versionLine() const;
  const std::string& comment() const { return fComment; }

  // Shared with the listener: the highlighted button 0 to 4 (-1 none) and whether a second down landed on it.
  std::atomic<int> fSelectedButton{-1};
  std::atomic<bool> fConfirmed{false};
  std::atomic<bool> fRunning{false};

 private:
  CTopUI();
  void draw() const;
  void readTypedCharacter();
  bool actOnConfirmedButton(int& result);

  int fTitleImage = 0;
  std::array<int, kButtonCount> fButtonImages{};
  int fSelectImage = 0;
  std::string fVersion = "0.10.5";
  std::string fLatestVersion = fVersion;
  std::string fComment;
  std::string fTypedText;
  TypedCharacterFilter fTyping;
  KeyReleaseLatch fEscape;
};

}  // namespace userInterface::top
