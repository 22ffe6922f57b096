// Any bytes as a play-data file (as it is on disk, enciphered) and as its plain text: the reader never crashes or
// reads out of bounds, and a text it accepts gives the same record again once written out by the writer's format.
#include <cstdlib>
#include <string_view>

#include "fileManagement/musicalScore/PlayDataFile.h"
#include "utility/ProgramSettingFile.h"
#include "utility/Vernum.h"

namespace {

using fileManagement::musicalScore::CPlayDataRecord;

void checkRoundTrip(const std::optional<CPlayDataRecord>& record) {
  if (!record) return;
  const std::string written = fileManagement::musicalScore::formatPlayDataText(*record, "fuzz");
  if (fileManagement::musicalScore::parsePlayDataText(written) != record) std::abort();
  if (fileManagement::musicalScore::decodePlayDataFile(vernumTransform(g_playDataKey, written)) != record) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_programValues.playDataKey = "4071932658130427";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkRoundTrip(fileManagement::musicalScore::parsePlayDataText(bytes));
  checkRoundTrip(fileManagement::musicalScore::decodePlayDataFile(bytes));
  return 0;
}
