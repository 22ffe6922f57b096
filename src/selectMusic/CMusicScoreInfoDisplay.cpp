/*
 * Shows the chart list as a grid of 200-pixel cells, three to a column and scrolled sideways, with
 * a panel for the selected chart, a sort pull-down and three buttons. Gestures from the listener
 * thread change the scroll and the selection under fMutex. Each frame takes the scroll position
 * from the current flick, then, under that same lock, draws the background, the panel, the cells,
 * the edge strips and the buttons, and presents outside the lock. The selection keeps two ids:
 * fLastDecidedMusicalScoreId for the tapped cell and fSelectedMusicalScoreId for the chart that
 * cell shows; tapping the cell again steps through its folder. The scroll position stays between
 * getMinScrollPos and 0.
 */
#include "selectMusic/CMusicScoreInfoDisplay.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "selectMusic/CSelectMusicSound.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"
#include "utility/button/CButtonManager.h"

namespace musicSelect {

namespace {

using fileManagement::musicalScore::CMusicalScoreFileInfo;
using fileManagement::musicalScore::CPlayDataRecord;
namespace CDrawMark = userInterface::CDrawMark;

constexpr int kTransparent = 1;
constexpr int kOpaque = 0;

// The grid, edges included, and its cells.
constexpr int kGridLeft = 20;
constexpr int kGridRight = 699;
constexpr int kGridTop = 420;
constexpr int kGridBottom = 1019;
constexpr int kCellSize = 200;
constexpr int kRows = 3;
constexpr int kRightEdgeX = 700;
constexpr int kLeftmostDrawnX = -180;  // a cell further left shows nothing between the edge strips
// The lowest scroll position lets column floor(n / 3) end at x 700.
constexpr std::int64_t kScrollReach = 480;

// A flick's speed falls by two thirds of a pixel per second each millisecond.
constexpr std::int64_t kDecelerationNumerator = 2;
constexpr std::int64_t kDecelerationDenominator = 3;

constexpr int kPanelTextRoom = 175;
constexpr int kTapEffectSpacing = 30;  // milliseconds

// One process-wide value: the first tap of the run always sounds.
std::atomic<std::int32_t> g_lastTapEffectTime{-10000};

// Both edges are inclusive: x runs 20..699 and y 420..1019, exactly three rows of 200.
bool isInGrid(int x, int y) { return x >= kGridLeft && x <= kGridRight && y >= kGridTop && y <= kGridBottom; }

// Positions are computed in 64 bits and clamped into int range before they are stored.
int clampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

CMusicScoreInfoDisplay::CMusicScoreInfoDisplay()
    : CMusicScoreInfoDisplay(CMusicScoreInfoObjManager::getInstance(), utility::button::CButtonManager::getInstance()) {
}

CMusicScoreInfoDisplay::CMusicScoreInfoDisplay(CMusicScoreInfoObjManager& objManager,
                                               utility::button::CButtonManager& buttonManager)
    : fObjManager(&objManager), fButtonManager(&buttonManager) {
  // Glyph handles read -1 until loadImages fills them.
  fImages.levelNum.fill(-1);
  fImages.levelKind.fill(-1);
}

CMusicScoreInfoDisplay::~CMusicScoreInfoDisplay() {
  writeDebugLog("CMusicScoreInfoDisplay destructor enter.\n");
  writeDebugLog("CMusicScoreInfoDisplay destructor exit.\n");
}

int CMusicScoreInfoDisplay::initialize() {
  // Runs in order: images, then the composed background (which needs them), the font and colour,
  // the buttons, and last the entry manager. The first nonzero code is returned and the later
  // steps are skipped.
  if (const int code = loadImages(); code != 0) return code;
  composeBackground();
  fFont = createScaledFont(17, 1);
  fTextColour = MakeColorValue(60, 60, 60);
  if (const int code = registerButtons(); code != 0) return code;
  return fObjManager->initialize();
}

int CMusicScoreInfoDisplay::loadImages() {
  const struct {
    const char* path;
    std::int32_t* handle;
  } scaled[] = {{"vostel/SelectMusicTop.png", &fImages.top},
                {"vostel/SelectMusicBottom.png", &fImages.bottom},
                {"vostel/SelectMusicBack.png", &fImages.back},
                {"vostel/TouchEffect.png", &fImages.touchEffect},
                {"vostel/SelectMusicBottomInfo.png", &fImages.bottomInfo}};
  for (const auto& image : scaled) {
    *image.handle = loadScaledImage(image.path);
    // Returns 1 at the first missing image; the handles already loaded are kept.
    if (*image.handle == -1) return 1;
  }
  const char* const maskPath = "vostel/SelectMusicMaskBack.png";
  fImages.maskBack = LoadMaskImage(maskPath);
  if (fImages.maskBack == -1) {
    writeDebugLog("cannot read img file = %s\n", maskPath);
    return 1;
  }
  if (loadScaledDivImage("vostel/selectTopLevelKind.png", CMusicScoreObj::kDifficultyCount, 1,
                         CMusicScoreObj::kDifficultyCount, 130, 15, fImages.levelKind.data()) != 0) {
    return 1;
  }
  // One row of kLevelGlyphsPerRow glyphs of 22 x 24 per difficulty, so difficulty d's glyphs start
  // at index kLevelGlyphsPerRow * d.
  if (loadScaledDivImage("vostel/LevelNum.png", CMusicScoreObj::kLevelGlyphsPerRow * CMusicScoreObj::kDifficultyCount,
                         CMusicScoreObj::kLevelGlyphsPerRow, CMusicScoreObj::kDifficultyCount, 22, 24,
                         fImages.levelNum.data()) != 0) {
    return 1;
  }
  return 0;
}

// The three background images drawn once into one screen, so a frame draws the background as one image.
void CMusicScoreInfoDisplay::composeBackground() {
  // The create option is switched on only while this screen is made and is reset right after.
  SetImageCreateOptionA(1);
  fImages.backScreen = makeScaledScreen(kLogicalWidth, kLogicalHeight);
  SetImageCreateOptionA(0);
  SetDrawScreen(fImages.backScreen);
  ClearDrawTarget();
  drawScaledImage(0, 0, fImages.back, kTransparent);
  drawScaledImage(0, 0, fImages.top, kTransparent);
  drawScaledImage(10, 280, fImages.bottom, kTransparent);
  // Drawing returns to kBackScreen. The two strips are then derived from the composed screen at x
  // 0 and x 700, and each frame draws them over the ends of the grid.
  SetDrawScreen(kBackScreen);
  fImages.leftEdge = deriveScaledImage(0, fImages.backScreen);
  fImages.rightEdge = deriveScaledImage(kRightEdgeX, fImages.backScreen);
}

int CMusicScoreInfoDisplay::registerButtons() {
  const struct {
    const char* path;
    int x, y;
    std::int32_t action;
  } plain[] = {{"vostel/musicDecide.png", 525, 185, ButtonAction::kDecide},
               {"vostel/button/selectMusicCustomize.png", 29, 1092, ButtonAction::kOpenOverlay},
               {"vostel/button/goToMenu.png", 662, 4, ButtonAction::kGoToMenu}};
  for (const auto& button : plain) {
    // Codes pass straight through: 1 for a missing image, 3 for a button the manager refuses. The
    // pull-down is registered after these three.
    if (const int code = registerButton(button.path, button.x, button.y, button.action); code != 0) return code;
  }
  return registerSortPullDown();
}

int CMusicScoreInfoDisplay::registerButton(const char* path, int x, int y, std::int32_t action) {
  const int image = loadScaledImage(path);
  if (image == -1) return 1;
  int id = -1;
  // A touch-only button with an empty caption; its id joins the list only once the manager has
  // accepted it.
  if (!fButtonManager->addButtonOnlyJudgeTouch(id, image, x, y, "")) return 3;
  fButtonActionList.push_back({id, action});
  return 0;
}

int CMusicScoreInfoDisplay::registerSortPullDown() {
  const int head = loadScaledImage("vostel/button/sortButton.png");
  if (head == -1) return 1;
  const int row = loadScaledImage("vostel/button/sortViewButton.png");
  if (row == -1) return 1;
  int id = -1;
  // The pull-down starts at the sort mode already in force and lists fSortModeNames.
  if (!fButtonManager->addButtonPullDown(getSortMode(), id, head, row, fObjManager->fSortModeNames, 570, 295)) {
    return 3;
  }
  fButtonActionList.push_back({id, ButtonAction::kSort});
  return 0;
}

bool CMusicScoreInfoDisplay::draw() {
  const bool drawn = drawFrame(GetNowMilliseconds());
  // Presented outside the lock: the wait for the refresh keeps no gesture waiting.
  PresentScreen();
  return drawn;
}

bool CMusicScoreInfoDisplay::drawFrame(int now) {
  ScopedMutexLock lock(fMutex);
  // The flick's position is fixed once per frame and stored, so getDispIndex and a following touch
  // work from the position that was drawn.
  fScrollPos = calcScrollPos(now);
  ClearDrawTarget();
  drawScaledImage(0, 0, fImages.backScreen, kTransparent);
  drawScaledImage(10, 1030, fImages.bottomInfo, kTransparent);
  const bool panel = drawSelectedObjInfo();
  const bool grid = drawScoreInfoObj(now);
  // After the grid, so that an open pull-down lies over the cells.
  for (const ButtonAction& action : fButtonActionList) {
    if (utility::button::CButtonObject* button = fButtonManager->getButton(action.buttonId)) button->display();
  }
  // The buttons are drawn whether or not the panel and the grid succeeded.
  return panel && grid;
}

bool CMusicScoreInfoDisplay::drawSelectedObjInfo() {
  const auto& entries = fObjManager->fMusicScoreObjList;
  // An id outside the entry list draws no panel, is logged once per display, and the frame still
  // counts as drawn.
  if (fSelectedMusicalScoreId < 0 || static_cast<std::size_t>(fSelectedMusicalScoreId) >= entries.size()) {
    if (!fNoChartLogged) {
      writeDebugLog("%s: objList Out of range id: %d\n", "musicSelect::CMusicScoreInfoDisplay::drawSelectedObjInfo",
                    fSelectedMusicalScoreId);
      fNoChartLogged = true;
    }
    return true;
  }
  const CMusicalScoreFileInfo& record = *entries[static_cast<std::size_t>(fSelectedMusicalScoreId)]->fFileInfo;
  fitPanelTexts();
  drawScaledImageStretched(15, 35, 250, 270, record.fImageHandle, kOpaque);
  drawScaledTextWithFont(285, 57, record.getBpm().c_str(), fTextColour, fFont);
  drawScaledTextWithFontScaled(285, 95, record.getTitle().c_str(), fTextColour, fFont, fPanelScaleX[0], 1.0);
  drawScaledTextWithFontScaled(285, 132, record.getArtist().c_str(), fTextColour, fFont, fPanelScaleX[1], 1.0);
  drawScaledTextWithFontScaled(285, 169, record.getObjCreator().c_str(), fTextColour, fFont, fPanelScaleX[2], 1.0);
  const int difficulty = record.fDifficulty;
  // Kind and level glyphs are drawn only for a valid difficulty; the level's glyphs are taken from
  // that difficulty's row of the table.
  if (CMusicScoreObj::isDifficulty(difficulty)) {
    drawScaledImage(285, 245, fImages.levelKind[static_cast<std::size_t>(difficulty)], kTransparent);
    CDrawMark::drawLevelNumber(
        438, 237, record.fPlayLevel,
        &fImages.levelNum[static_cast<std::size_t>(CMusicScoreObj::kLevelGlyphsPerRow * difficulty)]);
  }
  // Best results appear only once the chart has been played at least once.
  if (record.fPlayData.playCount != 0) drawPlayData(record.fPlayData);
  return true;
}

void CMusicScoreInfoDisplay::fitPanelTexts() {
  // Measured once per selected chart; fPanelFittedId records which chart the scales belong to.
  if (fPanelFittedId == fSelectedMusicalScoreId) return;
  const CMusicalScoreFileInfo& record =
      *fObjManager->fMusicScoreObjList[static_cast<std::size_t>(fSelectedMusicalScoreId)]->fFileInfo;
  const std::string texts[] = {record.getTitle(), record.getArtist(), record.getObjCreator()};
  for (std::size_t i = 0; i < fPanelScaleX.size(); ++i) {
    const int measured = GetStringWidth(texts[i].c_str(), static_cast<int>(texts[i].size()), fFont);
    const int width = measured > 0 ? toLogicalX(measured) : 0;
    // A text wider than 175 logical pixels is squeezed horizontally: a width of 350 gives a scale
    // of 175 / 350 = 0.5. A width that cannot be measured counts as 0 and keeps 1.0.
    fPanelScaleX[i] = width > kPanelTextRoom ? static_cast<double>(kPanelTextRoom) / width : 1.0;
  }
  fPanelFittedId = fSelectedMusicalScoreId;
}

// The stored best results, glyphs of 12 x 13, each with the date it was last renewed beside it.
void CMusicScoreInfoDisplay::drawPlayData(const CPlayDataRecord& best) {
  const auto date = [&](int y, std::uint64_t fileTime) {
    drawScaledText(475, y, fileTimeToString(fileTime).c_str(), fTextColour);
  };
  // The rows are best score, fewest misses, achievement rate and play count, each with its date at
  // x 475, followed by the rank drawn from the rate.
  CDrawMark::drawNumberCentre(293, 1117, 12, 13, best.maxScore, 6);
  date(1117, best.lastScoreDate);
  CDrawMark::drawNumberCentre(293, 1137, 12, 13, best.minMissCount, 3);
  date(1137, best.lastMissDate);
  CDrawMark::drawRate(293, 1157, 12, 13, best.achiRate);
  date(1157, best.lastARDate);
  CDrawMark::drawNumberCentre(293, 1200, 12, 13, best.playCount, 0);
  date(1200, best.lastPlayDate);
  CDrawMark::drawRank(277, 1236, 30, 26, best.achiRate);
}

bool CMusicScoreInfoDisplay::drawScoreInfoObj(int now) {
  const auto& order = fObjManager->dispObjList;
  const auto& entries = fObjManager->fMusicScoreObjList;
  // Columns left of x -180 show nothing: start at the first one that reaches into view.
  const std::int64_t hidden = -(kCellSize + static_cast<std::int64_t>(fScrollPos));
  // The ceiling of hidden / 200 skips whole columns left of view. At scroll -650, hidden = 450 and
  // firstColumn = 649 / 200 = 3, whose x is -650 + 600 + 20 = -30; column 2 would sit at -230.
  const std::int64_t firstColumn = hidden <= 0 ? 0 : (hidden + kCellSize - 1) / kCellSize;
  for (std::size_t i = static_cast<std::size_t>(firstColumn * kRows); i < order.size(); ++i) {
    const std::int64_t x =
        fScrollPos + static_cast<std::int64_t>(kCellSize) * static_cast<std::int64_t>(i / kRows) + kGridLeft;
    const int y = kGridTop + kCellSize * static_cast<int>(i % kRows);
    // A column left of -180 is skipped. The first column past x 700 ends the loop, because x only
    // grows with i.
    if (x < kLeftmostDrawnX) continue;
    if (x > kRightEdgeX) break;
    CMusicScoreObj* entry = order[i];
    // The highlighted cell is the one last tapped; it draws the selected chart's entry in place of
    // its own.
    const bool highlighted = entry->fMusicalScoreId == fLastDecidedMusicalScoreId;
    if (highlighted) {
      // The highlighted cell shows the selected chart, which may be another chart of its folder.
      if (fSelectedMusicalScoreId < 0 || static_cast<std::size_t>(fSelectedMusicalScoreId) >= entries.size()) {
        writeDebugLog("%s: Exception Fail index = %d objListSize = %d\n",
                      "musicSelect::CMusicScoreInfoDisplay::drawScoreInfoObj", fSelectedMusicalScoreId,
                      static_cast<int>(entries.size()));
        continue;
      }
      entry = entries[static_cast<std::size_t>(fSelectedMusicalScoreId)].get();
    }
    entry->draw(static_cast<int>(x), y, now, highlighted);
  }
  // The edge strips are drawn last and opaque, hiding the parts of cells that slide past the sides
  // of the grid.
  drawScaledImage(0, kGridTop, fImages.leftEdge, kOpaque);
  drawScaledImage(kRightEdgeX, kGridTop, fImages.rightEdge, kOpaque);
  return true;
}

bool CMusicScoreInfoDisplay::notifyTouchStart(int x, int y) {
  ScopedMutexLock lock(fMutex);
  // Only a gesture that starts inside the grid may scroll, and the flag holds until
  // notifyTouchEnd.
  fGestureFromGrid = isInGrid(x, y);
  if (fGestureFromGrid) {
    // A touch stops a running flick and takes the current position as the origin of the drag.
    fFlickSpeed = 0;
    fFlickStartTime = GetNowMilliseconds();
    fScrollStartPos = fScrollPos;
    fTouchStartX = x;
  }
  return true;
}

bool CMusicScoreInfoDisplay::notifyTouchMove(int x, int y) {
  ScopedMutexLock lock(fMutex);
  if (!fGestureFromGrid || !isInGrid(x, y)) return true;
  fFlickSpeed = 0;
  fFlickStartTime = GetNowMilliseconds();
  // The list follows the finger: a start of -200 with the touch at x 300, now at 250, gives -250
  // before clamping to getMinScrollPos..0.
  const std::int64_t dragged = static_cast<std::int64_t>(fScrollStartPos) + x - fTouchStartX;
  fScrollPos = clampToInt(std::max<std::int64_t>(std::min<std::int64_t>(dragged, 0), getMinScrollPos()));
  return true;
}

bool CMusicScoreInfoDisplay::notifyFlick(int x, int y, int speedX) {
  ScopedMutexLock lock(fMutex);
  if (!fGestureFromGrid || !isInGrid(x, y)) return true;
  // The flick decelerates from the current position, with elapsed time counted from now.
  fFlickStartTime = GetNowMilliseconds();
  fFlickSpeed = speedX;
  fScrollStartPos = fScrollPos;
  return true;
}

void CMusicScoreInfoDisplay::notifyTouchEnd() {
  ScopedMutexLock lock(fMutex);
  fGestureFromGrid = false;
}

bool CMusicScoreInfoDisplay::notifyDecide(int x, int y) {
  ScopedMutexLock lock(fMutex);
  int index = -1;
  // A tap outside the cells, or on an empty slot past the last entry, changes nothing.
  if (!getDispIndex(index, x, y)) return true;
  const std::int32_t now = GetNowMilliseconds();
  // Taps less than 30 ms apart share one sound. The time is process-wide, so every instance shares
  // it.
  if (static_cast<std::int64_t>(now) - g_lastTapEffectTime.load() >= kTapEffectSpacing) {
    const CSelectMusicSound& sound = CSelectMusicSound::getInstance();
    if (sound.fSoundInterface != nullptr) sound.fSoundInterface->playSound(sound.fEffectId);
    g_lastTapEffectTime.store(now);
  }
  const std::int32_t key = fObjManager->dispObjList[static_cast<std::size_t>(index)]->fMusicalScoreId;
  // A different cell selects its own chart. The same cell again moves to the next chart of the
  // selected chart's folder, or keeps the selection when getNextMusicalScoreId reports false.
  if (key != fLastDecidedMusicalScoreId) {
    fSelectedMusicalScoreId = key;
  } else if (std::int32_t next = -1; fObjManager->getNextMusicalScoreId(fSelectedMusicalScoreId, next)) {
    // The highlighted cell tapped again: the next chart of the selected chart's folder.
    fSelectedMusicalScoreId = next;
  }
  fLastDecidedMusicalScoreId = key;
  return true;
}

bool CMusicScoreInfoDisplay::getButtonActionList(std::vector<ButtonAction>& list) {
  try {
    list.insert(list.end(), fButtonActionList.begin(), fButtonActionList.end());
  } catch (const std::bad_alloc&) {
    writeDebugLog("例外が発生しました。file:%s line:%d", VK_SOURCE_PATH, __LINE__);
    return false;
  }
  return true;
}

bool CMusicScoreInfoDisplay::getDispIndex(int& index, int x, int y) {
  if (!isInGrid(x, y)) return false;
  ScopedMutexLock lock(fMutex);
  // Cells are numbered down each column first. At scroll -250, x 350 and y 700 give column (350 +
  // 250 - 20) / 200 = 2 and row 1, so index 3 * 2 + 1 = 7 in dispObjList.
  const std::int64_t column = (static_cast<std::int64_t>(x) - fScrollPos - kGridLeft) / kCellSize;
  const std::int64_t row = (y - kGridTop) / kCellSize;
  const std::int64_t found = kRows * column + row;
  if (found < 0 || found >= static_cast<std::int64_t>(fObjManager->dispObjList.size())) return false;
  index = static_cast<int>(found);
  return true;
}

int CMusicScoreInfoDisplay::calcScrollPos(int now) {
  ScopedMutexLock lock(fMutex);
  const std::int64_t startSpeed = fFlickSpeed;
  // With no flick, the stored position stands as a drag or an earlier stop left it.
  if (startSpeed == 0) return fScrollPos;
  // 64 bits throughout: elapsed time times a fast flick's speed passes 32 bits within a second or two.
  const std::int64_t elapsed = static_cast<std::int64_t>(now) - fFlickStartTime;
  const std::int64_t slowdown = kDecelerationNumerator * elapsed / kDecelerationDenominator;
  const std::int64_t speed = startSpeed > 0 ? startSpeed - slowdown : startSpeed + slowdown;
  // Once the slowdown passes the start speed, the flick ends and the last stored position stays.
  // At 1500 px/s the speed reaches 0 at 2250 ms, and the flick ends from 2252 ms.
  if ((startSpeed > 0 && speed < 0) || (startSpeed < 0 && speed > 0)) {
    fFlickSpeed = 0;
    return fScrollPos;
  }
  // The distance at the mean of the start speed and the speed now, pixels per second over milliseconds.
  const std::int64_t travelled = elapsed * (startSpeed + speed) / 2000;
  const std::int64_t position = static_cast<std::int64_t>(fScrollStartPos) + travelled;
  return clampToInt(std::max<std::int64_t>(std::min<std::int64_t>(position, 0), getMinScrollPos()));
}

int CMusicScoreInfoDisplay::getMinScrollPos() {
  ScopedMutexLock lock(fMutex);
  const auto columns = static_cast<std::int64_t>(fObjManager->dispObjList.size() / kRows);
  // n entries give floor(n / 3) full columns. Ten entries give 480 - 600 = -120, where column 3
  // sits at x 500 and ends at 700. Six entries give 80, so the lowest position is 0 and the list
  // does not scroll.
  return clampToInt(std::min<std::int64_t>(0, kScrollReach - kCellSize * columns));
}

std::int32_t CMusicScoreInfoDisplay::getSelectedMusicalScoreId() {
  ScopedMutexLock lock(fMutex);
  return fSelectedMusicalScoreId;
}

std::int32_t CMusicScoreInfoDisplay::getSortMode() {
  ScopedMutexLock lock(fMutex);
  return fObjManager->sortmode;
}

bool CMusicScoreInfoDisplay::setSortMode(std::int32_t mode) {
  ScopedMutexLock lock(fMutex);
  return fObjManager->setSortMode(mode);
}

bool CMusicScoreInfoDisplay::stepSortMode(std::int32_t step) {
  ScopedMutexLock lock(fMutex);
  const auto mode =
      (static_cast<std::int64_t>(fObjManager->sortmode) + step) % CMusicScoreInfoObjManager::kSortModeCount;
  return fObjManager->setSortMode(static_cast<std::int32_t>(mode));
}

}  // namespace musicSelect
