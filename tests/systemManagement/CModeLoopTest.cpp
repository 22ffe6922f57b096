/*
 * Drives CModeLoop::run through ScriptedScreens, a fake IModeScreens that plays back a list of
 * Steps. Each screen call takes the next Step, records the screen's name in fCalls and checks it
 * against the name the Step expects. The tests then compare fCalls with the script's names, so a
 * run that skips, repeats or adds a screen fails. The debug log in the fixture's working folder
 * shows whether the loop ended through its quit path ("Call DxLibEnd") or because the window
 * closed.
 */
#include "systemManagement/CModeLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace {

// Marks a select Step that writes neither output; it is far from every mode and chart number the
// scripts use.
constexpr int kNoWrite = -100;

// One screen run the loop is expected to make, and what the screen answers.
struct Step {
  std::string screen;  // "top", "select", "play", "touch", "connect"
  int result;
  int nextMode = kNoWrite;  // music select only: what it writes (kNoWrite: the window was closed)
  int chartId = kNoWrite;
  bool closesWindow = false;  // the window is closed while this screen runs
};

class ScriptedScreens : public IModeScreens {
 public:
  explicit ScriptedScreens(std::vector<Step> script, bool closedAtStart = false)
      : fScript(std::move(script)), fClosed(closedAtStart) {}

  int executeTop() override { return next("top").result; }
  // Writes both outputs or neither, keyed on nextMode alone, so a kNoWrite nextMode leaves chartId
  // untouched too.
  int executeSelectMusicMode(int* nextMode, int* chartId) override {
    const Step& step = next("select");
    if (step.nextMode != kNoWrite) {
      *nextMode = step.nextMode;
      *chartId = step.chartId;
    }
    return step.result;
  }
  int executePlayMode(int chartId) override {
    fPlayedCharts.push_back(chartId);
    return next("play").result;
  }
  int executeTouchTest() override { return next("touch").result; }
  int executeConnectScreen() override { return next("connect").result; }
  bool isWindowClosed() override { return fClosed; }
  // Without this bound, a loop left in a mode no screen belongs to would wait forever; after 51
  // waits the window reads as closed.
  void waitBetweenScreens() override {
    // A loop that never ends on its own is closed after a while, as a user would.
    if (++fWaits > 50) {
      fClosed = true;
    }
  }

  std::vector<std::string> fCalls;
  std::vector<int> fPlayedCharts;
  std::size_t fNext = 0;

 private:
  // Past the script's end this reports a failure, closes the window and answers the quit mode, so
  // a faulty loop stops instead of running on. kQuit is static so the returned reference outlives
  // the call.
  const Step& next(const std::string& screen) {
    fCalls.push_back(screen);
    static const Step kQuit{"", CModeLoop::kModeQuit};
    if (fNext == fScript.size()) {
      ADD_FAILURE() << "unexpected run of " << screen;
      fClosed = true;
      return kQuit;
    }
    const Step& step = fScript[fNext++];
    EXPECT_EQ(screen, step.screen) << "run " << fNext;
    fClosed = fClosed || step.closesWindow;
    return step;
  }

  std::vector<Step> fScript;
  bool fClosed;
  int fWaits = 0;
};

// The expected call order is exactly the script's screen names, one per Step.
std::vector<std::string> screensOf(const std::vector<Step>& script) {
  std::vector<std::string> screens;
  for (const Step& step : script) {
    screens.push_back(step.screen);
  }
  return screens;
}

class CModeLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { restartDebugLog(); }
  std::string log() const { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }
  // Members are built before SetUp runs, so the restarted log is written inside this folder.
  ScopedWorkingFolder fFolder;
};

TEST_F(CModeLoopTest, EveryTransitionRunsTheScreenOfItsMode) {
  struct Case {
    const char* name;
    std::vector<Step> script;
    bool endsWithQuit;
  };
  const Case cases[] = {
      {"title quits", {{"top", -1}}, true},
      {"select, play, back to select, title",
       {{"top", 1}, {"select", 0, 3, 7}, {"play", 0}, {"select", 0, 0, 7}, {"top", -1}},
       true},
      {"failed plays go back to select",
       {{"top", 1}, {"select", 0, 3, 2}, {"play", 1}, {"select", 0, 3, 5}, {"play", 2}, {"select", 0, 0, 0},
        {"top", -1}},
       true},
      {"select's quit code ends", {{"top", 1}, {"select", 3, 3, 1}}, false},
      {"play's quit code ends", {{"top", 1}, {"select", 0, 3, 4}, {"play", 3}}, false},
      {"touch test and network screen", {{"top", 4}, {"touch", 0}, {"top", 5}, {"connect", 6}, {"top", -1}}, true},
      {"screens may name any screen next",
       {{"top", 4}, {"touch", 1}, {"select", 0, 5, 0}, {"connect", 3}, {"play", 0}, {"select", 0, 6, 0},
        {"top", -1}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty log, so its DxLibEnd check sees only its own run.
    std::filesystem::remove("DEBUGLOG.txt");
    restartDebugLog();
    ScriptedScreens screens(c.script);
    CModeLoop::run(screens);
    EXPECT_EQ(screens.fCalls, screensOf(c.script));
    EXPECT_EQ(log().find("Call DxLibEnd\n") != std::string::npos, c.endsWithQuit);
  }
}

// In this script, select writes chart 7 and then 12 before each play; the last select writes 99
// with mode 0, which leads back to the title, so 99 never reaches a play.
TEST_F(CModeLoopTest, PlayGetsTheChartChosenLast) {
  ScriptedScreens screens({{"top", 1}, {"select", 0, 3, 7}, {"play", 0}, {"select", 0, 3, 12}, {"play", 0},
                           {"select", 0, 0, 99}, {"top", -1}});
  CModeLoop::run(screens);
  EXPECT_EQ(screens.fPlayedCharts, (std::vector<int>{7, 12}));
}

TEST_F(CModeLoopTest, ClosedWindowEndsTheLoopAfterTheRunningScreen) {
  struct Case {
    const char* name;
    std::vector<Step> script;
  };
  const Case cases[] = {
      {"while the title runs", {{"top", 1, kNoWrite, kNoWrite, true}}},
      {"while select runs, which writes nothing", {{"top", 1}, {"select", 0, kNoWrite, kNoWrite, true}}},
      {"while a play runs", {{"top", 1}, {"select", 0, 3, 0}, {"play", 0, kNoWrite, kNoWrite, true}}},
      // A mode no screen belongs to runs nothing until the window is closed.
      {"an unknown mode", {{"top", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedScreens screens(c.script);
    CModeLoop::run(screens);
    EXPECT_EQ(screens.fCalls, screensOf(c.script));
  }
  // Checked once after every case: no closed window led to the quit path.
  EXPECT_EQ(log().find("Call DxLibEnd"), std::string::npos);
}

TEST_F(CModeLoopTest, AlreadyClosedWindowRunsNoScreen) {
  ScriptedScreens screens({}, true);
  CModeLoop::run(screens);
  EXPECT_TRUE(screens.fCalls.empty());
}

}  // namespace
