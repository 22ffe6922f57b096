// A whole play in virtual time played by touch: scripted finger events at every note of player 1, handed to the kit
// as a touch screen would, reach the judge through the touch reader; every note is judged JUST.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTouchStatus.h"
#include "PlayKitEnvironment.h"
#include "PlayStepper.h"
#include "platform/kit/KitTestSeams.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/PlatformLoop.h"
#include "playmode/CPlayMode.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"
#include "playmode/playData/CScoreInfoAdmin.h"

namespace {

using playmode::object::CObject;

constexpr int kJust = 0;
constexpr int kTapMilliseconds = 20;  // a tap lifts this long after its down; a hold this long after its end

// One finger of the script: down at a note's judge point at its target time, up after the tap or the hold.
struct ScriptedTouch {
  long long finger;
  double x;
  double y;
  std::int32_t downAt;
  std::int32_t upAt;
  bool isDown = false;
  bool isUp = false;
};

std::vector<ScriptedTouch> scriptFor(const std::vector<CObject*>& notes) {
  std::vector<ScriptedTouch> script;
  for (CObject* note : notes) {
    const std::int32_t end = note->isLong() ? note->asLong()->fEndTime : note->getTargetTime();
    script.push_back({static_cast<long long>(script.size()), static_cast<double>(note->getTargetPos().x),
                      static_cast<double>(note->getTargetPos().y), note->getTargetTime(), end + kTapMilliseconds});
  }
  return script;
}

// The script's events due at play time `elapsed`, made in one pump of the platform thread and delivered on this
// (the main) thread, where the touch reader hands them to the judge.
void playDue(std::vector<ScriptedTouch>& script, std::int32_t elapsed) {
  bool any = false;
  kit::PlatformLoop::instance().call([&] {
    for (ScriptedTouch& touch : script) {
      if (!touch.isDown && elapsed >= touch.downAt) {
        KitTestTouch(touch.finger, KitTestTouchKind::Down, touch.x, touch.y);
        touch.isDown = any = true;
      } else if (touch.isDown && !touch.isUp && elapsed >= touch.upAt) {
        KitTestTouch(touch.finger, KitTestTouchKind::Up, touch.x, touch.y);
        touch.isUp = any = true;
      }
    }
    KitTestEndTouchPump();
  });
  if (any) {
    PumpWindowMessages();
  }
}

TEST(PlayByTouch, FingersAtEveryNoteOfPlayer1AtItsTargetTimeJudgeEveryNoteJust) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf("aurora_basic.vks");
  ASSERT_GE(chart, 0);
  KitTestSetTouchDevice(true);
  ASSERT_EQ(CTouchStatus::getInstance().initialize(), CTouchStatus::kReady);
  playmode::CObjProductor& productor = playmode::CObjProductor::getInstance();
  std::vector<ScriptedTouch> script;
  std::vector<int> results;
  int notes = 0;
  int longNotes = 0;
  int maxCombo = -1;
  int misses = -1;
  const SteppedPlay play = PlayStepper::play(
      chart, 1,
      [&](int frame, std::int32_t, const std::vector<std::string>&) {
        if (frame < 0) {
          script = scriptFor(productor.fObjList1P);
          notes = static_cast<int>(productor.fObjList1P.size());
          for (const CObject* note : productor.fObjList1P) longNotes += note->isLong() ? 1 : 0;
        }
        results.clear();
        for (const CObject* note : productor.fObjList1P) {
          results.push_back(note->getState() == CObject::kFinished ? note->getResult() : -1);
        }
        const auto& score = *playmode::playData::CScoreInfoAdmin::getInstance().getScoreInfo(1);
        maxCombo = score.getMaxCombo();
        misses = score.getMissCount();
      },
      [&](std::int32_t elapsed) { playDue(script, elapsed); });
  SetWindowMessageHook(nullptr);
  ASSERT_EQ(play.result, playmode::CPlayMode::kPlayed) << PlayKitEnvironment::log();
  ASSERT_GT(notes, 0);
  EXPECT_GT(longNotes, 0) << "the chart holds long notes";
  EXPECT_EQ(results, std::vector<int>(static_cast<std::size_t>(notes), kJust));
  EXPECT_EQ(maxCombo, notes);
  EXPECT_EQ(misses, 0);
}

}  // namespace
