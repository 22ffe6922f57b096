// The header record of one chart, known everywhere by its chart id: what its header says, where it lies, its folder
// group, its stage picture and its stored best results. Built once during the start-up scan and owned by the chart
// registry; only fPlayData changes afterwards (after a saved play).
#pragma once

#include <cstdint>
#include <string>

#include "fileManagement/musicalScore/CPlayDataRecord.h"
#include "fileManagement/musicalScore/ChartHeaderFields.h"

namespace fileManagement::musicalScore {

class CBmsFileInfo;
class CVksFileInfo;

// Where a chart lies, as the folder scan found it; paths in the system code page with "\" separators.
struct ChartLocation {
  std::string directory;                 // data\song, no trailing separator
  std::string filePath;                  // data\song\hard.bms
  std::string filePathWithoutExtension;  // data\song\hard
};

class CMusicalScoreFileInfo {
 public:
  virtual ~CMusicalScoreFileInfo() = default;
  CMusicalScoreFileInfo(const CMusicalScoreFileInfo&) = delete;
  CMusicalScoreFileInfo& operator=(const CMusicalScoreFileInfo&) = delete;

  // The record as its own format's class, or null.
  virtual CBmsFileInfo* getBmsFileInfo() = 0;
  virtual CVksFileInfo* getVksFileInfo() = 0;

  std::string getFilePath() const { return fFilePath; }
  std::string getFilePathWithoutExtension() const { return fFilePathWithoutExtension; }
  std::string getTitle() const { return fTitle; }
  std::string getArtist() const { return fArtist; }
  std::string getObjCreator() const { return fObjCreator; }
  std::string getSoundFileName() const { return fSoundFileName; }
  std::string getBpm() const { return fBpm; }
  std::string getDirectory() const { return fDirectory; }
  std::string getGenre() const { return fGenre; }
  std::string getStageImagePath() const { return fStageImagePath; }

  std::int32_t fMusicInfoId;     // index of the chart's folder group
  std::int32_t fMusicalScoreId;  // chart id: index in the registry's chart list
  bool fHasBluePart;             // the chart has a part of its own for the blue side
  std::int32_t fPlayLevel;
  std::int32_t fDifficulty;      // 0 PRACTICE, 1 BASIC, 2 MEDIUM, 3 HARD, 4 LUNATIC
  // Stage picture, or the shared default picture, or -1. Shared between charts naming the same picture; never freed
  // here (the kit frees every image when it shuts down).
  std::int32_t fImageHandle;
  CPlayDataRecord fPlayData;

 protected:
  // Builds the fields and asks for the stage picture (directory, "\", the header's stage file name); its handle is
  // in place when the scan that builds the record has finished.
  CMusicalScoreFileInfo(std::int32_t musicInfoId, std::int32_t musicalScoreId, bool hasBluePart,
                        const ChartHeaderFields& header, const ChartLocation& location,
                        const CPlayDataRecord& playData);

 private:
  std::string fFilePath;
  std::string fFilePathWithoutExtension;
  std::string fTitle;
  std::string fArtist;
  std::string fObjCreator;
  std::string fGenre;
  std::string fSoundFileName;
  std::string fStageImagePath;
  std::string fBpm;
  std::string fDirectory;
};

}  // namespace fileManagement::musicalScore
