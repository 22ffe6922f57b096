// The sort orders of the chart list: by folder, by play level and by title. Each sort puts every entry into the
// display list anew, copies its key from the chart record into the entry, and sorts stably, so entries with equal
// keys keep registration order in both directions. Texts compare as raw CP932 bytes.
#pragma once

#include <string>
#include <vector>

namespace musicSelect {

class CMusicScoreInfoObjManager;
class CMusicScoreObj;

class CSortMusicScoreInfo {
 public:
  // The caller holds the chart list display's lock. True; false (logged, the list left as far as it got) when
  // memory runs out.
  static bool sortByFolder(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager);
  static bool sortByLevel(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager, bool descending);
  static bool sortByTitle(std::vector<CMusicScoreObj*>& dispList, CMusicScoreInfoObjManager& manager, bool descending);

  // Byte by byte as unsigned values over the common length; when that part is equal, the shorter text first.
  // No character decoding: 0x5C is the second byte of many CP932 characters and is compared as any other byte.
  static bool textBefore(const std::string& a, const std::string& b);
};

}  // namespace musicSelect
