// A decode takes memory as the sound is read: a sound of unknown length takes room as it grows, never all its limit
// up front and never twice its size while growing, and a decode the system gives no memory fails with its reason
// instead of throwing.
#include <gtest/gtest.h>

// The sanitizers' allocators end the program instead of failing an allocation, and their shadow memory does not
// fit under an address-space limit: only the plain builds run these.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sounddecode/DecodedSound.h"
#include "platform/sounddecode/MemoryReader.h"
#include "platform/sounddecode/TestTone.h"
#include "platform/sounddecode/ToneEncoders.h"

namespace {

using sounddecode::DecodeFailure;
using sounddecode::DecodeResult;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRate = 44100;
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Address space this process has mapped, in bytes: what RLIMIT_AS counts.
std::size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

enum class ChildOutcome { kAsExpected, kNotAsExpected, kExceptionEscaped, kDied };

std::ostream& operator<<(std::ostream& out, ChildOutcome outcome) {
  constexpr const char* kNames[] = {"as expected", "not as expected", "an exception escaped the decode", "died"};
  return out << kNames[static_cast<int>(outcome)];
}

// Runs the decode in a child whose address space may grow by `room` bytes, as under `ulimit -v`, and tells what the
// check made of its result. The child never returns into the test program.
ChildOutcome underAddressSpaceLimit(std::size_t room, const std::function<DecodeResult()>& decode,
                                    const std::function<bool(const DecodeResult&)>& check) {
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t limit = addressSpaceInUse() + room;
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_AS, &small);
    ChildOutcome outcome = ChildOutcome::kExceptionEscaped;
    try {
      outcome = check(decode()) ? ChildOutcome::kAsExpected : ChildOutcome::kNotAsExpected;
    } catch (...) {
    }
    _exit(static_cast<int>(outcome));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ChildOutcome::kDied;
  return static_cast<ChildOutcome>(WEXITSTATUS(status));
}

DecodeResult decodeBytes(const Bytes& file) { return sounddecode::decodeSound(file); }

bool decodedWhole(const DecodeResult& result, int frames) {
  return result.sound && result.failure == DecodeFailure::kNone && result.sound->frameCount() >= frames - 2000;
}

// A stereo MP3 of constant bit rate with no info frame (what `lame -t` writes): its length is known only once read.
Bytes mp3WithoutLength(int seconds) {
  return testtone::encodeMp3WithoutInfoFrame(testtone::sine(kRate, 2, seconds * kRate, 440, 12000), 2, kRate);
}

// 5 s decode to 0.9 MB; the 30 minutes the limit allows at 44.1 kHz are 318 MB.
TEST(DecodeMemory, AShortSoundOfUnknownLengthDecodesUnderAnAddressSpaceLimitFarBelowThirtyMinutes) {
  const Bytes file = mp3WithoutLength(5);
  EXPECT_EQ(underAddressSpaceLimit(64 * kMiB, [&] { return decodeBytes(file); },
                                   [](const DecodeResult& r) { return decodedWhole(r, 5 * kRate); }),
            ChildOutcome::kAsExpected);
}

// 30 s decode to 5.3 MB: room for one and a half times that is enough. A buffer that doubled as it grew would hold
// 8 MB and 16 MB at once while copying.
TEST(DecodeMemory, ASoundOfUnknownLengthIsNeverHeldTwiceWhileItGrows) {
  const Bytes file = mp3WithoutLength(30);
  EXPECT_EQ(underAddressSpaceLimit(8 * kMiB, [&] { return decodeBytes(file); },
                                   [](const DecodeResult& r) { return decodedWhole(r, 30 * kRate); }),
            ChildOutcome::kAsExpected);
}

// 2 minutes of 48 kHz stereo are 23 MB of decoded audio, told by the header and taken at once: with 8 MB to spare
// the decode fails for want of memory, and says how much it wanted.
TEST(DecodeMemory, NoMemoryForTheDecodedSoundIsAFailedDecodeWithItsReason) {
  const Bytes file = testtone::wavFile({.channels = 2, .rate = 48000}, Bytes(120 * 48000 * 4, 0));
  EXPECT_EQ(underAddressSpaceLimit(8 * kMiB, [&] { return decodeBytes(file); },
                                   [](const DecodeResult& r) {
                                     return !r.sound && r.failure == DecodeFailure::kNoMemory &&
                                            r.reason == "no memory for 23.0 MB of decoded audio";
                                   }),
            ChildOutcome::kAsExpected);
}

}  // namespace

#endif
