// Where the real game's own 720 x 1280 field stands on the private X server, so that end-to-end steps aim in the
// field's pixels whatever the window's size and place. The game fits its window to the desktop (a desktop lower than
// the field, or a window manager's frame, makes the window smaller than the field) and scales each frame into the
// window keeping its shape, centred: the field is the largest 9:16 rectangle in the middle of the window.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/CommandOutput.h"

struct GameView {
  static constexpr int kFieldWidth = 720;
  static constexpr int kFieldHeight = 1280;

  struct Pixel {
    int x;
    int y;
  };

  // The window's inside on the X screen.
  int windowX = 0;
  int windowY = 0;
  int windowWidth = kFieldWidth;
  int windowHeight = kFieldHeight;

  double scale() const {
    return std::min(static_cast<double>(windowWidth) / kFieldWidth, static_cast<double>(windowHeight) / kFieldHeight);
  }
  // A pixel of the field in the window's pixels, where input to the window goes.
  Pixel inWindow(Pixel field) const {
    const double left = (windowWidth - kFieldWidth * scale()) / 2;
    const double top = (windowHeight - kFieldHeight * scale()) / 2;
    return {static_cast<int>(std::floor(left + (field.x + 0.5) * scale())),
            static_cast<int>(std::floor(top + (field.y + 0.5) * scale()))};
  }
  // The same pixel on the X screen, where the screen's pixels are read.
  Pixel onScreen(Pixel field) const {
    const Pixel inside = inWindow(field);
    return {windowX + inside.x, windowY + inside.y};
  }

  // The view of the first window that xdotool's search terms find on the display (waiting for one to appear), from
  // xwininfo's report of its inside; nothing when no window is found within the commands' time limits.
  static std::optional<GameView> measure(const std::string& display, const std::string& searchTerms) {
    const std::string command = "DISPLAY=" + display + " timeout 20 sh -c 'xwininfo -id \"$(xdotool search --sync " +
                                searchTerms + " | head -n 1)\"' 2>/dev/null";
    const std::string report = commandOutput(command);
    const GameView view{number(report, "Absolute upper-left X:"), number(report, "Absolute upper-left Y:"),
                        number(report, "Width:"), number(report, "Height:")};
    if (view.windowWidth <= 0 || view.windowHeight <= 0) return std::nullopt;
    return view;
  }

 private:
  // The number after `label` in the report; -1 when it is missing.
  static int number(const std::string& report, const std::string& label) {
    const std::size_t at = report.find(label);
    return at == std::string::npos ? -1
                                   : static_cast<int>(std::strtol(report.c_str() + at + label.size(), nullptr, 10));
  }
};
