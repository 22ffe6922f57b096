#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NoteFixture.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/object/CGoldObject.h"
#include "playmode/object/CNormalLongObject.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CTopNotLongObject.h"
#include "support/DrawTrace.h"
#include "support/LogicalSizeKit.h"
#include "utility/ScaledDrawing.h"

namespace {

using playmode::CObjProductor;
using playmode::CTimeSlot;
using playmode::object::CGoldObject;
using playmode::object::CNormalLongObject;
using playmode::object::CNormalNotLongObject;
using playmode::object::CObject;
using playmode::object::CObjInfo;
using playmode::object::CTopNotLongObject;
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

  // An image of its own for each named part, so that the handle of a draw command names what was drawn.
  int part(const std::string& name) {
    const int handle = MakeRenderTargetImage(64, 64, 1);
    fPartNames[handle] = name;
    return handle;
  }
  // What a draw did, a line per command: "SetDrawBlend <alpha>", or the command, the point it drew at and the part
  // drawn ("DrawImageRotated 359 650 head").
  std::vector<std::string> drawn(const std::function<void()>& draw) const {
    std::vector<std::string> described;
    for (const std::string& line : drawTraceOf(draw)) {
      const std::vector<std::string> words = wordsOf(line);
      if (words[0] == "SetDrawBlend") {
        described.push_back("SetDrawBlend " + words[2]);
        continue;
      }
      const auto name = fPartNames.find(std::stoi(words[words.size() - 2]));
      described.push_back(words[0] + " " + words[1] + " " + words[2] + " " +
                          (name == fPartNames.end() ? words[words.size() - 2] : name->second));
    }
    return described;
  }
  static std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }
  // The angle a rotated draw of that part used, in radians.
  static double angleOf(const std::vector<std::string>& lines, int image) {
    for (const std::string& line : lines) {
      const std::vector<std::string> words = wordsOf(line);
      if (words[0] == "DrawImageRotated" && std::stoi(words[5]) == image) return std::stod(words[4]);
    }
    return NAN;
  }

  std::map<int, std::string> fPartNames;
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

// A player-1 long note on its lane from (359, 274) to (359, 1050), hit at 2000 and held until 2500.
TEST_F(NoteDrawTest, LongNoteDrawsBodyTailAndHeadShowsItsHoldLightsAndFadesOutWhenBroken) {
  const playmode::object::HoldLightImages lights{part("end light"), part("just"), part("great"), part("good")};
  CNormalLongObject note(&fFlashes, false, 0);
  CObjInfo info = straightInfo(1, {359, 274}, {359, 1050}, 1000, 2000);
  info.fEndTime = 2500;
  ASSERT_EQ(note.setVar(info), 1);
  note.setGraphic(part("note"), -1, -1, -1);
  note.setLongGraphic(part("head"), part("tail"), part("body"), lights);
  note.startMove(1115, false, 0, 0);

  // In flight: the body stretched between tail and head (376 of its 120 pixels), then the tail end and the head;
  // the note itself draws its head.
  note.setNowAllImgPos(1600);
  EXPECT_EQ(drawn([&] { note.drawBody(); }), (std::vector<std::string>{"DrawImageRotatedXYScale 359 462 body",
                                                                       "DrawImageRotated 359 274 tail",
                                                                       "DrawImageRotated 359 650 head"}));
  const std::vector<std::string> body = drawTraceOf([&] { note.drawBody(); });
  EXPECT_EQ(wordsOf(body[0])[6], "3.1333");
  EXPECT_EQ(drawn([&] { note.draw(); }), std::vector<std::string>{"DrawImageRotated 359 650 head"});

  // Held with a JUST start: the head stays at the judge point under the JUST light, which turns a radian every
  // 800 ms; the end light shows at the tail on two frames of every three.
  note.setNowAllImgPos(2000);
  note.beginHold(2000, 0);
  const std::vector<std::string> headAndLight = {"DrawImageRotated 359 1050 head", "DrawImageRotated 359 1050 just"};
  const int heldFrames[] = {2016, 2033, 2050, 2066, 2083, 2100};
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(heldFrames[frame]);
    note.setNowAllImgPos(heldFrames[frame]);
    std::vector<std::string> expected = headAndLight;
    if (frame % 3 != 0) {
      const ObjPoint tail = note.getTailPos();
      expected.push_back("DrawImageRotated " + std::to_string(tail.x) + " " + std::to_string(tail.y) + " end light");
    }
    EXPECT_EQ(drawn([&] { note.draw(); }), expected);
  }
  EXPECT_NEAR(angleOf(drawTraceOf([&] { note.draw(); }), lights.just), 2100 / 800.0, 1e-4);

  // Broken at 2250: body, tail and head fade from alpha 100 at the break to 0 400 ms later, then the note is gone.
  note.setNowAllImgPos(2250);
  note.breakHold(2250);
  for (const auto& [time, alpha] : {std::pair{2250, 100}, std::pair{2450, 50}, std::pair{2650, 0}}) {
    SCOPED_TRACE(time);
    note.setNowAllImgPos(time);
    const std::vector<std::string> bodyDraw = drawn([&] { note.drawBody(); });
    ASSERT_EQ(bodyDraw.size(), 5u);
    EXPECT_EQ(bodyDraw.front(), "SetDrawBlend " + std::to_string(alpha));
    EXPECT_EQ(bodyDraw.back(), "SetDrawBlend 255");
    const std::vector<std::string> noteDraw = drawn([&] { note.draw(); });
    ASSERT_EQ(noteDraw.size(), 3u);  // no hold lights once broken
    EXPECT_EQ(noteDraw[0], "SetDrawBlend " + std::to_string(alpha));
    EXPECT_EQ(noteDraw[1].substr(noteDraw[1].size() - 4), "head");
    EXPECT_EQ(noteDraw[2], "SetDrawBlend 255");
  }
  note.setNowAllImgPos(2651);
  EXPECT_TRUE(drawn([&] { note.drawBody(); }).empty());
  EXPECT_TRUE(drawn([&] { note.draw(); }).empty());
}

// A note launched by a gold note, in each of its states: only a note sent by JR carries the JR mark, 30 pixels
// behind it on its path, turned with it; a held long note sent by JR does not.
TEST_F(NoteDrawTest, OnlyANoteSentByJrCarriesTheJrMark) {
  const int jr = part("jr");
  CGoldObject gold(&fFlashes, false, 3);
  CNormalNotLongObject note(&fFlashes, false, 2);
  CNormalLongObject longNote(&fFlashes, false, 4);
  CObjInfo longInfo = launchedInfo(1, {359, 165}, {444, 1050}, 2000, 0, &gold);
  longInfo.fEndTime = 2400;
  ASSERT_EQ(note.setVar(launchedInfo(1, {359, 165}, {274, 1050}, 2000, 0, &gold)), 1);
  ASSERT_EQ(longNote.setVar(longInfo), 1);
  CObjInfo goldInfo = straightInfo(2, {359, 941}, {359, 165}, 0, 1000);
  goldInfo.fDerivationList = {&note, &longNote};
  ASSERT_EQ(gold.setVar(goldInfo), 1);
  note.setGraphic(part("note"), -1, jr, -1);
  longNote.setGraphic(part("long"), -1, jr, -1);
  longNote.setLongGraphic(part("head"), part("tail"), part("body"), {});
  auto marks = [&](CObject& n) {
    int count = 0;
    for (const std::string& line : drawn([&] { n.draw(); })) count += line.rfind("DrawImageRotatedAboutPoint", 0) == 0;
    return count;
  };

  ASSERT_EQ(gold.vanish(1000, 359, 165, true, 0), 1);
  note.setNowAllImgPos(1100);
  longNote.setNowAllImgPos(1100);
  ASSERT_EQ(note.getState(), CObject::kLaunched);
  EXPECT_EQ(marks(note), 0);
  EXPECT_EQ(marks(longNote), 0);

  ASSERT_EQ(note.sendJr(1), 1);
  ASSERT_EQ(longNote.sendJr(1), 1);
  note.setNowAllImgPos(1150);
  longNote.setNowAllImgPos(1150);
  const ObjPoint at = note.getNowPos();
  const ObjPoint move = note.getMoveVec();
  const int length = static_cast<int>(std::sqrt(static_cast<float>(move.x * move.x + move.y * move.y)));
  EXPECT_EQ(drawn([&] { note.draw(); }),
            (std::vector<std::string>{"DrawImage " + std::to_string(at.x - 32) + " " + std::to_string(at.y - 32) +
                                          " note",
                                      "DrawImageRotatedAboutPoint " + std::to_string(at.x - 30 * move.x / length) +
                                          " " + std::to_string(at.y - 30 * move.y / length) + " jr"}));
  EXPECT_EQ(marks(longNote), 1);
  longNote.beginHold(1150, 0);
  EXPECT_EQ(marks(longNote), 0);
}

// A top note faces the direction it flies (player 1's turned half a turn from player 2's); a note of a row of two or
// more carries the concurrence mark under it, swaying by sin(t / 2000) radians.
TEST_F(NoteDrawTest, TopNotesFaceTheirPathAndConcurrentNotesSwayTheirMarkUnderThem) {
  const int note = part("note");
  const int mark = part("conc");
  const struct {
    int player;
    ObjPoint create, target;
    double angle;  // of the drawn image: asin(dx / length) of the path, half a turn more for player 2
  } tops[] = {{1, {359, 274}, {118, 832}, 0.4077}, {1, {359, 274}, {600, 832}, -0.4077},
              {2, {359, 941}, {600, 383}, 3.1415 + 0.4077}, {2, {359, 941}, {359, 383}, 3.1415}};
  for (const auto& c : tops) {
    SCOPED_TRACE(c.target.x);
    CTopNotLongObject top(&fFlashes);
    ASSERT_EQ(top.setVar(straightInfo(c.player, c.create, c.target, 1000, 2000)), 1);
    top.setGraphic(note, -1, -1, -1);
    top.startMove(1000, false, 0, 0);
    top.setNowAllImgPos(1800);
    EXPECT_NEAR(angleOf(drawTraceOf([&] { top.draw(); }), note), c.angle, 1e-4);
  }

  for (const int time : {1250, 1500, 2000}) {  // after the fade-in, which ends at 1124
    SCOPED_TRACE(time);
    CNormalNotLongObject lane(&fFlashes, false, 0);
    CObjInfo info = straightInfo(1, {104, 274}, {104, 1050}, 1000, 2000);
    info.fConcurrent = true;
    info.concNum = 2;
    ASSERT_EQ(lane.setVar(info), 1);
    lane.setGraphic(note, -1, -1, mark);
    lane.startMove(1000, false, 0, 0);
    lane.setNowAllImgPos(time);
    const ObjPoint at = lane.getNowPos();
    const std::vector<std::string> lines = drawTraceOf([&] { lane.draw(); });
    EXPECT_EQ(drawn([&] { lane.draw(); }),
              (std::vector<std::string>{"DrawImageRotated 104 " + std::to_string(at.y) + " conc",
                                        "DrawImage 72 " + std::to_string(at.y - 32) + " note"}));
    EXPECT_NEAR(angleOf(lines, mark), std::sin(time / 2000.0), 1e-4);
  }
}

}  // namespace
