// The end of each side of a play in virtual time: its end time, its bonus and its full-combo band.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlayKitEnvironment.h"
#include "PlayStepper.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitTestSeams.h"
#include "playmode/CPlayMode.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CScoreInfoAdmin.h"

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
    bool longNotesFinished;
  };

  void onFrame(int frame, std::int32_t elapsed, const std::vector<std::string>& lines) {
    playmode::CObjProductor& builder = playmode::CObjProductor::getInstance();
    if (frame < 0) {
      CObject& longNote = *builder.fObjList1P.at(0);
      ASSERT_TRUE(longNote.isLong());
      fLongEnd = longNote.asLong()->fEndTime;
      fLastNoteEnd = builder.fObjList1P.back()->getTargetTime();
      for (const int player : {1, 2}) {
        const CScoreInfo& record = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(player);
        for (std::int32_t misses = 0; misses < 3; ++misses) {
          fBonusImages.insert(record.getEndBonusImage(misses));
        }
      }
      return;
    }
    Frame seen{elapsed, {}, {}, true};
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
    for (const auto* side : {&builder.fObjList1P, &builder.fObjList2P}) {
      seen.longNotesFinished = seen.longNotesFinished && side->at(0)->getState() == CObject::kFinished;
    }
    fFrames.push_back(seen);
  }

  std::int32_t longEnd() const { return fLongEnd; }
  std::int32_t lastNoteEnd() const { return fLastNoteEnd; }
  const std::vector<Frame>& frames() const { return fFrames; }
  // The first frame later than t.
  const Frame& firstFrameAfter(std::int32_t t) const {
    for (const Frame& frame : fFrames) {
      if (frame.elapsed > t) return frame;
    }
    return fFrames.back();
  }

 private:
  std::int32_t fLongEnd = 0;
  std::int32_t fLastNoteEnd = 0;
  std::set<int> fBonusImages;
  std::vector<Frame> fFrames;
};

// The hook runs after the watcher, with frame -1 once the play clock is set.
SteppedPlay playLateLongChart(SideEndWatcher& watcher,
                              const std::function<void(int frame, std::int32_t elapsed)>& hook = {}) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(PlayKitEnvironment::kLateLongChart);
  EXPECT_GE(chart, 0);
  return PlayStepper::play(chart, kSeed, [&](int frame, std::int32_t elapsed, const std::vector<std::string>& lines) {
    watcher.onFrame(frame, elapsed, lines);
    if (hook) hook(frame, elapsed);
  });
}

TEST(PlayEndOfSide, ALongNoteEndingAfterTheLastNoteEndsTheSideItIsJudgedAndTheBonusGivenBeforeThePlayEnds) {
  SideEndWatcher watcher;
  const SteppedPlay play = playLateLongChart(watcher);
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.result, playmode::CPlayMode::kPlayed);
  EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kPlayOver);
  // The fixture: by the last note alone the play would be over before the long note ends.
  ASSERT_GT(watcher.longEnd(), watcher.lastNoteEnd() + 5000);

  // The first frame after the long note's end grants the bonus; its pop-up shows from the next frame on.
  const SideEndWatcher::Frame& sideEnd = watcher.firstFrameAfter(watcher.longEnd());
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
  EXPECT_EQ(playEnd.elapsed, watcher.firstFrameAfter(watcher.longEnd() + 5000).elapsed);
}

TEST(PlayEndOfSide, ASideWithAFullComboShowsItsBandOnceAndGetsTheFullBonus) {
  SideEndWatcher watcher;
  bool screenshotSaved = false;
  const SteppedPlay play = playLateLongChart(watcher, [&](int frame, std::int32_t elapsed) {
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
    } else if (!screenshotSaved && elapsed >= watcher.longEnd() + 300) {
      screenshotSaved = KitTestSavePng(kBackScreen, VK_FULL_COMBO_SCREENSHOT_PATH);
    }
  });
  EXPECT_TRUE(screenshotSaved);
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kPlayOver);

  const std::int32_t shownAt = watcher.firstFrameAfter(watcher.longEnd()).elapsed;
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

}  // namespace
