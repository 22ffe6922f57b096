/*
 * Tests how a chart's best results are saved to and loaded from an enciphered play-data file,
 * inside a scratch working folder with a fixed key set in g_programValues. Each test writes
 * records with writePlayData and reads them back through readPlayData via the fixture's helpers.
 * It then inspects the song folder, the debug log and, through the Vernum tool, the plain text
 * inside the file. Around this round trip the tests cover damaged and odd files, letter-case
 * variants of the file name, a missing key, a save killed midway and writes failing under a
 * file-size limit. SetUp must run before any save, since it sets the key and makes data/song.
 */
#include "fileManagement/musicalScore/PlayDataFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"
#include "utility/ProgramSettingFile.h"
#include "utility/ReplacingFile.h"
#include "utility/SettingFile.h"
#include "utility/Vernum.h"

namespace fileManagement::musicalScore {
namespace {

namespace fs = std::filesystem;

// Play-data key installed by SetUp, and given to the Vernum tool and vernumTransform to encipher
// or decipher files by hand.
constexpr const char* kKey = "4071932658130427";
// Chart path in the game's backslash form; file() is the same file as a host path below the
// working folder.
constexpr const char* kPath = "data\\song\\hard.dat";

class PlayDataFileTest : public ::testing::Test {
 protected:
  // restartDebugLog comes first so each test's log holds only its own lines, which the log
  // searches below rely on.
  void SetUp() override {
    restartDebugLog();
    g_programValues.playDataKey = kKey;
    fs::create_directories(fFolder.path() / "data" / "song");
  }
  // Clearing the key keeps it from carrying into later tests.
  void TearDown() override { g_programValues.playDataKey.clear(); }

  // Values at the edges of their types, from 0 to UINT64_MAX, so a round trip shows that no value
  // is narrowed or wrapped.
  static CPlayDataRecord played() {
    CPlayDataRecord record;
    record.maxScore = 987654;
    record.minMissCount = 0;
    record.maxJRCount = 12;
    record.playCount = 31;
    record.achiRate = 1000;
    record.lastPlayDate = 132000000000000001ull;
    record.lastScoreDate = 0;
    record.lastMissDate = 9223372036854775809ull;  // above 2^63
    record.lastJRDate = 3;
    record.lastARDate = 18446744073709551615ull;
    return record;
  }
  // The record is initialized first, so a failed read is expected to compare equal to a default
  // CPlayDataRecord.
  static CPlayDataRecord readBack(const std::string& path) {
    CPlayDataRecord record;
    record.initialize();
    readPlayData(record, path, "title");
    return record;
  }
  fs::path file() const { return fFolder.path() / "data" / "song" / "hard.dat"; }
  // Every file below the working folder, with its bytes.
  std::vector<std::pair<fs::path, std::string>> allFiles() const {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(fFolder.path())) {
      if (entry.is_regular_file()) files.emplace_back(entry.path(), ScopedWorkingFolder::read(entry.path()));
    }
    return files;
  }
  // Nothing but the chart folders and the log: no plain text left behind.
  bool onlyDataAndLogLeft() const {
    for (const auto& entry : fs::directory_iterator(fFolder.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "data" && name != "DEBUGLOG.txt") return false;
    }
    return true;
  }
  // Sorted, so a moved-aside copy, whose name begins with 'hard.dat.', comes right after hard.dat
  // and can be indexed as the second name.
  std::vector<std::string> songFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fFolder.path() / "data" / "song")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Scratch folder the test runs in; relative paths such as kPath and program.ini resolve inside
  // it.
  ScopedWorkingFolder fFolder;
};

TEST_F(PlayDataFileTest, WrittenValuesReadBackExactly) {
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  EXPECT_EQ(readBack(kPath), played());
  EXPECT_TRUE(onlyDataAndLogLeft());
  EXPECT_EQ(songFolder(), std::vector<std::string>{"hard.dat"});

  // The file is the enciphered plain text, nothing else.
  ASSERT_EQ(vernumMain({"Vernum", std::string("-K") + kKey, "-D", kPath, "plain.txt"}), kVernumDone);
  const std::string plain = ScopedWorkingFolder::read("plain.txt");
  // Lines come in a fixed order with CR LF ends, #music first with the title; after the last line,
  // the deciphered text holds only zero bytes.
  const std::string expected =
      "#music Song\r\n#maxScore 987654\r\n#minMissCount 0\r\n#maxJRCount 12\r\n#achiRate 1000\r\n"
      "#playCount 31\r\n#lastScoreDate 0\r\n#lastMissDate 9223372036854775809\r\n#lastJRDate 3\r\n"
      "#lastARDate 18446744073709551615\r\n#lastPlayDate 132000000000000001\r\n";
  EXPECT_EQ(plain.substr(0, expected.size()), expected);
  EXPECT_EQ(plain.substr(expected.size()), std::string(plain.size() - expected.size(), '\0'));
}

TEST_F(PlayDataFileTest, ANeverPlayedChartGetsTheDefaultsAndALogLine) {
  const CPlayDataRecord record = readBack("data\\song\\easy.dat");
  // A missing file gives the default record, whose minMissCount is 9999999, and the open failure
  // is logged with the game path.
  EXPECT_EQ(record, CPlayDataRecord{});
  EXPECT_EQ(record.minMissCount, 9999999);
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("file open error:data\\song\\easy.dat\n"),
            std::string::npos);
  EXPECT_TRUE(onlyDataAndLogLeft());
}

// A file cut short (a full disk, a crash of another program) or damaged is not read as smaller results: the chart
// starts afresh, the file stays as it is, and the next save first moves it aside as a dated copy.
TEST_F(PlayDataFileTest, AFileCutShortOrDamagedIsRefusedKeptAndMovedAsideByTheNextSave) {
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  const std::string whole = ScopedWorkingFolder::read(file());
  const std::string plain = formatPlayDataText(played(), "Song");
  const std::size_t lastLine = plain.find("#lastPlayDate");
  struct Case {
    const char* name;
    std::function<std::string()> bytes;
  };
  // The last line is '#lastPlayDate ' (14 bytes), 18 digits and CR LF. lastLine + 18 is 4 digits
  // into the value, and rounding down to a multiple of 8 moves back at most 7 bytes, so the cut
  // lies inside that line on a block boundary. The other-key row changes only the key's last
  // digit; the damaged row turns the fourth character of #maxJRCount into X, so that line names no
  // known key.
  const Case cases[] = {
      {"cut inside the last line, at a block boundary", [&] { return whole.substr(0, (lastLine + 18) / 8 * 8); }},
      {"cut after a whole line", [&] { return vernumTransform(kKey, plain.substr(0, lastLine)); }},
      {"cut inside a block", [&] { return whole.substr(0, whole.size() - 3); }},
      {"empty", [] { return std::string(); }},
      {"written under another key", [&] { return vernumTransform("4071932658130428", plain); }},
      {"a key damaged",
       [&] {
         std::string text = plain;
         text[text.find("#maxJRCount") + 3] = 'X';
         return vernumTransform(kKey, text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is rebuilt each round so that the previous round's .bak copy does not change the
    // counts.
    fs::remove_all(fFolder.path() / "data" / "song");
    fs::create_directories(fFolder.path() / "data" / "song");
    const std::string damaged = c.bytes();
    ScopedWorkingFolder::write(file(), damaged);
    restartDebugLog();
    EXPECT_EQ(readBack(kPath), CPlayDataRecord{});
    EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                  .find("cut short or damaged; the chart starts afresh, the file is kept: data\\song\\hard.dat"),
              std::string::npos);
    EXPECT_EQ(ScopedWorkingFolder::read(file()), damaged) << "reading never changes the file";

    // A record unlike played(), so reading it back proves that the new save replaced the damaged
    // file.
    CPlayDataRecord next;
    next.maxScore = 5;
    next.playCount = 1;
    ASSERT_TRUE(writePlayData(next, kPath, "Song"));
    EXPECT_EQ(readBack(kPath), next);
    const std::vector<std::string> names = songFolder();
    // Exactly hard.dat and one moved-aside copy, which sorts second.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[1].starts_with("hard.dat.") && names[1].ends_with(".bak")) << names[1];
    EXPECT_EQ(ScopedWorkingFolder::read(file().parent_path() / names[1]), damaged) << "the unreadable file is kept";
    ASSERT_TRUE(writePlayData(next, kPath, "Song"));
    EXPECT_EQ(songFolder().size(), 2u) << "a readable file is simply replaced";
  }
}

// The play data of Track.bms is Track.dat. A file of that name in other letters is its too, read and replaced where it
// is (a library copied from a disk that ignores letter case keeps one file with its results), unless another chart
// of the folder is named in other letters: then the chart's own file is made beside the other's, which stays as
// it is, whoever's it was.
TEST_F(PlayDataFileTest, AChartsPlayDataIsNeverTheFileOfAChartNamedInOtherLetters) {
  struct Case {
    const char* name;
    std::vector<std::string> charts;
    std::vector<std::string> earlier;  // play-data files of earlier plays
    std::optional<std::string> read;  // the file Track.bms's results are read from
    std::string savedTo;
  };
  // In the last two rows a file named in other letters exists, but another chart (TRACK.bms or
  // TRACK.vks) has Track's name in other letters. That file is therefore not taken as Track.bms's,
  // and a new Track.dat is made beside it. TRACK.txt is no chart, so Track.DAT still belongs to
  // Track.bms.
  const Case cases[] = {
      {"its own name", {"Track.bms"}, {"Track.dat"}, "Track.dat", "Track.dat"},
      {"only another letter case", {"Track.bms"}, {"track.dat"}, "track.dat", "track.dat"},
      {"the extension in other letters", {"Track.bms", "TRACK.txt"}, {"Track.DAT"}, "Track.DAT", "Track.DAT"},
      {"its own name and another chart's", {"Track.bms", "TRACK.bms"}, {"TRACK.dat", "Track.dat"}, "Track.dat",
       "Track.dat"},
      {"beside a chart named in other letters", {"Track.bms", "TRACK.bms"}, {"TRACK.dat"}, std::nullopt,
       "Track.dat"},
      {"no chart's, beside a chart named in other letters", {"Track.bms", "TRACK.vks"}, {"track.dat"}, std::nullopt,
       "Track.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(fFolder.path() / "data" / "song");
    fs::create_directories(fFolder.path() / "data" / "song");
    for (const std::string& chart : c.charts) ScopedWorkingFolder::write(file().parent_path() / chart, "#TITLE x\n");
    CPlayDataRecord earlier;
    for (const std::string& name : c.earlier) {
      earlier.playCount += 1;  // each file its own results
      ScopedWorkingFolder::write(file().parent_path() / name,
                                 vernumTransform(kKey, formatPlayDataText(earlier, name)));
    }
    // Reads and deciphers one named file directly, bypassing the name lookup that readPlayData
    // does.
    const auto resultsIn = [&](const std::string& name) {
      return decodePlayDataFile(ScopedWorkingFolder::read(file().parent_path() / name));
    };
    // The expected record is whatever the file in read holds, or the defaults when no file should
    // be read.
    const CPlayDataRecord expected = c.read ? *resultsIn(*c.read) : CPlayDataRecord{};
    EXPECT_EQ(readBack("data\\song\\Track.dat"), expected);

    ASSERT_TRUE(writePlayData(played(), "data\\song\\Track.dat", "Song"));
    // After the save the folder holds the charts, the earlier files and savedTo, with no copy
    // moved aside; duplicates are removed because savedTo is often one of the earlier files.
    std::vector<std::string> names = c.charts;
    names.insert(names.end(), c.earlier.begin(), c.earlier.end());
    names.push_back(c.savedTo);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(songFolder(), names);
    EXPECT_EQ(resultsIn(c.savedTo), played());
    // Rebuilds the same playCount sequence, checking that every earlier file except savedTo kept
    // its own results.
    CPlayDataRecord unchanged;
    for (const std::string& name : c.earlier) {
      unchanged.playCount += 1;
      if (name != c.savedTo) {
        EXPECT_EQ(resultsIn(name), unchanged) << name;
      }
    }
    // Reading again must now find the save just made.
    EXPECT_EQ(readBack("data\\song\\Track.dat"), played());
  }
}

// A program.ini that gives no well-formed key: the player's file is neither read nor moved aside nor replaced, and
// the start-up scan says once why no chart shows its results.
TEST_F(PlayDataFileTest, WithoutAValidKeyNoPlayDataFileIsReadMovedOrWritten) {
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  const std::string saved = ScopedWorkingFolder::read(file());
  // In each row readProgramSettingFile must leave hasPlayDataKey false: a key one digit short and
  // one with a letter are refused. A folder, or a FIFO with no writer, as program.ini must not be
  // read as a file or block.
  const struct {
    const char* name;
    std::function<void()> makeProgramIni;
  } cases[] = {
      {"a key of 15 digits", [] { ScopedWorkingFolder::write("program.ini", "PLAY_DATA_KEY=407193265813042\n"); }},
      {"a key with a letter", [] { ScopedWorkingFolder::write("program.ini", "PLAY_DATA_KEY=407193265813042x\n"); }},
      {"no program.ini", [] {}},
      {"program.ini a folder", [] { fs::create_directory("program.ini"); }},
      {"program.ini a FIFO", [] { ASSERT_EQ(mkfifo("program.ini", 0600), 0); }},  // no writer ever comes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed before each row, since the rows make program.ini as different kinds of entry.
    fs::remove_all("program.ini");
    c.makeProgramIni();
    restartDebugLog();
    readProgramSettingFile();
    EXPECT_FALSE(hasPlayDataKey());

    EXPECT_EQ(readBack(kPath), CPlayDataRecord{});
    // The start-up scan of data is where the missing key is reported, once, in the log.
    CMusicalScoreFileInfoManager registry;
    CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
    // Without a key the save is refused, so the file saved at the start must stay exactly as it
    // was.
    EXPECT_FALSE(writePlayData(played(), kPath, "Song"));

    EXPECT_EQ(songFolder(), std::vector<std::string>{"hard.dat"}) << "nothing moved aside";
    EXPECT_EQ(ScopedWorkingFolder::read(file()), saved);
    const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
    EXPECT_NE(log.find("no valid PLAY_DATA_KEY in program.ini: the charts' best results are not read, nor saved in "
                       "this run\n"),
              std::string::npos)
        << log;
    // The file was not read, so it must not be logged as damaged.
    EXPECT_EQ(log.find("hard.dat cut short or damaged"), std::string::npos) << log;
  }
  fs::remove_all("program.ini");
  // With the right key back, the saved file reads as before, showing that the runs without a key
  // left it untouched.
  ScopedWorkingFolder::write("program.ini", std::string("PLAY_DATA_KEY=") + kKey + "\n");
  readProgramSettingFile();
  EXPECT_EQ(readBack(kPath), played()) << "the right key reads the file as it was";
}

// A chart's name as long as the file system takes: its play data (the chart's name with ".dat") is saved all the
// same, and read back.
TEST_F(PlayDataFileTest, AChartNameAtTheFileSystemsLengthLimitIsSaved) {
  // 251 n's plus '.dat' make a 255-byte file name.
  const std::string path = "data\\song\\" + std::string(251, 'n') + ".dat";
  ASSERT_TRUE(writePlayData(played(), path, "Song"));
  EXPECT_EQ(readBack(path), played());
  EXPECT_EQ(songFolder(), std::vector<std::string>{std::string(251, 'n') + ".dat"});
}

TEST_F(PlayDataFileTest, AnUnreadableFileGivesTheDefaultsAndIsKept) {
  // Opens, but every read fails.
  fs::create_symlink("/proc/self/mem", file());
  EXPECT_EQ(readBack(kPath), CPlayDataRecord{});
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("I/O error: data\\song\\hard.dat\n"), std::string::npos);
  EXPECT_TRUE(onlyDataAndLogLeft());
  // The save moves the symlink itself aside instead of writing through it, as the check on the
  // second name shows.
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  const std::vector<std::string> names = songFolder();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(fs::is_symlink(file().parent_path() / names[1])) << names[1];
}

// Whatever the title and the values, the writer writes no file the reader would refuse as damaged (which every
// later save would then move aside as another copy); a save keeps the file's permissions.
TEST_F(PlayDataFileTest, TheWriterStaysWithinTheReadersLimitsAndKeepsTheFilesPermissions) {
  // Counts at INT32_MIN and dates at UINT64_MAX have the longest decimal forms of their types, 11
  // and 20 characters, so the values make the text as long as it can be.
  CPlayDataRecord widest;
  for (std::int32_t CPlayDataRecord::*count : {&CPlayDataRecord::maxScore, &CPlayDataRecord::minMissCount,
                                               &CPlayDataRecord::maxJRCount, &CPlayDataRecord::playCount,
                                               &CPlayDataRecord::achiRate}) {
    widest.*count = INT32_MIN;
  }
  for (std::uint64_t CPlayDataRecord::*date : {&CPlayDataRecord::lastPlayDate, &CPlayDataRecord::lastScoreDate,
                                               &CPlayDataRecord::lastMissDate, &CPlayDataRecord::lastJRDate,
                                               &CPlayDataRecord::lastARDate}) {
    widest.*date = UINT64_MAX;
  }
  // A 100000-byte title and one of kMaxPlayDataFileBytes bytes: either way the saved file must
  // stay within kMaxPlayDataFileBytes and read back whole.
  for (const std::string& title : {std::string(100000, 't'), std::string(kMaxPlayDataFileBytes, '\x82')}) {
    ASSERT_TRUE(writePlayData(widest, kPath, title));
    EXPECT_LE(fs::file_size(file()), kMaxPlayDataFileBytes);
    EXPECT_EQ(readBack(kPath), widest);
    // Had the first save been refused as damaged, this save would move it aside and leave two
    // names.
    ASSERT_TRUE(writePlayData(played(), kPath, title));
    EXPECT_EQ(songFolder(), std::vector<std::string>{"hard.dat"}) << "nothing was moved aside";
  }

  // Two different permission sets, so a save that always set one fixed mode would fail one of
  // them.
  for (const fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    fs::permissions(file(), kept);
    ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
    EXPECT_EQ(fs::status(file()).permissions(), kept);
  }
}

TEST_F(PlayDataFileTest, AFifoInThePlaceOfTheFileIsNotWaitedForAndIsKeptAside) {
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);  // no writer ever comes
  // Reading must not block waiting for a writer on the FIFO; it logs the entry and gives the
  // defaults.
  EXPECT_EQ(readBack(kPath), CPlayDataRecord{});
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("not a regular file, not read: data\\song\\hard.dat\n"),
            std::string::npos);
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  EXPECT_EQ(readBack(kPath), played());
  const std::vector<std::string> names = songFolder();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(fs::is_fifo(file().parent_path() / names[1])) << names[1] << " keeps what was there";
}

TEST_F(PlayDataFileTest, PlainTextCases) {
  const std::string full = formatPlayDataText(played(), "Song");
  // The written text with the first occurrence of from replaced by to.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = full;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    bool read;
    std::int32_t maxScore;
    std::uint64_t lastPlayDate;
  };
  // Lines may come in any order, unknown lines are skipped, and zero bytes may follow the last
  // line end. A value's digits stop at the first other character. A word starting with # later in
  // a line is read as a key, and a later line replaces an earlier value, so #music and the moved
  // #lastPlayDate change nothing. Every key must appear with an in-range number (2^32 is too big)
  // at the start of its line, and the text must end in a line end.
  const Case cases[] = {
      {"as written", full, true, 987654, 132000000000000001ull},
      {"any order, unknown lines, LF ends",
       "#lastPlayDate 5\nfoo bar\n#maxScore 7\n#minMissCount 2\n#maxJRCount 1\n#achiRate 3\n#playCount 4\n"
       "#lastScoreDate 6\n#lastMissDate 7\n#lastJRDate 8\n#lastARDate 9\n#music x\n",
       true, 7, 5},
      {"padding after the last line", full + std::string(5, '\0'), true, 987654, 132000000000000001ull},
      {"a title that holds a key", replaced("#music Song", "#music #maxScore 1"), true, 987654,
       132000000000000001ull},
      {"digits up to the first other character", replaced("#maxScore 987654", "#maxScore 12x4"), true, 12,
       132000000000000001ull},
      {"two keys share one line's words", replaced("#maxScore 987654\r\n", "#maxScore 1 #lastPlayDate 2 "), true, 1,
       132000000000000001ull},
      {"nothing", "", false, 0, 0},
      {"a line missing", replaced("#achiRate 1000\r\n", ""), false, 0, 0},
      {"no #music line", replaced("#music Song\r\n", ""), false, 0, 0},
      {"a value that is no number", replaced("#maxScore 987654", "#maxScore abc"), false, 0, 0},
      {"a missing value", replaced("#maxScore 987654", "#maxScore"), false, 0, 0},
      {"a count out of range", replaced("#maxScore 987654", "#maxScore 4294967296"), false, 0, 0},
      {"a key after another word", replaced("#maxScore 987654", "x #maxScore 9"), false, 0, 0},
      {"the last line without its line end", full.substr(0, full.size() - 2), false, 0, 0},
      {"bytes after the last line end", full + "#lastPlayDate 1", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CPlayDataRecord> record = parsePlayDataText(c.text);
    // ASSERT ends the test at the first row whose outcome differs, before its values are read.
    ASSERT_EQ(record.has_value(), c.read);
    if (!record) continue;
    EXPECT_EQ(record->maxScore, c.maxScore);
    EXPECT_EQ(record->lastPlayDate, c.lastPlayDate);
  }
}

// Saves the same results again and again until it is killed, so that a kill is likely to cut one save short (a
// save is a few hundred bytes, written in far less time than a kill takes to arrive).
[[noreturn]] void saveUntilKilled(const CPlayDataRecord& record) {
  // The long title of T's makes any plain text left on disk easy to spot as a run of T's.
  for (int save = 0; save < 1000000; ++save) {
    writePlayData(record, kPath, std::string(ChartHeaderFields::kMaxTextBytes, 'T'));
  }
  // _exit ends the child without running the atexit handlers and static destructors it inherited
  // through fork.
  _exit(0);
}

TEST_F(PlayDataFileTest, AKillDuringASaveLeavesNoPlainTextAndTheNextStartSweepsTheTemporaryFile) {
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  fs::path leftover;
  // Up to 100 children are tried, until one is killed while a temporary file it wrote is still
  // present.
  for (int attempt = 0; attempt < 100 && leftover.empty(); ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveUntilKilled(played());
    // Killed as soon as a temporary file shows; caught while it wrote when the file is still there after the kill.
    bool ended = false;
    // The parent polls the folder as fast as it can and stops when a temporary name appears or the
    // child has exited on its own.
    while (!ended && leftover.empty()) {
      for (const auto& entry : fs::directory_iterator(file().parent_path())) {
        if (isTemporaryFileName(entry.path().filename().string())) leftover = entry.path();
      }
      ended = waitpid(child, nullptr, WNOHANG) == child;
    }
    // A child that ended on its own was already reaped by waitpid and needs no kill.
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    // If the temporary file vanished before the kill landed, that save had finished, so the
    // attempt does not count.
    if (!fs::exists(leftover)) leftover.clear();
  }
  ASSERT_FALSE(leftover.empty()) << "no save was caught while it wrote";
  // No file anywhere, temporary or not, may hold a key or the title in plain text.
  for (const auto& [path, bytes] : allFiles()) {
    EXPECT_EQ(bytes.find("#maxScore"), std::string::npos) << "plain text in " << path;
    EXPECT_EQ(bytes.find("TTTTTTTT"), std::string::npos) << "plain text in " << path;
  }
  EXPECT_EQ(readBack(kPath), played()) << "the old file is whole";

  // A temporary file another copy of the game still writes is left alone.
  ReplacingFile stillWritten(file().string() + "2");
  ASSERT_NE(stillWritten.file(), nullptr);
  // A chart next to hard.dat gives the scan something to register, with hard.dat as its results
  // file.
  ScopedWorkingFolder::write(file().parent_path() / "hard.bms", "#TITLE Song\n#DIFFICULTY 4\n");
  restartDebugLog();
  CMusicalScoreFileInfoManager registry;
  CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(registry, "data");
  std::vector<std::string> names = songFolder();
  // Exactly one temporary name remains, the one stillWritten holds; the killed child's leftover is
  // gone.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return isTemporaryFileName(n); }), 1);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt")
                .find("removed a temporary file left by an earlier run: data\\song\\hard.dat."),
            std::string::npos);
  ASSERT_EQ(registry.musicalScoreFileInfoList().size(), 1u);
  // The registered chart's results come from hard.dat, unharmed by the killed saves.
  EXPECT_EQ(registry.musicalScoreFileInfoList()[0]->fPlayData, played());
}

// A full disk or a file-size limit makes each writer report failure and keep the old file; when the log cannot be
// written either, the failure reaches standard error (once the log's own trouble, then each failure).
TEST_F(PlayDataFileTest, WritesUnderAFileSizeLimitFailAndSaySoOnStandardErrorWhenTheLogIsFullToo) {
  ASSERT_TRUE(writePlayData(played(), kPath, "Song"));
  ScopedWorkingFolder::write("set.ini", "AUTO 1\r\n");
  const std::string oldPlayData = ScopedWorkingFolder::read(file());
  restartDebugLog();
  // This line makes the log longer than the 64-byte limit set below, so writing to it fails too.
  writeDebugLog("%s\n", std::string(100, 'L').c_str());
  const std::string oldLog = ScopedWorkingFolder::read("DEBUGLOG.txt");
  // Standard error into a pipe: a file would be held to the limit too.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Standard error is duplicated first so it can be restored after the writes.
  const int savedStderr = dup(STDERR_FILENO);
  dup2(pipeEnds[1], STDERR_FILENO);
  bool settingsWritten = true;
  bool playDataWritten = true;
  {
    // Only inside this scope are files held to 64 bytes; both writers must report failure and keep
    // their old files.
    FileSizeLimit limit(64);
    settingsWritten = writeSettingFile();
    playDataWritten = writePlayData(CPlayDataRecord{}, kPath, "Song");
  }
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  // The dup2 restore dropped one copy of the write end and this close drops the last, so the reads
  // below see end of file once the errors are drained.
  close(pipeEnds[1]);
  std::string errors;
  char chunk[4096];
  for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) errors.append(chunk, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  EXPECT_FALSE(settingsWritten);
  EXPECT_FALSE(playDataWritten);
  EXPECT_EQ(ScopedWorkingFolder::read("set.ini"), "AUTO 1\r\n");
  EXPECT_EQ(ScopedWorkingFolder::read(file()), oldPlayData);
  EXPECT_EQ(ScopedWorkingFolder::read("DEBUGLOG.txt"), oldLog);
  std::vector<std::string> lines;
  // Splits the errors at each newline; a trailing piece with no newline is not kept.
  for (std::size_t start = 0, end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(errors.substr(start, end - start));
  }
  // The log's own failure comes once, then one line per failed write, settings first, as they were
  // called.
  ASSERT_EQ(lines.size(), 3u) << errors;
  EXPECT_EQ(lines[0], "DEBUGLOG.txt cannot be written (File too large); failures are reported here instead");
  EXPECT_TRUE(lines[1].starts_with("[WRN]") && lines[1].ends_with(":Failed to write set.ini")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with(":cannot write the play-data file data\\song\\hard.dat")) << lines[2];
  EXPECT_EQ(songFolder(), std::vector<std::string>{"hard.dat"}) << "no temporary file left";
}

}  // namespace
}  // namespace fileManagement::musicalScore
