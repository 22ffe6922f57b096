// Notes made by hand for the object tests: a build record with the fields every valid note needs, a wall-flash
// recorder, and a test base that runs in a temporary working folder with error screens recorded, not waited for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playmode/object/CGoldObject.h"
#include "playmode/object/CObjInfo.h"
#include "playmode/object/IReflecEffect.h"
#include "support/ScopedWorkingFolder.h"

struct WallFlash {
  int x;
  int y;
  int time;
  int player;
};

class FlashRecorder : public playmode::object::IReflecEffect {
 public:
  bool setEffect(int x, int y, int time, int player) override {
    flashes.push_back({x, y, time, player});
    return true;
  }
  std::vector<WallFlash> flashes;
};

// A valid record of a lone note: index 0, one note in its row, straight path only.
playmode::object::CObjInfo straightInfo(int player, playmode::object::ObjPoint create, playmode::object::ObjPoint target,
                                        int createTime, int targetTime);
// The record of a note of `player` that `gold`, hit at goldPos, launches towards `target` by targetTime, filled as the
// builder fills it: one prepared reflection in `direction`, the wall points of both directions.
playmode::object::CObjInfo launchedInfo(int player, playmode::object::ObjPoint goldPos,
                                        playmode::object::ObjPoint target, int targetTime, int direction,
                                        playmode::object::CGoldObject* gold);

class NoteTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string log() const;

  ScopedWorkingFolder fFolder;
  std::vector<std::string> fErrorScreens;
  FlashRecorder fFlashes;
};
