// The underrun log: the first underrun of a burst is logged at once with what it cost; those within a second of the
// last line are counted and logged together a second after it, or when the music ends. More underruns than the
// logger can list before its thread takes them are counted all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundManagement/SoundKitFixture.h"
#include "soundManagement/wasapiLib/underrun_logger.h"
#include "soundManagement/wasapiLib/underrun_report.h"
#include "utility/DebugLog.h"

namespace {

using soundManagement::wasapiLib::underrun_logger;
using soundManagement::wasapiLib::underrun_report;

struct Underrun {
  int at;  // kit milliseconds
  std::uint64_t frames;
  int count = 1;  // told together
};

struct ReportCase {
  const char* name;
  std::vector<Underrun> underruns;  // with a period's tick every 10 ms between them
  int endedAt;
  std::string log;
};

class UnderrunReport : public SoundKitFixture {};

TEST_F(UnderrunReport, LogsTheFirstOfABurstAtOnceAndCountsTheRest) {
  const std::string first = "sound: underrun: the device lost ";
  const std::string skip = "; the music skips them\n";
  const ReportCase cases[] = {
      {"one", {{5000, 480}}, 9000, first + "480 frames (10.0 ms)" + skip},
      {"a burst, counted a second after its first",
       {{1000, 480}, {1100, 960}, {1900, 480}},
       5000,
       first + "480 frames (10.0 ms)" + skip +
           "sound: 2 more underruns within 1000 ms: the device lost 1440 frames (30.0 ms)\n"},
      {"a long burst",
       {{1000, 480}, {1500, 480}, {2000, 4800}, {2100, 480}, {3050, 48}},
       3200,
       first + "480 frames (10.0 ms)" + skip +
           "sound: 1 more underruns within 1000 ms: the device lost 480 frames (10.0 ms)\n" +
           "sound: 2 more underruns within 1000 ms: the device lost 5280 frames (110.0 ms)\n" +
           "sound: 1 more underruns within 200 ms: the device lost 48 frames (1.0 ms)\n"},
      {"the music ends within the second", {{1000, 480}, {1200, 96}}, 1300,
       first + "480 frames (10.0 ms)" + skip + "sound: 1 more underruns within 300 ms: the device lost 96 frames (2.0 ms)\n"},
      {"two told together, then one more within the second",
       {{1000, 1446, 2}, {1500, 480}},
       3000,
       "sound: 2 underruns one after the other: the device lost 1446 frames (30.1 ms); the music skips them\n"
       "sound: 1 more underruns within 1000 ms: the device lost 480 frames (10.0 ms)\n"},
      {"far apart", {{1000, 48}, {3000, 96}}, 4000, first + "48 frames (1.0 ms)" + skip + first + "96 frames (2.0 ms)" + skip},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    restartDebugLog();
    underrun_report report;
    int now = 0;
    for (const Underrun& u : c.underruns) {
      for (; now < u.at; now += 10) report.tick(now);
      report.add(u.count, u.frames, 48000, u.at);
    }
    for (; now < c.endedAt; now += 10) report.tick(now);
    report.flush(c.endedAt);
    report.flush(c.endedAt + 10);  // nothing left to say
    const std::string written = log();
    EXPECT_EQ(written.substr(written.find("sound: ")), c.log);
  }
}

TEST_F(UnderrunReport, UnderrunsBeyondTheLoggersListAreCountedAllTheSame) {
  underrun_logger logger;  // not started: what it holds is logged when the music ends
  for (int underrun = 0; underrun < 1100; ++underrun) {
    logger.add(1, 48, 48000, 1000);
  }
  logger.finish();
  const std::string written = log();
  EXPECT_NE(written.find("sound: underrun: the device lost 48 frames (1.0 ms); the music skips them\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("sound: 1099 more underruns within "), std::string::npos) << written;
  EXPECT_NE(written.find(": the device lost 52752 frames (1099.0 ms)\n"), std::string::npos) << written;
}

}  // namespace
