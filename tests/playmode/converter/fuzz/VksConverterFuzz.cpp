// Any bytes as an own-format chart, with and without a blue part: the converter never crashes or reads out of
// bounds, and on success both sides hold the note count in rows of ascending hit time.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "playmode/converter/CVksConverter.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

void checkSide(const playmode::TimeSlotList& rows, std::int32_t objNum) {
  std::int64_t notes = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].fObjNum <= 0 || (i > 0 && rows[i].fHitTime <= rows[i - 1].fHitTime)) {
      std::abort();
    }
    for (const playmode::CChannelObj& obj : rows[i].fChannelObj) {
      notes += obj.hasObject() ? 1 : 0;
    }
  }
  if (notes != objNum) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quietScreens = (setErrorMessageRecorder([](const std::string&) {}), true);
  (void)quietScreens;
  const std::string chart(reinterpret_cast<const char*>(data), size);
  for (const bool hasBluePart : {false, true}) {
    std::istringstream input(chart);
    playmode::CVksConverter converter(playmode::CVksConverter::kDefaultBpm, playmode::CVksConverter::kBase62Digits);
    playmode::TimeSlotList rows1P;
    playmode::TimeSlotList rows2P;
    std::int32_t objNum = 0;
    std::int32_t musicStart = 0;
    if (converter.convert(input, rows1P, rows2P, objNum, musicStart, true, hasBluePart)) {
      checkSide(rows1P, objNum);
      checkSide(rows2P, objNum);
    }
  }
  return 0;
}
