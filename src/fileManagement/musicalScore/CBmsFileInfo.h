// The header record of a chart of the BMS family (".bms", ".bml", ".bme"), which may name a second file that holds
// the blue side's part.
#pragma once

#include <memory>

#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"

namespace fileManagement::musicalScore {

class CBmsFileInfo : public CMusicalScoreFileInfo {
 public:
  // blueFilePath: folder, "\", the "#BLUEDATAFILE" value (the folder and "\" alone when the header names none).
  static std::unique_ptr<CBmsFileInfo> create(std::int32_t musicInfoId, std::int32_t musicalScoreId,
                                              bool hasBluePart, const ChartHeaderFields& header,
                                              const ChartLocation& location, const std::string& blueFilePath,
                                              const CPlayDataRecord& playData);

  CBmsFileInfo* getBmsFileInfo() override { return this; }
  CVksFileInfo* getVksFileInfo() override { return nullptr; }
  std::string getBlueFilePath() const { return fBlueFilePath; }

 private:
  CBmsFileInfo(std::int32_t musicInfoId, std::int32_t musicalScoreId, bool hasBluePart,
               const ChartHeaderFields& header, const ChartLocation& location, const std::string& blueFilePath,
               const CPlayDataRecord& playData);

  std::string fBlueFilePath;
};

}  // namespace fileManagement::musicalScore
