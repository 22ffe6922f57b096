// Any bytes as a chart converted as play mode converts it before a play, then built into both sides' notes: the
// first byte picks the format (bit 0: own format, else BMS), the colour of player 1 (bit 1: blue) and whether an
// own-format chart has a blue part (bit 2); the rest is the chart. Nothing crashes or reads out of bounds, a built
// play holds the note count on each side, and every gold link leads from a gold note to notes of the other side
// that name it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "playmode/PlayerColourSides.h"
#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/CVksConverter.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace {

using playmode::TimeSlotList;
using playmode::object::CObject;

// Both passes of a BMS chart without a blue part, over the same text.
bool convertBms(const std::string& chart, TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum) {
  std::int32_t objNum2P = 0;
  std::int32_t musicStart = -1;
  playmode::CBmsConverter converter(&objNum, &musicStart, 1);
  std::istringstream part1P(chart);
  if (!converter.convert(part1P, rows1P)) {
    return false;
  }
  converter.fExpectedCall = 2;
  converter.fObjNumOut = &objNum2P;
  std::istringstream part2P(chart);
  return converter.convert(part2P, rows2P) && objNum2P == objNum;
}

bool convertVks(const std::string& chart, bool firstPlayerRed, bool hasBluePart, TimeSlotList& rows1P,
                TimeSlotList& rows2P, std::int32_t& objNum) {
  std::int32_t musicStart = 0;
  playmode::CVksConverter converter(playmode::CVksConverter::kDefaultBpm, playmode::CVksConverter::kBase62Digits);
  std::istringstream input(chart);
  return converter.convert(input, rows1P, rows2P, objNum, musicStart, firstPlayerRed, hasBluePart);
}

void checkGoldLinks(const std::vector<CObject*>& side, const std::vector<CObject*>& other) {
  for (CObject* note : side) {
    const std::vector<CObject*>* launched = note->getDerivationList();
    if (launched == nullptr) {
      continue;
    }
    for (CObject* derived : *launched) {
      if (std::find(other.begin(), other.end(), derived) == other.end() ||
          derived->getDerivationPointer() != note->asGold()) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quietScreens = (setErrorMessageRecorder([](const std::string&) {}), true);
  (void)quietScreens;
  if (size == 0) {
    return 0;
  }
  const std::uint8_t choices = data[0];
  const std::string chart(reinterpret_cast<const char*>(data) + 1, size - 1);
  playmode::g_player1Blue = (choices & 2) != 0 ? 1 : 0;
  playmode::g_player2Blue = 1 - playmode::g_player1Blue;
  TimeSlotList rows1P;
  TimeSlotList rows2P;
  std::int32_t objNum = 0;
  const bool converted = (choices & 1) != 0
                             ? convertVks(chart, playmode::g_player1Blue == 0, (choices & 4) != 0, rows1P, rows2P, objNum)
                             : convertBms(chart, rows1P, rows2P, objNum);
  if (!converted) {
    return 0;
  }
  static playmode::CObjProductor builder;
  if (builder.produce(rows1P, rows2P, objNum) == 0) {
    if (builder.fObjList1P.size() != static_cast<std::size_t>(objNum) ||
        builder.fObjList2P.size() != static_cast<std::size_t>(objNum)) {
      std::abort();
    }
    checkGoldLinks(builder.fObjList1P, builder.fObjList2P);
    checkGoldLinks(builder.fObjList2P, builder.fObjList1P);
  }
  builder.destroyObjects();
  return 0;
}
