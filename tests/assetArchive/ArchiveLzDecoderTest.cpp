// The LZ decoder against hand-made streams with pinned output (so a misreading shared with the packer's encoder
// cannot hide), against damaged streams, and round trips through the packer's encoder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "assetArchive/ArchiveLzDecoder.h"
#include "tools/archivePacker/ArchiveLzEncoder.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A stream of the head (decoded size, stream size, escape) and the given tokens.
std::vector<std::uint8_t> lzStream(std::uint32_t decodedSize, std::uint8_t escape, const std::string& tokens) {
  std::vector<std::uint8_t> out;
  const std::uint32_t streamSize = static_cast<std::uint32_t>(9 + tokens.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(decodedSize >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(streamSize >> (8 * i)));
  out.push_back(escape);
  out.insert(out.end(), tokens.begin(), tokens.end());
  return out;
}

// n literal bytes that are never 0xFE.
std::string literalRun(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(i % 251);
  return s;
}

struct PinnedStream {
  const char* name;
  std::vector<std::uint8_t> stream;
  std::string expected;
};

TEST(ArchiveLzDecoder, DecodesHandMadeStreamsToPinnedBytes) {
  const std::string prefix300 = literalRun(300);
  const std::string prefix70000 = literalRun(70000);
  const std::vector<PinnedStream> cases = {
      {"head only", lzStream(0, 0x00, ""), ""},
      {"literal run", lzStream(3, 0xFF, "abc"), "abc"},
      {"escape twice is one literal escape", lzStream(3, 'A', "xAAy"), "xAy"},
      // code 48: length field 6, one-byte distance 0 -> 10 bytes from 1 back
      {"overlapping copy, distance 1", lzStream(11, 0xF0, std::string("x\xF0\x30\x00", 4)), std::string(11, 'x')},
      // escape 0x30: code byte 0x31 stands for code 0x30 = length 10, distance field 1 -> 2 back
      {"code byte one above the escape", lzStream(12, 0x30, std::string("ab\x30\x31\x01", 5)), "abababababab"},
      // code 4 (long length, field 0 low bits) with X = 1: length 32 + 4
      {"length with the extra byte", lzStream(37, 0xF0, std::string("q\xF0\x04\x01\x00", 5)), std::string(37, 'q')},
      // code 252 (low 31, long), escape 1 so the code byte is 253, X = 255: the longest match, 8195 bytes
      {"longest match", lzStream(8196, 0x01, std::string("z\x01\xFD\xFF\x00", 5)), std::string(8196, 'z')},
      // code 1: length 4, two-byte distance field 299
      {"two-byte distance", lzStream(304, 0xFE, prefix300 + std::string("\xFE\x01\x2B\x01", 4)),
       prefix300 + prefix300.substr(0, 4)},
      // code 10: length 5, three-byte distance field 69999 = 0x01116F
      {"three-byte distance", lzStream(70005, 0xFE, prefix70000 + std::string("\xFE\x0A\x6F\x11\x01", 5)),
       prefix70000 + prefix70000.substr(0, 5)},
  };
  for (const PinnedStream& c : cases) {
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(decodeArchiveLz(c.stream, &out)) << c.name;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.name;
  }
}

TEST(ArchiveLzDecoder, RefusesDamagedStreams) {
  std::vector<std::uint8_t> tooLongStreamSize = lzStream(1, 0xFF, "a");
  tooLongStreamSize[4] = 11;
  std::vector<std::uint8_t> shortStreamSize = lzStream(0, 0xFF, "");
  shortStreamSize[4] = 8;
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"shorter than the head", bytes(std::string("\0\0\0\0\x09\0\0", 7))},
      {"stream size below the head", shortStreamSize},
      {"stream size past the input", tooLongStreamSize},
      {"distance before the start", lzStream(5, 0xF0, std::string("a\xF0\x00\x01", 4))},
      {"match as the first token", lzStream(4, 0xF0, std::string("\xF0\x00\x00", 3))},
      {"distance selector 3", lzStream(8, 0xF0, std::string("abcd\xF0\x03\x00\x00\x00\x00", 10))},
      {"escape cut off", lzStream(2, 0xF0, "a\xF0")},
      {"extra length byte cut off", lzStream(40, 0xF0, "a\xF0\x04")},
      {"distance cut off", lzStream(300, 0xF0, std::string("a\xF0\x02\x00", 4))},
      {"more literals than declared", lzStream(2, 0xFF, "abc")},
      {"fewer bytes than declared", lzStream(4, 0xFF, "abc")},
      {"match past the declared size", lzStream(6, 0xF0, std::string("x\xF0\x30\x00", 4))},
      {"declared size beyond what the tokens can give", lzStream(0xFFFFFFFFu, 0xF0, std::string("x\xF0\xFD\xFF\x00", 5))},
  };
  for (const auto& [name, stream] : cases) {
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_FALSE(decodeArchiveLz(stream, &out)) << name;
    EXPECT_TRUE(out.empty()) << name;
  }
}

TEST(ArchiveLzDecoder, RefusesADeclaredSizeAboveTheCap) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(decodeArchiveLz(lzStream(11, 0xF0, std::string("x\xF0\x30\x00", 4)), &out, 11));
  EXPECT_FALSE(decodeArchiveLz(lzStream(11, 0xF0, std::string("x\xF0\x30\x00", 4)), &out, 10));
}

TEST(ArchiveLzDecoder, DecodesWhatThePackerEncodes) {
  std::mt19937 random(7);
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string text;
  while (text.size() < 200000) text += "the quick brown fox " + std::to_string(text.size() % 977) + "\n";
  const std::string runs = std::string(20000, '\xEE') + noise.substr(0, 3000) + std::string(9000, 'a');
  for (const std::string& data : {std::string(), std::string("x"), noise, text, runs, text + noise + text}) {
    const std::string stream = encodeArchiveLz(data);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(decodeArchiveLz(bytes(stream), &out)) << data.size();
    EXPECT_EQ(std::string(out.begin(), out.end()), data) << data.size();
  }
}

}  // namespace
