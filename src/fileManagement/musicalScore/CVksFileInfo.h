// The header record of a chart in the system's own format (".vks"), which may carry both sides in one file.
#pragma once

#include <memory>

#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"

namespace fileManagement::musicalScore {

class CVksFileInfo : public CMusicalScoreFileInfo {
 public:
  static std::unique_ptr<CVksFileInfo> create(std::int32_t musicInfoId, std::int32_t musicalScoreId,
                                              bool hasBluePart, const ChartHeaderFields& header,
                                              const ChartLocation& location, const CPlayDataRecord& playData);

  CBmsFileInfo* getBmsFileInfo() override { return nullptr; }
  CVksFileInfo* getVksFileInfo() override { return this; }

 private:
  using CMusicalScoreFileInfo::CMusicalScoreFileInfo;
};

}  // namespace fileManagement::musicalScore
