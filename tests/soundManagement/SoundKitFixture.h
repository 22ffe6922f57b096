// The kit opened headless (SDL's dummy audio driver) once for the whole test program, since its sound cannot be
// opened again after ShutdownKit; each test runs in a fresh working folder, so the sound files it writes and the
// log the sound code writes stay out of the source tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "support/ScopedWorkingFolder.h"

class SoundKitFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the bytes as a file of the working folder; gives its name, which is also its kit path.
  std::string writeFile(const std::string& name, std::span<const std::uint8_t> bytes) const;
  // The log written so far.
  std::string log() const;

 private:
  std::unique_ptr<ScopedWorkingFolder> fFolder;
};

// Polls a condition that the audio thread makes true; the limit is generous, never a measurement.
bool eventually(const std::function<bool()>& condition);
