#include "playmode/RecordingPath.h"

#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/codepage/CodePage.h"
#include "platform/files/PathRules.h"
#include "soundManagement/wasapiLib/CWaveData.h"

namespace playmode {

namespace {

constexpr std::string_view kRecordingPrefix = "output_";
constexpr std::string_view kRecordingExtension = ".wav";

// The last name of a path, with the separators of the system code page; empty for a path of none.
std::string baseNameOf(const std::string& cp932Path) {
  const std::vector<std::string> names = platform::splitCp932Path(cp932Path);
  return names.empty() ? std::string() : names.back();
}

// A dot is never the second byte of a two-byte character, so the last one found is the extension's.
std::string withoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

// The recording's file name, the music's base name cut at a whole character where the name would be longer than a
// file system takes (NAME_MAX bytes of the OS name, in which a two-byte character takes three).
std::string recordingNameFor(std::string base) {
  auto name = [&] { return std::string(kRecordingPrefix) + base + std::string(kRecordingExtension); };
  while (!base.empty() && platform::cp932ToUtf8(name()).size() > NAME_MAX) {
    base.resize(platform::cp932WholeCharacterLength(base, base.size() - 1));
  }
  return name();
}

}  // namespace

std::string recordingPathFor(const std::string& chartFolder, const std::string& musicFileName) {
  return chartFolder + "\\" + recordingNameFor(withoutExtension(baseNameOf(musicFileName)));
}

// A symbolic link is never the game's recording, even one to a recording (or to nothing): replacing it would
// replace the user's link with a file, and reading it would read outside the chart's folder.
bool mayWriteRecordingAt(const std::string& recordingPath) {
  if (platform::isSymbolicLink(recordingPath)) {
    return false;
  }
  const std::optional<std::string> osPath = platform::findExistingPath(recordingPath);
  return !osPath || soundManagement::CWaveData::isSavedFile(*osPath);
}

}  // namespace playmode
