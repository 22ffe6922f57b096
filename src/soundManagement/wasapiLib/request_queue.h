// A fixed number of places that any number of threads hand values to and one thread takes them from, without a
// lock: a producer claims a place with one atomic step and publishes its value into it with another; the taker
// takes, oldest first, every value published before the first place still being written, and never waits for a
// producer (one held between its two steps only holds back the values behind it, until it goes on). A full queue
// refuses at once. Nothing is allocated after construction.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>

namespace soundManagement::wasapiLib {

template <class Value, std::size_t Capacity>
class request_queue {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "the tickets wrap round a power of two");

 public:
  request_queue() {
    for (std::size_t at = 0; at < Capacity; ++at) {
      places[at].ticket.store(at, std::memory_order_relaxed);
    }
  }
  request_queue(const request_queue&) = delete;
  request_queue& operator=(const request_queue&) = delete;

  // Any thread, lock-free. The ticket of a place for one value; none when every place holds a value not taken yet.
  std::optional<std::size_t> claim() {
    std::size_t ticket = next_claim.load(std::memory_order_relaxed);
    for (;;) {
      const std::size_t free_for = places[ticket % Capacity].ticket.load(std::memory_order_acquire);
      const auto ahead = static_cast<std::ptrdiff_t>(free_for - ticket);
      if (ahead == 0) {
        if (next_claim.compare_exchange_weak(ticket, ticket + 1, std::memory_order_relaxed)) {
          return ticket;
        }
      } else if (ahead < 0) {
        return std::nullopt;  // the place still holds the value of a round ago
      } else {
        ticket = next_claim.load(std::memory_order_relaxed);  // another producer took this place
      }
    }
  }

  // The thread that claimed the ticket, wait-free. Puts the value into its place and hands it to the taker.
  void publish(std::size_t ticket, const Value& value) {
    place& claimed = places[ticket % Capacity];
    claimed.value = value;
    claimed.ticket.store(ticket + 1, std::memory_order_release);
  }

  // The taking thread only, wait-free: at most a queue's worth per call, however fast producers refill it. Hands each
  // published value to `take`, oldest first, up to the first place not published yet; the number taken.
  template <class Take>
  std::size_t take_all(Take&& take) {
    std::size_t taken = 0;
    for (; taken < Capacity; ++taken) {
      place& next = places[next_take % Capacity];
      if (next.ticket.load(std::memory_order_acquire) != next_take + 1) {
        break;
      }
      take(std::as_const(next.value));
      next.ticket.store(next_take + Capacity, std::memory_order_release);
      ++next_take;
    }
    return taken;
  }

 private:
  // A place is free for the producer holding ticket t while it shows t, and published for the taker at t + 1.
  struct place {
    std::atomic<std::size_t> ticket{0};
    Value value{};
  };

  std::array<place, Capacity> places;
  std::atomic<std::size_t> next_claim{0};
  std::size_t next_take = 0;  // the taker's
};

}  // namespace soundManagement::wasapiLib
