// One headless kit session for the score and gauge tests: a temporary working folder that sees the default asset
// pack, the kit opened at 720 x 1280 on SDL's dummy driver (window pixels are logical units), and the score and
// gauge images loaded as play mode loads them at start-up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ScopedWorkingFolder.h"

class ScoreKitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // The log as written since the last restart of the log.
  static std::string log() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }

 private:
  std::unique_ptr<ScopedWorkingFolder> fFolder;
};
