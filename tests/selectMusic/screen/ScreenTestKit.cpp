/*
 * Sets up the shared ground for the screen tests. A global gtest environment runs once per test
 * program. It makes a working folder with copied assets, turns on a virtual clock that advances on
 * its own, registers the charts, installs RecordingSound as the sound interface and initializes
 * the screen's UI. ScreenVisit spans one visit: its constructor enters the screen, each pass runs
 * one CDisplayAdmin pass that may write the next mode and chart id into the visit, and leave runs
 * once, either when called or from the destructor. click, mouseStroke and touchStroke feed samples
 * through the input transmitter, advancing the virtual clock between samples.
 */
#include "ScreenTestKit.h"

#include <filesystem>
#include <memory>
#include <thread>

#include "TouchRecord.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/CStageImageStore.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "selectMusic/CSelectMusicUI.h"
#include "soundManagement/CSoundInterfaceHolder.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "userInterface/CDrawMark.h"

namespace musicSelect::test {

namespace {

using namespace fileManagement::musicalScore;
using userInputManagement::CUserInputStatusTransmitter;

// Set in ScreenSession::SetUp. recordingSound() dereferences it, so it is usable only after the
// environment has been set up.
RecordingSound* g_sound = nullptr;

void registerCharts(const std::vector<ScreenChart>& charts) {
  CMusicalScoreFileInfoManager& registry = CMusicalScoreFileInfoManager::getInstance();
  std::int32_t groups = 0;
  // There is one folder group per number up to the highest group used. For example, charts in
  // groups {0, 0, 1} give groups = 2.
  for (const ScreenChart& chart : charts) groups = std::max(groups, chart.group + 1);
  for (std::int32_t group = 0; group < groups; ++group) {
    registry.addMusicFolderGroup(std::make_unique<CMusicFolderGroup>(group));
  }
  for (const ScreenChart& chart : charts) {
    ChartHeaderFields header;
    header.title = chart.title;
    header.artist = "artist";
    header.objCreator = "creator";
    header.bpm = "150";
    header.stageFile = "stage.png";  // never there: every chart shows the default picture
    header.playLevel = chart.level;
    // Derived from the level: level 12 gives difficulty 2, and level 7 gives 2 as well.
    header.difficulty = chart.level % 5;
    // For group 0 and title "Nova", the directory is data\song0 and the chart file is
    // data\song0\Nova.vks.
    const std::string directory = "data\\song" + std::to_string(chart.group);
    const ChartLocation location{directory, directory + "\\" + chart.title + ".vks",
                                 directory + "\\" + chart.title};
    // Each id is the list's size before the chart is added, so ids follow registration order.
    const auto id = static_cast<std::int32_t>(registry.musicalScoreFileInfoList().size());
    registry.addMusicalScoreFileInfo(CVksFileInfo::create(chart.group, id, false, header, location, {}));
  }
  CStageImageStore::getInstance().finishLoading();
}

class ScreenSession : public ::testing::Environment {
 public:
  explicit ScreenSession(std::vector<ScreenChart> charts) : fCharts(std::move(charts)) {}

  void SetUp() override {
    fFolder = std::make_unique<ScopedWorkingFolder>();
    for (const char* assets : {"vostel", "sound"}) {
      std::filesystem::copy(std::filesystem::path(VK_GAME_FOLDER) / assets, assets,
                            std::filesystem::copy_options::recursive);
    }
    openLogicalSizeKit();
    // Passes and strokes run on virtual time. The tests move it forward with KitTestAdvanceClock
    // and read it with GetNowMilliseconds.
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(true);
    ASSERT_TRUE(userInterface::CDrawMark::initialize());
    registerCharts(fCharts);

    auto sound = std::make_unique<RecordingSound>();
    g_sound = sound.get();
    // These are the ids that the tests expect in the recorded calls, such as "playSound 12" for
    // the tap effect.
    g_sound->fIds = {{"./sound/selectbgm.ogg", 11}, {"./sound/selectEffect.mp3", 12}};
    soundManagement::CSoundInterfaceHolder& holder = soundManagement::CSoundInterfaceHolder::getInstance();
    holder.fDirectSoundInterface = std::move(sound);
    holder.fUseWasapi = 0;

    CUserInputStatusTransmitter& transmitter = CUserInputStatusTransmitter::getInstance();
    transmitter.fWindowWidth = kLogicalWidth;
    transmitter.fWindowHeight = kLogicalHeight;
    ASSERT_EQ(CSelectMusicUI::getInstance().initialize(), 0);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: real time returns, the kit shuts down, stage images are forgotten,
    // and the working folder goes last.
    KitTestSetClockAutoAdvance(false);
    KitTestUseVirtualClock(false);
    ShutdownKit();
    CStageImageStore::getInstance().forgetAll();
    fFolder.reset();
  }

 private:
  std::vector<ScreenChart> fCharts;
  std::unique_ptr<ScopedWorkingFolder> fFolder;
};

}  // namespace

int RecordingSound::loadSound(const std::string& path) {
  fCalls.push_back("loadSound " + path);
  const auto found = fIds.find(path);
  // A path not in fIds yields kNoSoundId, which is how a case stands in for a missing file.
  return found == fIds.end() ? kNoSoundId : found->second;
}

bool RecordingSound::deleteSound(int soundId) {
  fCalls.push_back("deleteSound " + std::to_string(soundId));
  return true;
}

int RecordingSound::createNoSoundId(std::uint32_t milliseconds) {
  fCalls.push_back("createNoSoundId " + std::to_string(milliseconds));
  // Returns whatever the case put in fSilentId, so each case decides whether a silence can be
  // made.
  return fSilentId;
}

bool RecordingSound::playSound(int soundId) {
  fCalls.push_back("playSound " + std::to_string(soundId));
  return true;
}

bool RecordingSound::prepareMusic(int soundId, bool loop) {
  fCalls.push_back("prepareMusic " + std::to_string(soundId) + (loop ? " loop" : " once"));
  return true;
}

bool RecordingSound::stopMusic() {
  fCalls.push_back("stopMusic");
  return true;
}

bool RecordingSound::startMusic() {
  fCalls.push_back("startMusic");
  // Lets a test send input while the music is starting.
  if (fWhileStarting) fWhileStarting();
  return true;
}

void registerScreenSession(std::vector<ScreenChart> charts) {
  ::testing::AddGlobalTestEnvironment(new ScreenSession(std::move(charts)));
}

RecordingSound& recordingSound() { return *g_sound; }

ScreenVisit::ScreenVisit() { CSelectMusicUI::getInstance().enterScreen(); }

// leave guards itself with fLeft, so a visit that was already left explicitly does not leave the
// screen a second time here.
ScreenVisit::~ScreenVisit() { leave(); }

// runPass writes fNextMode and fChartId only when the visit ends.
CDisplayAdmin::Pass ScreenVisit::pass() { return CDisplayAdmin::getInstance().runPass(fNextMode, fChartId); }

// Returns the 1-based number of the first pass that did not return kStay, or 0 if all limit passes
// stayed. For example, leaving on the second pass returns 2.
int ScreenVisit::passesUntilLeft(int limit) {
  for (int run = 1; run <= limit; ++run) {
    if (pass() != CDisplayAdmin::Pass::kStay) return run;
  }
  return 0;
}

void ScreenVisit::leave() {
  if (fLeft) return;
  fLeft = true;
  CSelectMusicUI::getInstance().leaveScreen();
}

void click(int x, int y) {
  // A press (state 1) and a release (state 3) at the same point, with no time between them.
  mouseStroke({{x, y, 1}, {x, y, 3}}, 0);
}

void mouseStroke(const std::vector<MouseSample>& samples, int stepMs) {
  // The samples are delivered from a thread other than the caller's. The join makes the whole
  // stroke complete before the function returns, and it also keeps the by-reference capture of
  // samples valid.
  std::thread polling([&] {
    CUserInputStatusTransmitter& transmitter = CUserInputStatusTransmitter::getInstance();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (i > 0) KitTestAdvanceClock(stepMs);
      transmitter.notifyMouseStatus(samples[i].x, samples[i].y, samples[i].state);
    }
  });
  polling.join();
}

void touchStroke(const std::vector<MouseSample>& samples, int stepMs) {
  CUserInputStatusTransmitter& transmitter = CUserInputStatusTransmitter::getInstance();
  TouchRecord record;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i > 0) KitTestAdvanceClock(stepMs);
    record.active = true;
    record.x = samples[i].x;
    record.y = samples[i].y;
    // The mouse's release state 3 becomes TouchRecord::kUp, while states 1 and 2 pass through
    // unchanged.
    record.state = samples[i].state == 3 ? TouchRecord::kUp : samples[i].state;
    transmitter.notifyTouchStatus(&record, 1);
  }
}

void releaseKeys() {
  // These are the four keys the tests press: Esc, S, Down and Up, with the same codes as the
  // display test's constants.
  for (int key : {0x01, 0x1F, 0xD0, 0xC8}) KitTestSetKey(key, false);
}

}  // namespace musicSelect::test
