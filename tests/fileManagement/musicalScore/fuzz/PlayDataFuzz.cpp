// Any bytes as a play-data file (as it is on disk, enciphered) and as its plain text: the reader never crashes or
// reads out of bounds, and a text it accepts gives the same record again once written out by the writer's format,
// whatever title the writer is given (the input itself): the writer never writes what the reader refuses.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fileManagement/musicalScore/PlayDataFile.h"
#include "utility/ProgramSettingFile.h"
#include "utility/Vernum.h"

namespace {

using fileManagement::musicalScore::CPlayDataRecord;

void checkRoundTrip(const std::optional<CPlayDataRecord>& record, const std::string& title) {
  if (!record) return;
  const std::string written = fileManagement::musicalScore::formatPlayDataText(*record, title);
  if (fileManagement::musicalScore::parsePlayDataText(written) != record) std::abort();
  if (fileManagement::musicalScore::decodePlayDataFile(vernumTransform(g_playDataKey, written)) != record) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_programValues.playDataKey = "4071932658130427";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string title(bytes.substr(0, bytes.find_first_of("\r\n")));  // a header line's text
  checkRoundTrip(fileManagement::musicalScore::parsePlayDataText(bytes), title);
  checkRoundTrip(fileManagement::musicalScore::decodePlayDataFile(bytes), title);
  return 0;
}
