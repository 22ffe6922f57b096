// The values supplied with the program rather than chosen by the user: the asset archive key, the play-data key,
// the two server host names, the matchmaking login and the sound card. Secrets: never compiled in, never logged or
// shown.
#pragma once

#include <string>

struct ProgramValues {
  std::string archiveKey;          // ARCHIVE_KEY: the key text the asset archives were made with
  std::string playDataKey;         // PLAY_DATA_KEY: 16 decimal digits, the play-data cipher key
  std::string versionServerHost;   // VERSION_SERVER: host of the version files
  std::string matchingServerHost;  // MATCHING_SERVER: host of the matchmaking list
  std::string matchingUser;        // MATCHING_USER: matchmaking login name
  std::string matchingPassword;    // MATCHING_PASSWORD: matchmaking login password
  std::string soundDevice;         // SOUND_DEVICE, optional: the ALSA device the exclusive engine opens ("hw:1,0");
                                   // empty for the first sound card
};
