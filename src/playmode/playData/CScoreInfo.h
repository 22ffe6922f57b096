// One player's score record of a play: judgement counts, combo and max combo, the judgement of every note, the
// achievement rate, the score with its JR bonuses and damage, and the end-of-side bonus that is moved into the score
// a little every frame. The judge feeds it under the judge's mutex; the display draws its digit row and pop-ups every
// frame and grants the end bonus; the result screen reads it after the play.
//
// Threads: values the display reads without the judge's mutex are single 32-bit values written whole (relaxed
// atomics); the results list is written by the judge and read only once the play is over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "playmode/object/RelaxedAtomic.h"

namespace playmode::playData {

class CScoreInfo {
 public:
  // Judgement kinds.
  static constexpr std::int32_t kJust = 0;
  static constexpr std::int32_t kGreat = 1;
  static constexpr std::int32_t kGood = 2;
  static constexpr std::int32_t kMiss = 3;
  static constexpr std::int32_t kNotJudged = 4;
  static constexpr int kDigitImageCount = 10;
  static constexpr int kEndBonusImageCount = 3;  // no miss, one miss, two misses

  CScoreInfo() { reset(); }
  CScoreInfo(const CScoreInfo&) = delete;
  CScoreInfo& operator=(const CScoreInfo&) = delete;

  // Everything 0, no pop-up, no image, no result.
  void reset();
  // Per play, before the threads start: counts, combo, score and bonus 0, every note of the player not yet judged,
  // the digit row of the player's half and the digit images of the colour (1 blue, 0 red; arrays of 10).
  void prepare(std::int32_t colour, std::int32_t player, std::int32_t noteCount, std::int32_t jrReferenceCount,
               const int* redDigitImages, const int* blueDigitImages, int jrBonusImage, int jrDamageImage,
               int fcBonusImage, int miss1BonusImage, int miss2BonusImage);
  // Judge's mutex. One judgement of the note with that index (out of range or judged twice: logged, and the counts
  // and the score change all the same). `now` in kit milliseconds; a long note's miss costs by how much of it was
  // held (partialHold, heldPercentage 0..100); a miss of a note sent by JR costs 10 more and shows JrDamage.
  void addJudge(std::int32_t noteIndex, std::int32_t kind, bool sentByJr, std::int32_t now, bool isLong,
                bool partialHold, std::int32_t heldPercentage);
  // Judge's mutex. A successful throw by this player at the kit's millisecond `now`: 10 points and JrBonus.
  void addJrBonus(std::int32_t now);
  // Display thread, judge's mutex. The end-of-side bonus, moved into the score by the following draws.
  void addEndBonus(std::int32_t amount, int image, std::int32_t now);
  // Display thread, judge's mutex (the bonus drain changes the score), once per frame with the kit's milliseconds:
  // moves up to 3 points of the pending bonus into the score, draws the score centred on x 360 and the pop-up.
  void draw(std::int32_t now);

  // The pop-up image of the end bonus for that MISS count (0 to 2); -1 for any other count.
  int getEndBonusImage(std::int32_t missCount) const;
  std::int32_t getCount(std::int32_t kind) const;
  std::int32_t getMissCount() const { return getCount(kMiss); }
  std::int32_t getJrCount() const { return fJrCount; }
  std::int32_t getJrReferenceCount() const { return fJrReferenceCount; }
  std::int32_t getMaxCombo() const { return fMaxCombo; }
  std::int32_t getCombo() const { return fCombo; }
  std::int32_t getNoteCount() const { return fNoteCount; }
  // Judge's mutex. Every note of the player has its judgement (a broken hold counts from its break).
  bool isEveryNoteJudged() const { return fJudgedCount == fNoteCount; }
  // Per mille: (3 JUST + 2 GREAT + GOOD) * 1000 / (3 n), truncated; 0 without notes.
  std::int32_t getAchievementRate() const { return fAchievementRate; }
  std::int32_t getScore() const { return fScore; }
  std::int32_t getPendingBonus() const { return fPendingBonus; }
  std::int32_t getPlayer() const { return fPlayer; }
  // The judgement kind of every note index; kNotJudged until judged.
  const std::vector<std::int32_t>& getResults() const { return fResults; }

 private:
  template <typename T>
  using Shared = object::RelaxedAtomic<T>;

  void clearPlay();
  bool storeResult(std::int32_t noteIndex, std::int32_t kind);
  void addHit(std::int32_t kind);
  void addMiss(bool sentByJr, std::int32_t now, bool isLong, bool partialHold, std::int32_t heldPercentage);
  void startJrPopUp(std::int32_t now, bool bonus);
  void drainBonus();
  void drawDigits() const;
  void drawPopUp(std::int32_t now) const;

  std::array<Shared<std::int32_t>, 4> fCounts;  // JUST, GREAT, GOOD, MISS
  Shared<std::int32_t> fJrCount;
  Shared<std::int32_t> fMaxCombo;
  std::vector<std::int32_t> fResults;
  std::int32_t fNoteCount = 0;
  std::int32_t fJudgedCount = 0;  // note indices whose judgement is stored
  Shared<std::int32_t> fAchievementRate;
  std::int32_t fJrReferenceCount = 0;
  Shared<std::int32_t> fScore;
  std::int32_t fPlayer = 1;
  const int* fDigitImages = nullptr;
  int fJrBonusImage = -1;
  int fJrDamageImage = -1;
  std::int32_t fDigitRowY = 0;
  std::int32_t fPopUpY = 0;
  std::array<int, kEndBonusImageCount> fEndBonusImages{};
  Shared<std::int32_t> fJrPopUpTime;
  Shared<bool> fJrPopUpIsBonus;
  Shared<std::int32_t> fCombo;
  Shared<std::int32_t> fPendingBonus;
  Shared<std::int32_t> fBonusPopUpTime;
  Shared<int> fBonusPopUpImage;
};

}  // namespace playmode::playData
