#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "soundManagement/CDirectSoundInterface.h"
#include "soundManagement/CSoundInterfaceHolder.h"

namespace {

using soundManagement::CDirectSoundInterface;
using soundManagement::CSoundInterfaceHolder;
using soundManagement::ISoundInterface;

// Stands in for the exclusive engine's interface: only its availability and its lifetime matter here.
class EngineInterface : public ISoundInterface {
 public:
  EngineInterface(bool available, bool& destroyed) : fAvailable(available), fDestroyed(destroyed) {}
  ~EngineInterface() override { fDestroyed = true; }

  bool isAvailable() override { return fAvailable; }
  int loadSound(const std::string&) override { return kNoSoundId; }
  bool deleteSound(int) override { return false; }
  int createNoSoundId(std::uint32_t) override { return kNoSoundId; }
  bool playSound(int) override { return false; }
  bool saveOutput(const std::string&) override { return false; }
  bool prepareMusic(int, bool) override { return false; }
  bool stopMusic() override { return false; }
  bool startMusic() override { return false; }

 private:
  bool fAvailable;
  bool& fDestroyed;
};

enum class Engine { Missing, Unavailable, Available };

struct HolderCase {
  std::string name;
  Engine engine;
  HRESULT setUpResult;  // what ended the engine's set-up
  int useWasapi;
  bool checkResult;
  int errorNumber;  // after the check; -1 = left as it was
};

void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

class SoundInterfaceHolder : public testing::TestWithParam<HolderCase> {};

// The explanation follows why the engine has no device: only a busy one is blamed on another program, and only a
// device that is not there or takes no 16-bit samples is said to be so; any other cause gets the general one.
TEST_P(SoundInterfaceHolder, ChoosesTheEngineOnlyWhenItPlaysAndExplainsWhyNot) {
  const HolderCase& c = GetParam();
  bool engineDestroyed = false;
  std::unique_ptr<ISoundInterface> engine;
  if (c.engine != Engine::Missing) {
    engine = std::make_unique<EngineInterface>(c.engine == Engine::Available, engineDestroyed);
  }
  ISoundInterface* const enginePointer = engine.get();
  {
    CSoundInterfaceHolder holder(std::move(engine), c.setUpResult);
    EXPECT_EQ(holder.fUseWasapi, c.useWasapi);
    EXPECT_EQ(holder.fWasapiInterface.get(), enginePointer);
    const bool fallback = c.useWasapi == 0;
    EXPECT_EQ(holder.fDirectSoundInterface != nullptr, fallback);
    ISoundInterface* const active = holder.activeInterface();
    EXPECT_EQ(active, fallback ? holder.fDirectSoundInterface.get() : enginePointer);

    int errorNumber = -1;
    EXPECT_EQ(holder.checkAvailable(errorNumber), c.checkResult);
    EXPECT_EQ(errorNumber, c.errorNumber);
    EXPECT_EQ(holder.fUseWasapi, c.useWasapi) << "the choice never changes";
    EXPECT_EQ(holder.activeInterface(), active) << "a user's interface is never replaced under it";
    EXPECT_FALSE(engineDestroyed);
  }
  EXPECT_EQ(engineDestroyed, c.engine != Engine::Missing) << "the holder owns the engine's interface";
}

INSTANTIATE_TEST_SUITE_P(
    Engines, SoundInterfaceHolder,
    testing::Values(HolderCase{"NoEngineInThisBuild", Engine::Missing, S_OK, 0, false,
                               CSoundInterfaceHolder::kDeviceSetUpRefused},
                    HolderCase{"AnotherProgramHoldsTheDevice", Engine::Unavailable, AUDCLNT_E_DEVICE_IN_USE, 0, false,
                               CSoundInterfaceHolder::kExclusiveOutputUnavailable},
                    HolderCase{"NoSuchDevice", Engine::Unavailable, E_NOTFOUND, 0, false,
                               CSoundInterfaceHolder::kDeviceNotFoundOrUnsupported},
                    HolderCase{"TheDeviceTakesNo16BitSamples", Engine::Unavailable, AUDCLNT_E_UNSUPPORTED_FORMAT, 0,
                               false, CSoundInterfaceHolder::kDeviceNotFoundOrUnsupported},
                    HolderCase{"TheDeviceRefusesThePeriod", Engine::Unavailable, AUDCLNT_E_INVALID_DEVICE_PERIOD, 0,
                               false, CSoundInterfaceHolder::kDeviceSetUpRefused},
                    HolderCase{"AnyOtherRefusal", Engine::Unavailable, E_OUTOFMEMORY, 0, false,
                               CSoundInterfaceHolder::kDeviceSetUpRefused},
                    HolderCase{"EnginePlays", Engine::Available, S_OK, 1, true, -1}),
    [](const auto& info) { return info.param.name; });

// In a process of its own, since the kit's sound device is opened once per process: with no output the kit's sound
// can open either, the check says there is no sound output at all rather than blaming a sound server, even when the
// engine's device was busy.
void checkWithoutAnyOutput() {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CSoundInterfaceHolder holder(nullptr, AUDCLNT_E_DEVICE_IN_USE);
  int errorNumber = -1;
  const bool available = holder.checkAvailable(errorNumber);
  // Without the static destructors: the test program's kit is still running.
  std::_Exit(!available && errorNumber == CSoundInterfaceHolder::kNoSoundOutput ? 0 : 1);
}

TEST(SoundInterfaceHolderCheck, WithoutAnyOutputTheCheckSaysThereIsNoSoundAtAll) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(checkWithoutAnyOutput(), testing::ExitedWithCode(0), "");
}

TEST(SoundInterfaceHolderChoice, AnyOtherChoiceValueGivesNoInterface) {
  CSoundInterfaceHolder holder(nullptr, S_OK);
  holder.fUseWasapi = 2;
  EXPECT_EQ(holder.activeInterface(), nullptr);
}

// The program's holder exists before any test runs and plays through the exclusive engine only when that engine
// opened the machine's sound device (on a machine without one, through the kit).
TEST(SoundInterfaceHolderInstance, IsBuiltOnceAndChoosesTheEngineOnlyWhenItPlays) {
  CSoundInterfaceHolder& holder = CSoundInterfaceHolder::getInstance();
  EXPECT_EQ(&CSoundInterfaceHolder::getInstance(), &holder);
  ASSERT_NE(holder.fWasapiInterface, nullptr);
  const bool enginePlays = holder.fWasapiInterface->isAvailable();
  EXPECT_EQ(holder.fUseWasapi, enginePlays ? 1 : 0);
  if (!enginePlays) {
    EXPECT_NE(dynamic_cast<CDirectSoundInterface*>(holder.activeInterface()), nullptr);
  }
}

}  // namespace
