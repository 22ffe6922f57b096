#include "playmode/converter/CBmsBarData.h"

namespace playmode {

namespace {

// Entries of the tap channels of slots 0 to 15, and of their long-note channels.
constexpr std::array<std::size_t, CBmsBarData::kNoteSlotCount> kTapEntries{3,  4,  5,  6,  7,  8,  9,  10,
                                                                           11, 12, 13, 14, 15, 16, 32, 33};
constexpr std::array<std::size_t, CBmsBarData::kNoteSlotCount> kLongEntries{18, 19, 20, 21, 22, 23, 24, 25,
                                                                            26, 27, 28, 29, 30, 31, 34, 35};

}  // namespace

std::optional<std::size_t> CBmsBarData::entryOf(std::string_view channel) {
  for (std::size_t entry = 0; entry < kChannels.size(); ++entry) {
    if (kChannels[entry] == channel) {
      return entry;
    }
  }
  return std::nullopt;
}

std::size_t CBmsBarData::tapEntryOfSlot(std::size_t slot) { return kTapEntries.at(slot); }

std::size_t CBmsBarData::longEntryOfSlot(std::size_t slot) { return kLongEntries.at(slot); }

}  // namespace playmode
