// Any bytes as "set.ini" and as "program.ini": reading never crashes or reads out of bounds, and the values read
// keep their limits (on/off values stay booleans, program values within their length and characters).
#include <cstdlib>
#include <string_view>

#include "utility/ProgramSettingFile.h"
#include "utility/SettingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SettingValues settings;
  readSettingLines(text, settings);
  ProgramValues program;
  readProgramSettingLines(text, program);
  if (program.playDataKey.size() != 0 && program.playDataKey.size() != 16) std::abort();
  for (const std::string* value : {&program.archiveKey, &program.versionServerHost, &program.matchingServerHost,
                                   &program.matchingUser, &program.matchingPassword, &program.soundDevice}) {
    if (value->size() > 255 || value->find_first_of(" \r\n") != std::string::npos) std::abort();
  }
  return 0;
}
