// A network screen's terminal that a test drives: keys it holds and releases, characters it types, and the lines the
// screen printed to its on-screen log.
#pragma once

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
  void printLine(const char* text) override { fPrinted.emplace_back(text); }

  void hold(int scanCode) { fHeld.insert(scanCode); }
  void release(int scanCode) { fHeld.erase(scanCode); }
  void type(const std::string& text) { fTyped += text; }
  bool typingDone() const { return fTyped.empty(); }
  const std::vector<std::string>& printed() const { return fPrinted; }

 private:
  std::set<int> fHeld;
  std::string fTyped;
  std::vector<std::string> fPrinted;
};
