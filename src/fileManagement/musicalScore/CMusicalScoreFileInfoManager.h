// The chart registry: every chart record by its chart id and every song folder's group by its index. Filled once by
// the start-up scan on the main thread, read-only afterwards (apart from each record's fPlayData), so no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fileManagement/musicalScore/CMusicFolderGroup.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"

namespace fileManagement::musicalScore {

class CMusicalScoreFileInfoManager {
 public:
  // The program's registry, built empty on the first call.
  static CMusicalScoreFileInfoManager& getInstance();

  // A registry of its own, for a scan that must not touch the program's one.
  CMusicalScoreFileInfoManager();
  ~CMusicalScoreFileInfoManager();
  CMusicalScoreFileInfoManager(const CMusicalScoreFileInfoManager&) = delete;
  CMusicalScoreFileInfoManager& operator=(const CMusicalScoreFileInfoManager&) = delete;

  // Null, with a log line, for an id out of range.
  CMusicalScoreFileInfo* getMusicalScoreFileInfo(std::int32_t musicalScoreId) const;
  // The record must already carry the id it gets here: the number of records before the call.
  bool addMusicalScoreFileInfo(std::unique_ptr<CMusicalScoreFileInfo> info);
  bool addMusicFolderGroup(std::unique_ptr<CMusicFolderGroup> group);

  const std::vector<std::unique_ptr<CMusicalScoreFileInfo>>& musicalScoreFileInfoList() const {
    return fMusicalScoreFileInfoList;
  }
  const std::vector<std::unique_ptr<CMusicFolderGroup>>& musicFolderGroupList() const {
    return fMusicFolderGroupList;
  }

 private:
  std::vector<std::unique_ptr<CMusicalScoreFileInfo>> fMusicalScoreFileInfoList;
  std::vector<std::unique_ptr<CMusicFolderGroup>> fMusicFolderGroupList;
};

}  // namespace fileManagement::musicalScore
