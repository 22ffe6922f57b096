// The process-wide holder of the two sound interfaces: the exclusive-mode engine's and the fallback over the kit's
// sound. Built during static initialisation, before the kit exists, it decides once which interface is active;
// the start-up later only asks whether the exclusive engine is available.
#pragma once

#include <memory>

#include "soundManagement/ISoundInterface.h"

namespace soundManagement {

class CSoundInterfaceHolder {
 public:
  // Results of the sound output check.
  static constexpr int kExclusiveOutputUnavailable = 10003;  // the kit's sound serves instead
  static constexpr int kNoSoundOutput = 10004;

  static CSoundInterfaceHolder& getInstance();

  // Takes the exclusive engine's interface (null when there is no engine) and makes the fallback when that
  // interface cannot play.
  explicit CSoundInterfaceHolder(std::unique_ptr<ISoundInterface> wasapiInterface);
  CSoundInterfaceHolder(const CSoundInterfaceHolder&) = delete;
  CSoundInterfaceHolder& operator=(const CSoundInterfaceHolder&) = delete;

  // The sound output check, once at start-up on the main thread. True when the exclusive engine plays; otherwise
  // false with errorNumber set to kExclusiveOutputUnavailable or kNoSoundOutput (untouched on true).
  bool checkAvailable(int& errorNumber);

  // The interface the users take: fWasapiInterface when fUseWasapi is 1, fDirectSoundInterface when it is 0.
  ISoundInterface* activeInterface() const;

  std::unique_ptr<ISoundInterface> fWasapiInterface;
  std::unique_ptr<ISoundInterface> fDirectSoundInterface;  // only when the exclusive engine is not available
  int fUseWasapi = 0;

 private:
  static CSoundInterfaceHolder build();
  static std::unique_ptr<ISoundInterface> createWasapiInterface();
  bool wasapiAvailable() const;
  ISoundInterface& fallbackInterface();
};

}  // namespace soundManagement
