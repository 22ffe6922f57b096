// The bounds of one chart conversion, so that a play's memory and time stay bounded whatever a chart file holds:
// the notes of one side, and the bytes the converter holds while it reads the chart (line texts, tempo changes and
// objects kept for later steps). Both lie far above any real chart. A chart past one is refused: one log line says
// which bound and the error screen shows the message of a chart that cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "playmode/converter/CChartFaultNotice.h"

namespace playmode {

class ChartBounds {
 public:
  // Real charts hold a few thousand notes a side, the densest joke charts tens of thousands; a play of this many takes
  // about 90 MB for its notes, so that starting any chart stays within about 100 MB of a small one.
  static constexpr std::int64_t kMaxNotesPerSide = 70000;
  // Real charts hold well under a megabyte of the lines the game reads.
  static constexpr std::size_t kMaxHeldBytes = std::size_t{64} << 20;

  ChartBounds() = default;
  ChartBounds(std::int64_t maxNotesPerSide, std::size_t maxHeldBytes);

  std::int64_t maxNotesPerSide() const { return fMaxNotesPerSide; }

  // True while a side's note count is within the bound; past it, the refusal is logged and shown, and false.
  bool notesWithin(std::int64_t notes, CChartFaultNotice& notice) const;
  // The same for the bytes the conversion holds.
  bool heldWithin(std::size_t heldBytes, CChartFaultNotice& notice) const;

 private:
  std::int64_t fMaxNotesPerSide = kMaxNotesPerSide;
  std::size_t fMaxHeldBytes = kMaxHeldBytes;
};

}  // namespace playmode
