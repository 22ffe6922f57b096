// One player's score record of a play: judgement counts, combo, score and the end-of-side bonus that is moved into
// the score a little every frame. The judge feeds it; the display draws it and grants the end bonus.
#pragma once

#include <cstdint>
#include <vector>

namespace playmode::playData {

class CScoreInfo {
 public:
  static constexpr std::int32_t kJust = 0;
  static constexpr std::int32_t kMiss = 3;
  static constexpr std::int32_t kNotJudged = 4;

  // Per play: counts, combo, score and bonus 0, every note of the player not yet judged.
  void prepare(std::int32_t colour, std::int32_t player, std::int32_t noteCount);
  // One judgement of the note with that index (out of range or twice: logged, counts change anyway). `now` in kit
  // milliseconds; a long note's miss costs by how much of it was held (partialHold, heldPercentage 0..100).
  void addJudge(std::int32_t noteIndex, std::int32_t kind, bool sentByJr, std::int32_t now, bool isLong,
                bool partialHold, std::int32_t heldPercentage);
  void addEndBonus(std::int32_t amount, std::int32_t image, std::int32_t now);
  // Once per frame: moves up to 3 points of the pending end bonus into the score.
  void draw(std::int32_t now);

  std::int32_t getMissCount() const { return fMissCount; }
  std::int32_t getMaxCombo() const { return fMaxCombo; }
  std::int32_t getCombo() const { return fCombo; }
  std::int32_t getPendingBonus() const { return fPendingBonus; }
  std::int32_t getScore() const { return fScore; }

 private:
  std::int32_t fJustCount = 0;
  std::int32_t fGreatCount = 0;
  std::int32_t fGoodCount = 0;
  std::int32_t fMissCount = 0;
  std::int32_t fMaxCombo = 0;
  std::vector<std::int32_t> fResults;
  std::int32_t fNoteCount = 0;
  std::int32_t fScore = 0;
  std::int32_t fPlayer = 1;
  std::int32_t fColour = 0;
  std::int32_t fCombo = 0;
  std::int32_t fPendingBonus = 0;
  std::int32_t fBonusPopUpTime = -10000;
  std::int32_t fBonusPopUpImage = -1;
};

}  // namespace playmode::playData
