/*
 * Maps channel codes to bar entries through a 100-slot table built at compile time, counts a bar's
 * note pairs, and turns a bar's pairs other than "00" into events in grid order, each with a
 * bitmask of the entries that hold a pair at that position.
 */
#include "playmode/converter/CBmsBarData.h"

#include <algorithm>

namespace playmode {

namespace {

// This is one past the last entry, so it can never be a real entry and can mark the codes that are
// not kept.
constexpr std::size_t kNotKept = CBmsBarData::kChannelCount;

// Every kept code is two decimal digits: the entry by the code's number, kNotKept for the codes not read.
constexpr std::array<std::size_t, 100> entriesByNumber() {
  std::array<std::size_t, 100> entries{};
  entries.fill(kNotKept);
  for (std::size_t entry = 0; entry < CBmsBarData::kChannels.size(); ++entry) {
    const std::string_view code = CBmsBarData::kChannels[entry];
    // For example, code "29" gives index 2 * 10 + 9 = 29, and that slot holds 10, the entry of
    // "29" in kChannels.
    entries[static_cast<std::size_t>((code[0] - '0') * 10 + (code[1] - '0'))] = entry;
  }
  return entries;
}
constexpr std::array<std::size_t, 100> kEntriesByNumber = entriesByNumber();

bool isDigit(char character) { return character >= '0' && character <= '9'; }

}  // namespace

std::optional<std::size_t> CBmsBarData::entryOf(std::string_view channel) {
  // Anything other than exactly two decimal digits is refused here, because the table covers only
  // the 100 decimal codes.
  if (channel.size() != 2 || !isDigit(channel[0]) || !isDigit(channel[1])) {
    return std::nullopt;
  }
  const std::size_t entry = kEntriesByNumber[static_cast<std::size_t>((channel[0] - '0') * 10 + (channel[1] - '0'))];
  return entry == kNotKept ? std::nullopt : std::optional<std::size_t>(entry);
}

std::size_t CBmsBarData::notePairCount() const {
  std::size_t pairs = 0;
  for (const auto& entries : {kTapEntries, kLongEntries}) {
    for (const std::size_t entry : entries) {
      const std::string& data = fChannel[entry].fData;
      for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
        pairs += data[at] != '0' || data[at + 1] != '0' ? 1 : 0;
      }
    }
  }
  return pairs;
}

void CBmsBarData::collectEvents(std::vector<std::uint32_t>& scratch, std::vector<Event>& events) const {
  // Each pair becomes position * 64 + entry: sorted, the pairs of one position stand together.
  static_assert(kChannelCount <= 64);
  scratch.clear();
  for (std::size_t entry = 0; entry < kChannelCount; ++entry) {
    // The bar length channel holds a decimal factor, not pairs, so it yields no events.
    if (entry == kBarLength) {
      continue;
    }
    const CBmsChannelData& channel = fChannel[entry];
    if (channel.fData.size() == 2 && channel.fData[0] == '0' && channel.fData[1] == '0') {
      continue;  // "00": most channels of a bar
    }
    for (std::size_t at = 0; at + 1 < channel.fData.size(); at += 2) {
      if (channel.fData[at] != '0' || channel.fData[at + 1] != '0') {
        // The pair index times the step gives the grid position: with lengths 8 and 16 the grid is
        // 16, and a 4-pair channel has step 2, so its pair at at = 4 (index 2) lands at position
        // 4.
        const auto position = static_cast<std::uint32_t>(at / 2) * static_cast<std::uint32_t>(channel.fStep);
        scratch.push_back(position * 64 + static_cast<std::uint32_t>(entry));
      }
    }
  }
  // Because the entry is below 64, the packed values sort by position first and by entry second.
  std::sort(scratch.begin(), scratch.end());
  const std::size_t firstEvent = events.size();
  for (const std::uint32_t pair : scratch) {
    const auto position = static_cast<std::int32_t>(pair / 64);
    // A new event starts at each new position; events from earlier bars in the vector are never
    // merged into.
    if (events.size() == firstEvent || events.back().position != position) {
      events.push_back({position, 0});
    }
    events.back().channels |= channelBit(pair % 64);
  }
}

}  // namespace playmode
