/*
 * Finds a chart by id and converts it into the rows of both sides, sending BMS and VKS charts to
 * their own converters. For BMS, each side's part is converted in its own pass, and both passes
 * use one CBmsConverter so that its fault notice and warning budget cover the whole conversion.
 * Which file feeds each pass depends on whether the chart has a blue part, whether that part
 * opens, and player 1's colour. Both BMS parts must hold the same number of notes. VKS converts
 * both sides from a single stream in one call. Every path takes the cancel callback.
 */
#include "playmode/converter/CMusicalScoreFileConvertManager.h"

#include <optional>
#include <string>

#include "platform/files/PathRules.h"
#include "platform/files/RegularFileStream.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/CVksConverter.h"
#include "playmode/converter/ClosedWindowWatch.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"

namespace playmode {

namespace {

using fileManagement::musicalScore::CBmsFileInfo;
using fileManagement::musicalScore::CMusicalScoreFileInfo;
using fileManagement::musicalScore::CMusicalScoreFileInfoManager;
using fileManagement::musicalScore::CVksFileInfo;

// Shown when the red BMS file or the VKS file cannot be opened, and the conversion then fails.
constexpr const char* kOpenFailedMessage = "譜面ファイルが開けませんでした。";

// The OS path a chart file (CP932 path) is opened at; empty (nothing opens) when it cannot be found.
std::string chartOsPath(const std::string& cp932Path) { return platform::findExistingPath(cp932Path).value_or(""); }

// A chart stream is not open when the file cannot be read or is no regular file (a FIFO, a device, a folder); the
// latter is logged, since the scan registered it as a file.
bool isOpenChart(const platform::RegularFileStream& chart, const std::string& cp932Path) {
  // Only the not-a-regular-file case is logged; other open failures are reported by the caller's
  // error screen.
  if (chart.failure() == platform::OpenFailure::NotRegularFile) {
    LOG_WRN("not a regular file, not read: %s", cp932Path.c_str());
  }
  return chart.isOpen();
}

// The music start of a BMS chart: the red part's, or else the first pass's that found one, so that it does not
// depend on which colour player 1 drew.
std::int32_t musicStartOfPasses(std::int32_t firstPass, std::int32_t secondPass, bool redIsSecondPass) {
  // Example: the first pass (blue) finds 800 and the second (red) finds -1. Red gives -1, so the
  // first pass's 800 is used.
  const std::int32_t red = redIsSecondPass ? secondPass : firstPass;
  if (red != -1) {
    return red;
  }
  return firstPass != -1 ? firstPass : secondPass;
}

}  // namespace

// Uses the global registry, and stops when the window is closed.
bool CMusicalScoreFileConvertManager::convert(std::int32_t chartId, TimeSlotList& rows1P, TimeSlotList& rows2P,
                                              std::int32_t& objNum, std::int32_t& musicStart) {
  return convert(CMusicalScoreFileInfoManager::getInstance(), chartId, rows1P, rows2P, objNum, musicStart,
                 ClosedWindowWatch());
}

bool CMusicalScoreFileConvertManager::convert(const CMusicalScoreFileInfoManager& registry, std::int32_t chartId,
                                              TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum,
                                              std::int32_t& musicStart, const std::function<bool()>& cancelled) {
  CMusicalScoreFileInfo* info = registry.getMusicalScoreFileInfo(chartId);
  if (info == nullptr) {
    LOG_WRN(" Failed to getMusicalScoreFileInfo id:%d", chartId);
    return false;
  }
  // BMS info is checked first, so an info that holds both converts as BMS.
  if (const CBmsFileInfo* bms = info->getBmsFileInfo()) {
    return convertBms(*bms, rows1P, rows2P, objNum, musicStart, cancelled);
  }
  if (const CVksFileInfo* vks = info->getVksFileInfo()) {
    return convertVks(*vks, rows1P, rows2P, objNum, musicStart, cancelled);
  }
  LOG_WRN(" Failed convert.");
  return false;
}

bool CMusicalScoreFileConvertManager::convertBms(const CBmsFileInfo& info, TimeSlotList& rows1P,
                                                 TimeSlotList& rows2P, std::int32_t& objNum,
                                                 std::int32_t& musicStart, const std::function<bool()>& cancelled) {
  // The red file is opened twice so that each pass reads it from its start; without a usable blue
  // part, both passes read red.
  platform::RegularFileStream firstRed(chartOsPath(info.getFilePath()));
  platform::RegularFileStream secondRed(chartOsPath(info.getFilePath()));
  platform::RegularFileStream blue(chartOsPath(info.getBlueFilePath()));
  std::istream* part1P = &firstRed;
  std::istream* part2P = &secondRed;
  bool redIsSecondPass = false;
  if (info.fHasBluePart) {
    writeDebugLog("red vks be different from blue vks\n");
    writeDebugLog("file open: redfile = %s\n", info.getFilePath().c_str());
    writeDebugLog("file open: bluefile = %s\n", info.getBlueFilePath().c_str());
    if (!isOpenChart(firstRed, info.getFilePath())) {
      showErrorMessage(kOpenFailedMessage);
      return false;
    }
    // A blue file that fails to open does not fail the conversion: a message is shown, and both
    // passes keep the red streams.
    if (!isOpenChart(blue, info.getBlueFilePath())) {
      showErrorMessage("青譜面ファイルが開けませんでした。\n赤譜面ファイルのデータでプレイします。");
    } else if (g_player1Blue == 0) {
      part2P = &blue;
    } else {
      part1P = &blue;
      redIsSecondPass = true;
    }
  } else {
    writeDebugLog("red vks be identical with blue vks\n");
    writeDebugLog("file open: file = %s\n", info.getFilePath().c_str());
    if (!isOpenChart(secondRed, info.getFilePath())) {
      showErrorMessage(kOpenFailedMessage);
      return false;
    }
  }

  std::int32_t objNum1P = 0;
  std::int32_t musicStart1P = -1;
  // The expected call is 1 here and 2 before the second pass; the output pointers are redirected
  // so that each pass fills its own count and start.
  CBmsConverter converter(&objNum1P, &musicStart1P, 1);
  converter.setCancel(ConversionCancel(cancelled));
  if (!converter.convert(*part1P, rows1P)) {
    return false;
  }
  std::int32_t objNum2P = 0;
  std::int32_t musicStart2P = -1;
  converter.fExpectedCall = 2;
  converter.fObjNumOut = &objNum2P;
  converter.fMusicStartOut = &musicStart2P;
  // True only when both passes read the red file, with no blue part or with a blue file that
  // failed to open.
  if (part2P == &secondRed && part1P == &firstRed) {
    converter.muteWarnings();  // the same file again: its warnings are in the log once
  }
  if (!converter.convert(*part2P, rows2P)) {
    LOG_WRN("Failed to convert bms file");
    return false;
  }
  // The two parts must count the same notes. For example, red with 500 and blue with 498 fails the
  // whole conversion after an error screen.
  if (objNum1P != objNum2P) {
    writeDebugLog("objNum not match objNum1P:%d ,objNum2P:%d\n", objNum1P, objNum2P);
    showErrorMessage("赤譜面と青譜面のオブジェクト数が異なります。");
    return false;
  }
  objNum = objNum1P;
  musicStart = musicStartOfPasses(musicStart1P, musicStart2P, redIsSecondPass);
  return true;
}

bool CMusicalScoreFileConvertManager::convertVks(const CVksFileInfo& info, TimeSlotList& rows1P,
                                                 TimeSlotList& rows2P, std::int32_t& objNum,
                                                 std::int32_t& musicStart, const std::function<bool()>& cancelled) {
  platform::RegularFileStream chart(chartOsPath(info.getFilePath()));
  if (!isOpenChart(chart, info.getFilePath())) {
    showErrorMessage(kOpenFailedMessage);
    return false;
  }
  // One call fills both sides, given player 1's colour and whether the chart has a blue part.
  CVksConverter converter(CVksConverter::kDefaultBpm, CVksConverter::kBase62Digits);
  converter.setCancel(ConversionCancel(cancelled));
  if (!converter.convert(chart, rows1P, rows2P, objNum, musicStart, g_player1Blue == 0, info.fHasBluePart)) {
    LOG_WRN("Failed to convert vks file");
    return false;
  }
  return true;
}

}  // namespace playmode
