// Any bytes as a chart file, through both header readers (BMS family and the own format): they never crash or read
// out of bounds, and what they give stays within its ranges, every text within the length a record keeps.
#include <cstdlib>
#include <sstream>
#include <string>

#include "fileManagement/musicalScore/BmsHeaderReader.h"
#include "fileManagement/musicalScore/VksHeaderReader.h"

namespace {

void checkFields(const fileManagement::musicalScore::ChartHeaderFields& fields) {
  using fileManagement::musicalScore::ChartHeaderFields;
  if (fields.difficulty < 0 || fields.difficulty > 4) std::abort();
  for (const std::string* text : {&fields.bpm, &fields.genre, &fields.title, &fields.artist, &fields.objCreator,
                                  &fields.stageFile, &fields.soundFileName}) {
    if (text->size() > ChartHeaderFields::kMaxTextBytes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream bms(bytes);
  if (const auto header = fileManagement::musicalScore::readBmsHeader(bms)) checkFields(header->fields);
  std::istringstream vks(bytes);
  checkFields(fileManagement::musicalScore::readVksHeader(vks).fields);
  return 0;
}
