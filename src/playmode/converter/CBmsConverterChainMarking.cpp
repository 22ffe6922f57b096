// The chain-marking passes of CBmsConverter: BMS charts carry no chains, so they are derived from the rhythm of the
// rows of one side, after the rows were counted and those without notes removed.
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <map>

#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/CBmsLaneState.h"
#include "utility/DebugLog.h"

namespace playmode {

namespace {

constexpr std::size_t kDefaultMarkedSlots = 14;  // slots 0 to 13: the scratch slots are never chained
constexpr std::size_t kAllSlots = CBmsBarData::kNoteSlotCount;
constexpr double kSpacingTolerance = 1.0;  // ms

// The note of one lane slot as the default pass remembers it.
struct SlotNote {
  bool chained = false;
  double hitTime = -1.0;
  std::int32_t row = -1;
  bool isLong = false;
};

// Group of a slot for the typed passes: 2 for the 1x channels, 3 for the 2x channels.
std::int32_t groupOfSlot(std::size_t slot) {
  const bool firstPlayerChannel = slot <= 3 || (slot >= 8 && slot <= 10) || slot == 14;
  return firstPlayerChannel ? 2 : 3;
}

// Top slots 8, 9, 10 and 11, 12, 13 feed the same top points in play.
std::size_t twinOfTopSlot(std::size_t slot) { return slot <= 10 ? slot + 3 : slot - 3; }

bool twinHoldsNote(const TimeSlotList& rows, std::size_t row, std::size_t slot) {
  return rows[row].fChannelObj[twinOfTopSlot(slot)].hasObject();
}

bool isAt(double time, double expected) { return std::fabs(time - expected) < kSpacingTolerance; }

// The last two notes of one slot, as the default pass remembers them.
struct SlotHistory {
  SlotNote beforePrevious;
  SlotNote previous;
  std::size_t count = 0;
};

// Whether the note continues the chain of the previous note of its slot (the default pass's rules).
bool continuesChain(const TimeSlotList& rows, std::size_t slot, const SlotHistory& history, const SlotNote& note) {
  if (history.count == 0) {
    return false;
  }
  const SlotNote& previous = history.previous;
  if (previous.isLong) {
    return false;
  }
  if (previous.chained && history.count >= 2 &&
      std::fabs((previous.hitTime - history.beforePrevious.hitTime) - (note.hitTime - previous.hitTime)) >
          kSpacingTolerance) {
    return false;
  }
  const std::int32_t distance = note.row - previous.row;
  const auto row = static_cast<std::size_t>(note.row);
  if (CTimeSlot::isTopSlot(slot) && ((distance == 2 && twinHoldsNote(rows, row - 1, slot)) ||
                                     (distance == 3 && (twinHoldsNote(rows, row - 1, slot) ||
                                                        twinHoldsNote(rows, row - 2, slot))))) {
    return false;
  }
  const double gap = note.hitTime - previous.hitTime;
  switch (distance) {
    case 1:
      return true;
    case 2:
      return isAt(rows[row - 1].fHitTime, previous.hitTime + gap * 0.5);
    case 3:
      return isAt(rows[row - 2].fHitTime, previous.hitTime + gap / 3) &&
             isAt(rows[row - 1].fHitTime, previous.hitTime + gap / 3 * 2);
    default:
      return false;
  }
}

// Marks the note of the slot in the row and remembers it.
void markChainAt(TimeSlotList& rows, std::size_t row, std::size_t slot, SlotHistory& history) {
  CChannelObj& obj = rows[row].fChannelObj[slot];
  SlotNote note{false, rows[row].fHitTime, static_cast<std::int32_t>(row), obj.fValue != CChannelObj::kTapObject};
  note.chained = continuesChain(rows, slot, history, note);
  obj.fChained = obj.fChained || note.chained;
  history.beforePrevious = history.previous;
  history.previous = note;
  ++history.count;
}

std::map<std::string, CBmsLaneState> freshLaneStates() {
  std::map<std::string, CBmsLaneState> lanes;
  std::string name;
  for (std::size_t slot = 0; slot < kAllSlots; ++slot) {
    CBmsConverter::getLaneName(slot, name);
    lanes[name] = CBmsLaneState{};
  }
  return lanes;
}

}  // namespace

void CBmsConverter::getLaneName(std::size_t slot, std::string& name) {
  static constexpr std::array<const char*, kAllSlots> kNames{
      "Normal1", "Normal2", "Normal3", "Normal4", "Normal1", "Normal2", "Normal3", "Normal4",
      "Top1",    "Top2",    "Top3",    "Top1",    "Top2",    "Top3",    "Scratch", "Scratch"};
  name.clear();
  if (slot < kNames.size()) {
    name = kNames[slot];
  }
}

bool CBmsConverter::setChainFlagsDefault(TimeSlotList& rows) {
  try {
    // One walk over the rows: each slot's chain depends only on its own notes and the rows between them.
    std::array<SlotHistory, kDefaultMarkedSlots> histories{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::uint32_t held = 0;  // bit s: slot s holds a note
      for (std::size_t slot = 0; slot < kDefaultMarkedSlots; ++slot) {
        held |= static_cast<std::uint32_t>(rows[row].fChannelObj[slot].hasObject()) << slot;
      }
      for (; held != 0; held &= held - 1) {
        const auto slot = static_cast<std::size_t>(std::countr_zero(held));
        markChainAt(rows, row, slot, histories[slot]);
      }
    }
    return true;
  } catch (const std::exception&) {
    writeDebugLog("file: %s,line: %d\n", VK_SOURCE_PATH, __LINE__);
    fNotice.show(CChartFaultNotice::kReadFailedMessage);
    return false;
  }
}

bool CBmsConverter::setChainFlagsType2(TimeSlotList& rows) {
  return setChainFlagsTyped(rows, kAllSlots, __LINE__, "譜面読み込み時に例外が発生しました");
}

bool CBmsConverter::setChainFlagsType3(TimeSlotList& rows) {
  return setChainFlagsTyped(rows, kDefaultMarkedSlots, __LINE__, "譜面読み込み時に例外が発生しました");
}

// A note is chained to the previous note of its named lane when that was a tap of the same slot group, and a chain
// goes on only while the gap repeats within 1 ms.
bool CBmsConverter::setChainFlagsTyped(TimeSlotList& rows, std::size_t slotCount, int failureLine,
                                       const char* failureMessage) {
  try {
    std::map<std::string, CBmsLaneState> lanes = freshLaneStates();
    std::string name;
    for (CTimeSlot& row : rows) {
      for (std::size_t slot = 0; slot < slotCount; ++slot) {
        CChannelObj& obj = row.fChannelObj[slot];
        if (!obj.hasObject()) {
          continue;
        }
        getLaneName(slot, name);
        CBmsLaneState& lane = lanes.at(name);
        const std::int32_t group = groupOfSlot(slot);
        const double interval = lane.fKind != CBmsLaneState::kNoNote ? row.fHitTime - lane.fLastTime : 0.0;
        const bool chained = lane.fKind != CBmsLaneState::kNoNote && lane.fKind != CBmsLaneState::kLongNote &&
                             lane.fKind == group &&
                             (!lane.fChainedLast || std::fabs(interval - lane.fInterval) <= kSpacingTolerance);
        obj.fChained = chained;
        lane.fLastTime = row.fHitTime;
        lane.fInterval = interval;
        lane.fKind = obj.fValue == CChannelObj::kTapObject ? group : CBmsLaneState::kLongNote;
        lane.fChainedLast = chained;
      }
    }
    return true;
  } catch (const std::exception&) {
    writeDebugLog("file: %s,line: %d\n", VK_SOURCE_PATH, failureLine);
    fNotice.show(failureMessage);
    return false;
  }
}

}  // namespace playmode
