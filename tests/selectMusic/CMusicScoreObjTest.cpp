/*
 * Checks how one chart-list cell lays out and draws, by comparing the kit's draw trace line by
 * line with the lines expected. SetUp builds a three-chart library and initialises its manager,
 * which measures each title and artist once and squeezes any wider than 95 pixels. A draw emits
 * the frame, the stretched picture, the difficulty pin, the title, the artist and the level glyph,
 * then the clear mark and the rank mark when there is play data. A highlight comes before all of
 * these. The no-miss clear mark steps through five tiles, one per draw, using a counter kept in
 * the cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartListTestKit.h"
#include "platform/kit/KitText.h"
#include "selectMusic/CMusicScoreObj.h"
#include "support/DrawTrace.h"
#include "userInterface/CDrawMark.h"
#include "utility/DebugLog.h"

namespace musicSelect::test {
namespace {

using fileManagement::musicalScore::CPlayDataRecord;
using Lines = std::vector<std::string>;

// Every draw in these tests happens at this origin, so each expected position is written as an
// offset from kX and kY.
constexpr int kX = 20;
constexpr int kY = 420;
// The tests assert that this title measures wider than 95 pixels, so it always takes the squeezed
// path.
const std::string kLongTitle = "とても長い曲名のテストケースです、ずっと続く";

// A record that counts as played, with a fixed play count and score; only the miss count and the
// achievement rate vary, and these pick the clear mark and the rank.
CPlayDataRecord played(std::int32_t minMissCount, std::int32_t achiRate) {
  CPlayDataRecord record;
  record.playCount = 4;
  record.maxScore = 812345;
  record.minMissCount = minMissCount;
  record.achiRate = achiRate;
  return record;
}

class CMusicScoreObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restartDebugLog();
    ASSERT_EQ(fLibrary.fManager.initialize(), 0);
  }
  // The library registers charts in table order, so the index here is also the chart id of the
  // row.
  CMusicScoreObj& entry(std::size_t id) { return *fLibrary.fManager.fMusicScoreObjList[id]; }
  // Uses the cell's own font, so the widths the cell stored can be compared with a fresh
  // measurement.
  static int measured(const std::string& text) {
    return GetStringWidth(text.c_str(), static_cast<int>(text.size()), CMusicScoreObj::cellGraphics().font);
  }
  // The lines every cell of the chart draws at (kX, kY), without the highlight and the play result.
  Lines plainCell(CMusicScoreObj& cell) {
    const auto& g = CMusicScoreObj::cellGraphics();
    const auto& record = *cell.fFileInfo;
    // The difficulty indexes both the pin table and the level glyph table, so this helper only
    // suits charts whose difficulty lies inside those tables.
    const int d = record.fDifficulty;
    // The title and artist are centred on x + 96 by subtracting half their stored width; the
    // picture is stretched into an 80 x 80 box with transparency 0.
    return {imageLine(kX, kY, g.frame, 1), stretchedLine(kX + 56, kY + 49, kX + 136, kY + 129, record.fImageHandle, 0),
            imageLine(kX + 47, kY + 37, g.pins[static_cast<std::size_t>(d)], 1),
            textLine(kX - cell.fTitleWidth / 2 + 96, kY + 144, record.getTitle()),
            textLine(kX - cell.fArtistWidth / 2 + 96, kY + 158, record.getArtist()),
            // level 7: one glyph at 12-pixel pitch around x + 33
            imageLine(kX + 22, kY + 105, g.levelGlyphs[static_cast<std::size_t>(11 * d + 7)], 1)};
  }

  // Chart 0 has a short title and an artist, chart 1 a long title and an empty artist, and chart 2
  // a difficulty of 9.
  ChartLibrary fLibrary{{
      {0, "d\\a", "Song", 7, 2, "Band"},
      {1, "d\\b", kLongTitle, 7, 2, ""},
      {2, "d\\c", "x", 7, 9},  // a difficulty no header reader gives
  }};
};

TEST_F(CMusicScoreObjTest, TitleAndArtistAreMeasuredOnceAndSqueezedTo95Pixels) {
  ASSERT_GT(measured("Song"), 0);
  ASSERT_GT(measured(kLongTitle), 95);
  EXPECT_EQ(entry(0).fTitleWidth, measured("Song"));
  EXPECT_EQ(entry(0).fTitleScaleX, 1.0f);
  EXPECT_EQ(entry(0).fArtistWidth, measured("Band"));
  // A squeezed title stores the 95-pixel limit as its width, and its scale is 95 divided by the
  // measured width.
  EXPECT_EQ(entry(1).fTitleWidth, 95);
  EXPECT_FLOAT_EQ(entry(1).fTitleScaleX, 95.0f / static_cast<float>(measured(kLongTitle)));
  // An empty artist measures 0 and keeps the scale at 1.
  EXPECT_EQ(entry(1).fArtistWidth, 0);
  EXPECT_EQ(entry(1).fArtistScaleX, 1.0f);
  // The squeezed title is centred on x + 96: it starts 47 pixels left of it.
  const Lines lines = drawTraceOf([&] { entry(1).draw(kX, kY, 0, false); });
  // 20 - 95 / 2 + 96 = 20 - 47 + 96 = 69, which is kX + 49.
  EXPECT_EQ(lines[3], textLine(kX + 49, kY + 144, kLongTitle));
  // With a width of 0 the empty artist starts right on x + 96.
  EXPECT_EQ(lines[4], textLine(kX + 96, kY + 158, ""));
}

// The clear mark is appended after the plain cell and the rank mark after that; only play data
// with a play count shows either one.
TEST_F(CMusicScoreObjTest, EachPlayStateDrawsItsClearMarkAndRank) {
  const auto& g = CMusicScoreObj::cellGraphics();
  const auto mark = [&](int tile) {
    return imageLine(kX + 18, kY + 43, g.clearMarks[static_cast<std::size_t>(tile)], 1);
  };
  const auto pulsing = [&](int opacity, int tile) {
    return Lines{"SetDrawBlend 1 " + std::to_string(opacity), mark(tile), "SetDrawBlend 1 255"};
  };
  const struct {
    const char* state;
    CPlayDataRecord playData;
    int now;
    Lines clearMark;
    int rank;  // -1: no rank mark
  } cases[] = {
      {"never played", CPlayDataRecord{}, 0, {}, -1},
      {"three misses, 6.9 %", played(3, 69), 0, {}, 5},
      {"three misses, 7.0 %", played(3, 70), 0, {mark(7)}, 5},
      {"two misses", played(2, 950), 0, pulsing(220, 5), 0},
      {"one miss", played(1, 900), 314, pulsing(269, 6), 1},  // sin(1.57) is just below 1
      {"one miss, fading", played(1, 899), 942, pulsing(171, 6), 2},
      {"no miss (full combo)", played(0, 1000), 0, {mark(0)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    CMusicScoreObj& cell = entry(0);
    // Writes straight into the record the cell reads, so the next draw sees the new play data.
    cell.fFileInfo->fPlayData = c.playData;
    // Resets the animation counter so the full-combo case shows tile 0 whatever the earlier cases
    // drew.
    cell.fClearMarkFrame = 0;
    Lines expected = plainCell(cell);
    expected.insert(expected.end(), c.clearMark.begin(), c.clearMark.end());
    if (c.rank >= 0) {
      // The rank is drawn stretched into a 40 x 36 box to the right of the picture.
      expected.push_back(stretchedLine(kX + 139, kY + 97, kX + 179, kY + 133,
                                       userInterface::g_rankMarkImages[static_cast<std::size_t>(c.rank)], 1));
    }
    EXPECT_EQ(drawTraceOf([&] { cell.draw(kX, kY, c.now, false); }), expected);
  }
}

TEST_F(CMusicScoreObjTest, HighlightGoesBehindTheFrame) {
  Lines expected = plainCell(entry(0));
  // The highlight is the very first line, drawn before the frame.
  expected.insert(expected.begin(), imageLine(kX, kY, CMusicScoreObj::cellGraphics().highlight, 1));
  EXPECT_EQ(drawTraceOf([&] { entry(0).draw(kX, kY, 0, true); }), expected);
}

TEST_F(CMusicScoreObjTest, TheNoMissMarkAdvancesOneTilePerDrawAndOnlyOnPlayedCharts) {
  const auto& marks = CMusicScoreObj::cellGraphics().clearMarks;
  CMusicScoreObj& cell = entry(0);
  cell.fFileInfo->fPlayData = played(0, 1000);
  std::vector<int> shown;
  // Seven draws, 16 ms apart.
  for (int frame = 0; frame < 7; ++frame) {
    for (const std::string& line : drawTraceOf([&] { cell.draw(kX, kY, frame * 16, false); })) {
      for (int tile = 0; tile < 5; ++tile) {
        if (line == imageLine(kX + 18, kY + 43, marks[static_cast<std::size_t>(tile)], 1)) shown.push_back(tile);
      }
    }
  }
  // The tile follows the draw count rather than the clock: the sixth draw wraps back to tile 0.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));

  // After seven draws the counter has wrapped to 2, so it must still read 2 after two draws of a
  // chart with no play data.
  cell.fFileInfo->fPlayData = CPlayDataRecord{};
  cell.draw(kX, kY, 0, false);
  cell.draw(kX, kY, 0, false);
  EXPECT_EQ(cell.fClearMarkFrame, 2);
}

TEST_F(CMusicScoreObjTest, ADifficultyOutsideTheTablesDrawsNeitherPinNorLevel) {
  CMusicScoreObj& cell = entry(2);
  const Lines lines = drawTraceOf([&] { cell.draw(kX, kY, 0, false); });
  // Difficulty 9 drops both the pin and the level glyph; the frame, the picture and both texts are
  // drawn as usual, and the artist falls back to the default "artist".
  EXPECT_EQ(lines, (Lines{imageLine(kX, kY, CMusicScoreObj::cellGraphics().frame, 1),
                          stretchedLine(kX + 56, kY + 49, kX + 136, kY + 129, cell.fFileInfo->fImageHandle, 0),
                          textLine(kX - cell.fTitleWidth / 2 + 96, kY + 144, "x"),
                          textLine(kX - cell.fArtistWidth / 2 + 96, kY + 158, "artist")}));
}

}  // namespace
}  // namespace musicSelect::test
