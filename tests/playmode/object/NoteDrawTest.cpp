#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NoteFixture.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "support/LogicalSizeKit.h"
#include "utility/ScaledDrawing.h"

namespace {

using playmode::CObjProductor;
using playmode::CTimeSlot;
using playmode::object::CNormalNotLongObject;
using playmode::object::ObjPoint;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlack = 0xFF000000;

// A headless kit at the logical size, in a temporary working folder.
class NoteDrawTest : public NoteTest {
 protected:
  void SetUp() override {
    NoteTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(openLogicalSizeKit());
    ClearDrawTarget();
  }
  void TearDown() override {
    KitTestSetDrawObserver(nullptr);
    ShutdownKit();
    NoteTest::TearDown();
  }
  static int image(const std::string& path, int width, int height, std::uint32_t top, std::uint32_t bottom) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, top);
    std::fill(pixels.begin() + pixels.size() / 2, pixels.end(), bottom);
    writePng(path, width, height, pixels);
    return loadScaledImage(path.c_str());
  }
  static std::uint32_t pixel(int x, int y) { return KitTestReadPixel(kBackScreen, x, y); }
};

TEST_F(NoteDrawTest, LaneNoteIsDrawnCentredWhereItsPathSaysAndFadesInWhileItWaits) {
  const int noteImage = image("note.png", 64, 64, kRed, kRed);
  CNormalNotLongObject note(&fFlashes, false, 0);
  ASSERT_EQ(note.setVar(straightInfo(1, {359, 274}, {359, 1050}, 1000, 2000)), 1);
  note.setGraphic(noteImage, -1, -1, -1);
  note.draw();  // waiting: nothing
  EXPECT_EQ(pixel(359, 274), kBlack);

  note.startMove(1115, false, 0, 0);
  std::vector<std::string> commands;
  KitTestSetDrawObserver([&](const std::string& line) { commands.push_back(line); });
  note.setNowAllImgPos(1150);  // waits at its start until 1224, drawn at 35 / 109 of full alpha
  note.draw();
  KitTestSync();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0], "SetDrawBlend 1 81");
  EXPECT_EQ(commands[1].rfind("DrawImage 327 242 ", 0), 0u);
  EXPECT_EQ(commands[2], "SetDrawBlend 1 255");
  KitTestSetDrawObserver(nullptr);

  ClearDrawTarget();
  note.setNowAllImgPos(1612);
  ASSERT_EQ(note.getNowPos(), (ObjPoint{359, 662}));
  note.draw();
  EXPECT_EQ(pixel(359, 662), kRed);
  EXPECT_EQ(pixel(327, 630), kRed);
  EXPECT_EQ(pixel(390, 693), kRed);
  EXPECT_EQ(pixel(326, 662), kBlack);
  EXPECT_EQ(pixel(391, 662), kBlack);
  EXPECT_EQ(pixel(359, 694), kBlack);
}

TEST_F(NoteDrawTest, PlayerTwoLaneNotesUseTheTurnedCopiesAndChainsSpanTheGap) {
  const char* files[CObjProductor::kNoteImageFiles] = {
      "vostel/note_red_gold2_64.png", "vostel/note_blue_gold2_64.png", "vostel/note_red_normal2_64.png",
      "vostel/note_blue_normal2_64.png", "vostel/note_red_top2_64.png", "vostel/note_blue_top2_64.png",
      "vostel/Long/note_red_long_64.png", "vostel/Long/note_red_long_end_64.png",
      "vostel/Long/note_red_long_light_64.png", "vostel/Long/note_blue_long_64.png",
      "vostel/Long/note_blue_long_end_64.png", "vostel/Long/note_blue_long_light_64.png",
      "vostel/Long/note_red_top_long_64.png", "vostel/Long/note_top_long_end_64.png",
      "vostel/Long/note_top_long_light_64.png", "vostel/Long/note_blue_top_long_64.png",
      "vostel/Long/note_long_end_light_64.png", "vostel/Long/long_just.png", "vostel/Long/long_great.png",
      "vostel/Long/long_good.png", "vostel/note_red_vertical_gold.png", "vostel/note_blue_vertical_gold.png",
      "vostel/note_red_vertical_normal.png", "vostel/note_blue_vertical_normal.png",
      "vostel/Long/note_red_vertical_long.png", "vostel/Long/note_blue_vertical_long.png", "vostel/chain_red.png",
      "vostel/chain_blue.png", "vostel/JR_red.png", "vostel/JR_blue.png", "vostel/conc.png"};
  CObjProductor builder;
  EXPECT_EQ(builder.graphicInitialize(), 1);  // nothing there yet
  for (const char* file : files) image(file, 64, 64, kRed, kGreen);  // red above, green below
  ASSERT_EQ(builder.graphicInitialize(), 0);

  playmode::g_player1Blue = 0;
  playmode::g_player2Blue = 1;
  CTimeSlot first;
  first.fHitTime = 2000;
  first.fAppearTime = first.fEarlyAppearTime = 1000;
  first.fObjNum = 1;
  first.fChannelObj[3] = {1, false, true};
  CTimeSlot second = first;
  second.fHitTime = 2500;
  second.fChannelObj[3].fChained = true;
  const playmode::TimeSlotList rows{first, second};
  ASSERT_EQ(builder.produce(rows, rows, 2), 0);

  const int upright = builder.fObjList1P[0]->getNoteImage();
  const int turned = builder.fObjList2P[0]->getNoteImage();
  EXPECT_NE(upright, turned);
  EXPECT_EQ(KitTestReadPixel(upright, 32, 4), kRed);
  EXPECT_EQ(KitTestReadPixel(turned, 32, 4), kGreen);
  EXPECT_EQ(KitTestReadPixel(turned, 32, 59), kRed);

  // Two chained notes of one lane 388 pixels apart: the link is drawn between them, stretched to the gap.
  auto* head = builder.fObjList1P[0];
  auto* follower = builder.fObjList1P[1];
  head->startMove(1115, false, 0, 0);
  follower->startMove(1115, false, 0, 0);
  head->setNowAllImgPos(1612);
  follower->setNowAllImgPos(1612);
  std::vector<std::string> commands;
  KitTestSetDrawObserver([&](const std::string& line) { commands.push_back(line); });
  follower->draw();
  KitTestSync();
  KitTestSetDrawObserver(nullptr);
  const ObjPoint a = head->getNowPos();
  const ObjPoint b = follower->getNowPos();
  ASSERT_EQ(a.x, b.x);
  const int gap = a.y - b.y;
  ASSERT_GT(gap, 64);
  char expected[128];
  std::snprintf(expected, sizeof expected, "DrawImageRotatedXYScale %d %d 6 32 1.0000 %.4f", b.x, b.y + gap / 2,
                (gap - 64.0) * 0.015625);
  bool found = false;
  for (const std::string& line : commands) found = found || line.rfind(expected, 0) == 0;
  EXPECT_TRUE(found) << expected;
  builder.destroyObjects();
}

}  // namespace
