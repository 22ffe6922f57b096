/*
 * Each scratch file gets its name from makeUniqueFileName at construction and is removed at
 * destruction.
 */
#include "fileManagement/musicalScore/PlayDataScratchFile.h"

#include <filesystem>
#include <system_error>

#include "utility/DebugLog.h"
#include "utility/ReplacingFile.h"

namespace fileManagement::musicalScore {

PlayDataScratchFile::PlayDataScratchFile() : fName(makeUniqueFileName("dmy", ".dat")) {}

PlayDataScratchFile::~PlayDataScratchFile() {
  std::error_code error;
  // The error_code overload keeps the destructor from throwing, and a file that was never written
  // is not an error.
  std::filesystem::remove(fName, error);
  if (error) {
    writeDebugLog("dmyファイルを削除できませんでした\n");
  }
}

}  // namespace fileManagement::musicalScore
