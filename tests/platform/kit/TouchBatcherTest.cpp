/*
 * Drives kit::TouchBatcher with scripted finger events and compares the batches it builds, each
 * written as "id:flag" words in the order the batch holds its contacts. run feeds a whole script
 * to a fresh batcher and only then calls takeBatches, so the batches of every pump in the script
 * are compared together. One table test checks which contacts each batch holds and in what order;
 * a second checks how positions and the time are stored.
 */
#include "platform/kit/TouchBatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::TouchBatcher;

// A script of finger events; "|" ends a pump. Each batch is written as "id:flag id:flag ...".
struct Step {
  char kind;  // 'd' down, 'm' move, 'u' up, '|' end of pump
  int finger;
};

std::string flagName(DWORD flag) {
  if (flag == TOUCHEVENTF_DOWN) return "down";
  if (flag == TOUCHEVENTF_MOVE) return "move";
  if (flag == TOUCHEVENTF_UP) return "up";
  return "?";
}

std::vector<std::string> run(const std::vector<Step>& steps) {
  TouchBatcher batcher;
  for (const Step& s : steps) {
    // Each finger's x is finger * 10 so contacts differ; down, move and up also use different y
    // values, but only ids and flags are compared here.
    double x = s.finger * 10.0;
    if (s.kind == 'd') batcher.fingerDown(s.finger, x, 5.25, 0);
    if (s.kind == 'm') batcher.fingerMove(s.finger, x + 1, 6, 0);
    if (s.kind == 'u') batcher.fingerUp(s.finger, x, 5, 0);
    if (s.kind == '|') batcher.endPump();
  }
  std::vector<std::string> out;
  for (const auto& batch : batcher.takeBatches()) {
    std::string line;
    // Contacts are joined by single spaces, so a line such as "1:move 2:down" keeps the order the
    // batch holds them in.
    for (const TOUCHINPUT& t : batch) line += (line.empty() ? "" : " ") + std::to_string(t.dwID) + ":" + flagName(t.dwFlags);
    out.push_back(line);
  }
  return out;
}

struct BatchCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> batches;
};

TEST(TouchBatcher, ShapesBatchesLikeTheWindowsTouchMessage) {
  const BatchCase cases[] = {
      {"one tap", {{'d', 1}, {'|', 0}, {'u', 1}, {'|', 0}}, {"1:down", "1:up"}},
      {"every current contact appears once, unmoved ones as move",
       {{'d', 1}, {'|', 0}, {'d', 2}, {'|', 0}, {'m', 2}, {'|', 0}},
       {"1:down", "1:move 2:down", "1:move 2:move"}},
      {"a lifted contact is gone from the next batch and those behind it move up",
       {{'d', 1}, {'d', 2}, {'d', 3}, {'|', 0}, {'u', 2}, {'|', 0}, {'m', 3}, {'|', 0}},
       {"1:down 2:down 3:down", "1:move 2:up 3:move", "1:move 3:move"}},
      {"down and up within one pump flush the down first",
       {{'d', 1}, {'u', 1}, {'|', 0}}, {"1:down", "1:up"}},
      {"a contact that comes back in the same pump after its up gets a new place at the end",
       {{'d', 1}, {'d', 2}, {'|', 0}, {'u', 1}, {'d', 1}, {'|', 0}},
       {"1:down 2:down", "1:up 2:move", "2:move 1:down"}},
      {"a pump without changes makes no batch", {{'d', 1}, {'|', 0}, {'|', 0}}, {"1:down"}},
      {"moves and ups of unknown fingers are ignored", {{'m', 7}, {'u', 7}, {'|', 0}}, {}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.steps), c.batches);
  }
}

TEST(TouchBatcher, PositionsAreHundredthsOfBackBufferPixels) {
  TouchBatcher batcher;
  batcher.fingerDown(4, 100.256, 12.5, 77);
  batcher.endPump();
  auto batches = batcher.takeBatches();
  ASSERT_EQ(batches.size(), 1u);
  // 100.256 * 100 is 10025.6 and comes out as 10026, so the stored value is rounded, not cut; 12.5
  // gives 1250, and the time 77 becomes dwTime unchanged.
  EXPECT_EQ(batches[0][0].x, 10026);
  EXPECT_EQ(batches[0][0].y, 1250);
  EXPECT_EQ(batches[0][0].dwTime, 77u);
}

}  // namespace
