#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "NoteFixture.h"
#include "playmode/object/GoldLinks.h"

namespace {

using playmode::CObjNote;
using playmode::ConversionCancel;
using playmode::GoldLinks;

// The rule as it reads, every candidate against every note: the reference the linking must give on every input.
int linkByEveryPair(std::vector<CObjNote>& golds, std::vector<CObjNote>& launched) {
  int highest = 0;
  const auto pass = [&](auto matches) {
    for (std::size_t m = 0; m < golds.size(); ++m) {
      CObjNote& gold = golds[m];
      if (gold.fIsLong || gold.fIsTop) continue;
      for (std::size_t j = 0; j < launched.size(); ++j) {
        CObjNote& note = launched[j];
        if (note.fChained || note.fVertical || note.fGoldIndex != -1 || !matches(gold, note)) continue;
        note.fGoldIndex = static_cast<int>(m);
        gold.fDerivedIndex.push_back(static_cast<int>(j));
        gold.fIsGold = true;
        highest = std::max(highest, static_cast<int>(m));
      }
    }
  };
  pass([](const CObjNote& gold, const CObjNote& note) {
    return std::llabs(static_cast<long long>(note.fAppearTime) - gold.fHitTime) <= GoldLinks::kTolerance;
  });
  pass([](const CObjNote& gold, const CObjNote& note) {
    return static_cast<long long>(note.fEarlyAppearTime) - GoldLinks::kTolerance <= gold.fHitTime &&
           gold.fHitTime <= static_cast<long long>(note.fAppearTime) + GoldLinks::kTolerance;
  });
  return highest;
}

// A side of `count` notes with times drawn from a narrow range, so that many pairs match and candidates compete;
// now and then a time at the ends of the int range, and appear windows that are empty (early after appear).
std::vector<CObjNote> randomSide(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> time(0, 60);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<CObjNote> notes(static_cast<std::size_t>(count));
  for (CObjNote& note : notes) {
    note.fHitTime = percent(random) < 3 ? (percent(random) < 50 ? INT_MAX : INT_MIN) : time(random);
    note.fAppearTime = percent(random) < 3 ? INT_MIN : time(random);
    const std::int64_t early = std::int64_t{note.fAppearTime} - time(random) / 4 + (percent(random) < 10 ? 20 : 0);
    note.fEarlyAppearTime = static_cast<int>(std::clamp<std::int64_t>(early, INT_MIN, INT_MAX));
    note.fIsLong = percent(random) < 15;
    note.fIsTop = percent(random) < 15;
    note.fChained = percent(random) < 15;
    note.fVertical = percent(random) < 15;
  }
  return notes;
}

void expectSameLinks(const std::vector<CObjNote>& expected, const std::vector<CObjNote>& actual, int chart) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].fGoldIndex, actual[i].fGoldIndex) << "chart " << chart << " note " << i;
    EXPECT_EQ(expected[i].fDerivedIndex, actual[i].fDerivedIndex) << "chart " << chart << " note " << i;
    EXPECT_EQ(expected[i].fIsGold, actual[i].fIsGold) << "chart " << chart << " note " << i;
  }
}

TEST(GoldLinks, LinkAsEveryPairComparedOnRandomCharts) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> size(0, 40);
  for (int chart = 0; chart < 500; ++chart) {
    std::vector<CObjNote> side1 = randomSide(random, size(random));
    std::vector<CObjNote> side2 = randomSide(random, size(random));
    std::vector<CObjNote> expected1 = side1;
    std::vector<CObjNote> expected2 = side2;
    // Both directions, as the builder links them: player 2's candidates first, then player 1's.
    const int expectedHighest2 = linkByEveryPair(expected2, expected1);
    const int expectedHighest1 = linkByEveryPair(expected1, expected2);
    ConversionCancel never;
    EXPECT_EQ(GoldLinks::link(side2, side1, never), expectedHighest2) << "chart " << chart;
    EXPECT_EQ(GoldLinks::link(side1, side2, never), expectedHighest1) << "chart " << chart;
    expectSameLinks(expected1, side1, chart);
    expectSameLinks(expected2, side2, chart);
    if (HasFailure()) return;
  }
}

class GoldLinksCancelTest : public NoteTest {};

TEST_F(GoldLinksCancelTest, ACancelStopsTheLinkingWithOneLogLine) {
  std::vector<CObjNote> golds(1000);
  std::vector<CObjNote> launched(1000);
  int questions = 0;
  ConversionCancel cancel([&questions] { return ++questions == 2; });
  GoldLinks::link(golds, launched, cancel);
  EXPECT_EQ(questions, 2);
  // Every note appears at every candidate's hit time: the first gold note would launch all of them.
  EXPECT_LT(golds[0].fDerivedIndex.size(), 2 * ConversionCancel::kCallsPerQuestion);
  EXPECT_NE(log().find("chart conversion stopped at its caller's request"), std::string::npos);
}

}  // namespace
