// The demo charts under game/data are read by the rules of the game's chart readers and held against
// the songs they are written for: every line is in the grammar, long notes close, both sides of a
// two-side chart hold the same number of notes, the named music and stage picture are in the pack,
// and the chart's tempo and music start match the synthesised music, with every note on its grid.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/AssetTable.h"
#include "tools/assetgen/DemoSongs.h"

namespace fs = std::filesystem;

namespace {

// VK_ROOT_DIR comes from the build; every chart test walks this folder.
const fs::path kData = fs::path(VK_ROOT_DIR) / "game" / "data";

// Holds what one chart file says, filled by either reader. The checks below compare it with its
// song's plan and, for BMS, with its other side.
struct ChartPart {
  std::map<std::string, std::string> header;  // key (as written at the line start) -> value
  std::vector<std::pair<int, double>> notePlaces;  // bar, position in the bar
  std::map<int, double> tempoFromBar;              // bar -> BPM from its start on
  // -1 means no music start was read; expectFitsSong treats that as bar 0.
  int musicStartBar = -1;
  // The highest bar seen on a body line, or -1 before any.
  int lastBar = -1;
  int redNotes = 0;
  int blueNotes = 0;
  // Holds one entry for each rule a line breaks; a clean chart leaves it empty.
  std::vector<std::string> problems;
};

// Reads the file line by line; a file that cannot be opened gives no lines.
std::vector<std::string> readLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void readHeaderLine(const std::string& line, ChartPart& part) {
  // A key is "#" and upper-case letters or digits, then an optional space; the rest, possibly
  // empty, is the value. A later line with the same key overwrites the earlier one, and lines that
  // don't match are ignored.
  static const std::regex key(R"(^(#[A-Z0-9]+) ?(.*)$)");
  std::smatch m;
  if (std::regex_match(line, m, key)) part.header[m[1]] = m[2];
}

// The same BMS bar number must not go back: readers take the last body line's bar as the last bar.
void noteBar(int bar, ChartPart& part, const std::string& line) {
  // The problem is noted but lastBar keeps the highest bar, so one stray line does not lower it.
  if (bar < part.lastBar) part.problems.push_back("bar goes back: " + line);
  part.lastBar = std::max(part.lastBar, bar);
}

void noteTempo(ChartPart& part, int bar, double position, double bpm, const std::string& line) {
  // Tempo is kept per bar, so a change at a position other than 0 is noted and its value still
  // covers the whole bar.
  if (position != 0.0) part.problems.push_back("tempo change inside a bar: " + line);
  part.tempoFromBar[bar] = bpm;
}

void noteMusicStart(ChartPart& part, int bar, double position, const std::string& line) {
  if (position != 0.0) part.problems.push_back("music start inside a bar: " + line);
  // Only the first music start counts; later ones are dropped.
  if (part.musicStartBar < 0) part.musicStartBar = bar;
}

// --- the game's own format ---------------------------------------------------------------------

int base62(char c) {
  // Gives the value of one digit: 0-9, then lower case, then upper case, so 'a' is 10 and 'A' is
  // 36. Any other character gives -1.
  static const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const size_t at = digits.find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Lines before "<DATA>" are header lines. After it, each line is a BPM definition, an object line
// or blank. The tempo is 120 from bar 0 until a kind 08 unit changes it.
ChartPart readVks(const fs::path& file) {
  ChartPart part;
  part.tempoFromBar[0] = 120.0;
  std::map<int, double> bpmTable;
  // Tracks, per channel kind, whether its last note opened a long note, a chain or neither.
  std::map<std::string, std::string> state;  // kind -> "", "chain" or "long"
  // A three-digit bar, a two-character kind, ": " and one or more two-character units.
  static const std::regex objectLine(R"(^#(\d{3})([0-9A-Z]{2}): ((?:[0-9A-Za-z]{2})+)$)");
  static const std::regex bpmLine(R"(^#BPM([0-9A-Za-z]{2}): ([0-9.]+)$)");
  static const std::set<std::string> laneUnits = {"01", "02", "03", "11", "12", "13"};
  bool body = false;
  for (const std::string& line : readLines(file)) {
    if (!body) {
      if (line == "<DATA>") body = true;
      else readHeaderLine(line, part);
      continue;
    }
    std::smatch m;
    if (std::regex_match(line, m, bpmLine)) {
      // Two base-62 digits give the id: "1A" is 1*62+36 = 98.
      bpmTable.emplace(base62(m[1].str()[0]) * 62 + base62(m[1].str()[1]), std::stod(m[2]));
      continue;
    }
    if (!std::regex_match(line, m, objectLine)) {
      if (!line.empty()) part.problems.push_back("not in the grammar: " + line);
      continue;
    }
    const int bar = std::stoi(m[1]);
    const std::string kind = m[2], data = m[3];
    noteBar(bar, part, line);
    // A line's units split the bar evenly; with 4 units, unit 2 sits at 0.5.
    const int units = static_cast<int>(data.size() / 2);
    for (int j = 0; j < units; ++j) {
      const std::string unit = data.substr(2 * j, 2);
      if (unit == "00") continue;
      const double position = static_cast<double>(j) / units;
      // Kind 08 names a BPM id, which an earlier line must have defined.
      if (kind == "08") {
        const int id = base62(unit[0]) * 62 + base62(unit[1]);
        if (bpmTable.count(id) == 0) part.problems.push_back("BPM id used before its definition: " + line);
        else noteTempo(part, bar, position, bpmTable[id], line);
      } else if (kind == "01") {
        noteMusicStart(part, bar, position, line);
      } else if (kind[0] == '1' || kind[0] == '2') {
        int& count = kind[0] == '1' ? part.redNotes : part.blueNotes;
        if (kind[1] == '1') {
          count += std::stoi(unit);
          part.notePlaces.emplace_back(bar, position);
        } else if (state[kind] == "long") {
          if (unit != "01" && unit != "11") part.problems.push_back("long note closed by " + unit + ": " + line);
          state[kind] = "";
        } else {
          // The unit's second digit gives its role: 3 opens a long note, 2 a chain, anything else
          // a single note.
          if (laneUnits.count(unit) == 0) part.problems.push_back("unknown unit " + unit + ": " + line);
          ++count;
          part.notePlaces.emplace_back(bar, position);
          const char role = unit[1];
          state[kind] = role == '3' ? "long" : role == '2' ? "chain" : "";
        }
      } else {
        part.problems.push_back("unknown channel " + kind + ": " + line);
      }
    }
  }
  // A kind still in the long or chain state at the end has a note that never closed.
  for (const auto& [kind, s] : state) {
    if (s != "") part.problems.push_back("kind " + kind + " ends in state " + s);
  }
  if (!body) part.problems.push_back("no <DATA> line");
  return part;
}

// --- the BMS family ----------------------------------------------------------------------------

int slotOfChannel(const std::string& channel) {
  // Gives slots 0-15 to the tap channels. A long channel's first digit is 4 higher, so "51" is
  // slot 16 and "69" (from "29", index 7) is slot 23; any other channel gives -1.
  static const std::vector<std::string> taps = {"11", "13", "15", "19", "21", "23", "25", "29",
                                                "12", "14", "18", "22", "24", "28", "16", "26"};
  for (size_t s = 0; s < taps.size(); ++s) {
    if (taps[s] == channel) return static_cast<int>(s);
    const std::string longChannel = std::string(1, static_cast<char>(taps[s][0] + 4)) + taps[s][1];
    if (longChannel == channel) return 16 + static_cast<int>(s);
  }
  return -1;
}

// Lines before the first one holding "#0" are header or #BPMxx table lines. From there on, every
// non-blank line must be a body line.
ChartPart readBms(const fs::path& file) {
  ChartPart part;
  // Table entries, in the order their lines appear, whatever their two-character ids.
  std::vector<double> bpmTable;
  std::vector<int> openLong(16, -1);  // bar of the open long note per slot
  static const std::regex bodyLine(R"(^#(\d{3})([0-9A-Z]{2}):((?:[0-9A-Z]{2})+)$)");
  static const std::regex tableLine(R"(^#BPM[0-9A-Z]{2} ([0-9.]+)$)");
  bool body = false;
  for (const std::string& line : readLines(file)) {
    if (!body && line.find("#0") == std::string::npos) {
      std::smatch t;
      if (std::regex_match(line, t, tableLine)) bpmTable.push_back(std::stod(t[1]));
      else readHeaderLine(line, part);
      continue;
    }
    // The #BPM header gives the tempo from bar 0; it is read once, at the first body line.
    if (!body) part.tempoFromBar[0] = std::stod(part.header["#BPM"]);
    body = true;
    std::smatch m;
    if (!std::regex_match(line, m, bodyLine)) {
      if (!line.empty()) part.problems.push_back("not in the grammar (reading would end here): " + line);
      continue;
    }
    const int bar = std::stoi(m[1]);
    const std::string channel = m[2], data = m[3];
    noteBar(bar, part, line);
    const int pairs = static_cast<int>(data.size() / 2);
    for (int j = 0; j < pairs; ++j) {
      const std::string pair = data.substr(2 * j, 2);
      if (pair == "00") continue;
      const double position = static_cast<double>(j) / pairs;
      const int slot = slotOfChannel(channel);
      if (channel == "03") {
        // Channel 03 holds the tempo as a hex number: "78" is 120.
        noteTempo(part, bar, position, std::stoi(pair, nullptr, 16), line);
      } else if (channel == "08") {
        // Channel 08 names a 1-based entry in hex: "02" takes the second #BPMxx line read.
        const size_t entry = static_cast<size_t>(std::stoi(pair, nullptr, 16));
        if (entry < 1 || entry > bpmTable.size()) part.problems.push_back("no such BPM table entry: " + line);
        else noteTempo(part, bar, position, bpmTable[entry - 1], line);
      } else if (channel == "01") {
        noteMusicStart(part, bar, position, line);
      } else if (slot >= 16) {
        // The first non-zero pair on a long channel opens the note and gives its place; the next
        // pair closes it. Only the close adds to the count, so each long note counts once.
        int& open = openLong[static_cast<size_t>(slot - 16)];
        if (open < 0) {
          part.notePlaces.emplace_back(bar, position);
          open = bar;
        } else {
          ++part.redNotes;
          open = -1;
        }
      } else if (slot >= 0) {
        // A tap is checked against the long channel of the same slot.
        if (openLong[static_cast<size_t>(slot)] >= 0) part.problems.push_back("tap under an open long note: " + line);
        ++part.redNotes;
        part.notePlaces.emplace_back(bar, position);
      } else {
        part.problems.push_back("channel the converter does not keep: " + line);
      }
    }
  }
  // Any slot still open at the end holds a long note without its closing pair.
  for (int open : openLong) {
    if (open >= 0) part.problems.push_back("long note from bar " + std::to_string(open) + " never closes");
  }
  if (!body) part.problems.push_back("no body line holding \"#0\"");
  return part;
}

// --- checks against the song ---------------------------------------------------------------------

const DemoSong* songOf(const fs::path& chart) {
  // A chart at game/data/song1/x.vks belongs to the song whose folder is "data/song1".
  const std::string folder = "data/" + chart.parent_path().filename().string();
  for (const DemoSong& song : demoSongs()) {
    if (song.folder == folder) return &song;
  }
  return nullptr;
}

// Needs an exact spelling match, unlike the normalised lookups in the asset table test.
bool inTable(const std::string& path) {
  for (const AssetSpec& spec : assetTable()) {
    if (spec.path == path) return true;
  }
  return false;
}

// Gives the tempo at a bar counted from the music start: the last change at or before it, or the
// first change's tempo when none is. The plan needs at least one change.
double planTempo(const SongPlan& plan, int musicBar) {
  double bpm = plan.tempo.front().bpm;
  for (const TempoChange& change : plan.tempo) {
    if (change.bar <= musicBar) bpm = change.bpm;
  }
  return bpm;
}

// Applies the same rule to chart bars, but gives 0 when no tempo covers the bar. readVks sets bar
// 0 itself and readBms sets it from #BPM.
double chartTempo(const ChartPart& part, int bar) {
  double bpm = 0;
  for (const auto& [from, value] : part.tempoFromBar) {
    if (from <= bar) bpm = value;
  }
  return bpm;
}

void expectFitsSong(const fs::path& file, const ChartPart& part, const std::string& musicKey) {
  const DemoSong* song = songOf(file);
  ASSERT_NE(song, nullptr) << file << " lies in no demo song's folder";
  // header.at throws when the chart lacks the key, and that fails the test.
  EXPECT_EQ(part.header.at(musicKey), song->musicFile) << file;
  EXPECT_EQ(part.header.at("#STAGEFILE"), song->stageFile) << file;
  EXPECT_TRUE(inTable(std::string(song->folder) + "/" + std::string(song->musicFile))) << file;
  EXPECT_TRUE(inTable(std::string(song->folder) + "/" + std::string(song->stageFile))) << file;
  // A chart without a music start plays its music from the chart's start.
  EXPECT_EQ(std::max(part.musicStartBar, 0), song->musicStartBar) << file;
  // Bars before the music start are not compared. Chart bar b is held against plan bar b minus the
  // music start, so with music from bar 1, chart bar 3 meets plan bar 2.
  for (int bar = song->musicStartBar; bar <= part.lastBar; ++bar) {
    EXPECT_EQ(chartTempo(part, bar), planTempo(song->plan, bar - song->musicStartBar)) << file << " bar " << bar;
  }
  for (const auto& [bar, position] : part.notePlaces) {
    // The position times 16 must be whole: 3/8 gives 6 and passes, 1/3 gives 5.33 and fails.
    const double sixteenths = position * 16;
    EXPECT_EQ(sixteenths, std::round(sixteenths)) << file << " bar " << bar << ": note off the sixteenth grid";
    EXPECT_GE(bar, song->musicStartBar) << file << ": note before the music";
    // Every note must fall before bar musicStartBar + plan.bars.
    EXPECT_LT(bar - song->musicStartBar, song->plan.bars) << file << ": note after the music";
  }
}

// Finds the files under game/data with any of the extensions, sorted so the tests visit and report
// them in a stable order.
std::vector<fs::path> chartsWithExtension(std::initializer_list<const char*> extensions) {
  std::vector<fs::path> charts;
  for (const auto& entry : fs::recursive_directory_iterator(kData)) {
    for (const char* ext : extensions) {
      if (entry.path().extension() == ext) charts.push_back(entry.path());
    }
  }
  std::sort(charts.begin(), charts.end());
  return charts;
}

}  // namespace

TEST(DemoCharts, OwnFormatChartsReadCleanlyAndFitTheirSong) {
  static const std::set<std::string> difficulties = {"PRACTICE", "BASIC", "MEDIUM", "HARD", "LUNATIC"};
  const auto charts = chartsWithExtension({".vks"});
  ASSERT_FALSE(charts.empty());
  for (const fs::path& file : charts) {
    const ChartPart part = readVks(file);
    EXPECT_EQ(part.problems, std::vector<std::string>{}) << file;
    // The difficulty must be one of the names above, spelled exactly.
    EXPECT_EQ(difficulties.count(part.header.at("#DIFFICULTY")), 1u) << file;
    EXPECT_GT(part.redNotes, 0) << file;
    // A chart with a blue part needs as many blue notes as red ones; one without has no blue notes.
    EXPECT_EQ(part.blueNotes, part.header.at("#SCORETYPE") == "0" ? 0 : part.redNotes) << file;
    expectFitsSong(file, part, "#BGM");
  }
}

TEST(DemoCharts, BmsChartsReadCleanlyPairTheirSidesAndFitTheirSong) {
  const auto charts = chartsWithExtension({".bms", ".bml", ".bme"});
  ASSERT_FALSE(charts.empty());
  for (const fs::path& file : charts) {
    const ChartPart part = readBms(file);
    EXPECT_EQ(part.problems, std::vector<std::string>{}) << file;
    // A BMS difficulty is a number from 1 to 5.
    const int difficulty = std::stoi(part.header.at("#DIFFICULTY"));
    EXPECT_TRUE(difficulty >= 1 && difficulty <= 5) << file;
    EXPECT_GT(part.redNotes, 0) << file;
    expectFitsSong(file, part, "#WAV01");
    // A file with #BLUEFLAG is a blue side. It gets its own turn of this loop as a chart, and its
    // red file compares it again.
    if (part.header.count("#BLUEFLAG") != 0) continue;  // read with its red file below
    if (part.header.count("#BLUEDATAFILE") == 0) continue;
    // The blue file's name is taken relative to the red file's folder.
    const fs::path blueFile = file.parent_path() / part.header.at("#BLUEDATAFILE");
    ASSERT_TRUE(fs::is_regular_file(blueFile)) << blueFile;
    const ChartPart blue = readBms(blueFile);
    EXPECT_EQ(blue.header.count("#BLUEFLAG"), 1u) << blueFile << " must declare itself before its first bar";
    // readBms counts every note into redNotes, so the blue side's total is in redNotes too.
    EXPECT_EQ(blue.redNotes, part.redNotes) << blueFile << ": both sides must hold the same number of notes";
    // Both sides need the same tempo map and the same music start.
    EXPECT_EQ(blue.tempoFromBar, part.tempoFromBar) << blueFile;
    EXPECT_EQ(blue.musicStartBar, part.musicStartBar) << blueFile;
  }
}

TEST(DemoCharts, NoSettingsFileIsShippedWithTheWorkingFolder) {
  EXPECT_FALSE(fs::exists(fs::path(VK_ROOT_DIR) / "game" / "set.ini"));
}
