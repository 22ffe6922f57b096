// The judge of a play. Its thread sweeps, every 5 ms, for notes that passed their judge point unhit and finishes
// them as misses. Every pass over the notes runs under the judge's mutex.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct TouchRecord;

namespace playmode {
class CDisplay;
class CObjProductor;
namespace object {
class CObject;
}
namespace playData {
class CScoreInfoAdmin;
}
}  // namespace playmode

namespace playmode::judge {

class CJudge {
 public:
  static constexpr std::int32_t kMiss = 3;

  // What one tick of the judge thread decided.
  enum class TickStep { kGoOn, kStopped };

  static CJudge& getInstance();
  virtual ~CJudge() = default;

  // Once at start-up: binds the parts it works with. 0.
  int initialize();
  // Per play. 0.
  int reset();
  // The judge thread's entry.
  static int threadMain(CJudge* judge);
  // Waits for the play clock, then ticks every 5 ms until the stop request. 1 stopped on request, 0 failed.
  int run();
  // One tick at the kit's millisecond `now`, under the judge's mutex.
  TickStep tick(std::int32_t now);
  // Finishes, as misses, the notes of both ranges that passed their judge point. 1.
  int judgeMiss(std::int32_t elapsed);
  // One batch of touches: from the touch reader (fromTouchScreen, client pixels) or from the auto player (logical
  // units). Runs as one judgement pass under the judge's mutex.
  virtual void judgeTouch(TouchRecord* records, int count, bool fromTouchScreen);

  std::recursive_mutex fMutex;  // taken around every judgement pass and every tick
  std::thread fThread;

 protected:
  CJudge() = default;

 private:
  void judgeSideMiss(std::vector<object::CObject*>& notes, std::int32_t first, std::int32_t last,
                     std::int32_t player, std::int32_t elapsed);

  CDisplay* fDisplay = nullptr;
  CObjProductor* fObjProductor = nullptr;
  playData::CScoreInfoAdmin* fScoreInfoAdmin = nullptr;
};

}  // namespace playmode::judge
