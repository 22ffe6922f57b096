/*
 * Converts an own-format chart in two passes. readLines takes the header's "#SPEED " value up to
 * the line holding "<DATA>", then reads each body line as a tempo definition, a bar length or an
 * object line; tempo changes enter the bar timeline at once, other object lines become tokens.
 * After buildTimeList fixes the bar end times, readObjects places each token unit in a
 * time-to-kind map, and buildRows walks that map in ascending time, filling one row per side and
 * instant.
 */
#include "playmode/converter/CVksConverter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <locale>
#include <sstream>

#include "fileManagement/musicalScore/ChartLineReader.h"
#include "playmode/converter/BodyLineFilter.h"
#include "utility/DebugLog.h"

namespace playmode {

namespace {

using fileManagement::musicalScore::ChartLineReader;

// Each unit of object or tempo-change data is two characters: "0101" holds two.
constexpr std::size_t kUnitSize = 2;
constexpr std::size_t kBpmValueAt = 4;     // "01: 180.5": the tempo from the fifth character
constexpr std::size_t kLengthValueAt = 5;  // "001: 0.75": the factor from the sixth character
constexpr std::size_t kObjectDataAt = 7;   // "00115: 0101": the units from the eighth character
// Bar plus channel; an object line of 5 or 6 characters passes here but readObjectLine skips it as
// too short.
constexpr std::size_t kShortestObjectLine = 5;
// No object here, but it still counts in the unit total that sets each unit's position in its bar.
constexpr const char* kEmptyUnit = "00";

struct KindRule {
  std::string_view channel;
  std::int32_t slot;  // -1: no row slot
  std::int32_t side;  // 0: no part
};

// Indexed by kind number.
constexpr std::array<KindRule, 25> kKindTable{{
    {"08", -1, 0}, {"09", -1, 0}, {"11", 17, 1}, {"12", 8, 1},  {"13", 9, 1},  {"14", 10, 1}, {"15", 0, 1},
    {"16", 1, 1},  {"17", 2, 1},  {"18", 3, 1},  {"19", 4, 1},  {"1A", 5, 1},  {"1B", 6, 1},  {"21", 17, 2},
    {"22", 8, 2},  {"23", 9, 2},  {"24", 10, 2}, {"25", 0, 2},  {"26", 1, 2},  {"27", 2, 2},  {"28", 3, 2},
    {"29", 4, 2},  {"2A", 5, 2},  {"2B", 6, 2},  {"01", -1, 0},
}};
// Channels "11" and "21", whose units are counts of free notes, not note marks.
constexpr std::int32_t kRedFreeKind = 2;
constexpr std::int32_t kBlueFreeKind = 13;

bool isFreeNoteKind(std::int32_t kind) { return kind == kRedFreeKind || kind == kBlueFreeKind; }

// Kinds 2 to 23: exactly the kinds with a row slot in kKindTable.
bool isNoteKind(std::int32_t kind) { return kind >= kRedFreeKind && kind < CVksConverter::kMusicStartKind; }

// A number the way a formatted single-precision read takes it: leading blanks, then as much as belongs to the
// number; 0 when nothing can be read.
double readSingle(const std::string& text) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  // Read as float, so "0.1" yields the nearest single-precision value, not the nearest double.
  float value = 0.0F;
  if (!(stream >> value)) {
    return 0.0;
  }
  return static_cast<double>(value);
}

// Leading blanks, then decimal digits up to another character; none without a digit or past the int range.
std::optional<std::int32_t> readSpeed(const std::string& text) {
  // Only spaces are skipped: " 12x" gives 12; "-3", "+3" or a leading tab give none.
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos || text[at] < '0' || text[at] > '9') {
    return std::nullopt;
  }
  std::int64_t speed = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    speed = speed * 10 + (text[at] - '0');
    // Checked after every digit: "2147483647" is read, "2147483648" gives none.
    if (speed > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
  }
  return static_cast<std::int32_t>(speed);
}

bool isUnitOf(std::string_view unit, std::string_view plain, std::string_view fixed) {
  return unit == plain || unit == fixed;
}

// What a node of a tree map holds: its value and the tree's links (three pointers and a colour, padded).
template <typename Map>
constexpr std::size_t kMapNodeBytes = sizeof(typename Map::value_type) + 4 * sizeof(void*);

// Chain follows a "02"/"12" unit and marks the kind's next note chained; Long follows "03"/"13"
// until the kind's next unit.
enum class NoteState { None, Chain, Long };

// A lane or top kind's state while its object lines are read in file order.
struct KindState {
  NoteState state = NoteState::None;
  std::int32_t longStart = 0;  // ms, while a long note is open
};

}  // namespace

struct CVksConverter::Body {
  explicit Body(double defaultBpm) : bars(defaultBpm) {}

  std::int32_t speed = kDefaultSpeed;
  std::map<std::int32_t, double> bpmTable;  // BPM id -> BPM
  CVksBarList bars;
  // Every object line but tempo changes, in file order.
  std::vector<CVksToken> tokens;
  // One past the bar of the latest object line in file order, known channel or not.
  std::int32_t barCount = 0;
  std::size_t heldBytes = 0;  // the tokens, the tempo changes and the object map
};

struct CVksConverter::RowBuild {
  TimeSlotList& rows1P;
  TimeSlotList& rows2P;
  std::int32_t& musicStart;
  bool firstPlayerRed;
  bool hasBluePart;
  // Header speed first, then each speed object in ascending time, including its own instant's
  // rows.
  std::int32_t speed = kDefaultSpeed;
  // Only the first, hence earliest, music-start object sets musicStart.
  bool musicStartFound = false;
  std::int32_t total1P = 0;
  std::int32_t total2P = 0;
};

// The digit string decides every base-62 reading: with kBase62Digits, '0' is 0, 'a' 10 and 'A' 36.
CVksConverter::CVksConverter(double defaultBpm, std::string base62Digits)
    : fDefaultBpm(defaultBpm), fBase62Digits(std::move(base62Digits)) {}

bool CVksConverter::convert(std::istream& input, TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum,
                            std::int32_t& musicStart, bool firstPlayerRed, bool hasBluePart) {
  const bool converted = convertChart(input, rows1P, rows2P, objNum, musicStart, firstPlayerRed, hasBluePart);
  // Runs whatever convertChart returned, so held-back warnings are accounted for after failures
  // too.
  LOG_UNLOGGED_OF(fLogBudget, "%d more warnings about this chart were not logged one by one");
  return converted;
}

bool CVksConverter::convertChart(std::istream& input, TimeSlotList& rows1P, TimeSlotList& rows2P,
                                 std::int32_t& objNum, std::int32_t& musicStart, bool firstPlayerRed,
                                 bool hasBluePart) {
  // Order matters: buildTimeList needs every bar length and tempo change read first, and
  // readObjects needs the end times it fixes.
  Body body(fDefaultBpm);
  if (!readLines(input, body)) {
    return false;
  }
  if (!buildTimeList(body.bars, body.barCount)) {
    return false;
  }
  ObjectMap objects;
  RowBuild build{rows1P, rows2P, musicStart, firstPlayerRed, hasBluePart};
  build.speed = body.speed;
  if (!readObjects(body, objects) || !buildRows(objects, build)) {
    return false;
  }
  // Without a blue part both sides get every red note; with one, unequal red and blue note counts
  // end here with an error screen.
  if (build.total1P != build.total2P) {
    fNotice.show("1Pと2PのObj数が一致しません。");
    LOG_WRN("1P:%d 2P:%d", build.total1P, build.total2P);
    return false;
  }
  objNum = build.total1P;
  return true;
}

// The header's speed, then the body's lines. False when a body line fails the conversion or it was stopped.
bool CVksConverter::readLines(std::istream& input, Body& body) {
  ChartLineReader reader(input, ChartLineReader::kMaxBodyLineBytes);
  reader.setStop([this] { return fCancel.requested(); });
  bool inBody = false;
  for (std::string line; reader.next(line);) {
    if (fCancel.requestedNowAndThen()) {
      return false;
    }
    if (reader.lastLineCut()) {
      LOG_WRN_WITHIN(fLogBudget, "line longer than %zu bytes%s: %s", ChartLineReader::kMaxBodyLineBytes,
                     inBody ? ", skipped" : ", read up to there", LogLineBudget::shown(line).c_str());
      if (inBody) {
        continue;
      }
    }
    if (inBody) {
      if (!readBodyLine(line, body)) {
        return false;
      }
      continue;
    }
    // The key may stand anywhere in a header line, including the "<DATA>" line.
    if (const std::optional<std::string> value = findValueAfterKey(line, "#SPEED ")) {
      if (const std::optional<std::int32_t> speed = readSpeed(*value)) {
        body.speed = *speed;
      } else {
        LOG_WRN_WITHIN(fLogBudget, "speed not readable, speed %d kept: %s", body.speed,
                       LogLineBudget::shown(*value).c_str());
      }
    }
    // Set after the line is handled, so the "<DATA>" line is never a body line.
    inBody = line.find("<DATA>") != std::string::npos;
  }
  return !reader.stopped();
}

bool CVksConverter::readBodyLine(const std::string& line, Body& body) {
  if (skipsUnreadableBodyLine(line, fLogBudget)) {
    return true;
  }
  // Order matters: a line holding "#BPM" anywhere is a tempo definition even if it holds "#BAR";
  // "#" marks an object line only without either key.
  if (const std::optional<std::string> value = findValueAfterKey(line, "#BPM")) {
    return readBpmDefinition(*value, body);
  }
  if (const std::optional<std::string> value = findValueAfterKey(line, "#BAR")) {
    return readBarLength(*value, body);
  }
  const std::optional<std::string> value = findValueAfterKey(line, "#");
  if (!value || value->size() < kShortestObjectLine) {
    LOG_WRN_WITHIN(fLogBudget, "line outside the object grammar skipped: %s", LogLineBudget::shown(line).c_str());
    return true;
  }
  return readObjectLine(*value, body);
}

bool CVksConverter::readBpmDefinition(const std::string& value, Body& body) {
  // "01: 180.5" is 9 characters; 4 or fewer leave no tempo, failing the whole conversion.
  if (value.size() <= kBpmValueAt) {
    LOG_WRN("bpmDataStrSize:%d", static_cast<int>(value.size()));
    return false;
  }
  // Only the first two characters count: "1a: 150" gives id 72.
  const std::int32_t id = conv2DigitBase62DecimalToBase10Decimal(value);
  if (id < 0) {
    LOG_WRN("Failed To conv2DigitBase62DecimalToBase10Decimal.data:%s", value.substr(0, 2).c_str());
    return false;
  }
  const double bpm = readSingle(value.substr(kBpmValueAt));
  if (bpm == 0.0) {
    LOG_WRN("bpm == 0.0 str(%s)", LogLineBudget::shown(std::string_view(value).substr(kBpmValueAt)).c_str());
    return false;
  }
  body.bpmTable.emplace(id, bpm);  // the first definition of an id holds
  return true;
}

bool CVksConverter::readBarLength(const std::string& value, Body& body) {
  if (value.size() <= kLengthValueAt) {
    LOG_WRN("bpmDataStrSize:%d", static_cast<int>(value.size()));
    return false;
  }
  // "A05: 0.5" gives bar 3605 with factor 0.5.
  const std::optional<std::int32_t> bar = getBarIndexString(std::string_view(value).substr(0, 3));
  if (!bar) {
    LOG_WRN("Failed To getBarIndexString.data:%s", value.substr(0, 3).c_str());
    return false;
  }
  const double length = readSingle(value.substr(kLengthValueAt));
  if (length == 0.0) {
    LOG_WRN("bpm == 0.0 str(%s)", LogLineBudget::shown(std::string_view(value).substr(kBpmValueAt)).c_str());
    return false;
  }
  return setBarLength(body.bars, length, *bar);
}

bool CVksConverter::readObjectLine(const std::string& value, Body& body) {
  if (value.size() < kObjectDataAt) {
    LOG_WRN_WITHIN(fLogBudget, "object line too short, skipped: %s", LogLineBudget::shown(value).c_str());
    return true;
  }
  const std::optional<std::int32_t> bar = getBarIndexString(std::string_view(value).substr(0, 3));
  if (!bar) {
    LOG_WRN("Failed To getBarIndexString..data:%s", value.substr(0, 3).c_str());
    return false;
  }
  // Set before the channel check, so an unknown channel still moves barCount, and a later line of
  // an earlier bar lowers it.
  body.barCount = *bar + 1;
  const std::optional<std::int32_t> kind = getKind(std::string_view(value).substr(3, 2));
  if (!kind) {
    LOG_WRN_WITHIN(fLogBudget, "unknown channel, line skipped: %s", LogLineBudget::shown(value).c_str());
    return true;
  }
  // "00115: 0101" gives bar 1, kind 6 (channel "15": red, slot 0) and data "0101".
  CVksToken token{value.substr(kObjectDataAt), *kind, *bar};
  if (token.fData.size() % kUnitSize != 0) {
    LOG_WRN_WITHIN(fLogBudget, "object data of an odd length, its last character not read: %s",
                   LogLineBudget::shown(value).c_str());
  }
  // Tempo changes enter the timeline now, in file order, and never reach readObjects.
  if (*kind == kBpmChangeKind) {
    return readBpmChanges(token, body);
  }
  body.heldBytes += sizeof(CVksToken) + token.fData.size();
  body.tokens.push_back(std::move(token));
  return fBounds.heldWithin(body.heldBytes, fNotice);
}

bool CVksConverter::readBpmChanges(const CVksToken& token, Body& body) {
  const std::vector<std::string_view> units = unitsOf(token.fData);
  // Unit j of n sits at j/n of its bar: in "0001" the change is at 0.5.
  for (std::size_t j = 0; j < units.size(); ++j) {
    if (units[j] == kEmptyUnit) {
      continue;
    }
    const std::int32_t id = conv2DigitBase62DecimalToBase10Decimal(units[j]);
    const auto found = body.bpmTable.find(id);
    // An id with no "#BPM" definition fails the conversion.
    if (found == body.bpmTable.end()) {
      LOG_WRN("error. bpmData.ContainsKey(bpmId):%d", id);
      return false;
    }
    // A change the timeline cannot take is logged there and left out; the chart goes on.
    addBpmChange(body.bars, token.fBar, static_cast<double>(j) / static_cast<double>(units.size()), found->second);
    body.heldBytes += sizeof(CVksBpmPoint);
    if (!fBounds.heldWithin(body.heldBytes, fNotice)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string_view> CVksConverter::unitsOf(const std::string& data) {
  std::vector<std::string_view> units;
  // "01020" gives "01" and "02"; an odd last character is never read.
  for (std::size_t at = 0; at + kUnitSize <= data.size(); at += kUnitSize) {
    units.push_back(std::string_view(data).substr(at, kUnitSize));
  }
  return units;
}

bool CVksConverter::readObjects(Body& body, ObjectMap& objects) {
  const CVksBarList& bars = body.bars;
  // One state per kind for the whole chart, so chains and long notes carry across lines of a kind
  // in file order, not bar order.
  std::array<KindState, kKindTable.size()> states{};
  for (const CVksToken& token : body.tokens) {
    if (fCancel.requestedNowAndThen()) {
      return false;
    }
    const std::vector<std::string_view> units = unitsOf(token.fData);
    KindState& kindState = states[static_cast<std::size_t>(token.fKind)];
    for (std::size_t j = 0; j < units.size(); ++j) {
      const std::string_view unit = units[j];
      if (unit == kEmptyUnit) {
        continue;
      }
      // In "00000100" the "01" is unit 2 of 4, at position 0.5.
      const double position = static_cast<double>(j) / static_cast<double>(units.size());
      const std::int32_t time = getTime(bars, token.fBar, position);
      CVksObjInfo entry;
      entry.fBpm = getBpm(bars, token.fBar, position);
      entry.fFixedLane = unit == "11" || unit == "12" || unit == "13";
      if ((token.fKind == kSpeedKind || isFreeNoteKind(token.fKind)) && !isNumberUnit(unit)) {
        // Read all the same: a character outside the digits counts -1.
        LOG_WRN_WITHIN(fLogBudget, "unit not a number, read as %d: %s", conv2DigitBase62DecimalToBase10Decimal(unit),
                       LogLineBudget::shown(unit).c_str());
      }
      if (token.fKind == kSpeedKind) {
        entry.fSpeed = conv2DigitBase62DecimalToBase10Decimal(unit);
      } else if (isFreeNoteKind(token.fKind)) {
        // A count below 1 (characters outside the digits) is stored and stands for no note.
        entry.fCount = conv2DigitBase62DecimalToBase10Decimal(unit);
        // Count "03" fills slots 17 to 19; "07" or "0a" (10) exceed the six slots and are dropped.
        if (entry.fCount > kMaxFreeNotes) {
          LOG_WRN_WITHIN(fLogBudget, "free-note count out of range, unit skipped: %d", entry.fCount);
          continue;
        }
      } else if (token.fKind != kMusicStartKind) {
        if (kindState.state == NoteState::Long) {
          // Any unit ends the long note; its start entry takes the length and the unit itself is no note.
          if (!isUnitOf(unit, "01", "11")) {
            LOG_WRN_WITHIN(fLogBudget, "objInfo:%s", std::string(unit).c_str());
          }
          const std::int64_t length = std::int64_t{time} - kindState.longStart;
          if (length > 0) {
            // operator[] finds the entry objectAt made when "03" was read, so nothing new is held.
            objects[kindState.longStart][token.fKind].fLongLength =
                static_cast<std::int32_t>(std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
          } else {
            // Object lines out of bar order can close a long note before its start.
            LOG_WRN_WITHIN(fLogBudget, "long note ends before it starts, kept as a tap: %lld ms",
                           static_cast<long long>(length));
          }
          kindState.state = NoteState::None;
          continue;
        }
        // The mark comes from the kind's previous unit: "02" chains the note after it, not itself.
        entry.fLnFlag = kindState.state == NoteState::Chain ? CVksObjInfo::kChained : CVksObjInfo::kNotChained;
        if (isUnitOf(unit, "01", "11")) {
          kindState.state = NoteState::None;
        } else if (isUnitOf(unit, "02", "12")) {
          kindState.state = NoteState::Chain;
        } else if (isUnitOf(unit, "03", "13")) {
          // Any other non-empty unit, such as "04", still makes a note and leaves the state as it
          // was.
          kindState = {NoteState::Long, time};
        }
      }
      // An entry already at this instant and kind takes the new values but keeps its long-note length.
      CVksObjInfo* stored = objectAt(objects, time, token.fKind, body);
      if (stored == nullptr) {
        return false;
      }
      // Keeps a length written when a long note closed, which a later unit at the same instant and
      // kind would otherwise wipe.
      entry.fLongLength = stored->fLongLength;
      *stored = entry;
    }
  }
  return true;
}

CVksObjInfo* CVksConverter::objectAt(ObjectMap& objects, std::int32_t time, std::int32_t kind, Body& body) {
  // try_emplace keeps existing entries and reports new nodes, so only those add to heldBytes.
  const auto [instant, newInstant] = objects.try_emplace(time);
  const auto [object, newObject] = instant->second.try_emplace(kind);
  body.heldBytes += (newInstant ? kMapNodeBytes<ObjectMap> : 0) +
                    (newObject ? kMapNodeBytes<ObjectMap::mapped_type> : 0);
  return fBounds.heldWithin(body.heldBytes, fNotice) ? &object->second : nullptr;
}

bool CVksConverter::buildRows(const ObjectMap& objects, RowBuild& build) {
  // Kinds ascend within an instant: speed (1) is taken before note kinds, so it applies to its own
  // instant's rows; music start (24) comes last.
  for (const auto& [time, kinds] : objects) {
    if (fCancel.requestedNowAndThen()) {
      return false;
    }
    CTimeSlot row1P;
    CTimeSlot row2P;
    double rowBpm = fDefaultBpm;
    for (const auto& [kind, info] : kinds) {
      if (kind == kSpeedKind) {
        build.speed = info.fSpeed;
      } else if (kind == kMusicStartKind) {
        if (!build.musicStartFound) {
          build.musicStart = time;
          build.musicStartFound = true;
        }
      } else if (isNoteKind(kind)) {
        placeNotes(kind, info, build, row1P, row2P);
        // The row's tempo ends as that of the highest note kind at the instant; instants without
        // notes make no row.
        rowBpm = info.fBpm;
      }
    }
    // Milliseconds of four beats: 2000 at 120 BPM.
    const double fourBeats = 240000 / rowBpm;
    for (auto [row, rows] : {std::pair{&row1P, &build.rows1P}, std::pair{&row2P, &build.rows2P}}) {
      // A side with no note here gets no row, so the lists may differ in length.
      if (row->fObjNum == 0) {
        continue;
      }
      row->fHitTime = time;
      // Speed 10 at 120 BPM: 10 * 2000 * 0.125 = 2500 ms before the hit; the early instant is 11 *
      // 250 = 2750 ms before.
      row->fAppearTime = time - build.speed * fourBeats * 0.125;
      // 64 bits: a speed at the top of the int range has a successor.
      row->fEarlyAppearTime = time - (std::int64_t{build.speed} + 1) * fourBeats * 0.125;
      rows->push_back(*row);
    }
    if (!fBounds.notesWithin(std::max(build.total1P, build.total2P), fNotice)) {
      return false;
    }
  }
  return true;
}

void CVksConverter::placeNotes(std::int32_t kind, const CVksObjInfo& info, RowBuild& build, CTimeSlot& row1P,
                               CTimeSlot& row2P) {
  const bool red = getSide(kind) == kRedSide;
  // Without a blue part, blue objects are dropped and red ones go to both sides.
  if (!build.hasBluePart && !red) {
    return;
  }
  // With a blue part and firstPlayerRed false, a red kind goes only to 2P and a blue kind only to
  // 1P.
  const bool to1P = !build.hasBluePart || red == build.firstPlayerRed;
  const bool to2P = !build.hasBluePart || red != build.firstPlayerRed;
  CChannelObj obj;
  obj.fValue = info.fLongLength != 0 ? info.fLongLength : CChannelObj::kTapObject;
  obj.fChained = info.fLnFlag == CVksObjInfo::kChained;
  obj.fFixedLine = info.fFixedLane;
  const std::int32_t firstSlot = getLaneIndex(kind);
  // A count below 1 places nothing; free kinds spread notes over slots from 17, other kinds use
  // their one slot for each.
  for (std::int32_t note = 0; note < info.fCount; ++note) {
    const auto slot = static_cast<std::size_t>(isFreeNoteKind(kind) ? firstSlot + note : firstSlot);
    if (to1P) {
      row1P.fChannelObj[slot] = obj;
      ++row1P.fObjNum;
      ++build.total1P;
    }
    if (to2P) {
      row2P.fChannelObj[slot] = obj;
      ++row2P.fObjNum;
      ++build.total2P;
    }
  }
}

std::int32_t CVksConverter::digitValue(char character) const {
  const std::size_t at = fBase62Digits.find(character);
  return at == std::string::npos ? -1 : static_cast<std::int32_t>(at);
}

bool CVksConverter::isNumberUnit(std::string_view unit) const {
  return unit.size() == kUnitSize && digitValue(unit[0]) >= 0 && digitValue(unit[1]) >= 0;
}

std::int32_t CVksConverter::conv2DigitBase62DecimalToBase10Decimal(std::string_view text) const {
  if (text.size() < 2) {
    return 0;
  }
  // "1a" gives 1 * 62 + 10 = 72; characters past the second are ignored.
  return digitValue(text[0]) * 62 + digitValue(text[1]);
}

std::optional<std::int32_t> CVksConverter::getBarIndexString(std::string_view text) const {
  const auto isDecimal = [](char character) { return character >= '0' && character <= '9'; };
  // "A05" gives 3605, "Z99" the highest, 6199; "0a1" gives none.
  if (text.size() != 3 || digitValue(text[0]) < 0 || !isDecimal(text[1]) || !isDecimal(text[2])) {
    return std::nullopt;
  }
  return digitValue(text[0]) * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

std::optional<std::int32_t> CVksConverter::getKind(std::string_view channel) {
  // The table index is the kind, so the kind constants depend on the table's order.
  for (std::size_t kind = 0; kind < kKindTable.size(); ++kind) {
    if (kKindTable[kind].channel == channel) {
      return static_cast<std::int32_t>(kind);
    }
  }
  return std::nullopt;
}

std::int32_t CVksConverter::getLaneIndex(std::int32_t kind) {
  return kind >= 0 && static_cast<std::size_t>(kind) < kKindTable.size() ? kKindTable[kind].slot : -1;
}

std::int32_t CVksConverter::getSide(std::int32_t kind) {
  return kind >= 0 && static_cast<std::size_t>(kind) < kKindTable.size() ? kKindTable[kind].side : 0;
}

std::optional<std::string> CVksConverter::findValueAfterKey(const std::string& line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) {
    return std::nullopt;
  }
  return line.substr(at + key.size());
}

}  // namespace playmode
