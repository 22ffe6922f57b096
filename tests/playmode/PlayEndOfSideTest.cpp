// The end of each side of a play in virtual time: its end time, its bonus (by the side's final MISS count) and its
// full-combo band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlayKitEnvironment.h"
#include "PlayStepper.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CPlayMode.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CScoreInfoAdmin.h"
#include "utility/SettingFile.h"

namespace {

using playmode::object::CObject;
using playmode::playData::CScoreInfo;

constexpr unsigned int kSeed = 7;

// What the frames of one play showed of the ends of its sides.
class SideEndWatcher {
 public:
  struct Frame {
    std::int32_t elapsed;
    std::map<int, int> popUpImage;  // player -> the image of the end-bonus pop-up drawn
    std::map<int, int> bandLeft;    // player -> the left edge of the full-combo band drawn
    std::map<int, std::int32_t> pendingBonus;  // player -> the end bonus not yet in the score after the frame
    bool longNotesFinished;                    // every long note of both sides
  };

  void onFrame(int frame, std::int32_t elapsed, const std::vector<std::string>& lines) {
    playmode::CObjProductor& builder = playmode::CObjProductor::getInstance();
    if (frame < 0) {
      for (const int player : {1, 2}) {
        for (CObject* note : player == 1 ? builder.fObjList1P : builder.fObjList2P) {
          fSideEnd[player] =
              std::max(fSideEnd[player], note->isLong() ? note->asLong()->fEndTime : note->getTargetTime());
        }
        for (std::int32_t misses = 0; misses < 3; ++misses) {
          fBonusImages.insert(recordOf(player).getEndBonusImage(misses));
        }
      }
      fLastNoteEnd = builder.fObjList1P.back()->getTargetTime();
      return;
    }
    Frame seen{elapsed, {}, {}, {}, true};
    for (const std::string& line : lines) {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0, image = 0, transparent = 0;
      if (std::sscanf(line.c_str(), "DrawImageStretched %d %d %d %d %d %d", &x1, &y1, &x2, &y2, &image,
                      &transparent) == 6) {
        if ((y1 == 607 && y2 == 1050) || (y1 == 165 && y2 == 607)) {
          seen.bandLeft[y1 == 607 ? 1 : 2] = x1;
        }
      } else if (std::sscanf(line.c_str(), "DrawImage %d %d %d %d", &x1, &y1, &image, &transparent) == 4 &&
                 (y1 == 737 || y1 == 522) && fBonusImages.count(image) != 0) {
        seen.popUpImage[y1 == 737 ? 1 : 2] = image;
      }
    }
    for (const int player : {1, 2}) {
      seen.pendingBonus[player] = recordOf(player).getPendingBonus();
    }
    for (const auto* side : {&builder.fObjList1P, &builder.fObjList2P}) {
      for (CObject* note : *side) {
        seen.longNotesFinished = seen.longNotesFinished && (!note->isLong() || note->getState() == CObject::kFinished);
      }
    }
    fFrames.push_back(seen);
  }

  // The latest end of any of the side's notes (a long note ends at its end time).
  std::int32_t sideEnd(int player) const { return fSideEnd.at(player); }
  // The target time of player 1's last note by index.
  std::int32_t lastNoteEnd() const { return fLastNoteEnd; }
  const std::vector<Frame>& frames() const { return fFrames; }
  // The first frame later than t.
  const Frame& firstFrameAfter(std::int32_t t) const {
    for (const Frame& frame : fFrames) {
      if (frame.elapsed > t) return frame;
    }
    return fFrames.back();
  }
  // The frame that granted the player's end bonus; null when none did.
  const Frame* bonusFrame(int player) const {
    for (const Frame& frame : fFrames) {
      if (frame.pendingBonus.at(player) > 0) return &frame;
    }
    return nullptr;
  }
  // The end-bonus pop-ups the player's frames drew.
  std::set<int> popUpsOf(int player) const {
    std::set<int> images;
    for (const Frame& frame : fFrames) {
      if (frame.popUpImage.count(player) != 0) images.insert(frame.popUpImage.at(player));
    }
    return images;
  }

  static const CScoreInfo& recordOf(int player) {
    return *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
  }

 private:
  std::map<int, std::int32_t> fSideEnd{{1, 0}, {2, 0}};
  std::int32_t fLastNoteEnd = 0;
  std::set<int> fBonusImages;
  std::vector<Frame> fFrames;
};

// The hook runs after the watcher, with frame -1 once the play clock is set.
SteppedPlay playChart(const char* fileName, SideEndWatcher& watcher,
                      const std::function<void(int frame, std::int32_t elapsed)>& hook = {}) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(fileName);
  EXPECT_GE(chart, 0) << fileName;
  return PlayStepper::play(chart, kSeed, [&](int frame, std::int32_t elapsed, const std::vector<std::string>& lines) {
    watcher.onFrame(frame, elapsed, lines);
    if (hook) hook(frame, elapsed);
  });
}

TEST(PlayEndOfSide, ALongNoteEndingAfterTheLastNoteEndsTheSideItIsJudgedAndTheBonusGivenBeforeThePlayEnds) {
  SideEndWatcher watcher;
  const SteppedPlay play = playChart(PlayKitEnvironment::kLateLongChart, watcher);
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.result, playmode::CPlayMode::kPlayed);
  EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kPlayOver);
  // The fixture: by the last note alone the play would be over before the long note ends.
  ASSERT_GT(watcher.sideEnd(1), watcher.lastNoteEnd() + 5000);

  // The first frame after the long note's end grants the bonus; its pop-up shows from the next frame on.
  const SideEndWatcher::Frame& sideEnd = watcher.firstFrameAfter(watcher.sideEnd(1));
  const SideEndWatcher::Frame& popUp = watcher.firstFrameAfter(sideEnd.elapsed);
  std::int32_t firstPopUp = -1;
  int bandFrames1P = 0;
  for (const SideEndWatcher::Frame& frame : watcher.frames()) {
    if (firstPopUp < 0 && !frame.popUpImage.empty()) firstPopUp = frame.elapsed;
    bandFrames1P += static_cast<int>(frame.bandLeft.count(1));
  }
  EXPECT_EQ(firstPopUp, popUp.elapsed);
  EXPECT_TRUE(sideEnd.longNotesFinished);
  for (const int player : {1, 2}) {
    SCOPED_TRACE(player);
    const CScoreInfo& record = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
    EXPECT_EQ(record.getPendingBonus(), 0);
    ASSERT_EQ(popUp.popUpImage.count(player), 1u);
    EXPECT_EQ(popUp.popUpImage.at(player), record.getEndBonusImage(record.getMissCount()));
  }
  // No one touched player 1's notes: both missed by the sweep, the long note never held costing 6 and the tap 3,
  // floored at 0; then the bonus of two misses, and no full combo.
  const CScoreInfo& player1 = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(1);
  EXPECT_EQ(player1.getMissCount(), 2);
  EXPECT_EQ(player1.getScore(), 10);
  EXPECT_EQ(bandFrames1P, 0);
  const SideEndWatcher::Frame& playEnd = watcher.frames().back();
  EXPECT_EQ(playEnd.elapsed, watcher.firstFrameAfter(watcher.sideEnd(1) + 5000).elapsed);
}

TEST(PlayEndOfSide, ASideWithAFullComboShowsItsBandOnceAndGetsTheFullBonus) {
  SideEndWatcher watcher;
  bool screenshotSaved = false;
  const SteppedPlay play = playChart(PlayKitEnvironment::kLateLongChart, watcher, [&](int frame, std::int32_t elapsed) {
    if (frame < 0) {
      // A judge that hits every note on time, before any of them starts.
      playmode::CObjProductor& builder = playmode::CObjProductor::getInstance();
      for (const int player : {1, 2}) {
        CScoreInfo& record = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
        const std::vector<CObject*>& notes = player == 1 ? builder.fObjList1P : builder.fObjList2P;
        for (std::size_t j = 0; j < notes.size(); ++j) {
          record.addJudge(static_cast<std::int32_t>(j), CScoreInfo::kJust, false, 0, notes[j]->isLong(), false, 0);
          notes[j]->vanish(notes[j]->getTargetTime(), 0, 0, true, CScoreInfo::kJust);
        }
      }
    } else if (!screenshotSaved && elapsed >= watcher.sideEnd(1) + 300) {
      screenshotSaved = KitTestSavePng(kBackScreen, VK_FULL_COMBO_SCREENSHOT_PATH);
    }
  });
  EXPECT_TRUE(screenshotSaved);
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kPlayOver);

  const std::int32_t shownAt = watcher.firstFrameAfter(watcher.sideEnd(1)).elapsed;
  for (const int player : {1, 2}) {
    SCOPED_TRACE(player);
    const CScoreInfo& record = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
    EXPECT_EQ(record.getScore(), 2 * 3 + 50);
    for (const SideEndWatcher::Frame& frame : watcher.frames()) {
      const std::int32_t d = frame.elapsed - shownAt;
      const bool showing = d >= 0 && d < 1000;
      ASSERT_EQ(frame.bandLeft.count(player), showing ? 1u : 0u) << frame.elapsed;
      if (showing) {
        // Shown once: the band keeps opening from the frame of the side's end and never starts again.
        EXPECT_EQ(frame.bandLeft.at(player), d < 100 ? 359 - d * 50 / 100 : 309 - (d - 100) * 50 / 900) << d;
      }
    }
    const SideEndWatcher::Frame& popUp = watcher.firstFrameAfter(shownAt);
    ASSERT_EQ(popUp.popUpImage.count(player), 1u);
    EXPECT_EQ(popUp.popUpImage.at(player), record.getEndBonusImage(0));
  }
}

// The end bonus goes by the side's MISS count once every note of the side is judged, though a side's last notes are
// missed only some way past the side's end time: a side with misses never gets the no-miss bonus, and a side without
// misses gets it in the first frame after its end, as the full-combo band.
TEST(PlayEndOfSide, TheEndBonusGoesByTheSidesFinalMissCount) {
  struct SideResult {
    std::int32_t misses;
    std::int32_t score;
    std::int32_t bonusFor;  // the MISS count whose pop-up shows; -1 no bonus
  };
  struct Case {
    const char* name;
    const char* chart;
    bool computerPlays1P;  // AUTO at the top level: every note of player 1 JUST; otherwise nothing touches them
    bool player2Misses;    // the computer plans a MISS for every note of player 2 (otherwise a JUST)
    SideResult player1;
    SideResult player2;
  };
  const Case cases[] = {
      {"one tap, untouched: one miss", PlayKitEnvironment::kOneTapChart, false, false, {1, 25, 1}, {0, 3 + 50, 0}},
      {"three taps, untouched", PlayKitEnvironment::kThreeTapsChart, false, false, {3, 0, -1}, {0, 9 + 50, 0}},
      {"five taps, untouched", PlayKitEnvironment::kFiveTapsChart, false, false, {5, 0, -1}, {0, 15 + 50, 0}},
      {"five taps, all JUST", PlayKitEnvironment::kFiveTapsChart, true, false, {0, 15 + 50, 0}, {0, 15 + 50, 0}},
      {"a long note ends the side, all JUST", PlayKitEnvironment::kLateLongChart, true, false, {0, 6 + 50, 0},
       {0, 6 + 50, 0}},
      {"both sides miss their one tap", PlayKitEnvironment::kOneTapChart, false, true, {1, 25, 1}, {1, 25, 1}},
  };
  const SettingValues saved = g_runtimeSettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_runtimeSettings.AUTO = c.computerPlays1P;
    g_runtimeSettings.AUTO1PLV = 12;
    g_runtimeSettings.AUTO2PLV = 12;
    SideEndWatcher watcher;
    const SteppedPlay play = playChart(c.chart, watcher, [&](int frame, std::int32_t) {
      if (frame < 0 && c.player2Misses) {
        for (CObject* note : playmode::CObjProductor::getInstance().fObjList2P) {
          note->fAutoPlayTime = note->getTargetTime() + 12800;  // the plan of a MISS: far too late
        }
      }
    });
    ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
    EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kPlayOver);
    for (const int player : {1, 2}) {
      SCOPED_TRACE(player);
      const SideResult& expected = player == 1 ? c.player1 : c.player2;
      const CScoreInfo& record = SideEndWatcher::recordOf(player);
      EXPECT_EQ(record.getMissCount(), expected.misses);
      EXPECT_EQ(record.getScore(), expected.score);
      EXPECT_EQ(record.getPendingBonus(), 0);
      const SideEndWatcher::Frame* granted = watcher.bonusFrame(player);
      if (expected.bonusFor < 0) {
        EXPECT_EQ(granted, nullptr);
        EXPECT_TRUE(watcher.popUpsOf(player).empty());
        continue;
      }
      ASSERT_NE(granted, nullptr);
      EXPECT_EQ(watcher.popUpsOf(player), std::set<int>{record.getEndBonusImage(expected.bonusFor)});
      if (expected.misses == 0) {
        EXPECT_EQ(granted->elapsed, watcher.firstFrameAfter(watcher.sideEnd(player)).elapsed);
      } else {
        EXPECT_GT(granted->elapsed, watcher.sideEnd(player));
      }
    }
  }
  g_runtimeSettings = saved;
}

}  // namespace
