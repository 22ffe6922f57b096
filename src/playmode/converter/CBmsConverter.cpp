#include "playmode/converter/CBmsConverter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <locale>
#include <numeric>
#include <sstream>
#include <vector>

#include "fileManagement/musicalScore/ChartLineReader.h"
#include "playmode/converter/BodyLineFilter.h"
#include "playmode/converter/ChartTimeMath.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"

namespace playmode {

namespace {

using fileManagement::musicalScore::ChartLineReader;

// A cut channel line keeps more grid characters than any usable bar holds (a UTF-8 chart's line is cut before it
// shrinks to the system code page, by at most a third), so that its bar is left out as it would be whole.
constexpr std::size_t kLongestChannelKey = 8;  // "#" 4-digit bar, 2-character channel, ":"
static_assert(ChartLineReader::kMaxBodyLineBytes * 2 / 3 > kLongestChannelKey + CBmsConverter::kMaxResolution + 2);

constexpr double kFallbackBpm = 120.0;  // the own format's default tempo
constexpr std::int32_t kDefaultSpeed = 10;
constexpr std::size_t kSlots = CBmsBarData::kNoteSlotCount;

// The tap channels and the long-note channels of the row slots, and the row slot of each of those entries.
constexpr std::uint64_t channelsOf(const std::array<std::size_t, kSlots>& entries) {
  std::uint64_t channels = 0;
  for (const std::size_t entry : entries) {
    channels |= CBmsBarData::channelBit(entry);
  }
  return channels;
}
constexpr std::uint64_t kTapChannels = channelsOf(CBmsBarData::kTapEntries);
constexpr std::uint64_t kLongChannels = channelsOf(CBmsBarData::kLongEntries);
constexpr std::uint64_t kNoteChannels = kTapChannels | kLongChannels;

constexpr std::array<std::size_t, CBmsBarData::kChannelCount> slotsOfEntries() {
  std::array<std::size_t, CBmsBarData::kChannelCount> slots{};
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    slots[CBmsBarData::kTapEntries[slot]] = slot;
    slots[CBmsBarData::kLongEntries[slot]] = slot;
  }
  return slots;
}
constexpr std::array<std::size_t, CBmsBarData::kChannelCount> kSlotOfEntry = slotsOfEntries();

// Milliseconds of one 4/4 bar at the tempo, written as the chart times are computed everywhere in this file.
double barMilliseconds(double bpm) { return 60000 / (bpm * 0.25); }

// Milliseconds from one grid position to the next in a bar of that many positions and that length factor.
double gridStep(double bpm, std::int32_t positions, double factor) {
  return barMilliseconds(bpm) / (positions / factor);
}

bool isUsableNumber(double value) { return std::isfinite(value) && value > 0.0; }

// The line's first word, then a number of the given type; the number only when both could be read.
template <typename Number>
bool readNumberAfterKey(const std::string& line, Number& value) {
  std::istringstream words(line);
  words.imbue(std::locale::classic());
  std::string key;
  Number number{};
  if (!(words >> key >> number)) {
    return false;
  }
  value = number;
  return true;
}

// A bar number of three or four characters as a decimal conversion of a text prefix reads it: blanks, a sign, digits
// up to another character.
std::int32_t barNumberOf(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; })) {
    std::int32_t number = 0;  // the usual case, at most four digits
    for (const char digit : text) {
      number = number * 10 + (digit - '0');
    }
    return number;
  }
  std::array<char, 8> digits{};
  text.copy(digits.data(), std::min(text.size(), digits.size() - 1));
  return static_cast<std::int32_t>(std::strtol(digits.data(), nullptr, 10));
}

}  // namespace

struct CBmsConverter::Part {
  double initialBpm = 0.0;
  std::vector<double> bpmTable;  // entry n of the file is index n - 1
  std::int32_t speed = kDefaultSpeed;
  std::int64_t speedPlusOne = kDefaultSpeed + 1;  // 64 bits: a speed at the top of the int range has a successor
  std::int32_t scoreType = 0;
  // By bar number, up to the highest bar named. Bars are added one at a time as lines name them; a deque never
  // moves the bars already read.
  std::deque<CBmsBarData> bars;
  std::size_t heldBytes = 0;  // the bars and their channel texts
};

struct CBmsConverter::Stamp {
  double bpm = 0.0;
  double time = 0.0;  // ms from the start of bar 0
  std::int32_t musicStart = -1;
  // Per row slot: the index of the row where the slot's open long note started, -1 when none is open.
  std::array<std::int32_t, kSlots> longMarkers{};
  std::int32_t speed = kDefaultSpeed;
  std::int64_t speedPlusOne = kDefaultSpeed + 1;
};

CBmsConverter::CBmsConverter(std::int32_t* objNumOut, std::int32_t* musicStartOut, std::int32_t expectedCall)
    : fObjNumOut(objNumOut), fMusicStartOut(musicStartOut), fExpectedCall(expectedCall) {}

CBmsConverter::~CBmsConverter() {
  LOG_UNLOGGED_OF(fLogBudget, "%d more warnings about this chart were not logged one by one");
}

bool CBmsConverter::convert(std::istream& input, TimeSlotList& rows) {
  ++fCallCount;
  if (fCallCount != fExpectedCall) {
    writeDebugLog("FILE=%s ,LINE=%d\n", VK_SOURCE_PATH, __LINE__);
    fNotice.show("譜面読み込み時にエラーが発生しました。\n製作者にお問い合わせください\n");
    return false;
  }
  Part part;
  if (!readPart(input, part) || !stampBars(part, rows)) {
    return false;
  }
  for (CTimeSlot& row : rows) {
    row.fObjNum = static_cast<std::int32_t>(std::count_if(row.fChannelObj.begin(), row.fChannelObj.begin() + kSlots,
                                                          [](const CChannelObj& obj) { return obj.hasObject(); }));
  }
  std::erase_if(rows, [](const CTimeSlot& row) { return row.fObjNum == 0; });
  switch (part.scoreType) {
    case 2:
      setChainFlagsType2(rows);
      break;
    case 3:
      setChainFlagsType3(rows);
      break;
    default:
      setChainFlagsDefault(rows);
      break;
  }
  return true;
}

bool CBmsConverter::readPart(std::istream& input, Part& part) {
  ChartLineReader reader(input, ChartLineReader::kMaxBodyLineBytes);
  reader.setStop([this] { return fCancel.requested(); });
  bool inBody = false;
  for (std::string line; reader.next(line);) {
    if (fCancel.requestedNowAndThen()) {
      return false;
    }
    if (reader.lastLineCut()) {
      LOG_WRN_WITHIN(fLogBudget, "line longer than %zu bytes, read up to there: %s", ChartLineReader::kMaxBodyLineBytes,
                     LogLineBudget::shown(line).c_str());
    }
    if (!inBody) {
      if (line.find("#BPM ") != std::string::npos) {
        readNumberAfterKey(line, part.initialBpm);
      } else if (line.find("#BPM") != std::string::npos) {
        // The key's digits are not read: the n-th such line is table entry n. An unreadable value is kept as 0, an
        // entry that changes nothing.
        float bpm = 0.0F;
        readNumberAfterKey(line, bpm);
        part.bpmTable.push_back(static_cast<double>(bpm));
      } else if (line.find("#SPEED ") != std::string::npos) {
        readNumberAfterKey(line, part.speed);
        part.speed = part.speed <= 0 ? kDefaultSpeed : part.speed;
        part.speedPlusOne = std::int64_t{part.speed} + 1;
      } else if (line.find("#SCORETYPE ") != std::string::npos) {
        readNumberAfterKey(line, part.scoreType);
      }
      inBody = line.find("#0") != std::string::npos;
      if (!inBody) {
        continue;
      }
    }
    if (!readBodyLine(line, part)) {
      return false;
    }
  }
  return !reader.stopped();
}

bool CBmsConverter::readBodyLine(const std::string& line, Part& part) {
  if (skipsUnreadableBodyLine(line, fLogBudget)) {
    return true;
  }
  const std::string_view cut = std::string_view(line).substr(0, line.find(' '));
  const std::size_t colon = cut.find(':');
  if (colon != 6 && colon != 7) {
    // Control lines of the wider format (#RANDOM blocks), late definitions and comments: nothing for play.
    LOG_WRN_WITHIN(fLogBudget, "line outside the channel grammar skipped: %s", LogLineBudget::shown(line).c_str());
    return true;
  }
  const std::int32_t barNumber = barNumberOf(cut.substr(1, colon - 3));
  if (barNumber < 0) {
    writeDebugLog("file: %s,line: %d bar = %d\n", VK_SOURCE_PATH, __LINE__, barNumber);
    fNotice.show(CChartFaultNotice::kReadFailedMessage);
    return false;
  }
  if (part.bars.size() <= static_cast<std::size_t>(barNumber)) {
    part.heldBytes += (static_cast<std::size_t>(barNumber) + 1 - part.bars.size()) * sizeof(CBmsBarData);
    part.bars.resize(static_cast<std::size_t>(barNumber) + 1);
  }
  const std::optional<std::size_t> entry = CBmsBarData::entryOf(cut.substr(colon - 2, 2));
  if (!entry) {
    // Key sounds, images and the wider format's other channels: nothing for play.
    LOG_WRN_WITHIN(fLogBudget, "channel not read, line skipped: %s", LogLineBudget::shown(line).c_str());
    return fBounds.heldWithin(part.heldBytes, fNotice);
  }
  CBmsChannelData& channel = part.bars[barNumber].fChannel[*entry];
  const std::size_t replacedBytes = channel.fData.size();
  std::string data(cut.substr(colon + 1));
  if (*entry == CBmsBarData::kBarLength) {
    channel.fData = data.empty() ? CBmsChannelData::kEmptyData : std::move(data);
  } else {
    if (data.empty() || data.size() % 2 != 0) {
      LOG_WRN_WITHIN(fLogBudget, "channel data without whole pairs, read up to its last pair or as 00: %s",
                     LogLineBudget::shown(line).c_str());
    }
    channel.setData(std::move(data));
  }
  part.heldBytes = part.heldBytes - replacedBytes + channel.fData.size();
  return fBounds.heldWithin(part.heldBytes, fNotice);
}

std::int32_t CBmsConverter::getLcmResolution(CBmsBarData& bar) const {
  // Every text holds whole pairs (setData), so each length is even and a text of one pair ("00", most channels of a
  // bar) divides any grid: the grid is the least common multiple of the longer texts, or 2 when there are none.
  std::int64_t resolution = 2;
  for (std::size_t entry = 0; entry < CBmsBarData::kChannelCount; ++entry) {
    const auto length = static_cast<std::int64_t>(bar.fChannel[entry].fData.size());
    if (entry == CBmsBarData::kBarLength) {
      continue;
    }
    if (length == 0) {
      return 0;
    }
    if (resolution % length == 0) {
      continue;
    }
    resolution = resolution / std::gcd(resolution, length) * length;
    if (resolution > kMaxResolution) {
      return 0;
    }
  }
  for (std::size_t entry = 0; entry < CBmsBarData::kChannelCount; ++entry) {
    if (entry != CBmsBarData::kBarLength) {
      CBmsChannelData& channel = bar.fChannel[entry];
      const auto length = static_cast<std::int64_t>(channel.fData.size());
      channel.fStep = static_cast<std::int32_t>(length == 2 ? resolution / 2 : resolution / length);
    }
  }
  return static_cast<std::int32_t>(resolution);
}

bool CBmsConverter::stampBars(Part& part, TimeSlotList& rows) {
  if (part.bars.empty()) {
    writeDebugLog("file: %s,line: %d\n", VK_SOURCE_PATH, __LINE__);
    fNotice.show(CChartFaultNotice::kReadFailedMessage);
    return false;
  }
  Stamp stamp;
  stamp.longMarkers.fill(-1);
  stamp.speed = part.speed;
  stamp.speedPlusOne = part.speedPlusOne;
  stamp.bpm = part.initialBpm;
  if (!isUsableNumber(stamp.bpm)) {
    LOG_WRN_WITHIN(fLogBudget, "no usable initial BPM, the chart starts at 120");
    stamp.bpm = kFallbackBpm;
  }
  // Room for the rows at once, since growing the list costs more than the conversion: a row stands at a note pair,
  // and the rows of a side within the note bound are at most its notes, the long notes still open and the row made
  // last. Room that is never filled is never touched.
  std::size_t notePairs = 0;
  for (const CBmsBarData& bar : part.bars) {
    notePairs += bar.notePairCount();
  }
  rows.reserve(rows.size() + std::min(notePairs, static_cast<std::size_t>(fBounds.maxNotesPerSide()) + kSlots + 1));
  // One bar's grid and events at a time: what they hold follows one bar's text, not the chart's.
  std::vector<std::uint32_t> scratch;
  std::vector<CBmsBarData::Event> events;
  for (CBmsBarData& bar : part.bars) {
    if (fCancel.requested()) {
      return false;
    }
    const std::int32_t resolution = getLcmResolution(bar);
    events.clear();
    if (resolution != 0) {
      bar.collectEvents(scratch, events);
    }
    if (!stampBar(bar, resolution, events, part, stamp, rows)) {
      return false;
    }
  }
  *fMusicStartOut = stamp.musicStart;
  return true;
}

bool CBmsConverter::stampBar(const CBmsBarData& bar, std::int32_t resolution,
                             const std::vector<CBmsBarData::Event>& events, const Part& part, Stamp& stamp,
                             TimeSlotList& rows) {
  const std::string& lengthText = bar.fChannel[CBmsBarData::kBarLength].fData;
  double factor = lengthText == CBmsChannelData::kEmptyData ? 1.0 : stringToDouble(lengthText);
  if (!isUsableNumber(factor)) {
    LOG_WRN_WITHIN(fLogBudget, "bar length %s unusable, 1.0 used", LogLineBudget::shown(lengthText).c_str());
    factor = 1.0;
  }
  if (resolution == 0) {
    // Its notes are left out; it takes the time of an empty bar of its length, to the last bit: the one step of
    // a one-position grid.
    LOG_WRN_WITHIN(fLogBudget, "bar grid finer than %d characters, bar left out", static_cast<int>(kMaxResolution));
    stamp.time += gridStep(stamp.bpm, 1, factor);
    return true;
  }
  // The time advances by one grid step per position, each step rounded as it is added, at the tempo in force after
  // the position's own changes; positions without a pair do nothing else, so only the bar's events are visited.
  const std::int32_t positions = resolution / 2;
  std::int32_t at = 0;  // the grid position stamp.time stands at
  for (const CBmsBarData::Event& event : events) {
    stamp.time = addRepeatedly(stamp.time, gridStep(stamp.bpm, positions, factor), event.position - at);
    at = event.position;
    stampPosition(part, bar, event, stamp, rows);
    if (!fBounds.notesWithin(*fObjNumOut, fNotice)) {
      return false;
    }
  }
  stamp.time = addRepeatedly(stamp.time, gridStep(stamp.bpm, positions, factor), positions - at);
  return true;
}

void CBmsConverter::stampPosition(const Part& part, const CBmsBarData& bar, const CBmsBarData::Event& event,
                                  Stamp& stamp, TimeSlotList& rows) {
  if (const std::int32_t bpm = tempoValue(bar, CBmsBarData::kBpmChange, event); bpm != 0) {
    changeTempo(bpm, stamp);
  }
  if (const std::int32_t entry = tempoValue(bar, CBmsBarData::kBpmTableChange, event); entry != 0) {
    if (entry < 0 || static_cast<std::size_t>(entry) > part.bpmTable.size()) {
      LOG_WRN_WITHIN(fLogBudget, "BPM table entry %d not defined, tempo unchanged", entry);
    } else {
      changeTempo(part.bpmTable[static_cast<std::size_t>(entry) - 1], stamp);
    }
  }
  if (stamp.musicStart == -1 && bar.fChannel[CBmsBarData::kMusicStart].getHexValue(event.position, fNotice) != 0) {
    stamp.musicStart = truncateToInt32(stamp.time);
  }
  if ((event.channels & kNoteChannels) != 0) {
    makeRow(event.channels, stamp, rows);
  }
}

std::int32_t CBmsConverter::tempoValue(const CBmsBarData& bar, std::size_t entry, const CBmsBarData::Event& event) {
  const CBmsChannelData& channel = bar.fChannel[entry];
  const std::int32_t value = channel.getHexValue(event.position, fNotice);
  if (value == 0 && (event.channels & CBmsBarData::channelBit(entry)) != 0) {
    // A pair other than "00" that reads as 0: no hexadecimal number.
    const auto at = static_cast<std::size_t>(event.position / channel.fStep) * 2;
    LOG_WRN_WITHIN(fLogBudget, "tempo channel %s pair not a number, skipped: %s",
                   std::string(CBmsBarData::kChannels[entry]).c_str(),
                   LogLineBudget::shown(std::string_view(channel.fData).substr(at, 2)).c_str());
  }
  return value;
}

void CBmsConverter::changeTempo(double bpm, Stamp& stamp) {
  if (!isUsableNumber(bpm)) {
    LOG_WRN_WITHIN(fLogBudget, "BPM change to %f ignored, tempo unchanged", bpm);
    return;
  }
  stamp.bpm = bpm;
}

void CBmsConverter::makeRow(std::uint64_t channels, Stamp& stamp, TimeSlotList& rows) {
  CTimeSlot& row = rows.emplace_back();
  const auto rowIndex = static_cast<std::int32_t>(rows.size() - 1);
  row.fHitTime = stamp.time;
  row.fAppearTime = stamp.time - barMilliseconds(stamp.bpm) * stamp.speed * 0.125;
  row.fEarlyAppearTime = stamp.time - barMilliseconds(stamp.bpm) * stamp.speedPlusOne * 0.125;
  // Slots are independent of each other: each sweep may take the slots in any order, taps before long notes.
  for (std::uint64_t taps = channels & kTapChannels; taps != 0; taps &= taps - 1) {
    const std::size_t slot = kSlotOfEntry[static_cast<std::size_t>(std::countr_zero(taps))];
    // A tap on a slot whose long note is open is dropped. One where a long note starts stays until the long note
    // closes and takes its place, so that a long note that never closes leaves the tap.
    if (stamp.longMarkers[slot] == -1) {
      setNormalObj(row.fChannelObj[slot]);
    }
  }
  for (std::uint64_t marks = channels & kLongChannels; marks != 0; marks &= marks - 1) {
    const std::size_t slot = kSlotOfEntry[static_cast<std::size_t>(std::countr_zero(marks))];
    std::int32_t& marker = stamp.longMarkers[slot];
    if (marker == -1) {
      openLongObj(marker, rowIndex);
    } else {
      closeLongObj(marker, rows[static_cast<std::size_t>(marker)].fChannelObj[slot], rows, rowIndex);
    }
  }
  // A row left without notes and where no long note starts (one that only ends long notes, or whose taps fell
  // inside long notes) would be dropped after the bars: it goes at once, so that the rows held follow the notes.
  const CTimeSlot& made = rows.back();
  if (std::none_of(made.fChannelObj.begin(), made.fChannelObj.begin() + kSlots,
                   [](const CChannelObj& obj) { return obj.hasObject(); }) &&
      std::find(stamp.longMarkers.begin(), stamp.longMarkers.end(), rowIndex) == stamp.longMarkers.end()) {
    rows.pop_back();
  }
}

void CBmsConverter::setNormalObj(CChannelObj& obj) {
  obj.fValue = CChannelObj::kTapObject;
  ++*fObjNumOut;
}

void CBmsConverter::openLongObj(std::int32_t& marker, std::int32_t rowIndex) { marker = rowIndex; }

void CBmsConverter::closeLongObj(std::int32_t& marker, CChannelObj& openingObj, const TimeSlotList& rows,
                                 std::int32_t rowIndex) {
  const double length =
      rows[static_cast<std::size_t>(rowIndex)].fHitTime - rows[static_cast<std::size_t>(marker)].fHitTime;
  const bool tapCounted = openingObj.hasObject();
  openingObj.fValue = truncateToInt32(length);
  marker = -1;
  if (!tapCounted) {
    ++*fObjNumOut;
  }
}

}  // namespace playmode
