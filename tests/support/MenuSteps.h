// A player's steps through the real game's menus on the private X server: the title's first button, the music select
// screen's decide button and keys, and the result screen's click. The steps aim in the game's own 720 x 1280 pixels,
// wherever its window stands and however the game fitted it to the desktop (GameView).
//
// The game reads keys and the mouse button as they stand once a frame, so a short press can begin and end between
// two of its frames on a loaded machine. Every input is therefore held until the screen shows, in the log or in a
// pixel of the X screen, that it was taken, and only then let go; where a release and the next press could reach a
// slow frame together, the input is held again.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/GameView.h"
#include "support/VirtualDisplay.h"

namespace menuSteps {

using Rgb = VirtualDisplay::Rgb;

constexpr const char* kTitleEnter = "CTopUI::execute: enter.\n";
constexpr const char* kSelectEnter = "musicSelect::CSelectMusicUI::executeSelectMusicMode: enter.\n";
constexpr const char* kSelectExit = "musicSelect::CSelectMusicUI::executeSelectMusicMode: exit.\n";
constexpr const char* kPlayEnter = "playmode::CPlayMode::executePlayMode: enter.\n";
constexpr const char* kPlayStart = "*-----------PlayStart-----------*\n";
constexpr const char* kPlayEnd = "*------------PlayEnd------------*\n";
constexpr const char* kResultEnd = "*------------ResultEnd------------*\n";
constexpr const char* kPlayExit = "playmode::CPlayMode::executePlayMode: exit.\n";
constexpr const char* kQuit = "Call DxLibEnd\n";

// Pixels of the game's own 720 x 1280 field.
using Spot = GameView::Pixel;
constexpr Spot kTitleFirstButton{360, 830};
constexpr Spot kTitleFirstButtonFrame{197, 830};  // gold while the button is highlighted
constexpr Spot kDecideButton{612, 230};
constexpr Spot kCloseMark{630, 210};  // red in the overlay, the decide button's gold in the list
// Outside the chart grid and every button of the list, the title and the result screen: a release there does
// nothing on any of them.
constexpr Spot kNowhere{600, 1240};
// Two pixels of the result image, centred in the window: its dark title band and its light body.
constexpr Spot kResultBand{79, 167};
constexpr Spot kResultBody{359, 977};
constexpr Spot kFirstCellLabel{80, 471};  // the difficulty label of the music select screen's first chart cell

// A hang guard only: the sanitizers' build on a loaded machine can take seconds a frame.
constexpr std::chrono::seconds kPatience{60};
// How long a held input waits for its effect before it is let go and held again.
constexpr std::chrono::seconds kHoldLimit{20};

inline std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Polls the condition every 50 ms until it holds; false after `limit`.
template <typename Condition>
bool waitUntil(const Condition& holds, std::chrono::seconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Colours are told apart by ranges wide enough for any rounding of the scaled drawing.
struct ColourRange {
  Rgb low;
  Rgb high;
  bool holds(const Rgb& colour) const {
    for (int c = 0; c < 3; ++c) {
      if (colour[c] < low[c] || colour[c] > high[c]) return false;
    }
    return true;
  }
};
constexpr ColourRange kGold{{{150, 110, 0}}, {{255, 230, 100}}};
constexpr ColourRange kCloseRed{{{200, 0, 0}}, {{255, 100, 255}}};
constexpr ColourRange kResultBandColour{{{10, 10, 40}}, {{35, 35, 75}}};
constexpr ColourRange kResultBodyColour{{{215, 215, 230}}, {{240, 245, 255}}};
constexpr ColourRange kLunaticPurple{{{120, 0, 200}}, {{220, 110, 255}}};

// A pixel of the X screen.
inline bool pixelIs(const VirtualDisplay& display, Spot spot, const ColourRange& range) {
  const std::vector<Rgb> pixel = display.pixels(spot.x, spot.y, 1, 1);
  return pixel.size() == 1 && range.holds(pixel[0]);
}

class MenuSteps {
 public:
  MenuSteps(GameProcess& game, const VirtualDisplay& display) : fGame(game), fDisplay(display) {}

  // A condition that holds once the game's log names `text` more often than it does now.
  auto loggedFromNowOn(const char* text) const {
    const std::size_t before = countOf(fGame.log(), text);
    return [this, text, before] { return countOf(fGame.log(), text) > before; };
  }

  // Where the game's field stands is measured when first needed and again at the start of each step below, so that
  // a window the game fitted to the desktop after it was shown is aimed at where it is.
  const GameView& view() const {
    if (!fView) fView = fGame.view();
    return fView ? *fView : kUnmeasured;
  }
  void measureViewAgain() const { fView.reset(); }

  // The field's pixel on the screen is in the range. In a window smaller than the field, a line of the field one
  // pixel wide may be blended into the pixels beside the one it maps to: any of the pixels around that one counts.
  bool shows(Spot spot, const ColourRange& range) const {
    const int reach = view().scale() < 1.0 ? 1 : 0;
    const Spot at = view().onScreen(spot);
    const Spot corner{std::max(at.x - reach, 0), std::max(at.y - reach, 0)};
    const std::vector<Rgb> around =
        fDisplay.pixels(corner.x, corner.y, at.x + reach + 1 - corner.x, at.y + reach + 1 - corner.y);
    return std::any_of(around.begin(), around.end(), [&](const Rgb& colour) { return range.holds(colour); });
  }
  std::vector<Rgb> colourAt(Spot spot) const {
    const Spot at = view().onScreen(spot);
    return fDisplay.pixels(at.x, at.y, 1, 1);
  }
  bool holdButton(Spot spot) const {
    const Spot at = view().inWindow(spot);
    return fGame.holdButton(at.x, at.y);
  }
  bool movePointer(Spot spot) const {
    const Spot at = view().inWindow(spot);
    return fGame.movePointer(at.x, at.y);
  }

  bool listShown() const { return shows(kCloseMark, kGold); }
  bool overlayShown() const { return shows(kCloseMark, kCloseRed); }
  bool resultShown() const { return shows(kResultBand, kResultBandColour) && shows(kResultBody, kResultBodyColour); }

  // Holds the key until the condition holds, and `heldAfter` longer, then lets it go. A release and the next press
  // may reach a slow screen in one batch of window messages, so that it never sees the key up and ignores the
  // press: each press waits a moment after the last release, and a press that still goes unseen is made again.
  template <typename Condition>
  bool holdKeyUntil(const std::string& key, const Condition& taken,
                    std::chrono::milliseconds heldAfter = std::chrono::milliseconds(0)) const {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!fGame.holdKey(key)) return false;
      const bool seen = waitUntil(taken, kHoldLimit);
      if (seen) std::this_thread::sleep_for(heldAfter);
      if (!fGame.releaseKey(key)) return false;
      if (seen) return true;
    }
    return false;
  }
  bool holdKeyUntilLogged(const std::string& key, const char* text,
                          std::chrono::milliseconds heldAfter = std::chrono::milliseconds(0)) const {
    return holdKeyUntil(key, loggedFromNowOn(text), heldAfter);
  }

  // Title, then the music select screen: the title's first button takes two downs, the first highlights it. A down
  // that comes before the title listens is lost, so the button is held until the title shows it took the down, and
  // pressed again when it does not. The last down is held until the music select screen has started and let go
  // away from its chart grid, where a release would select a chart.
  bool enterSelect() const {
    if (!fGame.continueUntil(kTitleEnter)) return false;
    measureViewAgain();
    const auto entered = loggedFromNowOn(kSelectEnter);
    const auto highlighted = [this] { return shows(kTitleFirstButtonFrame, kGold); };
    for (int attempt = 0; attempt < 6; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // for the title to see the button up
      if (entered()) break;
      const bool confirming = highlighted();
      if (!holdButton(kTitleFirstButton)) return false;
      if (confirming) {
        waitUntil(entered, kHoldLimit);
      } else {
        waitUntil([&] { return highlighted() || entered(); }, kHoldLimit);
      }
      if (entered() && !movePointer(kNowhere)) return false;
      if (!fGame.releaseButton()) return false;
    }
    return entered() && waitUntil([this] { return listShown(); });
  }

  // Down steps the music select screen's sort order once per press: level ascending, then level descending, which
  // puts the chart of the highest level, the only LUNATIC one, first. Each press is short, as a key held past the
  // 200 ms wait after a step steps again; a press that a slow frame missed or took twice is made up by pressing on
  // round the five orders.
  bool sortByLevelDescending() const {
    measureViewAgain();
    for (int press = 0; press < 12; ++press) {
      if (shows(kFirstCellLabel, kLunaticPurple)) return true;
      const std::vector<Rgb> before = colourAt(kFirstCellLabel);
      if (!fGame.pressKey("Down", 100)) return false;
      waitUntil([&] { return colourAt(kFirstCellLabel) != before; }, std::chrono::seconds(5));
    }
    return shows(kFirstCellLabel, kLunaticPurple);
  }

  // Holds the decide button until the music select screen has left for the play of the selected chart.
  bool decide() const {
    measureViewAgain();
    const auto left = loggedFromNowOn(kSelectExit);
    if (!holdButton(kDecideButton)) return false;
    const bool seen = waitUntil(left);
    return fGame.releaseButton() && seen;
  }

  // The result screen leaves while the button is down; it is let go where the music select screen ignores it.
  bool leaveResult() const {
    measureViewAgain();
    const auto left = loggedFromNowOn(kResultEnd);
    if (!holdButton(kNowhere)) return false;
    const bool seen = waitUntil(left);
    return fGame.releaseButton() && seen;
  }

  // Esc from the music select screen back to the title, and Esc there ends the game: its exit code.
  int leaveThroughTheTitle() const {
    if (!holdKeyUntilLogged("Escape", kTitleEnter)) return -1;
    if (!holdKeyUntilLogged("Escape", kQuit)) return -2;
    return fGame.waitForExit();
  }

 private:
  static constexpr GameView kUnmeasured{};  // until measured: a window of the field's size at the top left

  GameProcess& fGame;
  const VirtualDisplay& fDisplay;
  mutable std::optional<GameView> fView;
};

}  // namespace menuSteps
