/*
 * Checks the number and rank mark painter against the pack's glyph sheets, on a kit where window
 * pixels are logical units. Each draw is captured through the kit's draw observer and parsed back
 * into an image handle and a rectangle. Each handle is then named by its position in g_glyphImages
 * or g_rankMarkImages, so the expectations read as row and glyph. Refused draws are checked by
 * counting their lines in the debug log, which is restarted before each count.
 */
#include "userInterface/CDrawMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "support/LogicalSizeKit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace userInterface {
namespace {

// One stretched or plain image draw seen by the kit, with the image named by its place in a table.
struct Cell {
  int index;  // glyph index 14 * row + glyph, rank mark, or -1 for an image of no table
  // For a plain draw, x2 and y2 are -1, because its size is the image's own.
  int x1, y1, x2, y2;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& c) {
  return out << "{" << c.index << " [" << c.x1 << "," << c.x2 << ")x[" << c.y1 << "," << c.y2 << ")}";
}

template <std::size_t N>
int indexIn(const std::array<int, N>& table, int image) {
  // Returns -1 for a handle found in neither table, so a stray image shows up as a cell with index
  // -1 instead of failing the parse.
  auto found = std::find(table.begin(), table.end(), image);
  return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

// A kit at the logical size (window pixels are logical units) with the pack's two sheets in its working folder.
class CDrawMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // fFolder is built before SetUp runs, so the sheets are copied into the test's own folder;
    // removing one later leaves the pack untouched.
    std::filesystem::create_directories("vostel");
    for (const char* sheet : {"vostel/rank.png", "vostel/num.png"}) {
      std::filesystem::copy_file(std::filesystem::path(VK_GAME_FOLDER) / sheet, sheet);
    }
    ASSERT_NO_FATAL_FAILURE(openLogicalSizeKit());
    restartDebugLog();
  }
  void TearDown() override {
    KitTestSetDrawObserver(nullptr);
    ShutdownKit();
  }

  // Runs draw and returns its image draws, each named by its place in the glyph table (or the rank table).
  template <typename Draw>
  std::vector<Cell> cellsOf(const Draw& draw, bool rankTable = false) {
    std::vector<std::string> lines;
    KitTestSetDrawObserver([&](const std::string& line) { lines.push_back(line); });
    draw();
    KitTestSync();
    KitTestSetDrawObserver(nullptr);
    std::vector<Cell> cells;
    for (const std::string& line : lines) {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0, image = 0, trans = 0;
      if (std::sscanf(line.c_str(), "DrawImageStretched %d %d %d %d %d %d", &x1, &y1, &x2, &y2, &image, &trans) == 6) {
        // Every stretched draw must be transparent, which its sixth field shows.
        EXPECT_EQ(trans, 1) << line;
      } else if (std::sscanf(line.c_str(), "DrawImage %d %d %d %d", &x1, &y1, &image, &trans) == 4) {
        x2 = y2 = -1;  // drawn at the image's own size
      } else {
        ADD_FAILURE() << "unexpected draw: " << line;
        continue;
      }
      cells.push_back({rankTable ? indexIn(g_rankMarkImages, image) : indexIn(g_glyphImages, image), x1, y1, x2, y2});
    }
    return cells;
  }

  static int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Searching again from one past each hit counts overlapping matches too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  ScopedWorkingFolder fFolder;
};

TEST_F(CDrawMarkTest, InitialisesFromThePackAndFailsWithoutTheGlyphSheet) {
  ASSERT_TRUE(CDrawMark::initialize());
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("userInterface::CDrawMark::initialize: exit.\n"),
            std::string::npos);
  for (int handle : g_glyphImages) {
    int width = 0, height = 0;
    // Every glyph of the sheet is 40 × 50 logical units.
    ASSERT_EQ(getLogicalImageSize(handle, &width, &height), 0);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 50);
  }

  std::filesystem::remove("vostel/num.png");
  // Without num.png, initialisation fails and logs the missing file's path.
  EXPECT_FALSE(CDrawMark::initialize());
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("cannot read img file = vostel/num.png\n"),
            std::string::npos);
}

TEST_F(CDrawMarkTest, RankMarkFollowsTheRateThresholds) {
  ASSERT_TRUE(CDrawMark::initialize());
  const struct {
    int rate;
    int mark;
  } cases[] = {{1000, 0}, {950, 0}, {949, 1}, {900, 1}, {899, 2}, {800, 2}, {799, 3},
               {700, 3},  {699, 4}, {600, 4}, {599, 5}, {0, 5},   {-5, 5}};
  // Marks fall by rate: 950 and up is mark 0, then one mark per band down to 600, and anything
  // below 600, negatives included, is mark 5. The stretched cell is 128 × 120 from (10, 20), so it
  // ends at (138, 140).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(cellsOf([&] { CDrawMark::drawRank(10, 20, 128, 120, c.rate); }, true),
              (std::vector<Cell>{{c.mark, 10, 20, 138, 140}}));
  }
}

constexpr int kRow = 3;
// Glyph tables hold kGlyphsPerRow glyphs per row, so glyph g of row r sits at kGlyphsPerRow * r +
// g.
int glyphOf(int row, int g) { return kGlyphsPerRow * row + g; }

TEST_F(CDrawMarkTest, NumbersAreLaidOutRightLeftOrCentredInCellsOfTheGivenSize) {
  ASSERT_TRUE(CDrawMark::initialize());
  const int r = glyphOf(kRow, 0);
  const int l = glyphOf(CDrawMark::kLeftAlignedRow, 0);
  // 1234 right-aligned at 600 in 40-wide cells: the lowest digit is drawn first, at 560 to 600,
  // and each next digit 40 further left.
  EXPECT_EQ(cellsOf([] { CDrawMark::drawNumberRight(600, 7, 40, 50, 1234, kRow); }),
            (std::vector<Cell>{{r + 4, 560, 7, 600, 57},
                               {r + 3, 520, 7, 560, 57},
                               {r + 2, 480, 7, 520, 57},
                               {r + 1, 440, 7, 480, 57}}));
  // 905 left-aligned at 100 in 20-wide cells fills 100 to 160, still drawn lowest digit first from
  // the right. This form takes no row and uses CDrawMark::kLeftAlignedRow.
  EXPECT_EQ(cellsOf([] { CDrawMark::drawNumberLeft(100, 0, 20, 30, 905); }),
            (std::vector<Cell>{{l + 5, 140, 0, 160, 30}, {l + 0, 120, 0, 140, 30}, {l + 9, 100, 0, 120, 30}}));
  // One digit 40 wide, centred on 360, spans 340 to 380.
  EXPECT_EQ(cellsOf([] { CDrawMark::drawNumberCentre(360, 0, 40, 50, 7, kRow); }),
            (std::vector<Cell>{{r + 7, 340, 0, 380, 50}}));
  // Odd total widths lose their half pixel to the left: 3 * 25 / 2 = 37.
  EXPECT_EQ(cellsOf([] { CDrawMark::drawNumberCentre(360, 0, 25, 50, 120, kRow); }),
            (std::vector<Cell>{{r + 0, 372, 0, 397, 50}, {r + 2, 347, 0, 372, 50}, {r + 1, 322, 0, 347, 50}}));
  // Rows 0 and 9 are accepted; -1 and 10 are refused in a later test.
  for (int row : {0, 9}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cellsOf([&] { CDrawMark::drawNumberRight(50, 0, 10, 10, 0, row); }),
              (std::vector<Cell>{{glyphOf(row, 0), 40, 0, 50, 10}}));
  }
}

TEST_F(CDrawMarkTest, RateShowsPointSmallTenthsAndSignCentredOnX) {
  ASSERT_TRUE(CDrawMark::initialize());
  const int g = glyphOf(CDrawMark::kRateRow, 0);
  // 987 with 40 x 50 cells: 163 wide, the integer part ends at x - 1; tenths 30 x 37 from x + 12, bottom-aligned.
  EXPECT_EQ(cellsOf([] { CDrawMark::drawRate(300, 100, 40, 50, 987); }),
            (std::vector<Cell>{{g + 8, 259, 100, 299, 150},
                               {g + 9, 219, 100, 259, 150},
                               {g + 10, 299, 100, 339, 150},
                               {g + 7, 312, 113, 342, 150},
                               {g + 13, 342, 100, 382, 150}}));
  // 1000 is drawn as 100.0. Three 40-wide digits, 13 units to the tenths, 30 for the tenths and 40
  // for the sign make 203, so it starts at 300 - 101 = 199 and the integer part ends at 319.
  EXPECT_EQ(cellsOf([] { CDrawMark::drawRate(300, 100, 40, 50, 1000); }),
            (std::vector<Cell>{{g + 0, 279, 100, 319, 150},
                               {g + 0, 239, 100, 279, 150},
                               {g + 1, 199, 100, 239, 150},
                               {g + 10, 319, 100, 359, 150},
                               {g + 0, 332, 113, 362, 150},
                               {g + 13, 362, 100, 402, 150}}));
}

TEST_F(CDrawMarkTest, LevelNumbersUseTheCallersGlyphsAtTheirOwnSize) {
  ASSERT_TRUE(CDrawMark::initialize());
  // The glyph pointer starts at row 2, so g + k in the expectations is glyph k of that row; these
  // draws are unstretched, hence x2 and y2 of -1.
  const int* glyphs = &g_glyphImages[glyphOf(2, 0)];
  const int g = glyphOf(2, 0);
  const struct {
    int level;
    std::vector<Cell> cells;
  } cases[] = {
      {7, {{g + 7, 189, 10, -1, -1}}},
      {10, {{g + 0, 194, 10, -1, -1}, {g + 1, 182, 10, -1, -1}}},
      {11, {{g + 1, 177, 10, -1, -1}, {g + 0, 189, 10, -1, -1}, {g + 10, 201, 10, -1, -1}}},
      {123, {{g + 3, 201, 10, -1, -1}, {g + 2, 189, 10, -1, -1}, {g + 1, 177, 10, -1, -1}}},
  };
  // The digits of 10 and 123 sit 12 units apart, drawn lowest digit first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(cellsOf([&] { CDrawMark::drawLevelNumber(200, 10, c.level, glyphs); }), c.cells);
  }
}

TEST_F(CDrawMarkTest, NegativeNumbersAreLoggedOnceAndNothingIsDrawn) {
  ASSERT_TRUE(CDrawMark::initialize());
  const int* glyphs = g_glyphImages.data();
  const std::vector<void (*)()> draws = {
      [] { CDrawMark::drawNumberLeft(100, 0, 40, 50, -3); },
      [] { CDrawMark::drawNumberRight(100, 0, 40, 50, -10, 0); },  // its lowest digit alone would be 0
      [] { CDrawMark::drawNumberCentre(100, 0, 40, 50, -1, 0); },
      [] { CDrawMark::drawRate(100, 0, 40, 50, -987); },
  };
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    restartDebugLog();
    EXPECT_TRUE(cellsOf(draws[i]).empty());
    // Each refused draw adds exactly one error line from CDrawMark.cpp, which is why the log is
    // restarted before each draw.
    EXPECT_EQ(countOf(ScopedWorkingFolder::read("DEBUGLOG.txt"), "Err(CDN):userInterface/CDrawMark.cpp "), 1);
  }
  restartDebugLog();
  EXPECT_TRUE(cellsOf([&] { CDrawMark::drawLevelNumber(100, 0, -2, glyphs); }).empty());
  // drawLevelNumber also logs exactly one error line for -2 and draws nothing.
  EXPECT_EQ(countOf(ScopedWorkingFolder::read("DEBUGLOG.txt"), "Err(CDN):"), 1);
}

TEST_F(CDrawMarkTest, RowsOutsideTheTableAndAMissingLevelTableAreRefusedWithALogLine) {
  ASSERT_TRUE(CDrawMark::initialize());
  for (int row : {-1, 10, 1000}) {
    SCOPED_TRACE(row);
    restartDebugLog();
    EXPECT_TRUE(cellsOf([&] { CDrawMark::drawNumberRight(100, 0, 40, 50, 5, row); }).empty());
    EXPECT_TRUE(cellsOf([&] { CDrawMark::drawNumberCentre(100, 0, 40, 50, 5, row); }).empty());
    // Each of the two draws logs the refused row once, so there are two lines per row.
    EXPECT_EQ(countOf(ScopedWorkingFolder::read("DEBUGLOG.txt"), "glyph row out of range: " + std::to_string(row)),
              2);
  }
  restartDebugLog();
  EXPECT_TRUE(cellsOf([] { CDrawMark::drawLevelNumber(100, 0, 7, nullptr); }).empty());
  // A null level table logs a warning, not an error, and draws nothing.
  EXPECT_EQ(countOf(ScopedWorkingFolder::read("DEBUGLOG.txt"), "[WRN]userInterface/CDrawMark.cpp:"), 1);
}

}  // namespace
}  // namespace userInterface
