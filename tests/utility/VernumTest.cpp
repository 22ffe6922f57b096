/*
 * Checks vernumMain, the command-line cipher for play-data files, and the lower-level calls behind
 * it. Arguments are -K with a key or -f with a key file, -E or -D, an optional -b block length,
 * then the input and output files. The tool pads the text with zero bytes to whole blocks and
 * applies one transformation that is its own inverse. Tests pin the exact output for a known key
 * and compare vernumTransform in memory with the file tool. They also check that argument errors,
 * files that cannot be opened and failed writes each return their own code, log it and leave
 * existing files as they were.
 */
#include "utility/Vernum.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace {

// The fixed test key. The pinned bytes below hold only for this key.
constexpr const char* kKey = "4071932658130427";

int run(const std::vector<std::string>& arguments) { return vernumMain(arguments); }

int cipher(const char* direction, const std::string& input, const std::string& output,
           const std::string& key = kKey) {
  // Builds the tool's argument list with the key attached directly to -K.
  return run({"Vernum", "-K" + key, direction, input, output});
}

// Lower-case hex, high nibble first, so that pinned output can be compared as text. For example,
// byte 0x2f gives "2f".
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

class VernumTest : public ::testing::Test {
 protected:
  void SetUp() override { restartDebugLog(); }
  static std::string read(const std::string& name) { return ScopedWorkingFolder::read(name); }
  static void write(const std::string& name, const std::string& bytes) { ScopedWorkingFolder::write(name, bytes); }
  // Files in the folder besides the log, so that a test sees what a failed call left behind.
  std::vector<std::string> filesBesidesLog() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fFolder.path())) {
      if (entry.path().filename() != "DEBUGLOG.txt") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScopedWorkingFolder fFolder;
};

TEST_F(VernumTest, EncipheringPadsToWholeBlocksAndDecipheringGivesThePaddedText) {
  write("plain", "0123456789");
  // Ten bytes come out as sixteen, padded to whole blocks.
  ASSERT_EQ(cipher("-E", "plain", "sealed"), kVernumDone);
  const std::string sealed = read("sealed");
  EXPECT_EQ(sealed.size(), 16u);
  EXPECT_NE(sealed.substr(0, 10), "0123456789");

  ASSERT_EQ(cipher("-D", "sealed", "opened"), kVernumDone);
  // Deciphering does not strip the padding, so the six zero bytes stay.
  EXPECT_EQ(read("opened"), std::string("0123456789") + std::string(6, '\0'));
  // The direction is required but not used: the transformation is its own inverse.
  ASSERT_EQ(cipher("-E", "sealed", "twice"), kVernumDone);
  EXPECT_EQ(read("twice"), read("opened"));
}

// Runs the set-up and the block loop on one text with a block length the program's own calls never choose.
std::string transform(const std::string& text, int blockLength, bool withFileBuffer) {
  VernumState state;
  state.blockLength = blockLength;
  // Only the key characters are copied. vernumSetUp must run after blockLength and key are set,
  // and it prepares the state that vernumProcess uses, fileBuffer among it.
  std::copy_n(kKey, VernumState::kKeyLength, state.key.begin());
  vernumSetUp(state);
  // Without the buffer, vernumProcess works block by block, and it must give the same bytes.
  if (!withFileBuffer) state.fileBuffer.reset();
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), input);
  std::rewind(input);
  EXPECT_TRUE(vernumProcess(state, input, output));
  // ftell after the writes gives the output length. The stream is then rewound to read the output
  // back.
  std::string result(static_cast<std::size_t>(std::ftell(output)), '\0');
  std::rewind(output);
  EXPECT_EQ(std::fread(result.data(), 1, result.size(), output), result.size());
  std::fclose(input);
  std::fclose(output);
  return result;
}

TEST_F(VernumTest, EveryBlockLengthRoundTripsAcrossBufferChunksAndWithoutTheBuffer) {
  std::string plain;
  // 120001 is divisible only by 1 and 7 among the lengths 1..8, so every other length leaves a
  // partial last block.
  for (int i = 0; i < 120001; ++i) plain += static_cast<char>(i * 7 + i / 256);
  for (int length = 1; length <= 8; ++length) {
    SCOPED_TRACE(length);
    const std::string sealed = transform(plain, length, true);
    // Rounds up to whole blocks. With length 8, 120001 becomes 120008.
    const std::size_t padded = (plain.size() + length - 1) / length * length;
    ASSERT_EQ(sealed.size(), padded);
    EXPECT_EQ(transform(plain, length, false), sealed) << "block by block gives the same bytes";
    // Transforming the sealed bytes again gives the plain text followed by its zero padding.
    EXPECT_EQ(transform(sealed, length, true), plain + std::string(padded - plain.size(), '\0'));
  }
}

// The exact bytes one key gives: a change to the generator, the key derivation or the feedback would make every
// stored play-data file unreadable.
TEST_F(VernumTest, KnownPlainTextAndKeyGiveFixedBytes) {
  write("plain", "#maxScore 1234567\r\n#playCount 3\r\n");
  ASSERT_EQ(cipher("-E", "plain", "sealed"), kVernumDone);
  EXPECT_EQ(hex(read("sealed")),
            "27ed7fbf5066437eff174917db5e7cd2507fb6706908be2662d05b2f84ae964e9e13d31e8172c534");
  // Block length 3: the feedback register then keeps part of its old value from block to block.
  EXPECT_EQ(hex(transform(read("plain"), 3, true)),
            "27ed7ffa65fa1229665065b2dd9bb630a9c3849e3129e270ab20bb05d99b0137cb");
  // A key that differs only in its last digit must give other bytes.
  ASSERT_EQ(cipher("-E", "plain", "other", "4071932658130428"), kVernumDone);
  EXPECT_NE(read("other"), read("sealed"));
}

TEST_F(VernumTest, InMemoryGivesTheBytesTheFileToolGives) {
  // The cases are empty text, text shorter than a block, and long text.
  for (const std::string& plain : {std::string(), std::string("0123456789"), std::string(60000, 'p')}) {
    SCOPED_TRACE(plain.size());
    write("plain", plain);
    ASSERT_EQ(cipher("-E", "plain", "sealed"), kVernumDone);
    EXPECT_EQ(vernumTransform(kKey, plain), read("sealed"));
    EXPECT_EQ(vernumTransform(kKey, read("sealed")), plain + std::string(read("sealed").size() - plain.size(), '\0'));
  }
}

TEST_F(VernumTest, EmptyInputGivesEmptyOutput) {
  write("plain", "");
  ASSERT_EQ(cipher("-E", "plain", "sealed"), kVernumDone);
  EXPECT_EQ(read("sealed"), "");
}

TEST_F(VernumTest, ArgumentErrorsTouchNoFileAndAreLogged) {
  write("plain", "text");
  write("sealed", "old");
  const std::string key = std::string("-K") + kKey;
  struct Case {
    std::vector<std::string> arguments;
    int result;
    const char* logged;
  };
  // Each case fails before anything is written, so "sealed" keeps its old bytes and no new file
  // appears. Bad flags, a missing key, and file names too few, too many or misplaced give
  // kVernumArgumentError. A key file, input or output that cannot be opened gives
  // kVernumCannotOpen.
  const Case cases[] = {
      {{"Vernum", key, "-D", "-E", "plain"}, kVernumArgumentError, "Error:vernum deflag = 1\n"},
      {{"Vernum", "-E", "-d", "plain", "sealed"}, kVernumArgumentError, "Error:vernum deflag = 0\n"},
      {{"Vernum", key, "-E", "-b8", "plain"}, kVernumArgumentError, "Error:vernum k = 5\n"},
      {{"Vernum", key, "plain", "sealed", "x"}, kVernumArgumentError, "Error:vernum deflag = -1 k = 2\n"},
      {{"Vernum", "plain", "-E", "sealed", "x"}, kVernumArgumentError, "Error:vernum *argv[1] == plain\n"},
      {{"Vernum", "-b9", "-E", "plain", "sealed"}, kVernumArgumentError, "Error:vernum blen = 9\n"},
      {{"Vernum", "-b0", "-E", "plain", "sealed"}, kVernumArgumentError, "Error:vernum blen = 0\n"},
      {{"Vernum", "-x1", "-E", "plain", "sealed"}, kVernumArgumentError, "Error:vernum *(argv[k]+1) = x1\n"},
      {{"Vernum", "-E", "plain", "sealed"}, kVernumArgumentError, "Error:vernum no key\n"},
      {{"Vernum"}, kVernumArgumentError, "Error:vernum *argv[1] == \n"},
      {{"Vernum", "-fmissing", "-E", "plain", "sealed"}, kVernumCannotOpen,
       "Error : key file(missing) can't open.\n"},
      {{"Vernum", key, "-E", "absent", "sealed"}, kVernumCannotOpen, "Error : input file(absent) can't open.\n"},
      {{"Vernum", key, "-E", "plain", "no\\such\\folder"}, kVernumCannotOpen,
       "Error : output file(no\\such\\folder) can't open.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    restartDebugLog();
    EXPECT_EQ(run(c.arguments), c.result);
    // ends_with checks that this message is the last thing logged.
    EXPECT_TRUE(read("DEBUGLOG.txt").ends_with(c.logged)) << read("DEBUGLOG.txt");
    EXPECT_EQ(read("sealed"), "old");
    EXPECT_EQ(filesBesidesLog(), (std::vector<std::string>{"plain", "sealed"}));
  }
}

TEST_F(VernumTest, AFailedWriteLeavesTheOldFileWholeAndReportsFailure) {
  write("plain", std::string(60000, 'p'));
  write("old.dat", "old play data");
  // Writes beyond 4096 bytes fail (EFBIG) instead of raising the signal.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  // The previous limit and handler are saved and restored right after the call, before any
  // assertion runs.
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = cipher("-E", "plain", "old.dat");
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, kVernumCannotWrite);
  // The failed write leaves old.dat as it was, with no partial or extra file beside it.
  EXPECT_EQ(read("old.dat"), "old play data");
  EXPECT_EQ(filesBesidesLog(), (std::vector<std::string>{"old.dat", "plain"}));
}

TEST_F(VernumTest, AFolderInTheWayOfTheOutputIsAFailureToo) {
  write("plain", "text");
  std::filesystem::create_directories(fFolder.path() / "taken" / "inside");
  // A folder at the output path makes the write fail, and the folder is left with its content.
  EXPECT_EQ(cipher("-E", "plain", "taken"), kVernumCannotWrite);
  EXPECT_TRUE(std::filesystem::is_directory(fFolder.path() / "taken" / "inside"));
  EXPECT_EQ(filesBesidesLog(), (std::vector<std::string>{"plain", "taken"}));
}

}  // namespace
