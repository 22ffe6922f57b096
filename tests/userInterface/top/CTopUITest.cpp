// The title screen on a headless 720 x 1280 kit under the virtual clock: the version and comment lines from the
// version server of tools/ (newer, equal, unreadable, unreachable, silent, garbage, error status), and visits run
// pass by pass under scripted touches, typed characters and keys.
#include "userInterface/top/CTopUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TouchRecord.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/LogicalSizeKit.h"
#include "support/MatchingServerProcess.h"
#include "support/RawHttpPeer.h"
#include "support/ReservedPort.h"
#include "support/ScopedWorkingFolder.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"
#include "utility/ScaledDrawing.h"
#include "utility/testseams/ErrorMessageTestSeams.h"

namespace userInterface::top {
namespace {

namespace fs = std::filesystem;
using userInputManagement::CUserInputStatusTransmitter;

// Key code passed to KitTestSetKey for Esc.
constexpr int kEscape = 0x01;
// Passes allowed by default before runPasses reports that the screen was not left.
constexpr int kPassLimit = 50;

class TitleScreen : public ::testing::Test {
 protected:
  // Folder, kit, clock and transmitter window are set up once for the whole suite; the pack is
  // linked into the folder rather than copied.
  static void SetUpTestSuite() {
    g_folder = new ScopedWorkingFolder();
    fs::create_directory_symlink(fs::path(VK_GAME_FOLDER) / "vostel", "vostel");
    restartDebugLog();
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_NO_FATAL_FAILURE(openLogicalSizeKit());
    KitTestUseVirtualClock(true);
    KitTestSetClockAutoAdvance(true);
    auto& transmitter = CUserInputStatusTransmitter::getInstance();
    // The transmitter's window is set to the logical size, so the touch coordinates in these tests
    // are already logical units.
    transmitter.fWindowWidth = kLogicalWidth;
    transmitter.fWindowHeight = kLogicalHeight;
    // Error messages are collected in g_messages instead of being shown.
    setErrorMessageRecorder([](const std::string& message) { g_messages.push_back(message); });
  }
  static void TearDownTestSuite() {
    setErrorMessageRecorder({});
    KitTestUseVirtualClock(false);
    ShutdownKit();
    // g_programValues is reset so the last version server host does not reach later suites; the
    // folder is deleted only after the kit is shut down.
    g_programValues = ProgramValues{};
    delete g_folder;
  }
  void SetUp() override { g_messages.clear(); }

  // Initialises the screen against a version server that serves these two files (null: the file is missing).
  static void initializeWithFiles(const char* version, const char* comment) {
    const fs::path files = g_folder->path() / "files";
    // The files folder is recreated on each call, so a file from an earlier case cannot be served.
    fs::remove_all(files);
    fs::create_directory(files);
    if (version != nullptr) ScopedWorkingFolder::write(files / "ver.txt", version);
    if (comment != nullptr) ScopedWorkingFolder::write(files / "comment.txt", comment);
    // The server stops when this function returns, so everything the screen shows from it must be
    // fetched inside initialize.
    MatchingServerProcess server({"--files", files.string()});
    ASSERT_TRUE(server.ready());
    initializeWithServer(server.hostAndPort());
  }
  static void initializeWithServer(const std::string& host) {
    g_programValues.versionServerHost = host;
    // initialize must return 0 even when the server fails, which the unreachable cases rely on.
    ASSERT_EQ(CTopUI::getInstance().initialize(), 0);
  }

  // A touch down and up at a logical point, as one finger's two batches.
  static void touch(int x, int y) {
    TouchRecord record;
    record.active = true;
    record.x = x;
    record.y = y;
    record.state = TouchRecord::kDown;
    auto& transmitter = CUserInputStatusTransmitter::getInstance();
    // Each call is one batch, so the down and the up reach the screen as two batches of the same
    // finger.
    transmitter.notifyTouchStatus(&record, 1);
    record.state = TouchRecord::kUp;
    transmitter.notifyTouchStatus(&record, 1);
  }
  // Runs passes until the screen is left or the limit; the result, or 0 when it was not left.
  static int runPasses(int passes = kPassLimit) {
    int result = -1;
    for (int pass = 0; pass < passes; ++pass) {
      // runPass returns false once the screen is left, with its result written. A screen still
      // shown after all passes gives 0, the value the cases use for staying.
      if (!CTopUI::getInstance().runPass(result)) return result;
    }
    return 0;
  }

  static ScopedWorkingFolder* g_folder;
  static std::vector<std::string> g_messages;
};

ScopedWorkingFolder* TitleScreen::g_folder = nullptr;
std::vector<std::string> TitleScreen::g_messages;

TEST_F(TitleScreen, TheVersionLineTellsWhatTheVersionServerSays) {
  struct Case {
    const char* what;
    const char* version;
    const char* comment;
    const char* line;
  } cases[] = {
      {"a newer version", "0.10.6", "お知らせ", "Version:0.10.5 (New Version [ 0.10.6 ] Released)"},
      {"this version, on the file's last line", "0.10.4\n0.10.5", nullptr, "Version:0.10.5 (Latest)"},
      {"a file ending with a line feed", "0.10.6\n", "x\n", "Version:0.10.5"},
      {"no files on the server (error status)", nullptr, nullptr, "Version:0.10.5"},
  };
  // The version file's last line is compared: a newer version is announced and an equal one is
  // marked Latest. A file ending in a line feed gives the bare version, its line-feed-ended
  // comment comes out empty, and an error status also leaves the bare version.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initializeWithFiles(c.version, c.comment);
    EXPECT_EQ(CTopUI::getInstance().versionLine(), c.line);
    EXPECT_EQ(CTopUI::getInstance().comment(), c.comment == nullptr || c.comment[0] == 'x' ? "" : c.comment);
  }
}

TEST_F(TitleScreen, AnUnreachableSilentOrGarbledServerLeavesOnlyTheVersion) {
  const ReservedPort refusing;
  RawHttpPeer silent;
  RawHttpPeer garbage("\x01\x02 this is not http\r\n0.10.6");
  // The three hosts are a reserved port, a peer that never answers, and one that sends bytes that
  // are not HTTP; each leaves the bare version line and no comment.
  for (const std::string& host :
       {"127.0.0.1:" + std::to_string(refusing.port()), silent.hostAndPort(), garbage.hostAndPort()}) {
    SCOPED_TRACE(host);
    initializeWithServer(host);
    EXPECT_EQ(CTopUI::getInstance().versionLine(), "Version:0.10.5");
    EXPECT_EQ(CTopUI::getInstance().comment(), "");
  }
}

TEST_F(TitleScreen, TheFrameShowsVersionAndCommentLines) {
  initializeWithFiles("0.10.6", "今夜メンテナンス");
  CTopUI& screen = CTopUI::getInstance();
  std::vector<std::string> drawn;
  KitTestSetDrawObserver([&](const std::string& line) { drawn.push_back(line); });
  screen.enterScreen();
  touch(300, 900);
  // One pass draws a frame; the touch at y 900 only highlights a button, so the screen stays.
  EXPECT_EQ(runPasses(1), 0);
  KitTestSync();
  KitTestSetDrawObserver(nullptr);
  EXPECT_TRUE(KitTestSavePng(kBackScreen, VK_SCREENSHOT_PATH));
  screen.leaveScreen();
  const std::string all = [&] {
    std::string text;
    for (const std::string& line : drawn) text += line + "\n";
    return text;
  }();
  // The version line is drawn at (5, 5) and the comment below it at (5, 20).
  EXPECT_NE(all.find("DrawString 5 5 Version:0.10.5 (New Version [ 0.10.6 ] Released)"), std::string::npos) << all;
  EXPECT_NE(all.find("DrawString 5 20 今夜メンテナンス"), std::string::npos) << all;
}

TEST_F(TitleScreen, EachButtonIsChosenByTwoDownsOnItAndOneDownOnlyHighlights) {
  struct Case {
    int y;
    int highlighted;
    int result;  // 0: the screen stays
    bool message;
  } cases[] = {
      {830, 0, 1, false},   {864, 0, 1, false},   {865, 1, 0, true},  {928, 1, 0, true},
      {960, 2, 4, false},   {1000, 3, 0, true},   {1120, 4, -1, false},
  };
  CTopUI& screen = CTopUI::getInstance();
  // Bands of the button column: 830 and 864 are button 0, 865 to 928 button 1, 960 button 2, 1000
  // button 3 and 1120 button 4, with 864 and 865 on the boundary. Buttons 1 and 3 only show the
  // unsupported-mode message and keep the screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    g_messages.clear();
    screen.enterScreen();
    touch(360, c.y);
    // Three passes after a single down only move the highlight.
    EXPECT_EQ(runPasses(3), 0) << "one down only highlights";
    EXPECT_EQ(screen.fSelectedButton.load(), c.highlighted);
    touch(360, c.y);
    EXPECT_EQ(runPasses(3), c.result);
    EXPECT_EQ(g_messages, c.message ? std::vector<std::string>{"このモードはまだ対応していません"}
                                    : std::vector<std::string>{});
    if (c.message) {
      EXPECT_EQ(screen.fSelectedButton.load(), c.highlighted) << "the highlight stays";
      touch(360, c.y);
      EXPECT_EQ(runPasses(3), 0);
      EXPECT_EQ(g_messages.size(), 2u) << "one more down shows the message again";
    }
    screen.leaveScreen();
  }
}

TEST_F(TitleScreen, ADownOnAnotherButtonOrOutsideTheColumnChoosesNothing) {
  CTopUI& screen = CTopUI::getInstance();
  screen.enterScreen();
  touch(360, 830);
  touch(360, 960);
  // The down at 830 highlighted button 0, and the down at 960 moved the highlight to button 2
  // without choosing it.
  EXPECT_EQ(runPasses(3), 0);
  EXPECT_EQ(screen.fSelectedButton.load(), 2);
  touch(100, 960);
  touch(360, 700);
  // x 100 lies outside the button column and y 700 above it, so neither down moves the highlight.
  EXPECT_EQ(runPasses(3), 0);
  EXPECT_EQ(screen.fSelectedButton.load(), 2);
  // The mouse chooses the same way once no touch came for a while.
  KitTestAdvanceClock(1000);
  auto& transmitter = CUserInputStatusTransmitter::getInstance();
  for (int down = 0; down < 2; ++down) {
    transmitter.notifyMouseStatus(360, 960, 1);
    transmitter.notifyMouseStatus(360, 960, 3);
  }
  EXPECT_EQ(runPasses(3), 4);
  screen.leaveScreen();
}

TEST_F(TitleScreen, TypingNwkOpensTheNetworkScreenWhateverWasTypedOnTheScreenBefore) {
  struct Case {
    const char* before;    // typed while another screen ran
    const char* passes[4];  // typed before each pass
    int result;
  } cases[] = {
      {"", {"nwk"}, 5},
      {"sss", {"n", "w", "k"}, 5},
      {"xn", {"nwk"}, 5},
      {"", {"nnwk"}, 0},  // every typed character counts, a doubled one twice
      {"", {"n", "ww", "", "wk"}, 0},
      {"", {"nwx", "nwk"}, 0},
  };
  // Characters typed before enterScreen are discarded, as the sss and xn cases show. During the
  // visit, a wrong or doubled character before the k leaves the code unmatched even when nwk
  // follows. Unused entries of passes are null and end the loop.
  CTopUI& screen = CTopUI::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    KitTestTypeText(c.before);
    screen.enterScreen();
    int result = 0;
    for (const char* typed : c.passes) {
      if (typed == nullptr) break;
      KitTestTypeText(typed);
      result = runPasses(10);
      if (result != 0) break;
    }
    EXPECT_EQ(result, c.result);
    screen.leaveScreen();
    // Leftover typed characters are drained, so the next case starts with an empty queue.
    while (GetNextTypedChar() != 0) {
    }
  }
}

TEST_F(TitleScreen, EscHeldFromThePreviousScreenQuitsOnlyAfterItWasReleased) {
  CTopUI& screen = CTopUI::getInstance();
  KitTestSetKey(kEscape, true);
  screen.enterScreen();
  // Esc held from before the visit does not quit; it has to be released and pressed again.
  EXPECT_EQ(runPasses(5), 0);
  KitTestSetKey(kEscape, false);
  EXPECT_EQ(runPasses(1), 0);
  KitTestSetKey(kEscape, true);
  int result = 99;
  // A fresh press ends the visit on this pass with -1.
  EXPECT_FALSE(screen.runPass(result));
  EXPECT_EQ(result, -1);
  KitTestSetKey(kEscape, false);
  screen.leaveScreen();
}

// Last in this file: the closed window stays closed for the rest of the kit session.
TEST_F(TitleScreen, AClosedWindowEndsTheVisitWithQuit) {
  KitTestCloseWindow();
  // execute returns -1 for the closed window and logs its exit line.
  EXPECT_EQ(CTopUI::getInstance().execute(), -1);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(log.rfind("userInterface::top::CTopUI::execute: exit.\n"), std::string::npos);
}

}  // namespace
}  // namespace userInterface::top
