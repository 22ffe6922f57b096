// The start-up chart scan: walks the folder tree below "data", treats every folder as one song folder whose charts
// form one folder group, reads each chart file's header with the reader of its format and registers the chart with
// its stored best results. Chart ids and group indexes follow the walk: sub-folders first (sorted by name), each
// folder's own files last, in name order. Main thread, once, after the kit is set up (records load pictures).
#pragma once

#include <string>

#include "fileManagement/musicalScore/CMusicFolderGroup.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/ChartFileName.h"

namespace fileManagement::musicalScore {

class CMusicalScoreFileInfoCreator {
 public:
  // Fills the program's registry from "data". Always true: the scan has no failure outcome.
  static bool registMusicalScoreFileInfo();
  // Fills the given registry from the given root folder (system code page, no trailing separator).
  static bool registMusicalScoreFileInfo(CMusicalScoreFileInfoManager& registry, const std::string& rootFolder);

  // Walks one folder: its sub-folders completely first, then its own files as one group. True.
  static bool searchVksFile(CMusicalScoreFileInfoManager& registry, const std::string& folderPath);
  // Hands one file to the header reader of its extension, or ignores it. True.
  static bool createMusicScoreInfoObj(CMusicalScoreFileInfoManager& registry, CMusicFolderGroup& group,
                                      const std::string& folderPath, const std::string& filePath);
  static bool createBmsFileInfo(CMusicalScoreFileInfoManager& registry, CMusicFolderGroup& group,
                                const std::string& folderPath, const std::string& filePath,
                                const std::string& filePathWithoutExtension);
  static bool createVksFileInfo(CMusicalScoreFileInfoManager& registry, CMusicFolderGroup& group,
                                const std::string& folderPath, const std::string& filePath,
                                const std::string& filePathWithoutExtension);
};

}  // namespace fileManagement::musicalScore
