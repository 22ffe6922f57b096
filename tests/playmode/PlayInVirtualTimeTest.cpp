// Whole plays of the demo charts in virtual time, frame by frame on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

#include "PlayKitEnvironment.h"
#include "PlayStepper.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitTestSeams.h"
#include "playmode/CPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"

namespace {

using playmode::object::CObject;

constexpr std::int32_t kWaiting = CObject::kWaiting;
constexpr std::int32_t kFinished = CObject::kFinished;
constexpr std::int32_t kJust = 0;  // judgement kind

// What the frames showed of one note.
struct NoteHistory {
  std::int32_t appearTime = 0;         // the chart's appear time, before the note starts
  std::int32_t targetTime = 0;
  std::int32_t endTime = 0;            // the target time, or the end of a long note
  bool top = false;
  bool derived = false;                // launched by a gold note of the other side (or behind one), not by time
  std::int32_t startedAt = -1;         // play time of the first frame that showed it started
  std::int32_t finishedAt = -1;        // play time of the first frame that showed it finished
  std::int32_t previousDistance = -1;  // squared distance to its judge point at the previous frame
  bool approached = true;              // the distance never grew while the note flew towards its judge point
  int framesInRange = 0;  // frames in which the note was active and inside its side's active range
  int framesDrawn = 0;    // of those, the frames that drew something at its position
  int reflected = 0;      // wall reflections it has passed by the last frame
};

std::int64_t squaredDistanceToTarget(const CObject& note) {
  const std::int64_t dx = note.getNowPos().x - note.getTargetPos().x;
  const std::int64_t dy = note.getNowPos().y - note.getTargetPos().y;
  return dx * dx + dy * dy;
}

// The positions ("x y") at which the frame's draw commands put something.
std::set<std::pair<int, int>> drawnPositions(const std::vector<std::string>& frameLines) {
  std::set<std::pair<int, int>> positions;
  for (const std::string& line : frameLines) {
    std::istringstream in(line);
    std::string command;
    int x = 0;
    int y = 0;
    if (in >> command >> x >> y && command.rfind("DrawImage", 0) == 0) {
      positions.insert({x, y});
    }
  }
  return positions;
}

// Whether the frame drew a wall flash: an image stretched out of the left wall (x 19) or the right one (x 699), at
// most 48 x 96.
bool drewWallFlash(const std::vector<std::string>& frameLines) {
  for (const std::string& line : frameLines) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, image = 0, transparent = 0;
    if (std::sscanf(line.c_str(), "DrawImageStretched %d %d %d %d %d %d", &x1, &y1, &x2, &y2, &image,
                    &transparent) == 6 &&
        (x1 == 19 || x2 == 699) && x2 - x1 <= 48 && y2 - y1 <= 96) {
      return true;
    }
  }
  return false;
}

class PlayWatcher {
 public:
  void onFrame(int frame, std::int32_t elapsed, const std::vector<std::string>& frameLines) {
    playmode::CObjProductor& productor = playmode::CObjProductor::getInstance();
    const std::size_t count = static_cast<std::size_t>(productor.objectNum);
    if (frame < 0) {
      for (auto* side : {&fHistory1P, &fHistory2P}) {
        side->assign(count, NoteHistory{});
      }
      for (std::size_t j = 0; j < count; ++j) {
        remember(*productor.fObjList1P[j], fHistory1P[j]);
        remember(*productor.fObjList2P[j], fHistory2P[j]);
      }
      return;
    }
    fElapsed.push_back(elapsed);
    // A frame draws the wall flashes before it moves the notes: a reflection passed shows from the next frame on.
    if (fReflectionsNow > 0) {
      ++fFramesAfterReflection;
      fFramesAfterReflectionFlashed += drewWallFlash(frameLines) ? 1 : 0;
    }
    fActiveNow = 0;
    fReflectionsNow = 0;
    const std::set<std::pair<int, int>> positions = drawnPositions(frameLines);
    const playmode::CDisplay& display = playmode::CDisplay::getInstance();
    watchSide(productor.fObjList1P, fHistory1P, display.fActiveRange1P, elapsed, positions);
    watchSide(productor.fObjList2P, fHistory2P, display.fActiveRange2P, elapsed, positions);
  }

  // Notes of both sides in flight at the last frame.
  int activeNow() const { return fActiveNow; }
  // Frames following a frame in which a note passed a wall reflection; of those, the frames that drew a wall flash.
  int framesAfterReflection() const { return fFramesAfterReflection; }
  int framesAfterReflectionFlashed() const { return fFramesAfterReflectionFlashed; }
  // The latest end of any of the side's notes.
  std::int32_t lastEnd(int player) const {
    std::int32_t latest = 0;
    for (const NoteHistory& note : side(player)) {
      latest = std::max(latest, note.endTime);
    }
    return latest;
  }

  const std::vector<NoteHistory>& side(int player) const { return player == 1 ? fHistory1P : fHistory2P; }
  // Play time of the first frame at or after t.
  std::int32_t firstFrameAtOrAfter(std::int32_t t) const {
    return *std::lower_bound(fElapsed.begin(), fElapsed.end(), t);
  }

 private:
  static void remember(CObject& note, NoteHistory& history) {
    history.appearTime = note.getCreateTime();
    history.targetTime = note.getTargetTime();
    history.endTime = note.isLong() ? note.asLong()->fEndTime : note.getTargetTime();
    history.top = note.isTop();
    // A chain follows its root: behind a derived root the whole chain waits for the gold note.
    const CObject* deciding = note.isChainChild() ? note.getChainRoot() : &note;
    history.derived = deciding != nullptr && deciding->hasDerivationPointer();
  }

  void watchSide(const std::vector<CObject*>& notes, std::vector<NoteHistory>& history,
                 const playmode::ActiveRange& range, std::int32_t elapsed,
                 const std::set<std::pair<int, int>>& positions) {
    for (std::size_t j = 0; j < notes.size(); ++j) {
      const CObject& note = *notes[j];
      NoteHistory& h = history[j];
      if (note.getState() != kWaiting && h.startedAt < 0) {
        h.startedAt = elapsed;
      }
      if (note.getState() == kFinished && h.finishedAt < 0) {
        h.finishedAt = elapsed;
      }
      if (note.getReflectedCount() > h.reflected) {
        h.reflected = note.getReflectedCount();
        ++fReflectionsNow;
      }
      if (!note.isActive()) {
        continue;
      }
      const std::int64_t distance = squaredDistanceToTarget(note);
      if (elapsed <= note.getTargetTime() && h.previousDistance >= 0 && distance > h.previousDistance) {
        h.approached = false;
      }
      h.previousDistance = static_cast<std::int32_t>(std::min<std::int64_t>(distance, INT32_MAX));
      if (static_cast<std::int32_t>(j) < range.first || static_cast<std::int32_t>(j) > range.last) {
        continue;
      }
      // Centred (top notes, long heads) or by the top-left corner (other notes).
      const playmode::object::ObjPoint at = note.getNowPos();
      const bool drawn = positions.count({at.x, at.y}) != 0 ||
                         positions.count({at.x - note.getImageWidth() / 2, at.y - note.getImageHeight() / 2}) != 0;
      ++h.framesInRange;
      ++fActiveNow;
      h.framesDrawn += drawn ? 1 : 0;
    }
  }

  std::vector<std::int32_t> fElapsed;
  int fActiveNow = 0;
  int fReflectionsNow = 0;
  int fFramesAfterReflection = 0;
  int fFramesAfterReflectionFlashed = 0;
  std::vector<NoteHistory> fHistory1P;
  std::vector<NoteHistory> fHistory2P;
};

}  // namespace

namespace {

constexpr unsigned int kSeed = 20260101;

TEST(PlayInVirtualTime, NotesAppearFlyAndLeaveInOrderOnBothSidesAndThePlayEndsAfterTheLastNoteTheSameWayTwice) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("aurora_basic.vks");
  ASSERT_GE(chart, 0);
  PlayWatcher watcher;
  std::int32_t playEnd = 0;
  bool screenshotSaved = false;
  const SteppedPlay first =
      PlayStepper::play(chart, kSeed, [&](int frame, std::int32_t elapsed, const std::vector<std::string>& lines) {
        watcher.onFrame(frame, elapsed, lines);
        if (frame < 0) {
          playEnd = std::max(watcher.lastEnd(1), watcher.lastEnd(2));
        } else if (!screenshotSaved && elapsed >= playEnd / 2 && watcher.activeNow() >= 5) {
          screenshotSaved = KitTestSavePng(kBackScreen, VK_SCREENSHOT_PATH);
        }
      });
  ASSERT_EQ(first.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(first.result, playmode::CPlayMode::kPlayed);
  EXPECT_EQ(first.lastStep, playmode::CDisplay::FrameStep::kPlayOver);
  EXPECT_TRUE(screenshotSaved);
  // The first frame more than 5 s after the latest end of any note of either side ends the play.
  EXPECT_EQ(first.lastElapsed, watcher.firstFrameAtOrAfter(playEnd + 5001));

  for (const int player : {1, 2}) {
    const std::vector<NoteHistory>& side = watcher.side(player);
    ASSERT_FALSE(side.empty());
    for (std::size_t j = 0; j < side.size(); ++j) {
      const NoteHistory& note = side[j];
      SCOPED_TRACE("player " + std::to_string(player) + " note " + std::to_string(j));
      if (!note.derived) {
        EXPECT_EQ(note.startedAt, watcher.firstFrameAtOrAfter(note.appearTime));
      }
      EXPECT_GT(note.framesInRange, 0);
      EXPECT_EQ(note.framesDrawn, note.framesInRange);
      EXPECT_TRUE(note.approached);
      EXPECT_GE(note.finishedAt, note.targetTime);
    }
    // Lane notes all fly at one speed, so they pass their miss line, and leave, in the order of their hit times.
    for (std::size_t a = 0; a < side.size(); ++a) {
      for (std::size_t b = 0; b < side.size(); ++b) {
        if (!side[a].top && !side[b].top && !side[a].derived && !side[b].derived &&
            side[a].targetTime < side[b].targetTime) {
          EXPECT_LE(side[a].finishedAt, side[b].finishedAt) << a << " before " << b;
        }
      }
    }
  }

  const SteppedPlay second = PlayStepper::play(chart, kSeed);
  EXPECT_EQ(second.result, playmode::CPlayMode::kPlayed);
  EXPECT_EQ(first.drawTrace.size(), second.drawTrace.size());
  EXPECT_TRUE(first.drawTrace == second.drawTrace);
}

TEST(PlayInVirtualTime, NotesLaunchedByHitGoldNotesFlashTheWallsTheyBounceOff) {
  constexpr int kBouncesWatched = 10;
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("aurora_basic.vks");
  ASSERT_GE(chart, 0);
  PlayWatcher watcher;
  const SteppedPlay play =
      PlayStepper::play(chart, kSeed, [&](int frame, std::int32_t elapsed, const std::vector<std::string>& lines) {
        watcher.onFrame(frame, elapsed, lines);
        if (frame >= 0) {
          // Enough bounces seen: the rest of the play is cut short, as by a closed window.
          if (watcher.framesAfterReflection() >= kBouncesWatched) playmode::g_displayStopRequested = true;
          return;
        }
        // Every gold note hit at its judge point on time, before any note starts: its launched notes bounce.
        playmode::CObjProductor& builder = playmode::CObjProductor::getInstance();
        for (const auto* side : {&builder.fObjList1P, &builder.fObjList2P}) {
          for (CObject* note : *side) {
            if (note->isGold()) {
              note->vanish(note->getTargetTime(), note->getTargetPos().x, note->getTargetPos().y, true, kJust);
            }
          }
        }
      });
  ASSERT_EQ(play.prepareResult, 0) << PlayKitEnvironment::log();
  EXPECT_EQ(play.lastStep, playmode::CDisplay::FrameStep::kCutShort);
  // Each note passing a wall flashes it: the notes reach the display's wall flashes.
  EXPECT_GE(watcher.framesAfterReflection(), kBouncesWatched);
  EXPECT_EQ(watcher.framesAfterReflectionFlashed(), watcher.framesAfterReflection());
}

}  // namespace
