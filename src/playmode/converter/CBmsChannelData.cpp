/*
 * Keeps a channel's text in whole pairs and reads the pair at a grid position; a position off the
 * channel's step counts as no pair, and one past the text is reported as a fault.
 */
#include "playmode/converter/CBmsChannelData.h"

#include "utility/FileUtility.h"

namespace playmode {

namespace {

constexpr const char* kOutOfRangeMessage = "Error[Code:031] 譜面読み込み中に例外out_of_rangeがスローされました";

}  // namespace

void CBmsChannelData::setData(std::string data) {
  if (data.size() % 2 != 0) {
    // For example, "01020" is kept as "0102".
    data.pop_back();
  }
  fData = data.empty() ? std::string(kEmptyData) : std::move(data);
}

std::int64_t CBmsChannelData::pairIndex(std::int32_t position, CChartFaultNotice& notice) const {
  if (fStep <= 0 || position < 0 || position % fStep != 0) {
    return -1;
  }
  // Uses 64 bits so that doubling the quotient cannot overflow; position 6 with step 2 gives index
  // 6, the start of the fourth pair.
  const std::int64_t index = 2 * static_cast<std::int64_t>(position / fStep);
  if (index + 1 >= static_cast<std::int64_t>(fData.size())) {
    notice.show(kOutOfRangeMessage);
    return -1;
  }
  return index;
}

bool CBmsChannelData::hasObject(std::int32_t position, CChartFaultNotice& notice) const {
  const std::int64_t index = pairIndex(position, notice);
  return index >= 0 && (fData[index] != '0' || fData[index + 1] != '0');
}

std::int32_t CBmsChannelData::getHexValue(std::int32_t position, CChartFaultNotice& notice) const {
  const std::int64_t index = pairIndex(position, notice);
  // A "00" pair gives 0 without being parsed.
  if (index < 0 || (fData[index] == '0' && fData[index + 1] == '0')) {
    return 0;
  }
  return hexStringToInt(fData.substr(index, 2));
}

}  // namespace playmode
