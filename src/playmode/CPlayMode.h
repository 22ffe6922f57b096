// Play mode: runs one play of a chart as a two-side match. Picks the colour sides, converts the chart and builds the
// notes, prepares the play parts, runs the play on three worker threads (display, judge, auto player) beside the
// main thread, starts and stops the music and frees the notes at the end.
#pragma once

#include <cstdint>

namespace playmode {

class CObjProductor;
class CAutoPlayer;
class CDisplay;
class CSoundForPlayMode;
namespace judge {
class CJudge;
}

class CPlayMode {
 public:
  // Results of executePlayMode.
  static constexpr int kPlayed = 0;
  static constexpr int kChartFailed = 1;      // conversion or note building failed
  static constexpr int kWorkerFailed = 2;     // the display, judge or auto-player loop ended in failure
  static constexpr int kFreeingFailed = 3;    // freeing the notes failed (error screen shown): ends the program

  static CPlayMode& getInstance();
  ~CPlayMode();

  // Once at start-up: initialises the five play parts. 0, or the first part's failure.
  int initialize();
  // Main thread: plays the chart with that id and returns one of the results above.
  int executePlayMode(std::int32_t musicalScoreId);

  // The steps of executePlayMode, so that a play can be driven in virtual time.
  // Colour sides from the seed, chart conversion and note building, the parts prepared. 0 ready; otherwise the
  // play's result (the notes already freed).
  int preparePlay(std::int32_t musicalScoreId, unsigned int randomSeed);
  // Converts the chart, builds its notes and loads its music. 0; 1 on failure, and when the window was closed
  // meanwhile.
  int parse(std::int32_t musicalScoreId);
  // After the threads are joined: the judge's closing log line, then frees the notes and gives the play's result.
  int endPlay();

 private:
  CPlayMode();
  void chooseColourSides(unsigned int randomSeed);
  bool prepareParts(std::int32_t musicalScoreId);
  void runWorkers();
  void waitForPlayEnd();

  CObjProductor* fObjProductor = nullptr;
  CAutoPlayer* fAutoPlayer = nullptr;
  CDisplay* fDisplay = nullptr;
  judge::CJudge* fJudge = nullptr;
  CSoundForPlayMode* fSoundForPlayMode = nullptr;
};

}  // namespace playmode
