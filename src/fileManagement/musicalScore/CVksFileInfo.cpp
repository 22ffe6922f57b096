/*
 * Builds a CVksFileInfo from a chart's ids, header, location and play data, and hands it to its
 * caller as an owning pointer.
 */
#include "fileManagement/musicalScore/CVksFileInfo.h"

namespace fileManagement::musicalScore {

std::unique_ptr<CVksFileInfo> CVksFileInfo::create(std::int32_t musicInfoId, std::int32_t musicalScoreId,
                                                   bool hasBluePart, const ChartHeaderFields& header,
                                                   const ChartLocation& location, const CPlayDataRecord& playData) {
  // The constructor is private (inherited from the base), so std::make_unique cannot reach it;
  // create calls new from inside the class instead.
  return std::unique_ptr<CVksFileInfo>(
      new CVksFileInfo(musicInfoId, musicalScoreId, hasBluePart, header, location, playData));
}

}  // namespace fileManagement::musicalScore
