// ALSA's own configuration with one more file for the scope, which defines devices of the test's; the file lies in a
// working folder of its own. ALSA reads its configuration again whenever the list of files changes, so the devices are
// gone again afterwards.
#pragma once

#include <cstdlib>
#include <string>

#include "support/ScopedWorkingFolder.h"

class ScopedAlsaConfig {
 public:
  explicit ScopedAlsaConfig(const std::string& definitions) {
    ScopedWorkingFolder::write("test.conf", definitions);
    const std::string files = "/usr/share/alsa/alsa.conf:" + (fFolder.path() / "test.conf").string();
    setenv("ALSA_CONFIG_PATH", files.c_str(), 1);
  }
  ~ScopedAlsaConfig() { unsetenv("ALSA_CONFIG_PATH"); }
  ScopedAlsaConfig(const ScopedAlsaConfig&) = delete;
  ScopedAlsaConfig& operator=(const ScopedAlsaConfig&) = delete;

 private:
  ScopedWorkingFolder fFolder;
};
