#include "playmode/object/GoldLinks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace playmode {

namespace {

// The candidates ordered by hit time, and over them a tree of the lowest index per stretch: the lowest candidate
// index whose hit time lies in a range of times, in log n steps.
class CandidatesByHitTime {
 public:
  explicit CandidatesByHitTime(const std::vector<CObjNote>& golds) {
    for (std::size_t m = 0; m < golds.size(); ++m) {
      if (!golds[m].fIsLong && !golds[m].fIsTop) {
        fByTime.push_back({golds[m].fHitTime, static_cast<int>(m)});
      }
    }
    std::sort(fByTime.begin(), fByTime.end(),
              [](const Candidate& a, const Candidate& b) { return a.hitTime < b.hitTime; });
    fLowest.assign(2 * fByTime.size(), kNone);
    for (std::size_t k = 0; k < fByTime.size(); ++k) {
      fLowest[fByTime.size() + k] = fByTime[k].index;
    }
    for (std::size_t k = fByTime.size(); k-- > 1;) {
      fLowest[k] = std::min(fLowest[2 * k], fLowest[2 * k + 1]);
    }
  }

  // The lowest candidate index whose hit time lies in [from, to]; none when no candidate's does.
  std::optional<int> lowestHitBetween(std::int64_t from, std::int64_t to) const {
    const auto first = std::lower_bound(fByTime.begin(), fByTime.end(), from,
                                        [](const Candidate& c, std::int64_t time) { return c.hitTime < time; });
    const auto end = std::upper_bound(first, fByTime.end(), to,
                                      [](std::int64_t time, const Candidate& c) { return time < c.hitTime; });
    int lowest = kNone;
    const std::size_t size = fByTime.size();
    for (std::size_t left = static_cast<std::size_t>(first - fByTime.begin()) + size,
                     right = static_cast<std::size_t>(end - fByTime.begin()) + size;
         left < right; left /= 2, right /= 2) {
      if (left % 2 == 1) lowest = std::min(lowest, fLowest[left++]);
      if (right % 2 == 1) lowest = std::min(lowest, fLowest[--right]);
    }
    return lowest == kNone ? std::nullopt : std::optional<int>(lowest);
  }

 private:
  static constexpr int kNone = std::numeric_limits<int>::max();
  struct Candidate {
    std::int64_t hitTime;
    int index;
  };
  std::vector<Candidate> fByTime;
  std::vector<int> fLowest;  // a tree over fByTime: node k covers nodes 2k and 2k + 1, leaves from fByTime.size()
};

bool mayBeLaunched(const CObjNote& note) { return !note.fChained && !note.fVertical && note.fGoldIndex == -1; }

enum class Pass { AtAppearTime, InAppearWindow };

// The hit times (inclusive) of candidates that launch the note in the pass: around its appear time, or anywhere in
// its appear window, from its early appear time on; widened by the tolerance either way.
std::pair<std::int64_t, std::int64_t> launchingHitTimes(const CObjNote& note, Pass pass) {
  const std::int64_t from = pass == Pass::AtAppearTime ? note.fAppearTime : note.fEarlyAppearTime;
  return {from - GoldLinks::kTolerance, std::int64_t{note.fAppearTime} + GoldLinks::kTolerance};
}

}  // namespace

int GoldLinks::link(std::vector<CObjNote>& golds, std::vector<CObjNote>& launched, ConversionCancel& cancel) {
  const CandidatesByHitTime candidates(golds);
  int highest = 0;
  for (const Pass pass : {Pass::AtAppearTime, Pass::InAppearWindow}) {
    for (std::size_t j = 0; j < launched.size(); ++j) {
      if (cancel.requestedNowAndThen()) {
        return highest;
      }
      CObjNote& note = launched[j];
      if (!mayBeLaunched(note)) {
        continue;
      }
      const auto [from, to] = launchingHitTimes(note, pass);
      const std::optional<int> gold = candidates.lowestHitBetween(from, to);
      if (!gold) {
        continue;
      }
      note.fGoldIndex = *gold;
      golds[static_cast<std::size_t>(*gold)].fDerivedIndex.push_back(static_cast<int>(j));
      golds[static_cast<std::size_t>(*gold)].fIsGold = true;
      highest = std::max(highest, *gold);
    }
  }
  return highest;
}

}  // namespace playmode
