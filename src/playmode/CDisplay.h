// The play's clock and screen. On the display thread it sets the play start time, starts every note when its time
// comes, keeps for each player the range of notes that the judge and the auto player search, draws the play field,
// the gauges, the scores, the effects and the notes of both sides once per screen refresh, grants the end-of-side
// bonuses, decides when the play is over and then runs the result screen. The static part of the field is drawn
// once per play into an image.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "playmode/PlayWorker.h"
#include "playmode/SharedPlayState.h"

namespace playmode {

namespace object {
class CObject;
}
namespace playData {
class CScoreInfoAdmin;
class CJrGauge;
}  // namespace playData
class CObjProductor;
class CJudgeShow;
class CFullComboDisplay;
class CReflecEffect;
class CResultDisplay;

class CDisplay {
 public:
  static constexpr std::int32_t kUnsetTime = kUnsetPlayTime;

  // What one frame decided.
  enum class FrameStep {
    kGoOn,       // present and draw the next frame
    kPlayOver,   // present this frame; the play is over (result screen follows)
    kCutShort,   // a stop request or Esc: no present, no result screen
    kFailed,     // the notes are inconsistent: the loop ends in failure
  };

  static CDisplay& getInstance();

  // Once at start-up. 0 ready; 1 an image failed to load; or the first failure of a part it initialises.
  int initialize();
  // Per play, before the threads start: the parts reset and the static field drawn. 0; 3 no chart for the id.
  int prepare(std::int32_t musicalScoreId);
  // The whole play on the display thread. 1 the play ended (normally, by Esc, a stop request or a closed window);
  // 0 an error ended it.
  int run();

  // The steps of run, each taking the kit's millisecond clock, so that a play can be driven in virtual time.
  // Sets the play start time 2000 ms after now; false (after an error screen) when the notes cannot be played.
  bool beginPlay(std::int32_t now);
  // One frame: starts due notes, moves the ranges, draws everything and grants the end bonuses.
  FrameStep frame(std::int32_t now);
  // After the frame loop: the log lines and, unless the play was cut short, the result screen and the save. 1.
  int finishPlay(bool cutShort);

  std::recursive_mutex fMutex;  // held for each frame's scan and drawing; the driver takes it to request the stop
  PlayWorker fWorker{displaySignals(), fMutex, [this] { return run(); }};
  // The play's clock and active ranges, which this thread alone writes (the other play threads read them in the
  // shared play state).
  std::atomic<std::int32_t>& fPlayStartTime = g_sharedPlayState.fPlayStartTime;
  ActiveRange& fActiveRange1P = g_sharedPlayState.fActiveRange1P;
  ActiveRange& fActiveRange2P = g_sharedPlayState.fActiveRange2P;

 private:
  // Once-per-play facts about one player's side.
  struct SideEnd {
    std::int32_t player;
    std::int32_t endTime;  // the latest end of any of the side's notes (a long note ends at its end time)
    bool fullComboShown;
    bool bonusDecided;  // every note of the side was judged after its end time, and the bonus granted by its misses
  };

  CDisplay() = default;

  int initializeParts();
  int loadImages();
  void drawStaticField();
  bool drawChartHeader(std::int32_t musicalScoreId);
  bool sideEndTime(const std::vector<object::CObject*>& notes, std::int32_t player, std::int32_t* endTime);
  bool scanSide(std::vector<object::CObject*>& notes, ActiveRange& range, std::int32_t elapsed);
  void drawFrame(std::int32_t now, std::int32_t elapsed);
  void drawNotes(std::int32_t elapsed);
  void endSide(SideEnd& side, std::int32_t now, std::int32_t elapsed);
  bool bonusesDrained();
  void logUnfinishedNotes(const std::vector<object::CObject*>& notes);
  std::int32_t noteCount() const;

  playData::CScoreInfoAdmin* fScoreInfoAdmin = nullptr;
  CJudgeShow* fJudgeShow = nullptr;
  CObjProductor* fObjProductor = nullptr;
  CFullComboDisplay* fFullComboDisplay = nullptr;
  CReflecEffect* fReflecEffect = nullptr;
  CResultDisplay* fResultDisplay = nullptr;
  int fBackImage = -1;
  int fJudgeLineRedImage = -1;
  int fJudgeLineBlueImage = -1;
  int fFrameImage = -1;
  int fJudgeTopRedImage = -1;
  int fJudgeTopBlueImage = -1;
  int fFieldImage = -1;
  int fDifficultyImages[5] = {-1, -1, -1, -1, -1};
  int fLevelNumberImages[55] = {};
  int fTitleFont = -1;
  unsigned int fTitleColour = 0;

  SideEnd fSideEnd1P{1, 0, false, false};
  SideEnd fSideEnd2P{2, 0, false, false};
  std::int32_t fPlayEndTime = 0;  // the later of the two sides' end times
};

}  // namespace playmode
