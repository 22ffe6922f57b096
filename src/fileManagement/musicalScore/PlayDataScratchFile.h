// The one place the plain text of a play-data file touches the disk: a file in the working folder with a name no
// other use has (so two copies of the program in one folder never read each other's), deleted when the scope ends.
#pragma once

#include <string>

namespace fileManagement::musicalScore {

class PlayDataScratchFile {
 public:
  // Picks the name; the file itself is made by whoever writes it.
  PlayDataScratchFile();
  // Deletes the file if it exists; a failed deletion is logged.
  ~PlayDataScratchFile();
  PlayDataScratchFile(const PlayDataScratchFile&) = delete;
  PlayDataScratchFile& operator=(const PlayDataScratchFile&) = delete;

  // Relative to the working folder; plain ASCII, the same in the system code page and on disk.
  const std::string& name() const { return fName; }

 private:
  std::string fName;
};

}  // namespace fileManagement::musicalScore
