#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"

#include "fileManagement/musicalScore/CStageImageStore.h"

namespace fileManagement::musicalScore {

// The stage image path joins the directory, a backslash and the header's stage file, so an empty
// stage file leaves the folder and "\" alone.
CMusicalScoreFileInfo::CMusicalScoreFileInfo(std::int32_t musicInfoId, std::int32_t musicalScoreId,
                                             bool hasBluePart, const ChartHeaderFields& header,
                                             const ChartLocation& location, const CPlayDataRecord& playData)
    : fMusicInfoId(musicInfoId),
      fMusicalScoreId(musicalScoreId),
      fHasBluePart(hasBluePart),
      fPlayLevel(header.playLevel),
      fDifficulty(header.difficulty),
      fImageHandle(-1),
      fPlayData(playData),
      fFilePath(location.filePath),
      fFilePathWithoutExtension(location.filePathWithoutExtension),
      fTitle(header.title),
      fArtist(header.artist),
      fObjCreator(header.objCreator),
      fGenre(header.genre),
      fSoundFileName(header.soundFileName),
      fStageImagePath(location.directory + "\\" + header.stageFile),
      fBpm(header.bpm),
      fDirectory(location.directory) {
  // Runs after every member is set; the store gets the path and the address of fImageHandle, which
  // starts at -1.
  CStageImageStore::getInstance().requestImage(fStageImagePath, &fImageHandle);
}

}  // namespace fileManagement::musicalScore
