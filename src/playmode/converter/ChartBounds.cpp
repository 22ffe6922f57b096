/*
 * Checks a side's note count and a conversion's held bytes against the bounds fixed at
 * construction. A value equal to its bound still passes. A refusal logs the bound and shows the
 * unreadable-chart message.
 */
#include "playmode/converter/ChartBounds.h"

#include "utility/DebugLog.h"

namespace playmode {

ChartBounds::ChartBounds(std::int64_t maxNotesPerSide, std::size_t maxHeldBytes)
    : fMaxNotesPerSide(maxNotesPerSide), fMaxHeldBytes(maxHeldBytes) {}

bool ChartBounds::notesWithin(std::int64_t notes, CChartFaultNotice& notice) const {
  if (notes <= fMaxNotesPerSide) {
    return true;
  }
  // The log names the bound, not the count that passed it.
  LOG_WRN("chart not read: a side holds more than %lld notes", static_cast<long long>(fMaxNotesPerSide));
  notice.show(CChartFaultNotice::kReadFailedMessage);
  return false;
}

bool ChartBounds::heldWithin(std::size_t heldBytes, CChartFaultNotice& notice) const {
  if (heldBytes <= fMaxHeldBytes) {
    return true;
  }
  LOG_WRN("chart not read: converting it would hold more than %zu bytes", fMaxHeldBytes);
  notice.show(CChartFaultNotice::kReadFailedMessage);
  return false;
}

}  // namespace playmode
