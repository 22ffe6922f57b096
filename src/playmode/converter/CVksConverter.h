// Turns one chart file of the game's own format into the two players' row lists. Objects of the "1x" channels form
// the red part and those of the "2x" channels the blue part; a chart without a blue part plays its red part on both
// sides. The body's "#BAR" lines and tempo changes build a timeline first (bar and position to milliseconds), then
// objects are placed on it and gathered per instant into rows. One object serves one conversion; a chart fault shows
// one error screen per conversion.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playmode/converter/CChartFaultNotice.h"
#include "playmode/converter/CTimeSlot.h"
#include "playmode/converter/ChartBounds.h"
#include "playmode/converter/ConversionCancel.h"
#include "playmode/converter/CVksBarList.h"
#include "playmode/converter/CVksObjInfo.h"
#include "playmode/converter/CVksToken.h"
#include "utility/LogLineBudget.h"

namespace playmode {

class CVksConverter {
 public:
  static constexpr double kDefaultBpm = 120.0;
  static constexpr const char* kBase62Digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::int32_t kDefaultSpeed = 10;
  static constexpr std::int32_t kMaxFreeNotes = 6;  // slots 17 to 22
  // Kinds of the channel codes (see kindTable in the source): tempo change, speed change, music start.
  static constexpr std::int32_t kBpmChangeKind = 0;
  static constexpr std::int32_t kSpeedKind = 1;
  static constexpr std::int32_t kMusicStartKind = 24;
  static constexpr std::int32_t kRedSide = 1;
  static constexpr std::int32_t kBlueSide = 2;
  // Warnings logged one by one per conversion; the rest are counted in one line at its end.
  static constexpr int kMaxLoggedWarnings = 10;

  CVksConverter(double defaultBpm, std::string base62Digits);

  // Main thread. Asked every few dozen lines, objects and instants; a stopped conversion gives false (no error
  // screen).
  void setCancel(ConversionCancel cancel) { fCancel = std::move(cancel); }
  // A chart past one of the bounds gives false after its log line and error screen. Tests lower them.
  void setBounds(const ChartBounds& bounds) { fBounds = bounds; }

  // True when both lists were filled (in ascending hit time) and objNum is one side's note count; musicStart is the
  // time of the earliest music-start object, or left as passed when the chart has none. Lines are read up to
  // ChartLineReader::kMaxBodyLineBytes; a body line longer than that is skipped, since its units cannot be placed
  // without all of them. What the conversion holds (object lines, tempo changes, objects) stays within the held
  // bound and each side's notes within the note bound.
  bool convert(std::istream& input, TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum,
               std::int32_t& musicStart, bool firstPlayerRed, bool hasBluePart);

  // Digits: the place of a character in fBase62Digits, -1 when it is none of them.
  std::int32_t digitValue(char character) const;
  // d0 * 62 + d1 of the first two characters; 0 for a shorter text.
  std::int32_t conv2DigitBase62DecimalToBase10Decimal(std::string_view text) const;
  // A bar index: one base-62 digit (hundreds) and two decimal digits, bars 0 to 6199; none for any other text.
  std::optional<std::int32_t> getBarIndexString(std::string_view text) const;
  // The kind of a two-character channel code (exact, case-sensitive), none for an unknown code.
  static std::optional<std::int32_t> getKind(std::string_view channel);
  // The row slot of a note kind (17 for the free-note kinds, the first of their slots), -1 for other kinds.
  static std::int32_t getLaneIndex(std::int32_t kind);
  // 1 red, 2 blue, 0 for kinds of no part.
  static std::int32_t getSide(std::int32_t kind);
  // The rest of the line after the first occurrence of the key (exact letter case); none without the key.
  static std::optional<std::string> findValueAfterKey(const std::string& line, std::string_view key);

  // The timeline: bar lengths and tempo changes while the body is read, in file order; the bar end times once at
  // the end of the body; then times (ms, rounded half up) and tempi of places for every object.
  bool setBarLength(CVksBarList& bars, double length, std::int32_t bar);
  bool addBpmChange(CVksBarList& bars, std::int32_t bar, double position, double bpm);
  bool buildTimeList(CVksBarList& bars, std::int32_t barCount);
  std::int32_t getTime(const CVksBarList& bars, std::int32_t bar, double position);
  double getBpm(const CVksBarList& bars, std::int32_t bar, double position);

  double fDefaultBpm;
  std::string fBase62Digits;

 private:
  using ObjectMap = std::map<std::int32_t, std::map<std::int32_t, CVksObjInfo>>;  // time (ms) -> kind -> object
  struct Body;
  struct RowBuild;

  bool convertChart(std::istream& input, TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum,
                    std::int32_t& musicStart, bool firstPlayerRed, bool hasBluePart);
  bool readLines(std::istream& input, Body& body);

  bool readBodyLine(const std::string& line, Body& body);
  bool readBpmDefinition(const std::string& value, Body& body);
  bool readBarLength(const std::string& value, Body& body);
  bool readObjectLine(const std::string& value, Body& body);
  bool readBpmChanges(const CVksToken& token, Body& body);
  // Both false when the conversion was stopped or passed a bound.
  bool readObjects(Body& body, ObjectMap& objects);
  // The entry of the object map at (time, kind), made when it is new; null past the held bound.
  CVksObjInfo* objectAt(ObjectMap& objects, std::int32_t time, std::int32_t kind, Body& body);
  // Both characters are base-62 digits.
  bool isNumberUnit(std::string_view unit) const;
  bool buildRows(const ObjectMap& objects, RowBuild& build);
  void placeNotes(std::int32_t kind, const CVksObjInfo& info, RowBuild& build, CTimeSlot& row1P, CTimeSlot& row2P);
  // The fault screen of a place outside the timeline, with its warning.
  void reportTimeLookupFailure(const CVksBarList& bars, std::int32_t bar);
  static std::vector<std::string_view> unitsOf(const std::string& data);

  CChartFaultNotice fNotice;
  ConversionCancel fCancel;
  ChartBounds fBounds;
  LogLineBudget fLogBudget{kMaxLoggedWarnings};
};

}  // namespace playmode
