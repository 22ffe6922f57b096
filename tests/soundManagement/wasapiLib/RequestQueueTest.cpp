// The queue that hands effects to the render thread without a lock: values from many producers at once each arrive
// once, each producer's in its order (the thread sanitizer watches); a full queue refuses at once and takes again
// once the taker made room; a producer held between claiming its place and publishing holds nobody up: the taker
// takes what came before it, producers go on filling the other places, and its value arrives once it goes on.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "soundManagement/wasapiLib/request_queue.h"

namespace {

using soundManagement::wasapiLib::request_queue;

constexpr std::size_t kCapacity = 8;
using Queue = request_queue<int, kCapacity>;

std::vector<int> takeAll(Queue& queue) {
  std::vector<int> taken;
  queue.take_all([&](int value) { taken.push_back(value); });
  return taken;
}

bool push(Queue& queue, int value) {
  const std::optional<std::size_t> place = queue.claim();
  if (place) {
    queue.publish(*place, value);
  }
  return place.has_value();
}

TEST(RequestQueue, ValuesFromManyProducersAtOnceEachArriveOnceInTheirProducersOrder) {
  constexpr int kProducers = 4;
  constexpr int kValuesEach = 20000;
  constexpr long kIdleTakesLimit = 100000000;  // a hang guard: a lost value would leave the taker looking for ever
  Queue queue;
  std::vector<std::thread> producers;
  for (int producer = 0; producer < kProducers; ++producer) {
    producers.emplace_back([&queue, producer] {
      for (int index = 0; index < kValuesEach; ++index) {
        while (!push(queue, producer * kValuesEach + index)) {
          std::this_thread::yield();  // full: the taker makes room
        }
      }
    });
  }
  std::vector<int> nextOf(kProducers, 0);
  int taken = 0;
  bool inOrder = true;
  for (long idle = 0; taken < kProducers * kValuesEach && idle < kIdleTakesLimit;) {
    const std::size_t count = queue.take_all([&](int value) {
      int& next = nextOf[static_cast<std::size_t>(value / kValuesEach)];
      inOrder = inOrder && value % kValuesEach == next;
      next = value % kValuesEach + 1;
      ++taken;
    });
    idle = count == 0 ? idle + 1 : 0;
  }
  for (std::thread& producer : producers) producer.join();
  EXPECT_EQ(taken, kProducers * kValuesEach);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(nextOf, std::vector<int>(kProducers, kValuesEach));
  EXPECT_TRUE(takeAll(queue).empty());
}

TEST(RequestQueue, AFullQueueRefusesAtOnceAndTakesAgainOnceThereIsRoom) {
  Queue queue;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);  // the places are used again, round after round
    for (int value = 0; value < static_cast<int>(kCapacity); ++value) {
      ASSERT_TRUE(push(queue, round * 100 + value));
    }
    EXPECT_FALSE(queue.claim().has_value());
    const std::vector<int> taken = takeAll(queue);
    ASSERT_EQ(taken.size(), kCapacity);
    EXPECT_EQ(taken.front(), round * 100);
    EXPECT_EQ(taken.back(), round * 100 + static_cast<int>(kCapacity) - 1);
  }
  EXPECT_TRUE(push(queue, 7));
  EXPECT_EQ(takeAll(queue), std::vector<int>{7});
}

TEST(RequestQueue, AProducerHeldBetweenClaimAndPublishHoldsNobodyUp) {
  Queue queue;
  ASSERT_TRUE(push(queue, 1));
  const std::optional<std::size_t> held = queue.claim();
  ASSERT_TRUE(held.has_value());
  for (int value = 2; value < static_cast<int>(kCapacity); ++value) {
    ASSERT_TRUE(push(queue, value + 1));
  }
  EXPECT_EQ(takeAll(queue), std::vector<int>{1}) << "what came before the held place";
  EXPECT_TRUE(push(queue, 100)) << "the place taken left room";
  EXPECT_FALSE(queue.claim().has_value()) << "every place is claimed: the held one is not given out twice";
  EXPECT_TRUE(takeAll(queue).empty());

  queue.publish(*held, 2);
  EXPECT_EQ(takeAll(queue), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 100}));
}

}  // namespace
