// The result screen shown after a play that was not cut short, and the saving of player 1's best results. Both run
// on the play's display thread once its frame loop has ended: the screen over a frozen copy of the last play frame
// until the user touches or clicks, then the merge into the chart's stored results and the rewrite of its
// play-data file.
#pragma once

#include <array>
#include <cstdint>

#include "playmode/playData/CScoreInfo.h"

namespace playmode {

class CResultDisplay {
 public:
  static constexpr int kDifficultyCount = 5;
  static constexpr int kLevelGlyphsPerDifficulty = 11;
  // A mouse click counts only when no touch batch came within this many milliseconds.
  static constexpr std::int32_t kTouchPrecedenceMilliseconds = 200;

  static CResultDisplay& getInstance();

  // Once at start-up, on the thread that set up the kit. 0 ready, 1 an image failed to load.
  int graphicInitialize();
  // The chart the next result belongs to.
  void setMusicalScoreId(std::int32_t musicalScoreId) { fMusicalScoreId = musicalScoreId; }
  // Display thread. Shows the outcome; returns (after a 200 ms pause) when the user leaves it, or at once when the
  // window closes or the chart has no record.
  void draw(const playData::CScoreInfo& player1, const playData::CScoreInfo& player2);
  // Display thread, after draw. Merges player 1's results into the chart's record and rewrites its play-data file.
  // 1 saved, or nothing to save (AUTO on); 0 not saved, after an error screen (the record keeps the merge when only
  // the file could not be written). Without a play-data key nothing is written and the error screen says why, at the
  // first such save of the run only.
  int outputFile(const playData::CScoreInfo& player1);

  // One frame of the screen: the frozen play frame, the chart's panel and both players' numbers; then presents.
  void drawFrame(const playData::CScoreInfo& player1, const playData::CScoreInfo& player2);
  // The leave rule, at `now` (kit milliseconds): a touch batch in the last 200 ms leaves when its first record is a
  // DOWN or a MOVE; without one, the mouse's left button (bit 0) leaves.
  static bool isLeaving(std::int32_t now, std::int32_t lastBatchTime, std::int32_t firstTouchState,
                        int mouseButtons);

 private:
  CResultDisplay() = default;

  bool openScreen();
  bool userLeaves();
  void drawChartPanel(int bx, int by);
  static void drawPlayerNumbers(const playData::CScoreInfo& score, int xShift);

  std::int32_t fMusicalScoreId = -1;
  bool fToldNoPlayDataKey = false;  // the missing key was shown once; later saves are skipped in silence
  int fScreenImage = -1;
  int fResultImage = -1;
  int fButtonSetImage = -1;  // loaded for the panel's look, not drawn
  int fNextButtonImage = -1;  // likewise
  int fResultWidth = 0;
  int fResultHeight = 0;
  int fButtonSetWidth = 0;
  int fButtonSetHeight = 0;
  int fFont = -1;
  std::array<int, kDifficultyCount> fLevelKindImages{-1, -1, -1, -1, -1};
  std::array<int, kDifficultyCount * kLevelGlyphsPerDifficulty> fLevelNumberImages{};
  // Of the chart whose screen is open: horizontal scales that squeeze its title and artist into 175 logical units.
  double fTitleScale = 1.0;
  double fArtistScale = 1.0;
};

}  // namespace playmode
