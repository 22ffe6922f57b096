// Turns one part of a BMS chart (the red or the blue file) into one side's chart rows: reads the header keys that
// matter for play, collects the body's channel lines bar by bar, stamps every position of each bar's common grid
// with its time, makes a row for every position that holds a note, pairs long-note markers, counts the notes, finds
// the music start, drops rows without notes and marks chains by the chart's score type. One object serves the two
// passes of one conversion (player 1's part, then player 2's); a chart fault shows one error screen per conversion.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "playmode/converter/CBmsBarData.h"
#include "playmode/converter/CChartFaultNotice.h"
#include "playmode/converter/CTimeSlot.h"
#include "playmode/converter/ChartBounds.h"
#include "playmode/converter/ConversionCancel.h"
#include "utility/LogLineBudget.h"

namespace playmode {

class CBmsConverter {
 public:
  // The grid of a bar is at most this many characters long (half as many positions); a finer bar is left out.
  static constexpr std::int64_t kMaxResolution = std::int64_t{1} << 18;
  // Warnings logged one by one per conversion (both passes); the rest are counted in one line when it ends.
  static constexpr int kMaxLoggedWarnings = 10;

  CBmsConverter(std::int32_t* objNumOut, std::int32_t* musicStartOut, std::int32_t expectedCall);
  // Logs the count of the warnings of its passes that were not logged one by one.
  ~CBmsConverter();
  CBmsConverter(const CBmsConverter&) = delete;
  CBmsConverter& operator=(const CBmsConverter&) = delete;

  // Main thread. Asked every few dozen lines and at every bar; a stopped part gives false (no error screen).
  void setCancel(ConversionCancel cancel) { fCancel = std::move(cancel); }
  // A part past one of the bounds gives false after its log line and error screen. Tests lower them.
  void setBounds(const ChartBounds& bounds) { fBounds = bounds; }
  // The passes from now on log no warnings: they read the file an earlier pass read, whose warnings are logged.
  void muteWarnings() { fLogBudget.mute(); }

  // Appends the part's rows; true when the part was converted. Adds every note to *fObjNumOut and stores the music
  // start (ms from the chart start, -1 when the part has none) in *fMusicStartOut on success. Lines are read up to
  // ChartLineReader::kMaxBodyLineBytes, the rest skipped: a channel line cut there still holds a grid too fine to
  // use, so its bar is left out as it would be whole. The part holds its channel texts (within the held bound), one
  // bar's grid at a time and the rows of its notes (within the note bound).
  bool convert(std::istream& input, TimeSlotList& rows);

  // The bar's grid length: the least common multiple of the text lengths of every channel but 02, 0 when it would
  // be past kMaxResolution. Sets fStep of those channels when it is not 0. The bar has half as many positions.
  std::int32_t getLcmResolution(CBmsBarData& bar) const;

  void setNormalObj(CChannelObj& obj);
  static void openLongObj(std::int32_t& marker, std::int32_t rowIndex);
  // Writes the long note's length (ms, truncated) into the opening slot and clears the marker. Counts the note
  // unless the slot holds the tap placed where the long note started, which was counted already.
  void closeLongObj(std::int32_t& marker, CChannelObj& openingObj, const TimeSlotList& rows, std::int32_t rowIndex);

  // Chain marking by score type: 2 and 3 by named lanes and slot groups, any other by the rhythm of each slot.
  // Each sets only fChained; false after an internal failure (already shown), which does not fail the conversion.
  bool setChainFlagsDefault(TimeSlotList& rows);
  bool setChainFlagsType2(TimeSlotList& rows);
  bool setChainFlagsType3(TimeSlotList& rows);
  // The named lane of a row slot ("Normal1" to "Normal4", "Top1" to "Top3", "Scratch"); empty past slot 15.
  static void getLaneName(std::size_t slot, std::string& name);

  std::int32_t* fObjNumOut;
  std::int32_t* fMusicStartOut;
  std::int32_t fExpectedCall;
  std::int32_t fCallCount = 0;

 private:
  struct Part;
  struct Stamp;

  bool readPart(std::istream& input, Part& part);
  // Reads one body line into the part; false when the part is to fail (a negative bar, past the held bound).
  bool readBodyLine(const std::string& line, Part& part);
  bool stampBars(Part& part, TimeSlotList& rows);
  // False when the side's notes passed their bound.
  bool stampBar(const CBmsBarData& bar, std::int32_t resolution, const std::vector<CBmsBarData::Event>& events,
                const Part& part, Stamp& stamp, TimeSlotList& rows);
  void stampPosition(const Part& part, const CBmsBarData& bar, const CBmsBarData::Event& event, Stamp& stamp,
                     TimeSlotList& rows);
  // The value of a tempo channel's pair at the event; 0 for none, and for a pair that reads as no number (logged).
  std::int32_t tempoValue(const CBmsBarData& bar, std::size_t entry, const CBmsBarData::Event& event);
  void changeTempo(double bpm, Stamp& stamp);
  // A row at the stamp's time, with the notes of the event's channels placed and long notes opened or closed.
  void makeRow(std::uint64_t channels, Stamp& stamp, TimeSlotList& rows);
  bool setChainFlagsTyped(TimeSlotList& rows, std::size_t slotCount, int failureLine, const char* failureMessage);

  CChartFaultNotice fNotice;
  ConversionCancel fCancel;
  ChartBounds fBounds;
  LogLineBudget fLogBudget{kMaxLoggedWarnings};
};

}  // namespace playmode
