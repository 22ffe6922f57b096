/*
 * Checks the BMS and VKS chart header readers against text held in memory: each test feeds a
 * string through an istringstream to readBmsHeader or readVksHeader and compares the fields of the
 * header it returns. Most cases sit in tables run in a loop under SCOPED_TRACE, so a failing row
 * is named in the output. The cases pin down where a value starts (at the key's length counted
 * from the line's start, not from the key), which line ends the header, and how levels and
 * difficulties are parsed. They also cover the UTF-8 mark and the byte limits on lines and texts,
 * which both readers must apply alike.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileManagement/musicalScore/BmsHeaderReader.h"
#include "fileManagement/musicalScore/ChartLineReader.h"
#include "fileManagement/musicalScore/VksHeaderReader.h"

namespace fileManagement::musicalScore {
namespace {

// Wraps readBmsHeader for tests that expect a chart: a missing header is reported as a failure but
// yields a default BmsHeader, so the caller's field checks still run.
BmsHeader bmsOf(const std::string& text) {
  std::istringstream chart(text);
  std::optional<BmsHeader> header = readBmsHeader(chart);
  EXPECT_TRUE(header.has_value());
  return header.value_or(BmsHeader{});
}

// readVksHeader returns a header directly, with no empty result, so no check is needed here.
VksHeader vksOf(const std::string& text) {
  std::istringstream chart(text);
  return readVksHeader(chart);
}

TEST(BmsHeaderReaderTest, EveryKeyCutsItsValueAtItsPosition) {
  // One header with every key. The title keeps its doubled and trailing blanks because the value
  // is the rest of the line. #BPM01 and the bare #BPM leave bpm at 150, and the second #WAV does
  // not replace the first. The #TITLE after the bar line #00111:01 is ignored.
  const BmsHeader header = bmsOf(
      "#TITLE  My  Song \n#ARTIST Someone\n#OBJCREATOR Maker\n#GENRE Rock\n#BPM 150\n#BPM01 200\n#BPM\n"
      "#PLAYLEVEL 12\n#DIFFICULTY 4\n#STAGEFILE stage.png\n#WAV01 music.ogg\n#WAV02 clap.wav\n#TOTAL 300\n"
      "#BLUEDATAFILE blue side.bms\n#00111:01\n#TITLE after the body started\n");
  EXPECT_EQ(header.fields.title, " My  Song ");
  EXPECT_EQ(header.fields.artist, "Someone");
  EXPECT_EQ(header.fields.objCreator, "Maker");
  EXPECT_EQ(header.fields.genre, "Rock");
  EXPECT_EQ(header.fields.bpm, "150");
  EXPECT_EQ(header.fields.playLevel, 12);
  // DIFFICULTY 4 is stored as 3; the table below shows that 1 to 5 become 0 to 4.
  EXPECT_EQ(header.fields.difficulty, 3);
  EXPECT_EQ(header.fields.stageFile, "stage.png");
  EXPECT_EQ(header.fields.soundFileName, "music.ogg");
  EXPECT_EQ(header.blueFileName, "blue side.bms");
}

TEST(BmsHeaderReaderTest, HeaderLineCases) {
  struct Case {
    const char* name;
    const char* text;
    const char* title;
    const char* genre;
    const char* bpm;
    // playLevel and difficulty both start at 1, as the row with empty text shows.
    std::int32_t playLevel;
    std::int32_t difficulty;
  };
  // Worked positions: in '  #TITLE Song' the key starts at 2, but the value is taken from offset
  // 7, the length of '#TITLE ', counted from the line's start; that lands on the key's E and gives
  // 'E Song'. Likewise 'x#GENRE Pop' gives ' Pop', and three mark bytes before '#TITLE x' on a
  // second line give 'LE x'. A difficulty outside 1 to 5, or a level that is not a number or
  // overflows, keeps the value it had before.
  const Case cases[] = {
      {"start values", "", "", "", "", 1, 1},
      {"key alone", "#TITLE\n#GENRE\n#BPM \n", "", "", "", 1, 1},
      {"CR line ends", "#TITLE Song\r\n#BPM 128\r\n#PLAYLEVEL 7\r\n", "Song", "", "128", 7, 1},
      {"positions count from the start of the line", "  #TITLE Song\n", "E Song", "", "", 1, 1},
      {"a key anywhere in the line", "x#GENRE Pop\n", "", " Pop", "", 1, 1},
      {"first key of the table wins", "#GENRE Rock #01\n", "", "", "", 1, 1},
      {"a bar line ends the header", "#00101:01\n#TITLE late\n", "", "", "", 1, 1},
      {"keys are case-sensitive", "#title lower\n#bpm 150\n", "", "", "", 1, 1},
      {"difficulty 1", "#DIFFICULTY 1\n", "", "", "", 1, 0},
      {"difficulty 5", "#DIFFICULTY 5\n", "", "", "", 1, 4},
      {"difficulty 0", "#DIFFICULTY 0\n", "", "", "", 1, 1},
      {"difficulty 9", "#DIFFICULTY 9\n", "", "", "", 1, 1},
      {"difficulty x", "#DIFFICULTY x\n", "", "", "", 1, 1},
      {"bad level stays", "#PLAYLEVEL ?\n", "", "", "", 1, 1},
      {"level read up to the first other character", "#PLAYLEVEL 9a\n", "", "", "", 9, 1},
      {"negative level", "#PLAYLEVEL -3\n", "", "", "", -3, 1},
      {"level out of range stays", "#PLAYLEVEL 99999999999\n", "", "", "", 1, 1},
      {"bad level keeps an earlier one", "#PLAYLEVEL 4\n#PLAYLEVEL abc\n", "", "", "", 4, 1},
      {"level without a value", "#PLAYLEVEL\n", "", "", "", 1, 1},
      {"UTF-8 mark dropped, texts in the system code page", "\xEF\xBB\xBF#TITLE \xE6\x9B\xB2\r\n#BPM 90\n",
       "\x8B\xC8", "", "90", 1, 1},
      {"UTF-8 mark only on the first line counts", "#BPM 1\n\xEF\xBB\xBF#TITLE x\n", "LE x", "", "1", 1, 1},
  };
  // Each row reads a fresh stream, so no row's values carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BmsHeader header = bmsOf(c.text);
    EXPECT_EQ(header.fields.title, c.title);
    EXPECT_EQ(header.fields.genre, c.genre);
    EXPECT_EQ(header.fields.bpm, c.bpm);
    EXPECT_EQ(header.fields.playLevel, c.playLevel);
    EXPECT_EQ(header.fields.difficulty, c.difficulty);
  }
}

TEST(BmsHeaderReaderTest, MusicIsTheFirstSoundThatGivesAName) {
  // #WAV01 has no name, so the music is b.wav, the first #WAV line that has one; the named #WAV03
  // after it does not replace it.
  EXPECT_EQ(bmsOf("#WAV01\n#WAV02 b.wav\n#WAV03 c.wav\n").fields.soundFileName, "b.wav");
  // Any two characters after #WAV count, and the CR of a CR LF ending is not part of the name.
  EXPECT_EQ(bmsOf("#WAVZZ a.ogg\r\n").fields.soundFileName, "a.ogg");
}

TEST(BmsHeaderReaderTest, BlueSideFileIsNoChartUntilTheBodyStarts) {
  std::istringstream blue("#TITLE Blue\n#BLUEFLAG\n#00111:01\n");
  // #BLUEFLAG in the header makes the reader return no header at all; once a bar line has ended
  // the header, the flag is not seen.
  EXPECT_FALSE(readBmsHeader(blue).has_value());
  EXPECT_EQ(bmsOf("#TITLE Red\n#00111:01\n#BLUEFLAG\n").fields.title, "Red");
  // #BLUEDATAFILE with no value leaves the blue file name empty.
  EXPECT_EQ(bmsOf("#BLUEDATAFILE\n").blueFileName, "");
}

// Concatenates copies of unit, to build texts of many two-byte or three-byte characters whose
// count is what matters.
std::string repeated(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

// A header takes bounded memory whatever its file holds: a line keeps its first kMaxHeaderLineBytes, a text its
// first kMaxTextBytes, both cut between two characters; the reader says when it cut.
TEST(HeaderReaderLimitsTest, LongLinesAndTextsAreCutBetweenCharactersAndFlagged) {
  // Every case runs through both readers, which must cut and flag alike.
  const std::size_t kText = ChartHeaderFields::kMaxTextBytes;
  const std::string twoByte = "\x83\x5C";  // its second byte is a backslash
  struct Case {
    const char* name;
    std::string text;
    std::string title;
    std::string artist;
    bool cut;
  };
  // Worked cuts: a two-byte character starting at byte kText - 1 would end at kText + 1, so it is
  // dropped whole and the title keeps kText - 1 bytes; kText / 2 + 1 such characters keep kText /
  // 2 of them. A 10 MB title keeps only the limit and does not hide the #ARTIST line after it. A
  // line of kMaxHeaderLineBytes blanks pushes #TITLE past the line's limit, so only #ARTIST is
  // read.
  const Case cases[] = {
      {"a title of exactly the limit", "#TITLE " + std::string(kText, 'a') + "\n", std::string(kText, 'a'), "", false},
      {"a title of 10 MB", "#TITLE " + std::string(10 << 20, 'a') + "\n#ARTIST after\n", std::string(kText, 'a'),
       "after", true},
      {"a two-byte character across the limit", "#TITLE " + std::string(kText - 1, 'a') + twoByte + "\n",
       std::string(kText - 1, 'a'), "", true},
      {"two-byte characters past the limit", "#TITLE " + repeated(twoByte, kText / 2 + 1) + "\n",
       repeated(twoByte, kText / 2), "", true},
      {"a key past the line's limit is not seen",
       std::string(ChartLineReader::kMaxHeaderLineBytes, ' ') + "#TITLE far\n#ARTIST near\n", "", "near", true},
      {"a long UTF-8 line, cut before conversion between its characters",
       "\xEF\xBB\xBF#TITLE " + repeated("\xE6\x9B\xB2", 1000) + "\n", repeated("\x8B\xC8", kText / 2), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BmsHeader bms = bmsOf(c.text);
    EXPECT_EQ(bms.fields.title, c.title);
    EXPECT_EQ(bms.fields.artist, c.artist);
    EXPECT_EQ(bms.fields.textCut, c.cut);
    // The VKS reader must give the same title and cut flag for the same bytes.
    const VksHeader vks = vksOf(c.text);
    EXPECT_EQ(vks.fields.title, c.title);
    EXPECT_EQ(vks.fields.textCut, c.cut);
  }
  // A line of exactly the limit, its CR aside, is whole; one byte more is cut.
  const std::string levelLine = "#PLAYLEVEL 7" + std::string(ChartLineReader::kMaxHeaderLineBytes - 12, ' ');
  EXPECT_EQ(bmsOf(levelLine + "\r\n").fields.playLevel, 7);
  EXPECT_FALSE(bmsOf(levelLine + "\r\n").fields.textCut);
  // The extra blank puts the line one byte over the limit, so textCut is set even though no field
  // visibly changes.
  EXPECT_TRUE(bmsOf(levelLine + " \r\n").fields.textCut);

  // Sound and blue file names follow the same text limit: kText + 1 bytes keep their first kText,
  // and cutting the blue name sets the shared textCut flag.
  const std::string longName(kText + 1, 'w');
  EXPECT_EQ(bmsOf("#WAV01 " + longName + "\n").fields.soundFileName, longName.substr(0, kText));
  EXPECT_EQ(bmsOf("#BLUEDATAFILE " + longName + "\n").blueFileName, longName.substr(0, kText));
  EXPECT_TRUE(bmsOf("#BLUEDATAFILE " + longName + "\n").fields.textCut);
}

TEST(VksHeaderReaderTest, EveryKeyCutsItsValueAtItsPosition) {
  // In the VKS header, #LV gives the level and #DIFFICULTY takes a name (HARD is 3). The first
  // #BGM is the music, and #SCORETYPE 1 marks a blue part. The #TITLE after <DATA> is ignored.
  const VksHeader header = vksOf(
      "#TITLE Own Song\n#ARTIST Someone\n#OBJCREATOR Maker\n#GENRE Trance\n#BPM 128.5\n#BPM01 90\n"
      "#LV 9\n#DIFFICULTY HARD\n#STAGEFILE jacket.jpg\n#BGM song.ogg\n#BGM other.ogg\n#SCORETYPE 1\n"
      "<DATA>\n#TITLE body\n");
  EXPECT_EQ(header.fields.title, "Own Song");
  EXPECT_EQ(header.fields.artist, "Someone");
  EXPECT_EQ(header.fields.objCreator, "Maker");
  EXPECT_EQ(header.fields.genre, "Trance");
  EXPECT_EQ(header.fields.bpm, "128.5");
  EXPECT_EQ(header.fields.playLevel, 9);
  EXPECT_EQ(header.fields.difficulty, 3);
  EXPECT_EQ(header.fields.stageFile, "jacket.jpg");
  EXPECT_EQ(header.fields.soundFileName, "song.ogg");
  EXPECT_TRUE(header.hasBluePart());
}

TEST(VksHeaderReaderTest, HeaderLineCases) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t difficulty;
    std::int32_t playLevel;
    bool hasBluePart;
    const char* title;
  };
  // A difficulty name must match in capitals, with no trailing blank; anything else keeps the
  // start value 1. #SCORETYPE 2 marks a blue part, while 0 or a non-number does not. Nothing after
  // the <DATA> line is read.
  const Case cases[] = {
      {"start values", "", 1, 1, false, ""},
      {"PRACTICE", "#DIFFICULTY PRACTICE\n", 0, 1, false, ""},
      {"LUNATIC, CR line end", "#DIFFICULTY LUNATIC\r\n", 4, 1, false, ""},
      {"names are case-sensitive", "#DIFFICULTY hard\n", 1, 1, false, ""},
      {"unknown name", "#DIFFICULTY EXPERT\n", 1, 1, false, ""},
      {"a blank after the name", "#DIFFICULTY HARD \n", 1, 1, false, ""},
      {"score type 0", "#SCORETYPE 0\n", 1, 1, false, ""},
      {"score type that is no number", "#SCORETYPE two\n", 1, 1, false, ""},
      {"score type 2", "#SCORETYPE 2\n", 1, 1, true, ""},
      {"bad level", "#LV ?\n", 1, 1, false, ""},
      {"the header ends at <DATA>", "<DATA>\n#DIFFICULTY HARD\n#LV 3\n", 1, 1, false, ""},
      {"UTF-8 mark", "\xEF\xBB\xBF#TITLE \xE3\x82\xBD\n#LV 4\n", 1, 4, false, "\x83\x5C"},
      {"missing title value", "#TITLE\n", 1, 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VksHeader header = vksOf(c.text);
    EXPECT_EQ(header.fields.difficulty, c.difficulty);
    EXPECT_EQ(header.fields.playLevel, c.playLevel);
    EXPECT_EQ(header.hasBluePart(), c.hasBluePart);
    EXPECT_EQ(header.fields.title, c.title);
  }
}

}  // namespace
}  // namespace fileManagement::musicalScore
