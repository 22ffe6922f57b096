// Conversions in a temporary working folder with the kit open headless: chart files are written there and
// registered in a registry of the test's own; error screens are recorded instead of waiting for a key, and the log
// ("DEBUGLOG.txt" of the folder) can be read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "playmode/converter/CTimeSlot.h"
#include "playmode/converter/ChartBounds.h"
#include "support/ScopedWorkingFolder.h"

namespace playmode {

struct Conversion {
  bool converted = false;
  TimeSlotList rows1P;
  TimeSlotList rows2P;
  std::int32_t objNum = 0;
  std::int32_t musicStart = 0;  // as play mode passes it
};

class ConverterFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the chart (and its blue part when given) into the working folder and registers it; gives the chart id.
  std::int32_t addBms(const std::string& name, const std::string& chart, const std::string& blueName = "",
                      const std::string& blueChart = "");
  std::int32_t addVks(const std::string& name, const std::string& chart, bool hasBluePart);
  void writeFile(const std::string& name, const std::string& content) const;

  Conversion convert(std::int32_t chartId, std::int32_t player1Blue = 0);

  // The log's lines that carry the given text.
  std::vector<std::string> logLinesWith(const std::string& text) const;

  ScopedWorkingFolder fFolder;
  fileManagement::musicalScore::CMusicalScoreFileInfoManager fRegistry;
  std::vector<std::string> fScreens;  // messages of the error screens shown, in order
};

// One pass of the BMS converter over a chart text, as player 1's part.
Conversion convertBmsText(const std::string& chart, const ChartBounds& bounds = {});
Conversion convertBmsStream(std::istream& input, const ChartBounds& bounds = {});
// The own-format converter over a chart text.
Conversion convertVksText(const std::string& chart, bool firstPlayerRed = true, bool hasBluePart = false,
                          const ChartBounds& bounds = {});
Conversion convertVksStream(std::istream& input, bool firstPlayerRed, bool hasBluePart, const ChartBounds& bounds);

// A chart text that tells how far a conversion read it.
class CountingInput : public std::stringbuf {
 public:
  using std::stringbuf::stringbuf;
  std::streamsize consumed() { return static_cast<std::streamsize>(gptr() - eback()); }
};

// Lines of a BMS bar whose grid is past the cap: channel 11 with 512 pairs and channel 13 with 257, a grid of 263168
// characters; a note in each.
std::string tooFineBar(int bar);

// A time written with every digit it needs to be read back as the same double (and -0 apart from 0), so that
// comparing two texts compares the times to the last bit and a failure shows where they differ.
std::string exactText(double time);

// The rows' hit times, and the slot values of one slot.
std::vector<double> hitTimesOf(const TimeSlotList& rows);
std::vector<std::int32_t> valuesOf(const TimeSlotList& rows, std::size_t slot);

}  // namespace playmode
