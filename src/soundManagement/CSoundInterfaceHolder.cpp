#include "soundManagement/CSoundInterfaceHolder.h"

#include "platform/audio/AlsaErrorLog.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLog.h"
#include "soundManagement/CDirectSoundInterface.h"
#include "soundManagement/CWasapiInterface.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"

namespace soundManagement {

namespace {

// The exclusive engine opens its device before the kit is set up, so the holder is built before the entry point.
[[maybe_unused]] const CSoundInterfaceHolder& g_holderBuiltAtStart = CSoundInterfaceHolder::getInstance();

// What the audio layer says of the device (what it granted, what the system refused) goes into the game's log.
void writeAudioLogLine(const char* line) { writeDebugLog("%s\n", line); }

// The explanation of what ended the engine's set-up: a particular one where it describes the cause, else the general
// one (a device that refuses the period, a set-up call that fails for any other reason).
int explanationOf(HRESULT setUpResult) {
  switch (setUpResult) {
    case AUDCLNT_E_DEVICE_IN_USE:
      return CSoundInterfaceHolder::kExclusiveOutputUnavailable;
    case E_NOTFOUND:
    case AUDCLNT_E_UNSUPPORTED_FORMAT:
      return CSoundInterfaceHolder::kDeviceNotFoundOrUnsupported;
    default:
      return CSoundInterfaceHolder::kDeviceSetUpRefused;
  }
}

}  // namespace

CSoundInterfaceHolder& CSoundInterfaceHolder::getInstance() {
  static CSoundInterfaceHolder holder = build();
  return holder;
}

// The engine opens its card as it is built: the device named in "program.ini", else the first card. What ALSA says
// of it, and of the kit's sound after it, goes into the log rather than onto the terminal.
CSoundInterfaceHolder CSoundInterfaceHolder::build() {
  SetAudioLogSink(writeAudioLogLine);
  RouteAlsaErrorsToAudioLog(true);
  SetDefaultAudioDeviceName(readProgramSettingValue("SOUND_DEVICE"));
  return over(std::make_unique<CWasapiInterface>());
}

CSoundInterfaceHolder CSoundInterfaceHolder::over(std::unique_ptr<CWasapiInterface> wasapiInterface) {
  const HRESULT setUpResult = wasapiInterface->setUpResult();
  return CSoundInterfaceHolder(std::move(wasapiInterface), setUpResult);
}

CSoundInterfaceHolder::CSoundInterfaceHolder(std::unique_ptr<ISoundInterface> wasapiInterface, HRESULT setUpResult)
    : fWasapiInterface(std::move(wasapiInterface)), fSetUpResult(setUpResult) {
  if (wasapiAvailable()) {
    fUseWasapi = 1;
  } else {
    fDirectSoundInterface = std::make_unique<CDirectSoundInterface>();
    fUseWasapi = 0;
  }
}

bool CSoundInterfaceHolder::checkAvailable(int& errorNumber) {
  if (wasapiAvailable()) {
    return true;
  }
  errorNumber = fallbackInterface().isAvailable() ? explanationOf(fSetUpResult) : kNoSoundOutput;
  return false;
}

ISoundInterface* CSoundInterfaceHolder::activeInterface() const {
  switch (fUseWasapi) {
    case 1:
      return fWasapiInterface.get();
    case 0:
      return fDirectSoundInterface.get();
    default:
      return nullptr;
  }
}

bool CSoundInterfaceHolder::wasapiAvailable() const { return fWasapiInterface && fWasapiInterface->isAvailable(); }

// Users may already hold the fallback, so an existing one is kept rather than replaced.
ISoundInterface& CSoundInterfaceHolder::fallbackInterface() {
  if (!fDirectSoundInterface) {
    fDirectSoundInterface = std::make_unique<CDirectSoundInterface>();
  }
  return *fDirectSoundInterface;
}

}  // namespace soundManagement
