// A network screen's terminal that a test drives: keys it holds and releases, characters it types, and the lines the
// screen printed to its on-screen log, and those the log still shows. As the kit does, a press of Enter also queues
// '\r' among the typed characters. A test can act right after the screen printed a line.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "network/IConnectTerminal.h"

class ScriptedTerminal : public network::IConnectTerminal {
 public:
  bool isWindowClosing() override { return false; }
  bool isKeyDown(int scanCode) override { return fHeld.count(scanCode) > 0; }
  int nextTypedChar() override {
    if (fTyped.empty()) return 0;
    const int c = static_cast<unsigned char>(fTyped.front());
    fTyped.erase(0, 1);
    return c;
  }
  void printLine(const char* text) override {
    fPrinted.emplace_back(text);
    std::function<void()> action;
    action.swap(fAfterPrint);
    if (action) action();
  }
  void clearLog() override { fShownFrom = fPrinted.size(); }

  void hold(int scanCode) {
    if (fHeld.insert(scanCode).second && scanCode == kEnter) fTyped += '\r';
  }
  void release(int scanCode) { fHeld.erase(scanCode); }
  void type(const std::string& text) { fTyped += text; }
  bool typingDone() const { return fTyped.empty(); }
  const std::vector<std::string>& printed() const { return fPrinted; }
  std::vector<std::string> shown() const {
    return {fPrinted.begin() + static_cast<std::ptrdiff_t>(fShownFrom), fPrinted.end()};
  }
  // Runs the action once, right after the screen's next printed line.
  void afterNextPrint(std::function<void()> action) { fAfterPrint = std::move(action); }

 private:
  static constexpr int kEnter = 28;

  std::set<int> fHeld;
  std::string fTyped;
  std::vector<std::string> fPrinted;
  std::size_t fShownFrom = 0;
  std::function<void()> fAfterPrint;
};
