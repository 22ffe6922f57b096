// The process-wide holder of the two sound interfaces: the exclusive-mode engine's and the fallback over the kit's
// sound. Built during static initialisation, before the kit exists, it decides once which interface is active;
// the start-up later only asks whether the exclusive engine is available.
#pragma once

#include <memory>

#include "platform/audio/AudioTypes.h"
#include "soundManagement/ISoundInterface.h"

namespace soundManagement {

class CWasapiInterface;

class CSoundInterfaceHolder {
 public:
  // Results of the sound output check, each the number of the explanation the start-up shows; but for
  // kNoSoundOutput, the kit's sound serves instead.
  static constexpr int kExclusiveOutputUnavailable = 10003;  // another program holds the device
  static constexpr int kNoSoundOutput = 10004;               // not even the kit's sound can play
  static constexpr int kDeviceNotFoundOrUnsupported = 10005;  // no such device, or it takes no 16-bit samples
  static constexpr int kDeviceSetUpRefused = 10006;  // any other cause: a period the device refuses, say

  static CSoundInterfaceHolder& getInstance();
  // Over the exclusive engine's interface, with the result its engine's set-up ended with.
  static CSoundInterfaceHolder over(std::unique_ptr<CWasapiInterface> wasapiInterface);

  // Takes the exclusive engine's interface (null when there is no engine) with the result that ended its engine's
  // set-up (S_OK when it plays), and makes the fallback when that interface cannot play.
  CSoundInterfaceHolder(std::unique_ptr<ISoundInterface> wasapiInterface, HRESULT setUpResult);
  CSoundInterfaceHolder(const CSoundInterfaceHolder&) = delete;
  CSoundInterfaceHolder& operator=(const CSoundInterfaceHolder&) = delete;

  // The sound output check, once at start-up on the main thread. True when the exclusive engine plays; otherwise
  // false with errorNumber set to one of the four results above (untouched on true).
  bool checkAvailable(int& errorNumber);

  // The interface the users take: fWasapiInterface when fUseWasapi is 1, fDirectSoundInterface when it is 0.
  ISoundInterface* activeInterface() const;

  std::unique_ptr<ISoundInterface> fWasapiInterface;
  std::unique_ptr<ISoundInterface> fDirectSoundInterface;  // only when the exclusive engine is not available
  int fUseWasapi = 0;
  HRESULT fSetUpResult = S_OK;

 private:
  static CSoundInterfaceHolder build();
  bool wasapiAvailable() const;
  ISoundInterface& fallbackInterface();
};

}  // namespace soundManagement
