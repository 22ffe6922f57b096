/*
 * Builds the chart list's display order from the manager's registered entries. sortEntries is
 * shared by the three sorts: each passes a lambda that copies its key into the entry and a
 * comparator on those copies. Descending swaps the comparator's arguments rather than negating its
 * result, so equal keys still compare false both ways and stay in registration order.
 */
#include "selectMusic/CSortMusicScoreInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "selectMusic/CMusicScoreObj.h"
#include "utility/DebugLog.h"

namespace musicSelect {

namespace {

// Every entry in registration order, each given its key by copyKey, then sorted stably by the keys.
// Failures are logged with the caller's line.
template <typename CopyKey, typename Less>
bool sortEntries(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager, CopyKey copyKey, Less less,
                 bool descending, int line) {
  try {
    dispList.clear();
    // A bad_alloc here or in push_back reaches the outer catch, which returns false with the list
    // partly filled.
    dispList.reserve(manager.fMusicScoreObjList.size());
    int index = 0;
    for (const auto& entry : manager.fMusicScoreObjList) {
      dispList.push_back(entry.get());
      // A failed key copy is logged with its index and the loop goes on; the entry stays listed
      // and sorts by the key it held before.
      try {
        copyKey(*entry);
      } catch (const std::bad_alloc&) {
        writeDebugLog("Failed to sortLv index:%d file:%s line:%d\n", index, VK_SOURCE_PATH, line);
      }
      ++index;
    }
    if (descending) {
      // Example: levels 3, 5, 3 descending give 5, then the two 3s in registration order.
      std::stable_sort(dispList.begin(), dispList.end(),
                       [&](const CMusicScoreObj* a, const CMusicScoreObj* b) { return less(*b, *a); });
    } else {
      std::stable_sort(dispList.begin(), dispList.end(),
                       [&](const CMusicScoreObj* a, const CMusicScoreObj* b) { return less(*a, *b); });
    }
  } catch (const std::bad_alloc&) {
    writeDebugLog("Failed to sort file:%s line:%d\n", VK_SOURCE_PATH, line);
    return false;
  }
  return true;
}

bool textKeyBefore(const CMusicScoreObj& a, const CMusicScoreObj& b) {
  return CSortMusicScoreInfo::textBefore(a.fSortKeyText, b.fSortKeyText);
}

}  // namespace

bool CSortMusicScoreInfo::textBefore(const std::string& a, const std::string& b) {
  // memcmp compares as unsigned bytes; with a length of 0 it returns 0, so an empty text sorts
  // first. Example: "ab" and "abc" match over 2 bytes, and 2 < 3 puts "ab" first.
  const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return common != 0 ? common < 0 : a.size() < b.size();
}

bool CSortMusicScoreInfo::sortByFolder(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager) {
  return sortEntries(
      dispList, manager, [](CMusicScoreObj& entry) { entry.fSortKeyText = entry.fFileInfo->getDirectory(); },
      textKeyBefore, false, __LINE__);
}

bool CSortMusicScoreInfo::sortByLevel(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager,
                                      bool descending) {
  // Levels compare as plain integers; equal levels keep registration order.
  return sortEntries(
      dispList, manager, [](CMusicScoreObj& entry) { entry.fSortKeyLevel = entry.fFileInfo->fPlayLevel; },
      [](const CMusicScoreObj& a, const CMusicScoreObj& b) { return a.fSortKeyLevel < b.fSortKeyLevel; }, descending,
      __LINE__);
}

bool CSortMusicScoreInfo::sortByTitle(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager,
                                      bool descending) {
  return sortEntries(
      dispList, manager, [](CMusicScoreObj& entry) { entry.fSortKeyText = entry.fFileInfo->getTitle(); }, textKeyBefore,
      descending, __LINE__);
}

}  // namespace musicSelect
