// The sound outputs the machine offers the kit's sound at a moment: the entries of /dev/snd (a card brings its devices
// there) and the sockets of the sound servers running for the user (PulseAudio's, PipeWire's). Read with a folder
// listing and two file tests: it costs next to nothing and makes no sound library complain. A kit output that failed
// to open is tried again only once these changed (a card plugged in, a sound server started): a card another program
// lets go of meanwhile is not seen.
#pragma once

#include <string>
#include <vector>

class SoundOutputs {
 public:
  // Any thread, now.
  static SoundOutputs present();

  bool operator==(const SoundOutputs&) const = default;

 private:
  std::vector<std::string> fPaths;  // sorted
};
