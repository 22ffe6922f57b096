/*
 * Shows the result screen over a frozen copy of the last play frame, then saves player 1's best
 * results. draw first calls openScreen to capture the frame and fit the chart's texts. It then
 * repeats drawFrame and userLeaves, pumping window messages between frames, until the user touches
 * or clicks or the window closes. outputFile checks that every note of player 1 was judged, merges
 * the outcome into the chart's record and writes the record's play-data file. Every step looks the
 * chart record up again by fMusicalScoreId, so setMusicalScoreId must come first.
 */
#include "playmode/CResultDisplay.h"

#include <string>

#include "CJudgeInputEvent.h"
#include "CTouchStatus.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/PlayDataFile.h"
#include "platform/filetime/FileTime.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"
#include "playmode/PlayDataMerge.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"
#include "utility/SettingFile.h"

namespace playmode {

namespace {

using fileManagement::musicalScore::CMusicalScoreFileInfo;
using fileManagement::musicalScore::CMusicalScoreFileInfoManager;
using playData::CScoreInfo;
namespace CDrawMark = userInterface::CDrawMark;

constexpr int kTransparent = 1;
constexpr int kOpaque = 0;
constexpr int kFontSize = 17;
constexpr int kFontThickness = 1;
// The squeeze scales computed from this are kept in fTitleScale and fArtistScale and passed to
// drawScaledTextWithFontScaled as its horizontal scale.
constexpr int kTextRoom = 175;  // logical width a title or artist is squeezed into
constexpr int kLeaveWaitMilliseconds = 200;
constexpr int kPlayer2Shift = 408;  // player 2's column lies this far right of player 1's

// Each number's cell is 16 x 20 unless its row says otherwise; player 1's x.
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 20;
constexpr int kSmallCellHeight = 17;
constexpr int kCentreX = 155;
constexpr int kRightEndX = 148;
constexpr int kLeftStartX = 162;

CMusicalScoreFileInfo* chartRecord(std::int32_t musicalScoreId) {
  return CMusicalScoreFileInfoManager::getInstance().getMusicalScoreFileInfo(musicalScoreId);
}

// Logical width of a text in the font; a text the kit cannot measure counts as empty.
double squeezeToRoom(const std::string& text, int font) {
  // The kit measures in screen units, so the width is turned into logical units before it is
  // compared with the room.
  const int measured = GetStringWidth(text.c_str(), static_cast<int>(text.size()), font);
  const int width = measured > 0 ? toLogicalX(measured) : 0;
  // Example: a title 350 logical units wide gets 175 / 350 = 0.5, so it is drawn at half width;
  // one 175 or narrower keeps 1.0.
  return width > kTextRoom ? static_cast<double>(kTextRoom) / width : 1.0;
}

// The local wall-clock time as a file time, taken unchanged (no time-zone shift); 0 if the clock gives no date.
std::uint64_t localFileTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME fileTime{};
  return SystemTimeToFileTime(&now, &fileTime) != 0 ? fileTimeToUint64(fileTime) : 0;
}

bool judgedEveryNote(const CScoreInfo& score) {
  // The four counts are added in 64 bits so their sum cannot overflow before the comparison.
  // Example: 480 JUST, 15 GREAT, 0 GOOD and 5 misses make 500, which matches a 500-note chart.
  const std::int64_t judged = static_cast<std::int64_t>(score.getCount(CScoreInfo::kJust)) +
                              score.getCount(CScoreInfo::kGreat) + score.getCount(CScoreInfo::kGood) +
                              score.getMissCount();
  return judged == score.getNoteCount();
}

void logJudgementCounts(const CScoreInfo& score) {
  writeDebugLog("Just:%d, Great:%d, Good: %d, Miss: %d, objNum: %d\n", score.getCount(CScoreInfo::kJust),
                score.getCount(CScoreInfo::kGreat), score.getCount(CScoreInfo::kGood), score.getMissCount(),
                score.getNoteCount());
}

void logNoteResults(const CScoreInfo& score) {
  const std::vector<std::int32_t>& results = score.getResults();
  for (std::size_t j = 0; j < results.size(); ++j) {
    writeDebugLog("%d: %d\n", static_cast<int>(j), results[j]);
  }
}

}  // namespace

CResultDisplay& CResultDisplay::getInstance() {
  static CResultDisplay instance;
  return instance;
}

int CResultDisplay::graphicInitialize() {
  // The screen image is made before the images are loaded; a failed load returns 1 and leaves what
  // was already loaded in place.
  fScreenImage = makeScaledScreen(kLogicalWidth, kLogicalHeight);
  if (!loadScaledImages({{"vostel/result.png", &fResultImage},
                         {"vostel/resultButtonSet.png", &fButtonSetImage},
                         {"vostel/resultNextButton.png", &fNextButtonImage}})) {
    return 1;
  }
  // Difficulty d's eleven level glyphs start at index 11 * d, which is where drawChartPanel reads
  // them.
  if (loadScaledDivImage("vostel/selectTopLevelKind.png", kDifficultyCount, 1, kDifficultyCount, 130, 15,
                         fLevelKindImages.data()) != 0 ||
      loadScaledDivImage("vostel/LevelNum.png", static_cast<int>(fLevelNumberImages.size()), kLevelGlyphsPerDifficulty,
                         kDifficultyCount, 22, 24, fLevelNumberImages.data()) != 0) {
    return 1;
  }
  getLogicalImageSize(fResultImage, &fResultWidth, &fResultHeight);
  getLogicalImageSize(fButtonSetImage, &fButtonSetWidth, &fButtonSetHeight);
  fFont = createScaledFont(kFontSize, kFontThickness);
  return 0;
}

void CResultDisplay::draw(const CScoreInfo& player1, const CScoreInfo& player2) {
  // A missing chart record or a closed window returns at once, without the closing pause.
  if (!openScreen() || PumpWindowMessages() != 0) {
    return;
  }
  for (;;) {
    drawFrame(player1, player2);
    if (userLeaves()) {
      break;
    }
    // A window closed during the loop returns without the 200 ms pause, which only follows a
    // leave.
    if (PumpWindowMessages() != 0) {
      return;
    }
  }
  WaitMilliseconds(kLeaveWaitMilliseconds);
}

// Freezes the last play frame and fits the chart's texts. False (logged) when the chart has no record.
bool CResultDisplay::openScreen() {
  // This must run before drawFrame's first ClearDrawTarget, while the draw target still holds the
  // last play frame.
  captureScaledScreen(fScreenImage);
  const CMusicalScoreFileInfo* info = chartRecord(fMusicalScoreId);
  if (info == nullptr) {
    writeDebugLog("%s:failed to getMusicalScoreFileInfo id:%d \n", "playmode::CResultDisplay::draw", fMusicalScoreId);
    return false;
  }
  // The scales are computed once per screen and reused on every frame.
  fTitleScale = squeezeToRoom(info->getTitle(), fFont);
  fArtistScale = squeezeToRoom(info->getArtist(), fFont);
  return true;
}

void CResultDisplay::drawFrame(const CScoreInfo& player1, const CScoreInfo& player2) {
  // The panel is centred on logical (359, 607). Example: a panel 600 wide starts at bx 59.
  const int bx = 359 - fResultWidth / 2;
  const int by = 607 - fResultHeight / 2;
  ClearDrawTarget();
  DrawImage(0, 0, fScreenImage, kOpaque);
  drawScaledImage(bx, by, fResultImage, kTransparent);
  drawChartPanel(bx, by);
  // Only player 1's achievement rate gets a rank mark.
  CDrawMark::drawRank(558, 485, 80, 80, player1.getAchievementRate());
  drawPlayerNumbers(player1, 0);
  drawPlayerNumbers(player2, kPlayer2Shift);
  PresentScreen();
}

void CResultDisplay::drawChartPanel(int bx, int by) {
  const CMusicalScoreFileInfo* info = chartRecord(fMusicalScoreId);
  if (info == nullptr) {
    return;
  }
  const unsigned int grey = MakeColorValue(100, 100, 100);
  // The chart's image is stretched into a 168 x 170 box at the panel's left.
  drawScaledImageStretched(bx + 38, by + 292, bx + 206, by + 462, info->fImageHandle, kOpaque);
  drawScaledTextWithFont(bx + 250, by + 306, info->getBpm().c_str(), grey, fFont);
  drawScaledTextWithFontScaled(bx + 250, by + 344, info->getTitle().c_str(), grey, fFont, fTitleScale, 1.0);
  drawScaledTextWithFontScaled(bx + 250, by + 382, info->getArtist().c_str(), grey, fFont, fArtistScale, 1.0);
  const int difficulty = info->fDifficulty;
  // This check keeps both image arrays from being indexed out of range.
  if (difficulty < 0 || difficulty >= kDifficultyCount) {
    return;  // a header reader never gives one; a record without a difficulty shows no level
  }
  drawScaledImage(bx + 250, by + 442, fLevelKindImages[static_cast<std::size_t>(difficulty)], kTransparent);
  // Example: difficulty 2 reads its glyphs from index 22 onwards.
  CDrawMark::drawLevelNumber(bx + 403, by + 434, info->fPlayLevel,
                             &fLevelNumberImages[static_cast<std::size_t>(kLevelGlyphsPerDifficulty * difficulty)]);
}

void CResultDisplay::drawPlayerNumbers(const CScoreInfo& score, int xShift) {
  const int centre = kCentreX + xShift;
  const int rightEnd = kRightEndX + xShift;
  const int leftStart = kLeftStartX + xShift;
  // Rows are 30 apart, from y 603 to y 813. The JR count and max combo end at x 148, each with a
  // second number starting at x 162, 3 units lower, in 17-high cells.
  CDrawMark::drawNumberCentre(centre, 603, kCellWidth, kCellHeight, score.getCount(CScoreInfo::kJust), 0);
  CDrawMark::drawNumberCentre(centre, 633, kCellWidth, kCellHeight, score.getCount(CScoreInfo::kGreat), 1);
  CDrawMark::drawNumberCentre(centre, 663, kCellWidth, kCellHeight, score.getCount(CScoreInfo::kGood), 2);
  CDrawMark::drawNumberCentre(centre, 693, kCellWidth, kCellHeight, score.getMissCount(), 3);
  CDrawMark::drawNumberRight(rightEnd, 723, kCellWidth, kCellHeight, score.getJrCount(), 4);
  CDrawMark::drawNumberLeft(leftStart, 726, kCellWidth, kSmallCellHeight, score.getJrReferenceCount());
  CDrawMark::drawNumberRight(rightEnd, 753, kCellWidth, kCellHeight, score.getMaxCombo(), 5);
  CDrawMark::drawNumberLeft(leftStart, 756, kCellWidth, kSmallCellHeight, score.getNoteCount());
  CDrawMark::drawNumberCentre(centre, 783, kCellWidth, kCellHeight, score.getScore(), 6);
  CDrawMark::drawRate(centre, 813, kCellWidth, kCellHeight, score.getAchievementRate());
}

bool CResultDisplay::isLeaving(std::int32_t now, std::int32_t lastBatchTime, std::int32_t firstTouchState,
                               int mouseButtons) {
  // Example: at now 5000 with the last batch at 4850, 150 < 200, so the touch decides and a
  // pressed mouse is ignored. At now 5300 only bit 0 of the mouse buttons counts.
  if (now - lastBatchTime < kTouchPrecedenceMilliseconds) {
    return firstTouchState == TouchRecord::kDown || firstTouchState == TouchRecord::kMove;
  }
  return (mouseButtons & 1) != 0;
}

// Reads the touch reader's last batch under its lock; its batch time becomes the input event's last touch time.
bool CResultDisplay::userLeaves() {
  const std::int32_t now = GetNowMilliseconds();
  CJudgeInputEvent& inputEvent = CJudgeInputEvent::getInstance();
  std::int32_t firstTouchState = TouchRecord::kNone;
  // Without a touch source the state stays kNone and the input event's last touch time is left as
  // it was.
  if (CTouchStatus* touch = inputEvent.fSource; touch != nullptr) {
    ScopedMutexLock lock(g_touchMutex);
    // This write is shared with the judge's input event, so it is done under the same lock as the
    // read of the touch records.
    inputEvent.fLastTouchTime = touch->fLastBatchTime;
    // Both the count and the record list must be non-empty before the first record is read.
    if (touch->fCount > 0 && !touch->fRecords.empty()) {
      firstTouchState = touch->fRecords.front().state;
    }
  }
  return isLeaving(now, inputEvent.fLastTouchTime, firstTouchState, GetMouseButtonBits());
}

int CResultDisplay::outputFile(const CScoreInfo& player1) {
  if (g_runtimeSettings.AUTO) {
    return 1;  // an automatic player 1's results are never kept
  }
  // On a mismatch nothing is merged or written; the counts and every note's result are logged
  // around the error screen.
  if (!judgedEveryNote(player1)) {
    logJudgementCounts(player1);
    showErrorMessage("ERROR:オブジェクト数が一致しないのでデータが保存できませんでした。");
    logNoteResults(player1);
    return 0;
  }
  // The save time is taken once and given to the merge as the time of this outcome.
  const std::uint64_t now = localFileTimeNow();
  CMusicalScoreFileInfo* info = chartRecord(fMusicalScoreId);
  if (info == nullptr) {
    writeDebugLog("%s:\n", "playmode::CResultDisplay::outputFile");
    showErrorMessage("ERROR: 出力ファイルが見つかりませんでした");
    return 0;
  }
  const PlayOutcome outcome{player1.getScore(), player1.getMissCount(), player1.getJrCount(),
                            player1.getAchievementRate()};
  // The record keeps the merge for the rest of the run even when the file cannot be written.
  info->fPlayData = mergePlayOutcome(info->fPlayData, outcome, now);
  // The key is checked only after the merge, so the in-memory record still holds the best results
  // when nothing can be written.
  if (!fileManagement::musicalScore::hasPlayDataKey()) {
    // The flag makes the warning and error screen appear at the first failed save only; later
    // saves return 0 in silence.
    if (!fToldNoPlayDataKey) {
      fToldNoPlayDataKey = true;
      LOG_WRN("no valid PLAY_DATA_KEY in program.ini: best results are not saved in this run");
      showErrorMessage("データが保存できませんでした。\nprogram.ini に PLAY_DATA_KEY(16桁の数字)がないため、\n"
                       "成績は保存されません。");
    }
    return 0;
  }
  // The file is named after the chart file's path, with ".dat" in place of its extension.
  if (!fileManagement::musicalScore::writePlayData(info->fPlayData, info->getFilePathWithoutExtension() + ".dat",
                                                   info->getTitle())) {
    showErrorMessage("データが保存できませんでした。");
    writeDebugLog("Error: %s %d \n", VK_SOURCE_PATH, __LINE__);
    return 0;
  }
  return 1;
}

}  // namespace playmode
