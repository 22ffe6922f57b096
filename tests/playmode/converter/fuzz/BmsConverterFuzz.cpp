// Any bytes as one BMS chart part: the converter never crashes or reads out of bounds, and the rows it gives agree
// with its note count and stand in hit order.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "playmode/converter/CBmsConverter.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quietScreens = (setErrorMessageRecorder([](const std::string&) {}), true);
  (void)quietScreens;
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::int32_t objNum = 0;
  std::int32_t musicStart = -1;
  playmode::CBmsConverter converter(&objNum, &musicStart, 1);
  playmode::TimeSlotList rows;
  if (!converter.convert(input, rows)) {
    return 0;
  }
  std::int64_t notes = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].fObjNum <= 0 || (i > 0 && rows[i].fHitTime < rows[i - 1].fHitTime)) {
      std::abort();
    }
    notes += rows[i].fObjNum;
  }
  if (notes != objNum) {
    std::abort();
  }
  return 0;
}
