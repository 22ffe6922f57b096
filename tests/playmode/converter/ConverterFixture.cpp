/*
 * Gives converter tests a prepared environment and ways to run conversions. SetUp restarts the
 * log, sets the play-data key, opens the kit in a small window and sends error screens into
 * fScreens instead of showing them; TearDown undoes each of these so the next test starts clean.
 * addBms and addVks write a chart into the folder's data directory and register an info record for
 * it; convert then sets the two player-colour globals and runs the convert manager on that chart
 * id. The free helpers run one converter straight over a stream without the registry, and the rest
 * format times exactly or pull one column out of converted rows.
 */
#include "playmode/converter/ConverterFixture.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "fileManagement/musicalScore/CBmsFileInfo.h"
#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "platform/kit/KitWindow.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/CMusicalScoreFileConvertManager.h"
#include "playmode/converter/CVksConverter.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ProgramSettingFile.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace playmode {

using fileManagement::musicalScore::CBmsFileInfo;
using fileManagement::musicalScore::ChartHeaderFields;
using fileManagement::musicalScore::ChartLocation;
using fileManagement::musicalScore::CPlayDataRecord;
using fileManagement::musicalScore::CStageImageStore;
using fileManagement::musicalScore::CVksFileInfo;

namespace {

// Builds the folder, file path and extension-less path for a chart under data: "song.bms" gives
// "data\\song.bms" and "data\\song"; a name without '.' makes rfind return npos, so substr keeps
// the whole path.
ChartLocation locationOf(const std::string& name) {
  const std::string path = "data\\" + name;
  return {"data", path, path.substr(0, path.rfind('.'))};
}

}  // namespace

void ConverterFixture::SetUp() {
  restartDebugLog();
  g_programValues.playDataKey = "4071932658130427";  // as program.ini supplies it, so the chart scan reads play data
  ASSERT_EQ(SetGraphMode(64, 48, 32, 60), 0);
  ASSERT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(DxLib_Init(), 0);
  // The recorder captures this, so TearDown must clear it before the fixture is destroyed, or a
  // later screen would push into a dead vector.
  setErrorMessageRecorder([this](const std::string& message) { fScreens.push_back(message); });
  // Charts are written under data, so the directory must exist before the first writeFile.
  std::filesystem::create_directories(fFolder.path() / "data");
}

void ConverterFixture::TearDown() {
  setErrorMessageRecorder({});
  // The image store is a process-wide singleton, so what one test loaded is reset here rather than
  // left for the next.
  CStageImageStore::getInstance().forgetAll();
  ShutdownKit();
  // Restores the colours that convert sets for player1Blue 0.
  g_player1Blue = 0;
  g_player2Blue = 1;
  g_programValues.playDataKey.clear();
}

void ConverterFixture::writeFile(const std::string& name, const std::string& content) const {
  ScopedWorkingFolder::write(fFolder.path() / "data" / name, content);
}

std::int32_t ConverterFixture::addBms(const std::string& name, const std::string& chart, const std::string& blueName,
                                      const std::string& blueChart) {
  writeFile(name, chart);
  if (!blueChart.empty()) {
    writeFile(blueName, blueChart);
  }
  // The id is the registry's size before adding, so the first chart gets 0 and the second 1.
  const auto id = static_cast<std::int32_t>(fRegistry.musicalScoreFileInfoList().size());
  // The blue flag comes from whether a blue name was given; with none, the blue path is "data\\"
  // alone.
  fRegistry.addMusicalScoreFileInfo(CBmsFileInfo::create(0, id, !blueName.empty(), ChartHeaderFields{},
                                                         locationOf(name), "data\\" + blueName, CPlayDataRecord{}));
  CStageImageStore::getInstance().finishLoading();
  return id;
}

std::int32_t ConverterFixture::addVks(const std::string& name, const std::string& chart, bool hasBluePart) {
  writeFile(name, chart);
  const auto id = static_cast<std::int32_t>(fRegistry.musicalScoreFileInfoList().size());
  fRegistry.addMusicalScoreFileInfo(
      CVksFileInfo::create(0, id, hasBluePart, ChartHeaderFields{}, locationOf(name), CPlayDataRecord{}));
  CStageImageStore::getInstance().finishLoading();
  return id;
}

Conversion ConverterFixture::convert(std::int32_t chartId, std::int32_t player1Blue) {
  g_player1Blue = player1Blue;
  // Player 2 always takes the other colour: 0 gives 1, and any other value, 1 included, gives 0.
  g_player2Blue = player1Blue == 0 ? 1 : 0;
  Conversion conversion;
  conversion.converted = CMusicalScoreFileConvertManager::convert(
      fRegistry, chartId, conversion.rows1P, conversion.rows2P, conversion.objNum, conversion.musicStart);
  return conversion;
}

std::vector<std::string> ConverterFixture::logLinesWith(const std::string& text) const {
  std::vector<std::string> found;
  // Rereads the whole log file on each call, so a line counts however many times it is asked for.
  for (const std::string& line : splitString(ScopedWorkingFolder::read(fFolder.path() / "DEBUGLOG.txt"), "\n")) {
    if (line.find(text) != std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

Conversion convertBmsText(const std::string& chart, const ChartBounds& bounds) {
  std::istringstream input(chart);
  return convertBmsStream(input, bounds);
}

Conversion convertBmsStream(std::istream& input, const ChartBounds& bounds) {
  Conversion conversion;
  // This converter fills the note count and music start through pointers and fills only player 1's
  // rows; rows2P stays empty.
  CBmsConverter converter(&conversion.objNum, &conversion.musicStart, 1);
  converter.setBounds(bounds);
  conversion.converted = converter.convert(input, conversion.rows1P);
  return conversion;
}

Conversion convertVksText(const std::string& chart, bool firstPlayerRed, bool hasBluePart,
                          const ChartBounds& bounds) {
  std::istringstream input(chart);
  return convertVksStream(input, firstPlayerRed, hasBluePart, bounds);
}

Conversion convertVksStream(std::istream& input, bool firstPlayerRed, bool hasBluePart, const ChartBounds& bounds) {
  Conversion conversion;
  CVksConverter converter(CVksConverter::kDefaultBpm, CVksConverter::kBase62Digits);
  converter.setBounds(bounds);
  conversion.converted = converter.convert(input, conversion.rows1P, conversion.rows2P, conversion.objNum,
                                           conversion.musicStart, firstPlayerRed, hasBluePart);
  return conversion;
}

// Builds "#%03d" heads, so bar 7 gives "#007"; channel 11 has 1024 characters before "01" and
// channel 13 has 512.
std::string tooFineBar(int bar) {
  char head[16];
  std::snprintf(head, sizeof head, "#%03d", bar);
  return head + ("11:" + std::string(1022, '0') + "01\n") + head + ("13:" + std::string(512, '0') + "01\n");
}

std::string exactText(double time) {
  char text[32];
  // Seventeen significant digits always read back as the same double: 0.1 gives
  // "0.10000000000000001", and -0.0 gives "-0".
  std::snprintf(text, sizeof text, "%.17g", time);
  return text;
}

std::vector<double> hitTimesOf(const TimeSlotList& rows) {
  std::vector<double> times;
  for (const CTimeSlot& row : rows) {
    times.push_back(row.fHitTime);
  }
  return times;
}

// The slot must lie inside fChannelObj, since it is indexed without a check.
std::vector<std::int32_t> valuesOf(const TimeSlotList& rows, std::size_t slot) {
  std::vector<std::int32_t> values;
  for (const CTimeSlot& row : rows) {
    values.push_back(row.fChannelObj[slot].fValue);
  }
  return values;
}

}  // namespace playmode
