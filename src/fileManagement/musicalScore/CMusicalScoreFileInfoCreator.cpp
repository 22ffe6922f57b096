#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "fileManagement/musicalScore/BmsHeaderReader.h"
#include "fileManagement/musicalScore/CBmsFileInfo.h"
#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "fileManagement/musicalScore/ChartLineReader.h"
#include "fileManagement/musicalScore/PlayDataFile.h"
#include "fileManagement/musicalScore/VksHeaderReader.h"
#include "platform/files/PathRules.h"
#include "platform/files/RegularFileStream.h"
#include "platform/kit/KitWindow.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ReplacingFile.h"

namespace fileManagement::musicalScore {

namespace {

constexpr const char* kChartRootFolder = "data";

// The OS path a chart file is opened at; empty (nothing opens) when the name cannot be found.
std::string chartOsPath(const std::string& filePath) { return platform::findExistingPath(filePath).value_or(""); }

// A chart name that is no regular file (a FIFO, a device, a folder) is skipped: reading it could hang the scan. A
// chart that cannot be opened is skipped too: registered, it would be a blank card taking its difficulty's slot.
bool isSkipped(const platform::RegularFileStream& chart, const std::string& filePath) {
  if (chart.failure() == platform::OpenFailure::CannotOpen) {
    LOG_WRN("cannot be opened, skipped: %s", filePath.c_str());
    return true;
  }
  if (chart.failure() != platform::OpenFailure::NotRegularFile) {
    return false;
  }
  LOG_WRN("not a regular file, skipped: %s", filePath.c_str());
  return true;
}

// The FIFOs, devices and sockets of a folder are never opened; those with a chart's name are named in the log.
void logSpecialChartFiles(const std::string& folderPath) {
  std::vector<std::string> specialFiles;
  listSpecialFiles(folderPath, specialFiles);
  for (const std::string& file : specialFiles) {
    if (chartExtensionOf(file)) {
      LOG_WRN("not a regular file, skipped: %s", file.c_str());
    }
  }
}

// A chart whose lines end in CR alone is one line to the converters, which find nothing to play in it: listed, it
// would be a blank card (BASIC, level 1) holding the slot of a readable chart of that difficulty.
bool isUnreadable(const ChartHeaderFields& fields, const std::string& filePath) {
  if (!fields.carriageReturnLineEnds) {
    return false;
  }
  LOG_WRN("lines end in CR alone, which the game cannot read, skipped: %s", filePath.c_str());
  return true;
}

// A song folder or chart that no CP932 name leads to cannot be opened by the game: it is named in the log by its
// name on disk, the characters CP932 lacks written as escapes ("\u{1F3B5}"), so that the user can rename it.
void logEntriesWithoutCp932Name(const std::vector<std::string>& folders, const std::vector<std::string>& files) {
  const auto logSkipped = [](const std::string& named) {
    LOG_WRN("a name the game cannot use (a character outside CP932, or the same in CP932 as another's), skipped: %s",
            named.c_str());
  };
  std::for_each(folders.begin(), folders.end(), logSkipped);
  for (const std::string& file : files) {
    if (chartExtensionOf(file)) logSkipped(file);
  }
}

void logCutText(const ChartHeaderFields& fields, const std::string& filePath) {
  if (fields.textCut) {
    LOG_WRN("header lines over %zu bytes or texts over %zu bytes were cut: %s", ChartLineReader::kMaxHeaderLineBytes,
            ChartHeaderFields::kMaxTextBytes, filePath.c_str());
  }
}

// The common end of both header readers: the first chart of each difficulty in a folder is registered, with its
// best results; a later one of the same difficulty is skipped without reading anything more, and named in the log
// with the chart that holds its place.
template <typename MakeRecord>
bool registerChart(CMusicalScoreFileInfoManager& registry, CMusicFolderGroup& group, std::int32_t difficulty,
                   const std::string& title, const ChartLocation& location, const MakeRecord& makeRecord) {
  const auto slot = static_cast<std::size_t>(difficulty);
  if (group.hasChartOfDifficulty(difficulty)) {
    const CMusicalScoreFileInfo& listed =
        *registry.musicalScoreFileInfoList()[static_cast<std::size_t>(group.fMusicalScoreIdByDifficulty[slot])];
    const std::string_view name = ChartHeaderFields::kDifficultyNames[slot];
    LOG_WRN("the folder's %.*s chart is %s, skipped: %s", static_cast<int>(name.size()), name.data(),
            listed.getFilePath().c_str(), location.filePath.c_str());
    return true;
  }
  CPlayDataRecord playData;
  playData.initialize();
  readPlayData(playData, location.filePathWithoutExtension + std::string(kPlayDataExtension), title);
  const auto id = static_cast<std::int32_t>(registry.musicalScoreFileInfoList().size());
  registry.addMusicalScoreFileInfo(makeRecord(id, playData));
  group.fMusicalScoreCount += 1;
  group.fMusicalScoreIdByDifficulty[slot] = id;
  return true;
}

// Play-data files are written beside the charts: a save killed part way leaves its temporary file here.
void removeLeftover(const std::string& file) {
  const std::optional<std::string> osPath = platform::findExistingPath(file);
  if (osPath && removeLeftoverTemporaryFile(*osPath)) {
    LOG_INF("removed a temporary file left by an earlier run: %s", file.c_str());
  }
}

}  // namespace

bool CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo() {
  return registMusicalScoreFileInfo(CMusicalScoreFileInfoManager::getInstance(), kChartRootFolder);
}

bool CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(CMusicalScoreFileInfoManager& registry,
                                                             const std::string& rootFolder) {
  writeDebugLog("ScoreInfoCreator::registMusicalScoreFileInfo enter.\n");
  if (!hasPlayDataKey()) {
    LOG_WRN("no valid PLAY_DATA_KEY in program.ini: the charts' best results are not read, nor saved in this run");
  }
  searchVksFile(registry, rootFolder);
  if (IsWindowClosed() != 0) writeDebugLog("ScoreInfoCreator: the window was closed, the scan stopped.\n");
  CStageImageStore::getInstance().finishLoading();
  writeDebugLog("ScoreInfoCreator::registMusicalScoreFileInfo exit.\n");
  return true;
}

bool CMusicalScoreFileInfoCreator::searchVksFile(CMusicalScoreFileInfoManager& registry,
                                                 const std::string& folderPath) {
  // A closed window ends the game: the folders not yet walked are left alone (asked once a folder, so a close is
  // seen within one folder's work).
  if (IsWindowClosed() != 0) return true;
  if (platform::isUnreadableFolder(folderPath)) {
    LOG_WRN("folder cannot be read, skipped: %s", folderPath.c_str());
    return true;
  }
  // Sorted, and without links to folders: ids are stable and a link loop cannot register charts twice.
  std::vector<std::string> subFolders;
  std::vector<std::string> foldersWithoutName;
  listSubFolders(folderPath, subFolders, false, &foldersWithoutName);
  for (const std::string& subFolder : subFolders) {
    searchVksFile(registry, subFolder);
  }
  auto group =
      std::make_unique<CMusicFolderGroup>(static_cast<std::int32_t>(registry.musicFolderGroupList().size()));
  std::vector<std::string> files;
  std::vector<std::string> filesWithoutName;
  listFiles(folderPath, files, &filesWithoutName);
  for (const std::string& file : files) {
    if (isTemporaryFileName(file)) {
      removeLeftover(file);
      continue;
    }
    createMusicScoreInfoObj(registry, *group, folderPath, file);
  }
  logSpecialChartFiles(folderPath);
  logEntriesWithoutCp932Name(foldersWithoutName, filesWithoutName);
  if (group->fMusicalScoreCount > 0) {
    registry.addMusicFolderGroup(std::move(group));
  }
  return true;
}

bool CMusicalScoreFileInfoCreator::createMusicScoreInfoObj(CMusicalScoreFileInfoManager& registry,
                                                           CMusicFolderGroup& group, const std::string& folderPath,
                                                           const std::string& filePath) {
  const std::optional<std::string_view> extension = chartExtensionOf(filePath);
  if (!extension) {
    return true;
  }
  const std::string withoutExtension = filePath.substr(0, filePath.size() - extension->size());
  if (isOwnFormatChart(filePath)) {
    return createVksFileInfo(registry, group, folderPath, filePath, withoutExtension);
  }
  return createBmsFileInfo(registry, group, folderPath, filePath, withoutExtension);
}

bool CMusicalScoreFileInfoCreator::createBmsFileInfo(CMusicalScoreFileInfoManager& registry,
                                                     CMusicFolderGroup& group, const std::string& folderPath,
                                                     const std::string& filePath,
                                                     const std::string& filePathWithoutExtension) {
  platform::RegularFileStream chart(chartOsPath(filePath));
  if (isSkipped(chart, filePath)) {
    return true;
  }
  const std::optional<BmsHeader> header = readBmsHeader(chart);
  if (!header) {
    return true;  // the blue side of a pair, registered through its red side
  }
  if (isUnreadable(header->fields, filePath)) {
    return true;
  }
  logCutText(header->fields, filePath);
  const ChartLocation location{folderPath, filePath, filePathWithoutExtension};
  const std::string bluePath = folderPath + "\\" + header->blueFileName;
  return registerChart(registry, group, header->fields.difficulty, header->fields.title, location,
                       [&](std::int32_t id, const CPlayDataRecord& playData) {
                         return CBmsFileInfo::create(group.fMusicInfoId, id, !header->blueFileName.empty(),
                                                     header->fields, location, bluePath, playData);
                       });
}

bool CMusicalScoreFileInfoCreator::createVksFileInfo(CMusicalScoreFileInfoManager& registry,
                                                     CMusicFolderGroup& group, const std::string& folderPath,
                                                     const std::string& filePath,
                                                     const std::string& filePathWithoutExtension) {
  platform::RegularFileStream chart(chartOsPath(filePath));
  if (isSkipped(chart, filePath)) {
    return true;
  }
  const VksHeader header = readVksHeader(chart);
  if (isUnreadable(header.fields, filePath)) {
    return true;
  }
  logCutText(header.fields, filePath);
  const ChartLocation location{folderPath, filePath, filePathWithoutExtension};
  return registerChart(registry, group, header.fields.difficulty, header.fields.title, location,
                       [&](std::int32_t id, const CPlayDataRecord& playData) {
                         return CVksFileInfo::create(group.fMusicInfoId, id, header.hasBluePart(), header.fields,
                                                     location, playData);
                       });
}

}  // namespace fileManagement::musicalScore
