/*
 * Runs one play from the chosen chart to its result code. initialize binds the part singletons and
 * initialises them in turn. executePlayMode chooses the colour sides from a time seed, converts
 * the chart, builds the notes, loads the music and prepares the parts. It then starts the display,
 * judge and auto-player workers and the music, and waits until the window closes or any worker
 * finishes. Last, it stops and joins the workers, frees the notes and turns the workers' success
 * flags into the result.
 */
#include "playmode/CPlayMode.h"

#include <ctime>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "platform/crt/CrtRand.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CDisplay.h"
#include "playmode/CSoundForPlayMode.h"
#include "playmode/SharedPlayState.h"
#include "playmode/converter/CMusicalScoreFileConvertManager.h"
#include "playmode/converter/CTimeSlot.h"
#include "playmode/converter/ClosedWindowWatch.h"
#include "playmode/converter/ConversionCancel.h"
#include "playmode/judge/CJudge.h"
#include "playmode/object/CObjProductor.h"
#include "utility/DebugLog.h"
#include "utility/PostedErrorMessages.h"

namespace playmode {

namespace {

// The pause between window-message pumps while the play runs.
constexpr int kPumpMilliseconds = 6;

// A window closed while the chart was converted, its notes built or its music loaded ends the play before it
// starts, as a failed preparation does; the conversion and the note building stop at their next question once they
// see the close.
bool windowClosedBeforePlay() {
  // A nonzero pump result is taken as the window having closed.
  if (PumpWindowMessages() == 0) {
    return false;
  }
  writeDebugLog("[WRN]%s:%d:window closed before the play started\n", VK_SOURCE_PATH, __LINE__);
  return true;
}

}  // namespace

CPlayMode& CPlayMode::getInstance() {
  static CPlayMode instance;
  return instance;
}

CPlayMode::CPlayMode() {
  writeDebugLog("PlayMode constructor enter.\n");
  writeDebugLog("PlayMode constructor exit.\n");
}

CPlayMode::~CPlayMode() {
  writeDebugLog("PlayMode destructor enter.\n");
  writeDebugLog("PlayMode destructor exit.\n");
}

int CPlayMode::initialize() {
  writeDebugLog("%s: enter.\n", "playmode::CPlayMode::initialize");
  crt::srandFromTime();
  fObjProductor = &CObjProductor::getInstance();
  fAutoPlayer = &CAutoPlayer::getInstance();
  fDisplay = &CDisplay::getInstance();
  fJudge = &judge::CJudge::getInstance();
  fSoundForPlayMode = &CSoundForPlayMode::getInstance();
  // Each step runs only while every earlier one returned 0. If the display returns 1, the judge
  // and the sound are never initialised and 1 is returned.
  int result = fObjProductor->graphicInitialize();
  result = result != 0 ? result : fAutoPlayer->initialize();
  result = result != 0 ? result : fDisplay->initialize();
  result = result != 0 ? result : fJudge->initialize();
  result = result != 0 ? result : fSoundForPlayMode->initialize();
  if (result != 0) {
    return result;
  }
  writeDebugLog("%s: exit.\n", "playmode::CPlayMode::initialize");
  return 0;
}

int CPlayMode::executePlayMode(std::int32_t musicalScoreId) {
  writeDebugLog("%s: enter.\n", "playmode::CPlayMode::executePlayMode");
  // The seconds of the current time seed the colour choice, and the seed is written to the log.
  const long randOffSet = static_cast<long>(std::time(nullptr));
  writeDebugLog("randOffSet = %ld\n", randOffSet);
  // A failed preparation returns before any worker or the music starts.
  if (const int result = preparePlay(musicalScoreId, static_cast<unsigned int>(randOffSet)); result != 0) {
    return result;
  }
  runWorkers();
  const int result = endPlay();
  if (result == kPlayed) {
    writeDebugLog("%s: exit.\n", "playmode::CPlayMode::executePlayMode");
  }
  return result;
}

void CPlayMode::chooseColourSides(unsigned int randomSeed) {
  crt::srand(randomSeed);
  // An odd random number makes player 1 blue, and the two globals are always opposite.
  const bool player1Blue = crt::rand() % 2 == 1;
  g_player1Blue = player1Blue ? 1 : 0;
  g_player2Blue = player1Blue ? 0 : 1;
}

int CPlayMode::preparePlay(std::int32_t musicalScoreId, unsigned int randomSeed) {
  chooseColourSides(randomSeed);
  if (const int parsed = parse(musicalScoreId); parsed != 0) {
    // The notes built so far are freed; a failure to free them outranks the parse failure's code.
    return fObjProductor->destroyObjects() == kFreeingFailed ? kFreeingFailed : parsed;
  }
  prepareParts(musicalScoreId);
  return 0;
}

// A failed preparation skips the ones after it; the play runs all the same.
bool CPlayMode::prepareParts(std::int32_t musicalScoreId) {
  // The && chain fixes the order productor, auto player, display, judge, sound, and stops at the
  // first nonzero result.
  return fObjProductor->reset() == 0 && fAutoPlayer->prepare() == 0 && fDisplay->prepare(musicalScoreId) == 0 &&
         fJudge->reset() == 0 && fSoundForPlayMode->prepare() == 0;
}

int CPlayMode::parse(std::int32_t musicalScoreId) {
  writeDebugLog("start parse() \n");
  TimeSlotList rows1P;
  TimeSlotList rows2P;
  std::int32_t objectNum = 0;
  std::int32_t musicStartTime = 0;
  // Fills both players' row lists, the note count and the music start time.
  if (!CMusicalScoreFileConvertManager::convert(musicalScoreId, rows1P, rows2P, objectNum, musicStartTime)) {
    return kChartFailed;
  }
  // Building fails or stops early once the window is seen closed; the close is checked again after
  // building, and again after loading.
  if (fObjProductor->produce(rows1P, rows2P, objectNum, ConversionCancel(ClosedWindowWatch())) == 1 ||
      windowClosedBeforePlay()) {
    return kChartFailed;
  }
  const auto* info =
      fileManagement::musicalScore::CMusicalScoreFileInfoManager::getInstance().getMusicalScoreFileInfo(musicalScoreId);
  // A chart with no file info loads no music, and the play goes on.
  if (info != nullptr) {
    fSoundForPlayMode->loadMusic(info->getDirectory(), info->getSoundFileName(), musicStartTime);
  }
  if (windowClosedBeforePlay()) {
    return kChartFailed;
  }
  writeDebugLog("end parse()\n");
  return 0;
}

void CPlayMode::runWorkers() {
  // Display, judge, auto player: the order of the starts, the stop requests and the joins.
  PlayWorker* const workers[] = {&fDisplay->fWorker, &fJudge->fWorker, &fAutoPlayer->fWorker};
  for (PlayWorker* worker : workers) {
    worker->start();
  }
  fSoundForPlayMode->startMusicAtTime();
  waitForPlayEnd();
  fSoundForPlayMode->stop();
  // Every stop request goes out before the first join, so no join waits on a worker that has not
  // been told to stop.
  for (PlayWorker* worker : workers) {
    worker->requestStop();
  }
  for (PlayWorker* worker : workers) {
    worker->join();
  }
  // A worker that failed may have posted its error screen after the display's last frame.
  showPostedErrorMessages();
  // Only now, with no thread drawing, may the recording show its error screen.
  fSoundForPlayMode->saveRecording();
}

void CPlayMode::waitForPlayEnd() {
  // Ends at the window's close or as soon as any one worker reports it has finished.
  while (PumpWindowMessages() == 0 && !g_displayFinished && !g_judgeFinished && !g_autoPlayerFinished) {
    WaitMilliseconds(kPumpMilliseconds);
  }
}

int CPlayMode::endPlay() {
  fJudge->endPlay();
  if (fObjProductor->destroyObjects() != 0) {
    return kFreeingFailed;
  }
  // The notes are already freed here; a freeing failure outranks a worker's failure, and any
  // worker with a zero success flag makes the play a worker failure.
  if (g_displaySucceeded == 0 || g_judgeSucceeded == 0 || g_autoPlayerSucceeded == 0) {
    return kWorkerFailed;
  }
  return kPlayed;
}

}  // namespace playmode
