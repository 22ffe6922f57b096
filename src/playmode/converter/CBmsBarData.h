// One bar of a BMS chart part: the text of each of the 36 channels the game reads (music start, bar length, tempo,
// and the tap and long-note channels of row slots 0 to 15); a channel without a line in the bar holds "00".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "playmode/converter/CBmsChannelData.h"

namespace playmode {

class CBmsBarData {
 public:
  static constexpr std::size_t kChannelCount = 36;
  static constexpr std::size_t kNoteSlotCount = 16;

  // Kept channels in entry order: 01, 03, 08, the 16 tap channels of slots 0 to 15 in an order of their own
  // (slots 14, 15 come last), 02, then the long-note channels likewise.
  static constexpr std::array<std::string_view, kChannelCount> kChannels{
      "01", "03", "08", "11", "13", "15", "19", "21", "23", "25", "29", "12", "14", "18", "22", "24", "28", "02",
      "51", "53", "55", "59", "61", "63", "65", "69", "52", "54", "58", "62", "64", "68", "16", "26", "56", "66"};
  static constexpr std::size_t kMusicStart = 0;
  static constexpr std::size_t kBpmChange = 1;
  static constexpr std::size_t kBpmTableChange = 2;
  static constexpr std::size_t kBarLength = 17;

  // The entry of a kept channel code, or none for a channel the game does not read.
  static std::optional<std::size_t> entryOf(std::string_view channel);
  // The entries of a row slot's tap channel and long-note channel (the tap channel's number plus 40), slots 0 to 15.
  static constexpr std::array<std::size_t, kNoteSlotCount> kTapEntries{3,  4,  5,  6,  7,  8,  9,  10,
                                                                       11, 12, 13, 14, 15, 16, 32, 33};
  static constexpr std::array<std::size_t, kNoteSlotCount> kLongEntries{18, 19, 20, 21, 22, 23, 24, 25,
                                                                        26, 27, 28, 29, 30, 31, 34, 35};

  // A grid position that holds a pair other than "00" in at least one channel but 02, and the channels that do.
  struct Event {
    std::int32_t position;
    std::uint64_t channels;  // bit n: entry n of fChannel
  };
  static constexpr std::uint64_t channelBit(std::size_t entry) { return std::uint64_t{1} << entry; }

  // After the bar's grid set every fStep: appends its events in ascending position. Only these positions can change
  // the tempo, start the music or make a row, and finding them costs what the bar's text holds, not what its grid
  // holds. `scratch` is working memory a caller may keep between bars.
  void collectEvents(std::vector<std::uint32_t>& scratch, std::vector<Event>& events) const;
  // Pairs other than "00" in the tap and long-note channels: each row made in the bar stands where one of them is.
  std::size_t notePairCount() const;

  std::array<CBmsChannelData, kChannelCount> fChannel;
};

}  // namespace playmode
