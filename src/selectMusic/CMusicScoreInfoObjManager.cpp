/*
 * Turns the chart registry into the chart list's entries: one owned CMusicScoreObj per record, a
 * non-owning display-order list over them and, for each folder group, the chart ids it holds.
 * initialize loads the shared cell graphics before createObjList, because building an entry
 * measures its texts with the cell font. getNextMusicalScoreId walks a folder's id list.
 * setSortMode reorders only the display list, leaving chart ids and folder lists as they are.
 */
#include "selectMusic/CMusicScoreInfoObjManager.h"

#include <algorithm>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "selectMusic/CSortMusicScoreInfo.h"
#include "utility/DebugLog.h"

namespace musicSelect {

using fileManagement::musicalScore::CMusicalScoreFileInfoManager;

// A function-local static, built on the first call over the program's registry; C++ runs that
// construction once even when several threads call at the same time.
CMusicScoreInfoObjManager& CMusicScoreInfoObjManager::getInstance() {
  static CMusicScoreInfoObjManager instance(CMusicalScoreFileInfoManager::getInstance());
  return instance;
}

CMusicScoreInfoObjManager::CMusicScoreInfoObjManager(const CMusicalScoreFileInfoManager& registry)
    : fSortModeNames{"フォルダ名(Default)", "Lv(昇順)", "Lv(降順)", "曲名(昇順)", "曲名(降順)"}, fRegistry(registry) {}

// The display list holds raw pointers into fMusicScoreObjList, so it is emptied first and never
// points at a destroyed entry.
CMusicScoreInfoObjManager::~CMusicScoreInfoObjManager() {
  writeDebugLog("ObjManager destructor enter.\n");
  dispObjList.clear();
  fMusicScoreObjList.clear();
  writeDebugLog("ObjManager destructor exit.\n");
}

int CMusicScoreInfoObjManager::initialize() {
  if (!CMusicScoreObj::graphicInitialize()) {
    writeDebugLog("Failed to graphicInitialize file:%s line%d\n", VK_SOURCE_PATH, __LINE__);
    return 1;
  }
  if (!createObjList()) {
    writeDebugLog("Failed to initialize file:%s line%d\n", VK_SOURCE_PATH, __LINE__);
    return 3;
  }
  // No sort yet: the first display order is the registration order, whatever the sort mode says.
  dispObjList.clear();
  for (const auto& entry : fMusicScoreObjList) dispObjList.push_back(entry.get());
  return 0;
}

bool CMusicScoreInfoObjManager::createObjList() {
  // On a failure below, the entries built so far stay and dispObjList stays empty.
  dispObjList.clear();
  fMusicScoreObjList.clear();
  // One empty id list per folder group of the registry, so a record's group can be checked against
  // this size.
  fMusicInfoIdGroupList.assign(fRegistry.musicFolderGroupList().size(), {});
  const auto& records = fRegistry.musicalScoreFileInfoList();
  const std::vector<CMusicScoreObj::MeasuredTexts> measured = CMusicScoreObj::measureTexts(records);
  for (const auto& record : records) {
    // The id is the entry's index and also the record's index, so measured[id] holds this record's
    // widths.
    const auto id = static_cast<std::int32_t>(fMusicScoreObjList.size());
    fMusicScoreObjList.push_back(
        std::make_unique<CMusicScoreObj>(id, record.get(), measured[static_cast<std::size_t>(id)]));
    const std::int32_t group = record->fMusicInfoId;
    if (group < 0 || static_cast<std::size_t>(group) >= fMusicInfoIdGroupList.size()) {
      writeDebugLog("%s:%d: Exception Fail fMusicScoreObjList:%d,fMusicInfoIdGroupList:%d\n", VK_SOURCE_PATH, __LINE__,
                    static_cast<int>(fMusicScoreObjList.size()), static_cast<int>(fMusicInfoIdGroupList.size()));
      return false;
    }
    // Ids are appended in registry order: records in folder groups 0, 1, 0 give [[0, 2], [1]].
    fMusicInfoIdGroupList[static_cast<std::size_t>(group)].push_back(id);
  }
  return true;
}

bool CMusicScoreInfoObjManager::getNextMusicalScoreId(std::int32_t musicalScoreId, std::int32_t& next) const {
  next = -1;
  if (musicalScoreId < 0 || static_cast<std::size_t>(musicalScoreId) >= fMusicScoreObjList.size()) {
    writeDebugLog("%s:%d: Exception Fail %d,size:%d", VK_SOURCE_PATH, __LINE__, musicalScoreId,
                  static_cast<int>(fMusicScoreObjList.size()));
    return false;
  }
  const std::int32_t group = fMusicScoreObjList[static_cast<std::size_t>(musicalScoreId)]->fMusicInfoId;
  if (group < 0 || static_cast<std::size_t>(group) >= fMusicInfoIdGroupList.size()) {
    writeDebugLog("%s:%d: Exception Fail %d,size:%d", VK_SOURCE_PATH, __LINE__, group,
                  static_cast<int>(fMusicInfoIdGroupList.size()));
    return false;
  }
  const std::vector<std::int32_t>& ids = fMusicInfoIdGroupList[static_cast<std::size_t>(group)];
  const auto found = std::find(ids.begin(), ids.end(), musicalScoreId);
  if (found == ids.end()) {
    writeDebugLog("%s:%d: notFoundId:%d", VK_SOURCE_PATH, __LINE__, musicalScoreId);
    return false;
  }
  // In group [0, 2], 0 gives 2 and 2 wraps to 0; in group [1], 1 gives 1 itself.
  next = (found + 1 == ids.end()) ? ids.front() : *(found + 1);
  return true;
}

bool CMusicScoreInfoObjManager::setSortMode(std::int32_t mode) {
  switch (mode) {
    case kSortByFolder:
      CSortMusicScoreInfo::sortByFolder(dispObjList, *this);
      break;
    case kSortByLevelAscending:
    case kSortByLevelDescending:
      CSortMusicScoreInfo::sortByLevel(dispObjList, *this, mode == kSortByLevelDescending);
      break;
    case kSortByTitleAscending:
    case kSortByTitleDescending:
      CSortMusicScoreInfo::sortByTitle(dispObjList, *this, mode == kSortByTitleDescending);
      break;
    default:
      writeDebugLog("ERROR: undefined sortmode. file:%s line:%d", VK_SOURCE_PATH, __LINE__);
      break;
  }
  // Stored after the switch, so an unknown mode is kept too while the order stays as it was.
  sortmode = mode;
  return true;
}

}  // namespace musicSelect
