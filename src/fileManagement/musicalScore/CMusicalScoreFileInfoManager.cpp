/*
 * Implements the chart registry: one program-wide instance built on first use, lookup of a record
 * by chart id with a range check, and appends that take ownership of records and folder groups. A
 * chart id is its position in the list, so records must be added in id order.
 */
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"

#include "utility/DebugLog.h"

namespace fileManagement::musicalScore {

CMusicalScoreFileInfoManager& CMusicalScoreFileInfoManager::getInstance() {
  static CMusicalScoreFileInfoManager instance;
  return instance;
}

CMusicalScoreFileInfoManager::CMusicalScoreFileInfoManager() {
  writeDebugLog("FileInfoManager constructor enter.\n");
  writeDebugLog("FileInfoManager constructor exit.\n");
}

CMusicalScoreFileInfoManager::~CMusicalScoreFileInfoManager() {
  writeDebugLog("FileInfoManager destructor enter.\n");
  fMusicalScoreFileInfoList.clear();
  fMusicFolderGroupList.clear();
  writeDebugLog("FileInfoManager destructor exit.\n");
}

CMusicalScoreFileInfo* CMusicalScoreFileInfoManager::getMusicalScoreFileInfo(std::int32_t musicalScoreId) const {
  // The size is compared as a signed 64-bit value, so a negative id such as -1 is rejected rather
  // than converted to a huge unsigned index.
  const auto size = static_cast<std::int64_t>(fMusicalScoreFileInfoList.size());
  if (musicalScoreId < 0 || musicalScoreId >= size) {
    writeDebugLog("%s: musicalScoreId out of range id:%d size:%d\n",
                  "fileManagement::musicalScore::CMusicalScoreFileInfoManager::getMusicalScoreFileInfo",
                  musicalScoreId, static_cast<int>(size));
    return nullptr;
  }
  return fMusicalScoreFileInfoList[static_cast<std::size_t>(musicalScoreId)].get();
}

bool CMusicalScoreFileInfoManager::addMusicalScoreFileInfo(std::unique_ptr<CMusicalScoreFileInfo> info) {
  // Nothing is ever removed or reordered, so each earlier id keeps pointing at its record.
  fMusicalScoreFileInfoList.push_back(std::move(info));
  return true;
}

bool CMusicalScoreFileInfoManager::addMusicFolderGroup(std::unique_ptr<CMusicFolderGroup> group) {
  fMusicFolderGroupList.push_back(std::move(group));
  return true;
}

}  // namespace fileManagement::musicalScore
