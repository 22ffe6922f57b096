// Where the recording of a play goes: always in the chart's folder, whatever the chart's music name holds, and
// never in place of a file the game did not write.
#pragma once

#include <string>

namespace playmode {

// The recording of a play with this music (CP932 paths): "output_", the music's base name without its extension,
// ".wav" (it holds WAV data), in the chart's folder. Folders in the music name, ".." among them, are left out; a
// base name too long for a file name is cut at a whole character.
std::string recordingPathFor(const std::string& chartFolder, const std::string& musicFileName);

// Main thread. True when the recording may be written at the path: nothing is there, or a recording this game wrote
// (a WAV file of exactly the writer's layout). A file of the user's, a symbolic link, a folder, a FIFO... stays
// untouched.
bool mayWriteRecordingAt(const std::string& recordingPath);

}  // namespace playmode
