/*
 * Draws the play screen and decides when a play ends. initialize binds the play's parts and loads
 * images once. prepare resets the parts per chart and paints the fixed field and chart header into
 * an off-screen image. run then loops over frames until the play ends, Esc is pressed, the window
 * closes or a stop is requested. Each frame, under the display's mutex, advances each side's
 * active note range, starts due notes, draws, and grants each side's end bonus once all its notes
 * are judged. Only a play that ran to its end shows and writes its result.
 */
#include "playmode/CDisplay.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"
#include "playmode/CFullComboDisplay.h"
#include "playmode/CJudgeShow.h"
#include "playmode/CReflecEffect.h"
#include "playmode/CResultDisplay.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/judge/CJudge.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CJrGauge.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/PostedErrorMessages.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace playmode {

namespace {

using object::CObject;

// Note times count from 2 s after beginPlay, so elapsed is negative during the lead-in, starting
// near -2000.
constexpr std::int32_t kLeadInMilliseconds = 2000;
// The play ends once elapsed passes the latest note end by more than this and no end bonus is
// still pending.
constexpr std::int32_t kAfterLastNoteMilliseconds = 5000;
constexpr int kEscapeScanCode = 1;
constexpr std::int32_t kWaiting = 0;
constexpr std::int32_t kFinished = 4;

// Static field layout, top-left corners in logical units.
constexpr int kJudgeLineX = 19;
constexpr int kJudgeLineY1P = 1018;
constexpr int kJudgeLineY2P = 133;
constexpr int kJudgeTopX1P[] = {86, 327, 568};
constexpr int kJudgeTopX2P[] = {568, 327, 86};
constexpr int kJudgeTopY1P = 800;
constexpr int kJudgeTopY2P = 351;
constexpr int kTitleX = 230;
constexpr int kTitleY = 26;
constexpr int kTitleWidth = 260;
constexpr int kTitleFontSize = 18;
constexpr int kDifficultyX = 565;
constexpr int kDifficultyY = 22;
constexpr int kDifficultyCount = 5;
constexpr int kLevelNumberCount = 55;

// End bonus by the side's MISS count: none, one, two.
constexpr std::int32_t kEndBonus[] = {50, 25, 10};

void logFrameBanner(const char* title) {
  writeDebugLog("*-------------------------------*\n");
  writeDebugLog("%s", title);
  writeDebugLog("*-------------------------------*\n");
}

}  // namespace

CDisplay& CDisplay::getInstance() {
  static CDisplay instance;
  return instance;
}

// Returns 0 when ready, the first failing part's nonzero code, or 1 when an image fails to load.
int CDisplay::initialize() {
  fScoreInfoAdmin = &playData::CScoreInfoAdmin::getInstance();
  fJudgeShow = &CJudgeShow::getInstance();
  fObjProductor = &CObjProductor::getInstance();
  fFullComboDisplay = &CFullComboDisplay::getInstance();
  fReflecEffect = &CReflecEffect::getInstance();
  fResultDisplay = &CResultDisplay::getInstance();
  fObjProductor->bindReflecEffect(fReflecEffect);
  if (const int failed = initializeParts(); failed != 0) {
    return failed;
  }
  if (loadImages() != 0) {
    return 1;
  }
  fTitleFont = createScaledFont(kTitleFontSize, -1);
  fTitleColour = MakeColorValue(60, 60, 60);
  // The option calls surround only the field image's creation and are set back to 0, so later
  // images are made without them.
  SetImageCreateOptionA(1);
  SetImageCreateOptionB(1);
  fFieldImage = makeScaledScreen(kLogicalWidth, kLogicalHeight);
  SetImageCreateOptionA(0);
  SetImageCreateOptionB(0);
  return 0;
}

int CDisplay::initializeParts() {
  // Every initializer in the braced list runs before any result is checked; the first nonzero one,
  // in this order, is returned.
  for (const int result : {fResultDisplay->graphicInitialize(), fJudgeShow->graphicInitialize(),
                           playData::CJrGauge::graphicInitialize(), fScoreInfoAdmin->graphicInitialize()}) {
    if (result != 0) {
      return result;
    }
  }
  // These two report success as true, so their results become 0 or 1; the second is not called
  // when the first fails.
  return fFullComboDisplay->graphicInitialize() && fReflecEffect->graphicInitialize() ? 0 : 1;
}

// 1 when any image fails to load.
int CDisplay::loadImages() {
  if (!loadScaledImages({{"vostel/back.png", &fBackImage},
                         {"vostel/judgeLine_red.png", &fJudgeLineRedImage},
                         {"vostel/judgeLine_blue.png", &fJudgeLineBlueImage},
                         {"vostel/frame.png", &fFrameImage},
                         {"vostel/judgeTop_red.png", &fJudgeTopRedImage},
                         {"vostel/judgeTop_blue.png", &fJudgeTopBlueImage}})) {
    return 1;
  }
  if (loadScaledDivImage("vostel/playModeDifficulty.png", kDifficultyCount, 1, 5, 130, 25, fDifficultyImages) != 0) {
    return 1;
  }
  return loadScaledDivImage("vostel/LevelNum.png", kLevelNumberCount, 11, 5, 22, 24, fLevelNumberImages) != 0 ? 1 : 0;
}

// Runs per chart before run. It resets every part to the note count and player colours and marks
// the start time and ranges unset. It paints the field once into fFieldImage, which each frame
// copies as its background. Returns 3 when the chart has no file info.
int CDisplay::prepare(std::int32_t musicalScoreId) {
  const std::int32_t notes = noteCount();
  fJudgeShow->reset();
  playData::CJrGauge::reset(notes);
  fScoreInfoAdmin->reset(notes);
  fResultDisplay->setMusicalScoreId(musicalScoreId);
  fFullComboDisplay->reset(g_player1Blue);
  fReflecEffect->reset(g_player1Blue);
  fPlayStartTime = kUnsetTime;
  for (ActiveRange* range : {&fActiveRange1P, &fActiveRange2P}) {
    range->first = kUnsetTime;
    range->last = kUnsetTime;
  }
  SetDrawScreen(fFieldImage);
  ClearDrawTarget();
  drawStaticField();
  const bool found = drawChartHeader(musicalScoreId);
  // Drawing goes back to the back screen so frames are not drawn into the field image.
  SetDrawScreen(kBackScreen);
  return found ? 0 : 3;
}

void CDisplay::drawStaticField() {
  // Each side's colour picks its own image, so both sides may share one colour.
  const int line1P = g_player1Blue == 1 ? fJudgeLineBlueImage : fJudgeLineRedImage;
  const int line2P = g_player2Blue == 1 ? fJudgeLineBlueImage : fJudgeLineRedImage;
  const int top1P = g_player1Blue == 1 ? fJudgeTopBlueImage : fJudgeTopRedImage;
  const int top2P = g_player2Blue == 1 ? fJudgeTopBlueImage : fJudgeTopRedImage;
  drawScaledImage(0, 0, fFrameImage, 1);
  drawScaledImage(kJudgeLineX, kJudgeLineY1P, line1P, 1);
  drawScaledImage(kJudgeLineX, kJudgeLineY2P, line2P, 1);
  for (const int x : kJudgeTopX1P) {
    drawScaledImage(x, kJudgeTopY1P, top1P, 1);
  }
  for (const int x : kJudgeTopX2P) {
    drawScaledImage(x, kJudgeTopY2P, top2P, 1);
  }
}

bool CDisplay::drawChartHeader(std::int32_t musicalScoreId) {
  const auto* info =
      fileManagement::musicalScore::CMusicalScoreFileInfoManager::getInstance().getMusicalScoreFileInfo(musicalScoreId);
  if (info == nullptr) {
    LOG_WRN("failed to getMusicalScoreFileInfo id:%d", musicalScoreId);
    return false;
  }
  const std::string title = info->getTitle();
  int width = GetStringWidth(title.c_str(), static_cast<int>(title.size()), fTitleFont);
  // Outside logical size the width comes in window pixels and is brought to logical units; the
  // positive check keeps the division valid.
  if (!g_isLogicalSize && g_windowWidth > 0) {
    width = width * kLogicalWidth / g_windowWidth;
  }
  // For example, a 520-unit title gets scale 0.5 and x = 230 + (260 - 260) / 2 = 230. A 200-unit
  // title keeps scale 1 and starts at 230 + 30 = 260.
  const double scale = width > kTitleWidth ? static_cast<double>(kTitleWidth) / width : 1.0;
  const int x = kTitleX + (kTitleWidth - static_cast<int>(width * scale)) / 2;
  drawScaledTextWithFontScaled(x, kTitleY, title.c_str(), fTitleColour, fTitleFont, scale, 1.0);
  // A difficulty outside 0..4 draws no badge, but the chart still counts as found.
  if (info->fDifficulty >= 0 && info->fDifficulty < kDifficultyCount) {
    drawScaledImage(kDifficultyX, kDifficultyY, fDifficultyImages[info->fDifficulty], 1);
  }
  return true;
}

// Returns 1 once the play has ended or been left; returns 0 when starting fails, a frame fails or
// an exception is caught.
int CDisplay::run() {
  try {
    if (!beginPlay(GetNowMilliseconds())) {
      return 0;
    }
    FrameStep step = FrameStep::kGoOn;
    while (PumpWindowMessages() == 0) {
      step = frame(GetNowMilliseconds());
      if (step == FrameStep::kFailed) {
        return 0;
      }
      // A cut-short frame is not presented; the frame that ends the play is presented and its
      // posted errors shown before the loop stops.
      if (step == FrameStep::kCutShort) {
        break;
      }
      PresentScreen();
      showPostedErrorMessages();
      if (step == FrameStep::kPlayOver) {
        break;
      }
    }
    // Only a play that ran to its end has a result: a closed window leaves it as Esc does, with nothing saved and no
    // note logged.
    return finishPlay(step != FrameStep::kPlayOver);
  } catch (const std::exception& e) {
    writeDebugLog("%s: %s\n", "playmode::CDisplay::run", e.what());
    showErrorMessage("PlayMusic内で例外が発生しました");
    return 0;
  }
}

// 0 before initialize binds the note builder, which makes sideEndTime fail and the side loops run
// no times.
std::int32_t CDisplay::noteCount() const { return fObjProductor == nullptr ? 0 : fObjProductor->objectNum; }

// The latest end of any of the side's notes: a long note that starts before the last note can end after it.
bool CDisplay::sideEndTime(const std::vector<CObject*>& notes, std::int32_t player, std::int32_t* endTime) {
  const std::int32_t count = noteCount();
  // Each side's list must hold at least noteCount notes, the count used for both sides, and its
  // last counted note must exist.
  if (count <= 0 || notes.size() < static_cast<std::size_t>(count) || notes[count - 1] == nullptr) {
    writeDebugLog(player == 1 ? "ERROR:no last1PObject FILE = %s LINE = %d\n"
                              : "ERROR:no last2PObject FILE = %s LINE = %d\n",
                  VK_SOURCE_PATH, __LINE__);
    return false;
  }
  std::int32_t latest = notes[count - 1]->getTargetTime();
  for (std::int32_t j = 0; j < count; ++j) {
    CObject* note = notes[static_cast<std::size_t>(j)];
    if (!note->isLong()) {
      latest = std::max(latest, note->getTargetTime());
      continue;
    }
    const object::CLongObject* longNote = note->asLong();
    if (longNote == nullptr) {
      writeDebugLog("ERROR:no longInstance FILE = %s LINE = %d\n", VK_SOURCE_PATH, __LINE__);
      return false;
    }
    // A long note counts with its end time. A long note ending at 14 000 ms, started before a last
    // tap at 12 000 ms, makes the side end at 14 000.
    latest = std::max<std::int32_t>(latest, longNote->fEndTime);
  }
  *endTime = latest;
  return true;
}

bool CDisplay::beginPlay(std::int32_t now) {
  // Both ends of each range start at 0, replacing prepare's unset marks, so scanning and drawing
  // begin from note 0.
  for (ActiveRange* range : {&fActiveRange1P, &fActiveRange2P}) {
    range->first = 0;
    range->last = 0;
  }
  // Both flags start false for each play, so full combo and end bonus are decided anew.
  fSideEnd1P = {1, 0, false, false};
  fSideEnd2P = {2, 0, false, false};
  if (!sideEndTime(fObjProductor->fObjList1P, 1, &fSideEnd1P.endTime) ||
      !sideEndTime(fObjProductor->fObjList2P, 2, &fSideEnd2P.endTime)) {
    showErrorMessage("PlayMode描画準備中にエラーが発生しました");
    return false;
  }
  fPlayEndTime = std::max(fSideEnd1P.endTime, fSideEnd2P.endTime);
  fPlayStartTime = now + kLeadInMilliseconds;
  logFrameBanner("*-----------PlayStart-----------*\n");
  return true;
}

CDisplay::FrameStep CDisplay::frame(std::int32_t now) {
  // elapsed comes from the time the frame was called with, even if the lock below makes it wait.
  const std::int32_t elapsed = now - fPlayStartTime;
  {
    // The display's mutex covers scanning, drawing and the end checks; the Esc check below runs
    // outside it.
    ScopedMutexLock lock(fMutex);
    if (!scanSide(fObjProductor->fObjList1P, fActiveRange1P, elapsed) ||
        !scanSide(fObjProductor->fObjList2P, fActiveRange2P, elapsed)) {
      return FrameStep::kFailed;
    }
    drawFrame(now, elapsed);
    endSide(fSideEnd1P, now, elapsed);
    endSide(fSideEnd2P, now, elapsed);
    fFullComboDisplay->draw(elapsed);
    if (g_displayStopRequested) {
      return FrameStep::kCutShort;
    }
  }
  if (IsKeyDown(kEscapeScanCode) != 0) {
    return FrameStep::kCutShort;
  }
  // For example, with fPlayEndTime at 90 000, the play is over at the first frame past elapsed 95
  // 000 in which no bonus is pending.
  return elapsed - fPlayEndTime > kAfterLastNoteMilliseconds && bonusesDrained() ? FrameStep::kPlayOver
                                                                                  : FrameStep::kGoOn;
}

// Every remaining note of the side, every frame: due notes start, a run of finished notes at the front leaves the
// range, and the range ends before the first note whose time has not come.
bool CDisplay::scanSide(std::vector<CObject*>& notes, ActiveRange& range, std::int32_t elapsed) {
  const std::int32_t count = noteCount();
  for (std::int32_t j = range.first; j < count; ++j) {
    CObject* note = notes[j];
    if (note->getState() == kWaiting && note->getCreateTime() <= elapsed) {
      // For a chain child the root decides whether it may start; a missing root fails the whole
      // frame.
      CObject* deciding = note->isChainChild() ? note->getChainRoot() : note;
      if (deciding == nullptr) {
        writeDebugLog("Error: rootChainObj == NULL FILE = %s LINE = %d", VK_SOURCE_PATH, __LINE__);
        return false;
      }
      // Notes launched by a gold note wait for it to be judged.
      if (!deciding->hasDerivationPointer()) {
        // A note not started stays waiting and is tried again next frame.
        note->startMove(elapsed, false, object::UNSET_VALUE, object::UNSET_VALUE);
      }
    } else if (note->getCreateTime() > elapsed) {
      range.last = std::max(j - 1, 0);
    } else if (note->getState() == kFinished && j == range.first && j + 1 < count) {
      range.first = j + 1;
    }
    if (j == count - 1 && note->getState() != kWaiting) {
      range.last = count - 1;
    }
  }
  return true;
}

// Drawing order is stacking order: background, gauges, scores, judgements, reflection effect, and
// notes on top.
void CDisplay::drawFrame(std::int32_t now, std::int32_t elapsed) {
  ClearDrawTarget();
  DrawImage(0, 0, fFieldImage, 1);
  for (playData::CJrGauge& gauge : playData::CJrGauge::getInstance()) {
    gauge.draw(now);
  }
  {
    // The bonus drain changes the score, which the judge changes too.
    ScopedMutexLock judgeLock(judge::CJudge::getInstance().fMutex);
    fScoreInfoAdmin->getScoreInfo(1)->draw(now);
    fScoreInfoAdmin->getScoreInfo(2)->draw(now);
  }
  fJudgeShow->draw(now);
  fReflecEffect->draw(elapsed);
  drawNotes(elapsed);
}

// Three passes, each over player 2's range and then player 1's: positions, long-note bodies, note images. Every body
// thus lies under every note image, also where the two sides' notes cross the middle of the field; in each pass
// player 1's notes lie over player 2's, and within a side lower indices over higher ones.
void CDisplay::drawNotes(std::int32_t elapsed) {
  struct SideRange {
    std::vector<CObject*>& notes;
    std::int32_t first;
    std::int32_t last;
  };
  const SideRange sides[] = {{fObjProductor->fObjList2P, fActiveRange2P.first, fActiveRange2P.last},
                             {fObjProductor->fObjList1P, fActiveRange1P.first, fActiveRange1P.last}};
  for (const SideRange& side : sides) {
    for (std::int32_t j = side.first; j <= side.last; ++j) {
      // Every position in both ranges is set before any body or image is drawn, so all of them use
      // this frame's positions.
      side.notes[j]->setNowAllImgPos(elapsed);
    }
  }
  for (const SideRange& side : sides) {
    for (std::int32_t j = side.last; j >= side.first; --j) {
      if (object::CLongObject* longNote = side.notes[j]->asLong(); longNote != nullptr) {
        longNote->drawBody();
      }
    }
  }
  for (const SideRange& side : sides) {
    for (std::int32_t j = side.last; j >= side.first; --j) {
      side.notes[j]->draw();
    }
  }
}

void CDisplay::endSide(SideEnd& side, std::int32_t now, std::int32_t elapsed) {
  // A side waits until elapsed is strictly past its end time.
  if (elapsed - side.endTime <= 0) {
    return;
  }
  playData::CScoreInfo* score = fScoreInfoAdmin->getScoreInfo(side.player);
  // The full combo is shown once, when the side's maximum combo equals the note count.
  if (!side.fullComboShown && score->getMaxCombo() == noteCount()) {
    fFullComboDisplay->show(elapsed, side.player);
    side.fullComboShown = true;
  }
  if (side.bonusDecided) {
    return;
  }
  // The side's last notes become misses only once their judge window has passed, after the side's end time: the
  // bonus waits for every judgement, so that it goes by the side's final MISS count.
  ScopedMutexLock judgeLock(judge::CJudge::getInstance().fMutex);
  if (!score->isEveryNoteJudged()) {
    return;
  }
  side.bonusDecided = true;
  const std::int32_t misses = score->getMissCount();
  // 0 misses give 50, 1 gives 25 and 2 give 10; 3 or more give nothing, and either way the bonus
  // is decided for good.
  if (misses >= 0 && misses < static_cast<std::int32_t>(std::size(kEndBonus))) {
    score->addEndBonus(kEndBonus[misses], score->getEndBonusImage(misses), now);
  }
}

// The end bonus reaches the score while the scores are drawn in drawFrame, so the play waits until
// neither side has any left pending.
bool CDisplay::bonusesDrained() {
  return fScoreInfoAdmin->getScoreInfo(1)->getPendingBonus() == 0 &&
         fScoreInfoAdmin->getScoreInfo(2)->getPendingBonus() == 0;
}

// Always returns 1. A cut-short play logs only the end banners and time. A finished one also logs
// unfinished notes, shows the result and writes player 1's result to file.
int CDisplay::finishPlay(bool cutShort) {
  logFrameBanner("*------------PlayEnd------------*\n");
  writeDebugLog(" EndTime = %d\n", GetNowMilliseconds());
  if (!cutShort) {
    logUnfinishedNotes(fObjProductor->fObjList1P);
    logUnfinishedNotes(fObjProductor->fObjList2P);
    fResultDisplay->draw(*fScoreInfoAdmin->getScoreInfo(1), *fScoreInfoAdmin->getScoreInfo(2));
    fResultDisplay->outputFile(*fScoreInfoAdmin->getScoreInfo(1));
  }
  writeDebugLog("*------------ResultEnd------------*\n");
  return 1;
}

void CDisplay::logUnfinishedNotes(const std::vector<CObject*>& notes) {
  const std::int32_t count = noteCount();
  for (std::int32_t j = 0; j < count; ++j) {
    // Each note left unfinished at the end is logged with its index and state.
    if (notes[j]->getState() != kFinished) {
      writeDebugLog("ERROR:%d: %d\n", j, notes[j]->getState());
    }
  }
}

}  // namespace playmode
