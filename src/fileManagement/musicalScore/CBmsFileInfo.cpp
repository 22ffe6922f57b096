/*
 * Builds BMS header records: the base class takes the header and location fields and requests the
 * stage image, while this class adds only the blue-side file path.
 */
#include "fileManagement/musicalScore/CBmsFileInfo.h"

namespace fileManagement::musicalScore {

std::unique_ptr<CBmsFileInfo> CBmsFileInfo::create(std::int32_t musicInfoId, std::int32_t musicalScoreId,
                                                   bool hasBluePart, const ChartHeaderFields& header,
                                                   const ChartLocation& location, const std::string& blueFilePath,
                                                   const CPlayDataRecord& playData) {
  // The constructor is private, so make_unique cannot reach it; records exist only through create,
  // owned by the returned unique_ptr.
  return std::unique_ptr<CBmsFileInfo>(
      new CBmsFileInfo(musicInfoId, musicalScoreId, hasBluePart, header, location, blueFilePath, playData));
}

CBmsFileInfo::CBmsFileInfo(std::int32_t musicInfoId, std::int32_t musicalScoreId, bool hasBluePart,
                           const ChartHeaderFields& header, const ChartLocation& location,
                           const std::string& blueFilePath, const CPlayDataRecord& playData)
    : CMusicalScoreFileInfo(musicInfoId, musicalScoreId, hasBluePart, header, location, playData),
      fBlueFilePath(blueFilePath) {}

}  // namespace fileManagement::musicalScore
