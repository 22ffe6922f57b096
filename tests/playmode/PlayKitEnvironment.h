// One headless kit session for a whole test program of play mode: a temporary working folder holding the default
// asset pack and the demo charts (plus a chart without notes, one whose long note ends after its last note and three of
// a few taps), the
// kit opened at 720 x 1280 on SDL's dummy driver, the glyph numbers loaded, the charts scanned and play mode
// initialised once, as the program does at start-up. Error screens are recorded instead of waiting for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ScopedWorkingFolder.h"

class PlayKitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // The id of the chart whose file name this is; -1 when there is none.
  static std::int32_t chartIdOf(const std::string& fileName);
  // Error screens shown since the last call.
  static std::vector<std::string> takeErrorMessages();
  // The log as written since the last restart of the log.
  static std::string log() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }

  static constexpr const char* kEmptyChart = "nothing.bms";
  // Each side: a long note from 4 s to 12 s and a tap at 5 s, the last note by index.
  static constexpr const char* kLateLongChart = "late_long.bms";
  // Each side: taps about 42 ms apart from 4 s on, one, three or five of them.
  static constexpr const char* kOneTapChart = "one_tap.bms";
  static constexpr const char* kThreeTapsChart = "three_taps.bms";
  static constexpr const char* kFiveTapsChart = "five_taps.bms";

 private:
  std::unique_ptr<ScopedWorkingFolder> fFolder;
};
