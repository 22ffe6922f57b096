/*
 * Runs the play-data cipher as a command. parseArguments fills a VernumCall, readKey loads the key
 * characters, vernumSetUp turns them into the digits that seed the generator and fill the feedback
 * register, and vernumProcess streams the input through encipherBlock into a replacing output
 * file. Each block is XORed with key-stream bytes, and the register is then refilled from those
 * key bytes alone, never from the data. So one pass enciphers, and a second pass with the same key
 * restores the bytes. vernumTransform runs the same block loop over a string.
 */
#include "utility/Vernum.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/files/PathRules.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ReplacingFile.h"

namespace {

using Direction = VernumState::Direction;

// Each call has exactly this many entries at most: the name, two options, the input and the output.
constexpr std::size_t kArgumentCount = 5;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct VernumCall {
  VernumState state;
  std::optional<std::string> keyText;
  std::optional<std::string> keyFile;
  std::string inputPath;
  std::string outputPath;
};

int directionCode(Direction direction) {
  switch (direction) {
    case Direction::Decipher:
      return 1;
    case Direction::Encipher:
      return 0;
    case Direction::None:
      break;
  }
  return -1;
}

// One option entry ("-" already checked). False after logging an argument error.
bool takeOption(const std::string& entry, VernumCall& call) {
  // Only entry[1] picks the option, in either case, and the rest of the entry (possibly empty) is
  // its value, so "-K0123" gives letter 'k' and value "0123".
  const char letter = entry.size() > 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(entry[1]))) : '\0';
  const std::string value = entry.size() > 2 ? entry.substr(2) : std::string();
  switch (letter) {
    case 'b': {
      // A value that is not a number counts as 0 and so fails the 1..8 check.
      const std::int64_t length = tryStringToInt(value).value_or(0);
      if (length < 1 || length > VernumState::kMaxBlockLength) {
        writeDebugLog("Error:vernum blen = %d\n", static_cast<int>(length));
        return false;
      }
      call.state.blockLength = static_cast<int>(length);
      return true;
    }
    case 'd':
    case 'e': {
      const Direction wanted = letter == 'd' ? Direction::Decipher : Direction::Encipher;
      if (call.state.direction != Direction::None && call.state.direction != wanted) {
        writeDebugLog("Error:vernum deflag = %d\n", directionCode(call.state.direction));
        return false;
      }
      call.state.direction = wanted;
      return true;
    }
    case 'f':
      // A later "-f" or "-k" replaces an earlier one; when both kinds are given, readKey uses the
      // key text whatever the order.
      call.keyFile = value;
      return true;
    case 'k':
      call.keyText = value;
      return true;
    default:
      writeDebugLog("Error:vernum *(argv[k]+1) = %s\n", entry.c_str() + std::min<std::size_t>(1, entry.size()));
      return false;
  }
}

// Options, then the two paths. False after logging an argument error.
bool parseArguments(const std::vector<std::string>& arguments, VernumCall& call) {
  // Entries past the fifth are ignored, so beside the name and two paths only two options fit:
  // {"Vernum", "-K..", "-D", "a", "b"} stops the loop at k = 3 with input "a" and output "b",
  // while a third option would leave k + 1 = 5 and fail below.
  const std::size_t count = std::min(arguments.size(), kArgumentCount);
  if (count < 2 || arguments[1].empty() || arguments[1][0] != '-') {
    writeDebugLog("Error:vernum *argv[1] == %s\n", count < 2 ? "" : arguments[1].c_str());
    return false;
  }
  std::size_t k = 1;
  // The first entry that does not start with '-' ends the options and is taken as the input path.
  for (; k < count && !arguments[k].empty() && arguments[k][0] == '-'; ++k) {
    if (!takeOption(arguments[k], call)) {
      return false;
    }
  }
  if (call.state.direction == Direction::None || k >= count) {
    writeDebugLog("Error:vernum deflag = %d k = %d\n", directionCode(call.state.direction), static_cast<int>(k));
    return false;
  }
  if (k + 1 >= count) {
    writeDebugLog("Error:vernum k = %d\n", static_cast<int>(k + 1));
    return false;
  }
  if (!call.keyText && !call.keyFile) {
    writeDebugLog("Error:vernum no key\n");
    return false;
  }
  call.inputPath = arguments[k];
  call.outputPath = arguments[k + 1];
  return true;
}

FilePtr openForReading(const std::string& cp932Path) {
  const std::optional<std::string> osPath = platform::findExistingPath(cp932Path);
  return FilePtr(osPath ? std::fopen(osPath->c_str(), "rb") : nullptr);
}

bool readKey(VernumCall& call) {
  auto& key = call.state.key;
  if (call.keyText) {
    std::memcpy(key.data(), call.keyText->data(), std::min(call.keyText->size(), key.size()));
    return true;
  }
  FilePtr file = openForReading(*call.keyFile);
  if (!file) {
    writeDebugLog("Error : %s file(%s) can't open.\n", "key", call.keyFile->c_str());
    return false;
  }
  // A shorter file gives the digit 0 for the characters it lacks.
  const std::size_t read = std::fread(key.data(), 1, key.size(), file.get());
  std::fill(key.begin() + static_cast<std::ptrdiff_t>(read), key.end(), '0');
  return true;
}

// Reads a key character as a hexadecimal digit in either case; any other character gives its low
// four bits, so 'g' (0x67) gives 7 and a zero byte gives 0.
std::uint8_t digitValue(unsigned char character) {
  if (character >= '0' && character <= '9') {
    return static_cast<std::uint8_t>(character - '0');
  }
  if (character >= 'a' && character <= 'f') {
    return static_cast<std::uint8_t>(character - 'a' + 10);
  }
  if (character >= 'A' && character <= 'F') {
    return static_cast<std::uint8_t>(character - 'A' + 10);
  }
  return static_cast<std::uint8_t>(character & 0x0F);
}

std::uint64_t bigEndian(const std::array<std::uint8_t, VernumState::kMaxBlockLength>& bytes) {
  std::uint64_t value = 0;
  for (std::uint8_t byte : bytes) {
    value = (value << 8) | byte;
  }
  return value;
}

void storeBigEndian(std::uint64_t value, std::array<std::uint8_t, VernumState::kMaxBlockLength>& bytes) {
  for (int i = VernumState::kMaxBlockLength - 1; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

// Eight key-stream bytes: two words, least significant byte first, each XORed with the register.
std::array<std::uint8_t, VernumState::kMaxBlockLength> drawKeyBytes(VernumState& state) {
  std::array<std::uint8_t, VernumState::kMaxBlockLength> bytes{};
  const std::uint32_t words[2] = {state.keyStream.next(), state.keyStream.next()};
  for (int i = 0; i < VernumState::kMaxBlockLength; ++i) {
    bytes[i] = static_cast<std::uint8_t>((words[i / 4] >> (8 * (i % 4))) ^ state.feedback[i]);
  }
  return bytes;
}

// XORs `draws` pairs of words into the register before the first block, laid out byte by byte as
// drawKeyBytes lays them.
void warmUpRegister(VernumState& state, int draws) {
  for (int i = 0; i < draws; ++i) {
    const std::uint32_t words[2] = {state.keyStream.next(), state.keyStream.next()};
    for (int j = 0; j < VernumState::kMaxBlockLength; ++j) {
      state.feedback[j] ^= static_cast<std::uint8_t>(words[j / 4] >> (8 * (j % 4)));
    }
  }
}

void encipherBlock(VernumState& state, std::uint8_t* block) {
  const auto keyBytes = drawKeyBytes(state);
  for (int i = 0; i < state.blockLength; ++i) {
    block[i] ^= keyBytes[i];
  }
  // feedbackShift is at least 8, so 64 - shift stays a valid shift amount, and at 64 the register
  // simply becomes the key bytes. Otherwise it moves left by shift bits and takes the top shift
  // bits of the key bytes: with shift 32, old bytes 4-7 become bytes 0-3 and key bytes 0-3 become
  // bytes 4-7.
  const int shift = state.feedbackShift;
  const std::uint64_t fed = shift >= 64 ? bigEndian(keyBytes)
                                        : (bigEndian(state.feedback) << shift) | (bigEndian(keyBytes) >> (64 - shift));
  storeBigEndian(fed, state.feedback);
}

// Key digits, generator and feedback register, from the key characters in the state.
void setUpKeyStream(VernumState& state) {
  // Key characters are overwritten by their digit values, so this runs once per state, and only
  // after the block length is final, since feedbackShift depends on it.
  std::array<std::uint8_t, VernumState::kKeyLength> d{};
  for (int i = 0; i < VernumState::kKeyLength; ++i) {
    d[i] = digitValue(state.key[i]);
    state.key[i] = d[i];
  }
  // Digits 0-7 spell the seed; each of digits 8-15 gives one register bit; pairs of them shape the rest.
  std::uint32_t seed = 0;
  // With the key "0123456789abcdef" the seed is 0x01234567; a seed of 0 is passed on as 1 below.
  for (int i = 0; i < 8; ++i) {
    seed = (seed << 4) | d[i];
  }
  for (int i = 0; i < VernumState::kMaxBlockLength; ++i) {
    state.feedback[i] = static_cast<std::uint8_t>((d[8 + i] >> (i % 4)) & 1);
  }
  // The same key gives 1 extra pass (8 ^ 9), 1 discarded word (a ^ b) and 2 register draws (1 + (c
  // ^ d)); each XOR ranges 0-15, so the draws range 1-16.
  const int extraPasses = d[8] ^ d[9];
  const int discardedWords = d[10] ^ d[11];
  const int registerDraws = 1 + (d[12] ^ d[13]);
  // Block length 8 always gives 64; block length 4 gives 32 to 62 and block length 1 gives 8 to
  // 60, depending on d[14] ^ d[15].
  state.feedbackShift = 8 * state.blockLength + (d[14] ^ d[15]) * (8 - state.blockLength) / 2;
  state.keyStream.initialize(seed == 0 ? 1u : seed, extraPasses, discardedWords);
  warmUpRegister(state, registerDraws);
}

}  // namespace

void vernumSetUp(VernumState& state) {
  // A failed allocation only prints; vernumProcess then falls back to the one-block buffer in the
  // state.
  state.fileBuffer.reset(new (std::nothrow) std::uint8_t[VernumState::kFileBufferSize]);
  if (!state.fileBuffer) {
    std::printf("abort buffer allocation (%ldKB)\n", static_cast<long>(VernumState::kFileBufferSize / 1024));
  }
  setUpKeyStream(state);
}

std::string vernumTransform(const std::string& keyText, std::string_view input) {
  VernumState state;
  std::memcpy(state.key.data(), keyText.data(), std::min(keyText.size(), state.key.size()));
  setUpKeyStream(state);
  const std::size_t blockLength = static_cast<std::size_t>(state.blockLength);
  std::string output(input);
  // Rounds up to whole blocks, e.g. 13 bytes become 16; an empty input gives an empty output.
  output.resize((input.size() + blockLength - 1) / blockLength * blockLength, '\0');
  for (std::size_t at = 0; at < output.size(); at += blockLength) {
    encipherBlock(state, reinterpret_cast<std::uint8_t*>(output.data() + at));
  }
  return output;
}

bool vernumProcess(VernumState& state, std::FILE* input, std::FILE* output) {
  const std::size_t blockLength = static_cast<std::size_t>(state.blockLength);
  std::uint8_t* buffer = state.fileBuffer ? state.fileBuffer.get() : state.block.data();
  // The chunk is a whole number of blocks, e.g. 51198 bytes at block length 3, so a partial block
  // comes only from a short read.
  const std::size_t chunk = state.fileBuffer ? VernumState::kFileBufferSize / blockLength * blockLength : blockLength;
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, chunk, input);
    if (std::ferror(input)) {
      return false;
    }
    if (read == 0) {
      return true;
    }
    // A partial block is zero-padded and written whole, so a 10-byte file at block length 8
    // enciphers to 16 bytes.
    const std::size_t padded = (read + blockLength - 1) / blockLength * blockLength;
    std::memset(buffer + read, 0, padded - read);
    for (std::size_t at = 0; at < padded; at += blockLength) {
      encipherBlock(state, buffer + at);
    }
    if (std::fwrite(buffer, 1, padded, output) != padded) {
      return false;
    }
  }
}

int vernumMain(const std::vector<std::string>& arguments) {
  VernumCall call;
  if (!parseArguments(arguments, call)) {
    return kVernumArgumentError;
  }
  if (!readKey(call)) {
    return kVernumCannotOpen;
  }
  // Set-up must follow parsing and readKey, as it reads both the block length and the key
  // characters.
  vernumSetUp(call.state);
  FilePtr input = openForReading(call.inputPath);
  if (!input) {
    writeDebugLog("Error : %s file(%s) can't open.\n", "input", call.inputPath.c_str());
    return kVernumCannotOpen;
  }
  ReplacingFile output(platform::osPathForWriting(call.outputPath));
  if (output.file() == nullptr) {
    writeDebugLog("Error : %s file(%s) can't open.\n", "output", call.outputPath.c_str());
    return kVernumCannotOpen;
  }
  // commit is reached only when vernumProcess wrote every block.
  if (!vernumProcess(call.state, input.get(), output.file()) || !output.commit()) {
    writeDebugLog("Error : %s file(%s) can't write.\n", "output", call.outputPath.c_str());
    return kVernumCannotWrite;
  }
  return kVernumDone;
}
