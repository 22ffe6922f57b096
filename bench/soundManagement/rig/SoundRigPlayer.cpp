// sound_rig_player <music.wav> <seconds>: plays the music once through the exclusive engine on the ALSA device named
// in SOUND_DEVICE, set up as the game sets it up (the engine's log lines go to DEBUGLOG.txt in the working folder),
// and prints on standard output when the music was started (CLOCK_MONOTONIC) and the CPU time the threads other
// than the main one took while it played: the engine's render thread, the device's notifier and the underrun logger.
#include <dirent.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLog.h"
#include "soundManagement/CWasapiInterface.h"
#include "utility/DebugLog.h"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// The music has ended this long before the player stops it, and the threads are sampled this long before its end.
constexpr std::int64_t kTailNanoseconds = 1'500'000'000;
constexpr std::int64_t kSampleBeforeEndNanoseconds = 1'000'000'000;

void writeAudioLogLine(const char* line) { writeDebugLog("%s\n", line); }

std::int64_t monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * kNanosecondsPerSecond + now.tv_nsec;
}

void sleepUntil(std::int64_t nanoseconds) {
  const timespec until{.tv_sec = nanoseconds / kNanosecondsPerSecond, .tv_nsec = nanoseconds % kNanosecondsPerSecond};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
}

double cpuMilliseconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// utime + stime of one thread from /proc, in clock ticks; -1 when the thread is gone.
long threadTicks(const std::string& tid) {
  std::FILE* file = std::fopen(("/proc/self/task/" + tid + "/stat").c_str(), "r");
  if (file == nullptr) {
    return -1;
  }
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* fields = read ? std::strrchr(line, ')') : nullptr;
  unsigned long user = 0;
  unsigned long system = 0;
  if (fields == nullptr ||
      std::sscanf(fields + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
    return -1;
  }
  return static_cast<long>(user + system);
}

// One line per thread still running: its id and its CPU time so far.
void printThreads() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) {
    return;
  }
  const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') {
      std::printf("thread %s cpu_ms %.0f\n", entry->d_name, threadTicks(entry->d_name) * msPerTick);
    }
  }
  closedir(tasks);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <music.wav> <seconds>\n", argv[0]);
    return 2;
  }
  const std::int64_t musicNanoseconds = static_cast<std::int64_t>(std::atof(argv[2]) * kNanosecondsPerSecond);
  SetAudioLogSink(writeAudioLogLine);
  const char* device = std::getenv("SOUND_DEVICE");
  SetDefaultAudioDeviceName(device != nullptr ? device : "");
  soundManagement::CWasapiInterface sound;
  if (!sound.isAvailable()) {
    std::fprintf(stderr, "the exclusive engine is unavailable; see DEBUGLOG.txt\n");
    return 1;
  }
  const int music = sound.loadSound(argv[1]);
  if (!sound.prepareMusic(music, false)) {
    std::fprintf(stderr, "the music was refused; see DEBUGLOG.txt\n");
    return 1;
  }
  const double processBefore = cpuMilliseconds(RUSAGE_SELF);
  const double mainBefore = cpuMilliseconds(RUSAGE_THREAD);
  const std::int64_t start = monotonicNanoseconds();
  sound.startMusic();
  sleepUntil(start + musicNanoseconds - kSampleBeforeEndNanoseconds);
  printThreads();
  sleepUntil(start + musicNanoseconds + kTailNanoseconds);
  sound.stopMusic();
  const double audioCpu =
      (cpuMilliseconds(RUSAGE_SELF) - processBefore) - (cpuMilliseconds(RUSAGE_THREAD) - mainBefore);
  std::printf("start_monotonic_ns %lld\naudio_cpu_ms %.1f\n", static_cast<long long>(start), audioCpu);
  return 0;
}
