#include "PlayStepper.h"

#include <algorithm>
#include <mutex>

#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/CAutoPlayer.h"
#include "playmode/CPlayMode.h"
#include "playmode/PlayWorkerSignals.h"
#include "playmode/judge/CJudge.h"

namespace {

constexpr std::int32_t kTickMilliseconds = 5;
// Ahead of the kit's real clock for hours after the kit starts.
constexpr std::int32_t kPlayClockStart = 20'000'000;
// Frame k starts at k * 1000 / 60 ms.
std::int32_t frameTime(int frame) { return frame * 1000 / 60; }

class TraceRecorder {
 public:
  TraceRecorder() {
    KitTestSetDrawObserver([this](const std::string& line) {
      std::lock_guard lock(fMutex);
      fLines.push_back(line);
    });
  }
  ~TraceRecorder() { KitTestSetDrawObserver(nullptr); }
  // The frame's draw commands, after which its marker goes into the trace.
  std::vector<std::string> endFrame(int frame) {
    KitTestSync();
    std::lock_guard lock(fMutex);
    std::vector<std::string> frameLines(fLines.begin() + static_cast<std::ptrdiff_t>(fFrameStart), fLines.end());
    fLines.push_back("frame " + std::to_string(frame));
    fFrameStart = fLines.size();
    return frameLines;
  }
  std::vector<std::string> take() {
    KitTestSync();
    std::lock_guard lock(fMutex);
    return std::move(fLines);
  }

 private:
  std::mutex fMutex;
  std::vector<std::string> fLines;
  std::size_t fFrameStart = 0;
};

void setStopFlags(bool stop) {
  for (const playmode::PlayWorkerSignals& signals :
       {playmode::displaySignals(), playmode::judgeSignals(), playmode::autoPlayerSignals()}) {
    if (stop) {
      signals.stopRequested = true;
      signals.finished = true;
    } else {
      signals.arm();
    }
  }
}

// The result screen waits for the user, presenting at the screen's refresh: the clock runs by itself meanwhile and
// the left button is already down, so the screen is left after its first frame.
void finishWithAClick(playmode::CDisplay& display, bool cutShort) {
  KitTestSetMouse(0, 0, 1);
  KitTestSetClockAutoAdvance(true);
  display.finishPlay(cutShort);
  KitTestSetClockAutoAdvance(false);
  KitTestSetMouse(0, 0, 0);
}

}  // namespace

SteppedPlay PlayStepper::play(std::int32_t musicalScoreId, unsigned int seed, const FrameHook& afterFrame,
                              const StepHook& beforeTicks) {
  SteppedPlay play;
  KitTestUseVirtualClock(true);
  KitTestSetClockAutoAdvance(false);
  // Every play starts at the same reading of the kit's clock, so that what follows the clock itself (the light of a
  // full JR gauge segment pulses with it) repeats from play to play too.
  KitTestAdvanceClock(std::max(0, kPlayClockStart - GetNowMilliseconds()));
  setStopFlags(false);
  playmode::CPlayMode& playMode = playmode::CPlayMode::getInstance();
  playmode::CDisplay& display = playmode::CDisplay::getInstance();
  playmode::judge::CJudge& judge = playmode::judge::CJudge::getInstance();
  playmode::CAutoPlayer& autoPlayer = playmode::CAutoPlayer::getInstance();

  play.prepareResult = playMode.preparePlay(musicalScoreId, seed);
  if (play.prepareResult == 0) {
    TraceRecorder trace;
    const std::int32_t begin = GetNowMilliseconds();
    if (display.beginPlay(begin)) {
      if (afterFrame) {
        afterFrame(-1, begin - display.fPlayStartTime, {});
      }
      playmode::CDisplay::FrameStep step = playmode::CDisplay::FrameStep::kGoOn;
      for (int frame = 0; step == playmode::CDisplay::FrameStep::kGoOn; ++frame) {
        for (std::int32_t now = GetNowMilliseconds(); now < begin + frameTime(frame); now = GetNowMilliseconds()) {
          if (beforeTicks) {
            beforeTicks(now - display.fPlayStartTime);
          }
          judge.tick(now);
          autoPlayer.tick(now);
          KitTestAdvanceClock(std::min(kTickMilliseconds, begin + frameTime(frame) - now));
        }
        step = display.frame(GetNowMilliseconds());
        const std::vector<std::string> frameLines = trace.endFrame(frame);
        play.frames = frame + 1;
        play.lastElapsed = GetNowMilliseconds() - display.fPlayStartTime;
        if (afterFrame) {
          afterFrame(frame, play.lastElapsed, frameLines);
        }
      }
      play.lastStep = step;
      if (step != playmode::CDisplay::FrameStep::kFailed) {
        finishWithAClick(display, step == playmode::CDisplay::FrameStep::kCutShort);
      }
    }
    play.drawTrace = trace.take();
  }
  setStopFlags(true);
  play.result = play.prepareResult == 0 ? playMode.endPlay() : play.prepareResult;
  KitTestUseVirtualClock(false);
  return play;
}
