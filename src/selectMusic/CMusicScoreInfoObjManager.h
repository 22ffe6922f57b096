// The chart list's entries: one CMusicScoreObj per chart of the registry (index = chart id), the same entries in
// display order, the chart ids of each song folder for stepping through a folder's charts, and the sort mode.
// Built once at start-up on the main thread. The display order and the sort mode have no lock of their own: every
// reader and writer holds the chart list display's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "selectMusic/CMusicScoreObj.h"

namespace fileManagement::musicalScore {
class CMusicalScoreFileInfoManager;
}

namespace musicSelect {

class CMusicScoreInfoObjManager {
 public:
  static constexpr int kSortModeCount = 5;
  // Sort modes: folder, level ascending, level descending, title ascending, title descending.
  static constexpr int kSortByFolder = 0;
  static constexpr int kSortByLevelAscending = 1;
  static constexpr int kSortByLevelDescending = 2;
  static constexpr int kSortByTitleAscending = 3;
  static constexpr int kSortByTitleDescending = 4;

  // The program's entries, over the program's chart registry; built on first use.
  static CMusicScoreInfoObjManager& getInstance();
  // Entries of a registry of one's own (tests, benchmarks).
  explicit CMusicScoreInfoObjManager(const fileManagement::musicalScore::CMusicalScoreFileInfoManager& registry);
  ~CMusicScoreInfoObjManager();
  CMusicScoreInfoObjManager(const CMusicScoreInfoObjManager&) = delete;
  CMusicScoreInfoObjManager& operator=(const CMusicScoreInfoObjManager&) = delete;

  // Main thread, at start-up. Loads the cell graphics and builds the entries in registration order, which is also
  // the first display order. 0 ready; 1 a cell image is missing; 3 the entries cannot be built.
  int initialize();
  // Builds the entries and the folders' chart-id lists anew from the registry. False (logged) when a record names
  // a folder group the registry does not have.
  bool createObjList();
  // The chart after `musicalScoreId` in its folder, wrapping to the folder's first; the chart itself when it is
  // alone. False (logged, next = -1) for an unknown chart id or folder.
  bool getNextMusicalScoreId(std::int32_t musicalScoreId, std::int32_t& next) const;
  // Sorts dispObjList in the mode's order and stores the mode, an unknown mode too (logged, order kept). True.
  // The caller holds the chart list display's lock.
  bool setSortMode(std::int32_t mode);

  std::vector<std::unique_ptr<CMusicScoreObj>> fMusicScoreObjList;  // index = chart id
  std::vector<CMusicScoreObj*> dispObjList;                         // display order
  std::vector<std::vector<std::int32_t>> fMusicInfoIdGroupList;     // index = folder group: its chart ids
  std::vector<std::string> fSortModeNames;                          // the sort pull-down's items, in mode order
  std::int32_t sortmode = kSortByFolder;

 private:
  const fileManagement::musicalScore::CMusicalScoreFileInfoManager& fRegistry;
};

}  // namespace musicSelect
