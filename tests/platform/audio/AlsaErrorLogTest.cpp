// ALSA's own complaints, which it prints on standard error ("ALSA lib pcm.c:...:(snd_pcm_open_noupdate) Unknown PCM
// nosuchdev"): once routed, each kind reaches the audio log once, however often it comes and whatever device it names,
// and nothing reaches standard error; unrouted, ALSA prints them itself again.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "ScopedAlsaConfig.h"
#include "platform/audio/AlsaEndpoint.h"
#include "platform/audio/AlsaErrorLog.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/IAudioClient.h"

namespace {

// The logging thread writes the lines.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void recordLine(const char* line) {
  std::lock_guard lock(g_linesMutex);
  g_lines.emplace_back(line);
}

int linesHolding(const std::string& text) {
  std::lock_guard lock(g_linesMutex);
  return static_cast<int>(std::count_if(g_lines.begin(), g_lines.end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// As the game opens its device; a name ALSA does not know makes it complain.
void openDevice(const char* name) {
  auto* endpoint = new AlsaEndpoint(name);
  IAudioClient* client = nullptr;
  endpoint->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr, reinterpret_cast<void**>(&client));
  if (client != nullptr) client->Release();
  endpoint->Release();
}

TEST(AlsaErrorLog, AlsasComplaintsReachTheLogOncePerKindAndNeverStandardError) {
  // A device of a kind no plug-in provides, which ALSA complains about elsewhere than about a name it does not know.
  const ScopedAlsaConfig config("pcm.no_kind { type nosuchkind }\n");
  SetAudioLogSink(recordLine);
  RouteAlsaErrorsToAudioLog(true);
  testing::internal::CaptureStderr();
  for (const char* name : {"nosuchdev", "nosuchdev", "othernosuchdev", "no_kind", "no_kind"}) openDevice(name);
  const std::string printed = testing::internal::GetCapturedStderr();
  RouteAlsaErrorsToAudioLog(false);

  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  EXPECT_EQ(linesHolding("(snd_pcm_open_noupdate) Unknown PCM nosuchdev"), 1);
  EXPECT_EQ(linesHolding("(snd_pcm_open_noupdate)"), 1) << "the other unknown name is of the same kind";
  EXPECT_EQ(linesHolding("Unknown PCM othernosuchdev"), 0);
  EXPECT_GE(linesHolding("nosuchkind"), 1) << "another kind of complaint is logged too";
  std::vector<std::string> alsaLines;
  {
    std::lock_guard lock(g_linesMutex);
    std::copy_if(g_lines.begin(), g_lines.end(), std::back_inserter(alsaLines),
                 [](const std::string& line) { return line.starts_with("sound: ALSA lib "); });
  }
  std::vector<std::string> distinct = alsaLines;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(distinct.size(), alsaLines.size()) << "each kind once";

  testing::internal::CaptureStderr();
  openDevice("nosuchdev");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ALSA lib"), std::string::npos) << "unrouted: ALSA prints";
  SetAudioLogSink(nullptr);
}

}  // namespace
