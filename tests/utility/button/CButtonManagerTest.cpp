/*
 * Tests CButtonManager, which owns buttons of three kinds, hands out ids in creation order and
 * passes each touch to the button of a given id through judgeTouch. The kinds are touch areas with
 * or without an image and caption, on/off switches and pull-down lists. A DOWN inside a button's
 * rectangle, edges included, is accepted, while MOVE and UP are reported as not downs. An open
 * pull-down list holds the capture, so other ids get kManagerOtherHolds until a DOWN selects or
 * closes the list or releaseCapture frees it. Drawing is checked both as a trace of draw calls and
 * by reading back pixels of the back buffer. Unknown ids and failed adds are logged, and images
 * without a size raise an error message.
 */
#include "utility/button/CButtonManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/KitText.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/DrawTrace.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/button/CButtonOnOff.h"
#include "utility/button/CButtonPullDown.h"
#include "utility/button/FailingAllocation.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace utility::button {
namespace {

// Touch states passed to judgeTouch.
constexpr int kDown = 1;
constexpr int kMove = 2;
constexpr int kUp = 3;

// The buttons share one caption font made with the first button, so the whole program runs in one kit session (the
// error screen's frames move the virtual clock on by themselves).
const auto* const g_kitSession = ::testing::AddGlobalTestEnvironment(new LogicalSizeKitSession);

class CButtonManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Error messages are recorded into fShown instead of being shown, so a test can check which
    // ones appeared.
    setErrorMessageRecorder([this](const std::string& message) { fShown.push_back(message); });
    restartDebugLog();
  }
  void TearDown() override {
    setErrorMessageRecorder(nullptr);
    // Both hooks are cleared, so a later test does not write into this fixture after it is gone.
    KitTestSetDrawObserver(nullptr);
  }
  static int image(const char* name, int width, int height) {
    // Writes a PNG of one colour and loads it scaled. A handle of -1 would mean the load failed.
    writePng(name, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF3060FFu));
    const int handle = loadScaledImage(name);
    EXPECT_NE(handle, -1);
    return handle;
  }
  static std::string log() { return ScopedWorkingFolder::read("DEBUGLOG.txt"); }

  ScopedWorkingFolder fFolder;
  std::vector<std::string> fShown;
  // Declared after the folder, so it is destroyed before the folder.
  CButtonManager fManager;
};

TEST_F(CButtonManagerTest, IdsFollowCreationOrderAndUnknownIdsNameNoButton) {
  const int head = image("head.png", 120, 40);
  const int list = image("list.png", 120, 30);
  int ids[4] = {-1, -1, -1, -1};
  // A touch area without an image gets a fixed size of 82 by 80, as checked below.
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(ids[0], 0, 0));
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(ids[1], head, 0, 100, "OK"));
  ASSERT_TRUE(fManager.addButtonOnOff(ids[2], true, head, list, 0, 200, "AUTO"));
  ASSERT_TRUE(fManager.addButtonPullDown(0, ids[3], head, list, {"a", "b"}, 0, 300));
  EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{0, 1, 2, 3}));

  // asOnOff and asPullDown return null for a button of any other kind.
  EXPECT_EQ(fManager.getButton(0)->asOnOff(), nullptr);
  EXPECT_EQ(fManager.getButton(1)->asPullDown(), nullptr);
  EXPECT_NE(fManager.getButton(2)->asOnOff(), nullptr);
  EXPECT_EQ(fManager.getButton(2)->asPullDown(), nullptr);
  EXPECT_NE(fManager.getButton(3)->asPullDown(), nullptr);
  EXPECT_EQ(fManager.getButton(0)->getWidth(), 82);
  EXPECT_EQ(fManager.getButton(0)->getHeight(), 80);
  EXPECT_EQ(fManager.getButton(1)->getWidth(), 120);
  EXPECT_EQ(fManager.getButton(1)->getHeight(), 40);

  // -1 and 4 both lie outside the four ids. The log line for 4 reports a listSize of 4.
  for (int id : {-1, 4}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(fManager.getButton(id), nullptr);
    EXPECT_EQ(fManager.judgeTouch(id, kDown, 0, 0), kManagerNoButton);
  }
  EXPECT_NE(log().find("指定したBtnIDがリストにありません。id:4 listSize:4 file:utility/button/CButtonManager.cpp line:"),
            std::string::npos);
  // An unknown id is only logged and raises no error message.
  EXPECT_TRUE(fShown.empty());
}

TEST_F(CButtonManagerTest, EveryKindIsHitOnItsRectangleEdgesIncluded) {
  const int on = image("on.png", 60, 30);
  const int off = image("off.png", 60, 30);
  int plain = -1, pictured = -1, onOff = -1, pullDown = -1;
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(plain, 100, 200));
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(pictured, on, 100, 400, ""));
  ASSERT_TRUE(fManager.addButtonOnOff(onOff, false, on, off, 100, 500, ""));
  ASSERT_TRUE(fManager.addButtonPullDown(0, pullDown, on, off, {"a"}, 100, 600));
  // Both edges count. The plain area at (100,200) spans x 100..182 and y 200..280, and the 60x30
  // images span 60 and 30 from their corner. A DOWN on a pull-down head is captured rather than
  // accepted.
  const struct {
    int id;
    int x, y, state;
    int result;
  } cases[] = {
      {plain, 100, 200, kDown, kManagerAccepted}, {plain, 182, 280, kDown, kManagerAccepted},
      {plain, 183, 280, kDown, kManagerMissed},   {plain, 182, 281, kDown, kManagerMissed},
      {plain, 99, 240, kDown, kManagerMissed},    {plain, 150, 240, kMove, kManagerNotDown},
      {plain, 150, 240, kUp, kManagerNotDown},    {pictured, 160, 430, kDown, kManagerAccepted},
      {pictured, 161, 430, kDown, kManagerMissed}, {pictured, 160, 431, kDown, kManagerMissed},
      {onOff, 160, 530, kDown, kManagerAccepted}, {onOff, 100, 531, kDown, kManagerMissed},
      {onOff, 130, 515, kUp, kManagerNotDown},    {pullDown, 99, 600, kDown, kManagerMissed},
      {pullDown, 130, 615, kMove, kManagerNotDown}, {pullDown, 160, 630, kDown, kManagerCaptured},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " (" << c.x << "," << c.y << ") state " << c.state);
    EXPECT_EQ(fManager.judgeTouch(c.id, c.state, c.x, c.y), c.result);
  }
}

TEST_F(CButtonManagerTest, OnOffToggleIgnoresADownWithin100Milliseconds) {
  const int on = image("on.png", 60, 30);
  const int off = image("off.png", 60, 30);
  int id = -1;
  ASSERT_TRUE(fManager.addButtonOnOff(id, false, on, off, 0, 0, ""));
  CButtonOnOff* button = fManager.getButton(id)->asOnOff();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->getOnOff());

  // The accepted DOWN flips the switch on.
  EXPECT_EQ(fManager.judgeTouch(id, kDown, 10, 10), kManagerAccepted);
  EXPECT_TRUE(button->getOnOff());
  KitTestAdvanceClock(50);
  // 50 ms later the DOWN is too soon, and the state stays.
  EXPECT_EQ(fManager.judgeTouch(id, kDown, 10, 10), kManagerTooSoon);
  EXPECT_TRUE(button->getOnOff());
  KitTestAdvanceClock(49);
  // At 99 ms it is still too soon. At exactly 100 ms the DOWN is taken again and flips the switch
  // back.
  EXPECT_EQ(fManager.judgeTouch(id, kDown, 10, 10), kManagerTooSoon);
  KitTestAdvanceClock(1);
  EXPECT_EQ(fManager.judgeTouch(id, kDown, 10, 10), kManagerAccepted);
  EXPECT_FALSE(button->getOnOff());
  KitTestAdvanceClock(500);
  // A MOVE never toggles, and a DOWN at x 100 lies outside the switch's 0..60.
  EXPECT_EQ(fManager.judgeTouch(id, kMove, 10, 10), kManagerNotDown);
  EXPECT_EQ(fManager.judgeTouch(id, kDown, 100, 10), kManagerMissed);
  EXPECT_FALSE(button->getOnOff());

  // The switch draws the image of its state.
  const std::vector<std::string> lines = drawTraceOf([&] { EXPECT_TRUE(button->display()); });
  ASSERT_FALSE(lines.empty());
  // The switch is off, so its first draw call is the off image at (0,0).
  EXPECT_EQ(lines[0], "DrawImage 0 0 " + std::to_string(off) + " 1");
}

TEST_F(CButtonManagerTest, OpenListHoldsTheCaptureUntilTheNextDownSelectsAndClosesIt) {
  const int head = image("head.png", 100, 40);
  const int list = image("list.png", 100, 30);
  const int on = image("on.png", 60, 30);
  int pullDown = -1, other = -1;
  ASSERT_TRUE(fManager.addButtonPullDown(0, pullDown, head, list, {"one", "two", "three"}, 200, 100));
  ASSERT_TRUE(fManager.addButtonOnOff(other, false, on, on, 0, 0, ""));
  CButtonPullDown* button = fManager.getButton(pullDown)->asPullDown();
  CButtonOnOff* otherSwitch = fManager.getButton(other)->asOnOff();

  // A DOWN on the head opens the list and takes the capture.
  EXPECT_EQ(fManager.judgeTouch(pullDown, kDown, 250, 120), kManagerCaptured);
  EXPECT_TRUE(button->isOpen());
  // While the list holds the capture, another id is refused.
  EXPECT_EQ(fManager.judgeTouch(other, kDown, 10, 10), kManagerOtherHolds);
  EXPECT_FALSE(otherSwitch->getOnOff());  // not asked
  EXPECT_EQ(fManager.judgeTouch(pullDown, kMove, 250, 150), kManagerCaptured);
  EXPECT_EQ(fManager.judgeTouch(pullDown, kUp, 250, 150), kManagerCaptured);
  // Rows start below the head: row 2 spans y 200..230.
  EXPECT_EQ(fManager.judgeTouch(pullDown, kDown, 300, 201), kManagerAccepted);
  EXPECT_FALSE(button->isOpen());
  // Selecting closes the list and frees the capture, so the other switch is asked again and
  // toggles.
  EXPECT_EQ(button->getSelectedIndex(), 2);
  EXPECT_EQ(fManager.judgeTouch(other, kDown, 10, 10), kManagerAccepted);
  EXPECT_TRUE(otherSwitch->getOnOff());

  // A DOWN that hits no row closes the list and keeps the selection.
  EXPECT_EQ(fManager.judgeTouch(pullDown, kDown, 200, 100), kManagerCaptured);
  // x 301 is one past the list's 200..300, so no row is hit.
  EXPECT_EQ(fManager.judgeTouch(pullDown, kDown, 301, 150), kManagerAccepted);
  EXPECT_FALSE(button->isOpen());
  EXPECT_EQ(button->getSelectedIndex(), 2);
  // With the list closed again, a DOWN far away is a plain miss.
  EXPECT_EQ(fManager.judgeTouch(pullDown, kDown, 600, 600), kManagerMissed);
}

TEST_F(CButtonManagerTest, OpenListDrawsEveryRowAndAnOutOfRangeSelectionOnlyTheHead) {
  const int head = image("head.png", 100, 40);
  const int list = image("list.png", 100, 30);
  int open = -1, broken = -1;
  // The initial selections are 1 and 2. Selection 2 lies beyond the two items.
  ASSERT_TRUE(fManager.addButtonPullDown(1, open, head, list, {"A", "B"}, 200, 100));
  ASSERT_TRUE(fManager.addButtonPullDown(2, broken, head, list, {"A", "B"}, 400, 100));
  ASSERT_EQ(fManager.judgeTouch(open, kDown, 200, 100), kManagerCaptured);

  const std::vector<std::string> lines = drawTraceOf([&] { EXPECT_TRUE(fManager.getButton(open)->display()); });
  const std::string headLine = "DrawImage 200 100 " + std::to_string(head) + " 1";
  // The head is drawn with the selected item B at x + 2, y + 12. The rows follow 40 below the
  // head's top and 30 apart, each with its item at x + 4, y + 7.
  EXPECT_EQ(lines, (std::vector<std::string>{headLine, "DrawString 202 112 B",
                                             "DrawImage 200 140 " + std::to_string(list) + " 1",
                                             "DrawString 204 147 A",
                                             "DrawImage 200 170 " + std::to_string(list) + " 1",
                                             "DrawString 204 177 B"}));

  // The out-of-range selection draws only the head, makes display return false and is logged.
  EXPECT_EQ(drawTraceOf([&] { EXPECT_FALSE(fManager.getButton(broken)->display()); }),
            (std::vector<std::string>{"DrawImage 400 100 " + std::to_string(head) + " 1"}));
  EXPECT_NE(log().find("utility::button::CButtonPullDown::display:out of range selectIndex:2\n"), std::string::npos);
}

// The columns of the back buffer in which the band [top, top + height) has any non-black pixel.
std::pair<int, int> inkColumns(int left, int right, int top, int height) {
  // Returns {-1, -1} when the band is all black. Each column stops at its first lit pixel.
  int first = -1, last = -1;
  for (int x = left; x < right; ++x) {
    for (int y = top; y < top + height; ++y) {
      // The top byte is masked off, so alpha alone does not count as ink.
      if ((KitTestReadPixel(kBackScreen, x, y) & 0xFFFFFF) != 0) {
        if (first == -1) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

TEST_F(CButtonManagerTest, CaptionsAreCentredWhenTheyFitAndSqueezedNeverCutWhenWider) {
  // An all-zero frame, so that only the caption's pixels leave ink.
  writePng("frame.png", 60, 40, std::vector<std::uint32_t>(60 * 40, 0x00000000u));
  const int frame = loadScaledImage("frame.png");
  const std::string caption = "WWWWWWWWWW";  // far wider than the 56 pixels of room
  int squeezed = -1, fitting = -1;
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(squeezed, frame, 100, 300, caption));
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(fitting, frame, 100, 500, "W"));

  ClearDrawTarget();
  const std::vector<std::string> lines = drawTraceOf([&] {
    EXPECT_TRUE(fManager.getButton(squeezed)->display());
    EXPECT_TRUE(fManager.getButton(fitting)->display());
  });
  ASSERT_EQ(lines.size(), 4u);
  // The wide caption is drawn from x + 2, 12 below the top.
  EXPECT_EQ(lines[1], "DrawString 102 312 " + caption);
  const auto [first, last] = inkColumns(0, 400, 300, 40);
  // The ink stays within 102..157, inside the 60-pixel frame at 100, and reaches at least 145. So
  // the caption is squeezed, not cut.
  EXPECT_GE(first, 102);
  EXPECT_LE(last, 157);
  EXPECT_GE(last, 145);  // the whole caption is there, only narrower

  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(lines[3].c_str(), "DrawString %d %d W", &x, &y), 2);
  const auto [wFirst, wLast] = inkColumns(100, 160, 500, 40);
  // The fitting W is drawn 12 below the top, and its ink is centred within 2 pixels of x 130, the
  // middle of 100..160.
  EXPECT_EQ(y, 512);
  EXPECT_NEAR((wFirst + wLast) / 2.0, 130.0, 2.0);  // centred on the button
}

TEST_F(CButtonManagerTest, ImagesWithoutASizeAreReportedAndLeaveAnEmptyButton) {
  const int head = image("head.png", 100, 40);
  int plain = -1, pullDown = -1;
  // 12345 is not a loaded handle, so its size cannot be read.
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(plain, 12345, 10, 10, "X"));
  ASSERT_TRUE(fManager.addButtonPullDown(0, pullDown, head, 12345, {"a"}, 10, 10));
  // One error message per image whose size cannot be read: first the plain button's image, then
  // the pull-down's list image.
  EXPECT_EQ(fShown, (std::vector<std::string>{"画像ファイルのサイズが取得できませんでした",
                                              "List画像ファイルのサイズが取得できませんでした"}));
  EXPECT_EQ(fManager.getButton(plain)->getWidth(), 0);
  EXPECT_EQ(fManager.getButton(plain)->getHeight(), 0);
  // A 0x0 button still accepts the single point at its corner, because edges count.
  EXPECT_EQ(fManager.judgeTouch(plain, kDown, 10, 10), kManagerAccepted);  // its single point
  EXPECT_TRUE(fManager.getButton(plain)->display());                       // no room: the caption is not drawn
}


TEST_F(CButtonManagerTest, ReleasingTheCaptureClosesTheListWithoutChoosingAndFreesTheOtherButtons) {
  const int head = image("head.png", 100, 40);
  const int list = image("list.png", 100, 30);
  int pullDown = -1, other = -1;
  ASSERT_TRUE(fManager.addButtonPullDown(1, pullDown, head, list, {"one", "two", "three"}, 200, 100));
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(other, 0, 0));
  CButtonPullDown* button = fManager.getButton(pullDown)->asPullDown();
  // -1 means that no button holds the capture.
  EXPECT_EQ(fManager.getCapturedId(), -1);
  fManager.releaseCapture();  // nothing holds it: nothing happens
  EXPECT_FALSE(button->isOpen());

  // A drag that opens the list: while it is held and moves over the other button, only the list is asked.
  const struct {
    int id, state, x, y, result;
  } drag[] = {
      {pullDown, kDown, 250, 120, kManagerCaptured}, {other, kMove, 40, 40, kManagerOtherHolds},
      {pullDown, kMove, 40, 40, kManagerCaptured},   {other, kUp, 40, 40, kManagerOtherHolds},
      {pullDown, kUp, 40, 40, kManagerCaptured},     {other, kDown, 40, 40, kManagerOtherHolds},
  };
  for (const auto& step : drag) {
    SCOPED_TRACE(::testing::Message() << "id " << step.id << " state " << step.state);
    EXPECT_EQ(fManager.judgeTouch(step.id, step.state, step.x, step.y), step.result);
    EXPECT_EQ(fManager.getCapturedId(), pullDown);
  }

  // Release closes the list without choosing, so the selection stays at 1.
  fManager.releaseCapture();
  EXPECT_EQ(fManager.getCapturedId(), -1);
  EXPECT_FALSE(button->isOpen());
  EXPECT_EQ(button->getSelectedIndex(), 1);
  EXPECT_EQ(fManager.judgeTouch(other, kDown, 40, 40), kManagerAccepted);
  // The released list opens again with the next DOWN on its head.
  EXPECT_EQ(fManager.judgeTouch(pullDown, kDown, 250, 120), kManagerCaptured);
}

// The brightest red channel of the back buffer in a box: 0 when nothing was drawn there.
int brightestInk(int left, int top, int width, int height) {
  int brightest = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      brightest = std::max(brightest, static_cast<int>((KitTestReadPixel(kBackScreen, x, y) >> 16) & 0xFF));
    }
  }
  return brightest;
}

TEST_F(CButtonManagerTest, EveryKindDrawsItsImageThenItsCaptionWhereAndHowItsLayoutSays) {
  // Clear images, so that only the caption leaves ink.
  writePng("clear.png", 120, 40, std::vector<std::uint32_t>(120 * 40, 0x00000000u));
  writePng("row.png", 120, 30, std::vector<std::uint32_t>(120 * 30, 0x00000000u));
  const int box = loadScaledImage("clear.png");
  // A second handle for the same picture, so the trace shows which of the two images a switch
  // drew.
  const int other = loadScaledImage("clear.png");
  const int row = loadScaledImage("row.png");
  const std::string wide = "WWWWWWWWWWWWWWWWWWWW";  // wider than any of the buttons
  // Used only to measure caption widths for the expected x positions.
  const int font = createScaledFont(16, 1);  // the captions' font
  auto width = [font](const std::string& text) {
    return GetStringWidth(text.c_str(), static_cast<int>(text.size()), font);
  };
  auto draw = [](int x, int y, int image) { return "DrawImage " + std::to_string(x) + " " + std::to_string(y) + " " +
                                                   std::to_string(image) + " 1"; };
  auto text = [](int x, int y, const std::string& caption) {
    return "DrawString " + std::to_string(x) + " " + std::to_string(y) + " " + caption;
  };
  // Red levels: none for no ink, at most 100 for grey captions, above 200 for white ones.
  enum Ink { kNone = 0, kGrey = 100, kWhite = 255 };
  struct Case {
    const char* kind;
    std::function<bool(int&)> add;
    std::vector<std::string> trace;
    Ink ink;
  };
  // A fitting caption is centred at x + (120 - width) / 2, 12 below the top, while a wide one
  // starts at x + 2, or x + 4 for a list item. Fitting switch captions and all list items are
  // grey. Plain-button captions and wide switch captions are white.
  const Case cases[] = {
      {"plain area: nothing of its own",
       [&](int& id) { return fManager.addButtonOnlyJudgeTouch(id, 100, 300); }, {}, kNone},
      {"image and fitting caption: centred, white",
       [&](int& id) { return fManager.addButtonOnlyJudgeTouch(id, box, 100, 300, "OK"); },
       {draw(100, 300, box), text(100 + (120 - width("OK")) / 2, 312, "OK")}, kWhite},
      {"image and wide caption: squeezed from x + 2, white",
       [&](int& id) { return fManager.addButtonOnlyJudgeTouch(id, box, 100, 300, wide); },
       {draw(100, 300, box), text(102, 312, wide)}, kWhite},
      {"switch on, fitting caption: on image, centred, grey",
       [&](int& id) { return fManager.addButtonOnOff(id, true, box, other, 100, 300, "AUTO1P"); },
       {draw(100, 300, box), text(100 + (120 - width("AUTO1P")) / 2, 312, "AUTO1P")}, kGrey},
      {"switch off: off image",
       [&](int& id) { return fManager.addButtonOnOff(id, false, box, other, 100, 300, "AUTO1P"); },
       {draw(100, 300, other), text(100 + (120 - width("AUTO1P")) / 2, 312, "AUTO1P")}, kGrey},
      {"switch with a wide caption: squeezed from x + 2, white",
       [&](int& id) { return fManager.addButtonOnOff(id, false, box, other, 100, 300, wide); },
       {draw(100, 300, other), text(102, 312, wide)}, kWhite},
      {"closed list, fitting item: head, item from x + 2, grey",
       [&](int& id) { return fManager.addButtonPullDown(1, id, box, row, {"a", "two"}, 100, 300); },
       {draw(100, 300, box), text(102, 312, "two")}, kGrey},
      {"closed list, wide item: squeezed from x + 4, grey",
       [&](int& id) { return fManager.addButtonPullDown(0, id, box, row, {wide}, 100, 300); },
       {draw(100, 300, box), text(104, 312, wide)}, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    int id = -1;
    ASSERT_TRUE(c.add(id));
    // Clearing first means brightestInk sees only this button's drawing.
    ClearDrawTarget();
    EXPECT_EQ(drawTraceOf([&] { EXPECT_TRUE(fManager.getButton(id)->display()); }), c.trace);
    const int ink = brightestInk(100, 300, 120, 40);
    switch (c.ink) {
      case kNone: EXPECT_EQ(ink, 0); break;
      // Grey must be visible, above 40, but no brighter than 100.
      case kGrey: EXPECT_TRUE(ink > 40 && ink <= kGrey) << ink; break;
      case kWhite: EXPECT_GT(ink, 200); break;
    }
  }
}

TEST_F(CButtonManagerTest, AnAddThatFailsReturnsFalseAndHandsOutNoId) {
  int first = -1;
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(first, 0, 0));
  int failed = 77;
  // Makes the next allocation fail. The add must then report false, leave the caller's id
  // untouched and add no button.
  failNextAllocation();
  EXPECT_FALSE(fManager.addButtonOnlyJudgeTouch(failed, 10, 10));
  EXPECT_EQ(failed, 77);
  EXPECT_EQ(fManager.getButton(1), nullptr);
  EXPECT_NE(log().find("例外が発生しました。file:utility/button/CButtonManager.cpp line:"), std::string::npos);

  int next = -1;
  ASSERT_TRUE(fManager.addButtonOnlyJudgeTouch(next, 10, 10));
  EXPECT_EQ(next, 1);  // the failed add used up no id
  // The button added after the failure works like any other.
  EXPECT_EQ(fManager.judgeTouch(next, kDown, 10, 10), kManagerAccepted);
}

}  // namespace
}  // namespace utility::button
