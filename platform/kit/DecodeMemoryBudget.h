// The working memory of image decoding, shared by every thread that decodes: each decode takes what its header
// says it will need before making any pixel buffer and gives it back when done, so that many pictures decoded at
// once (the stage pictures at start-up) cannot together take more than the budget, whatever their files claim.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace kit {

class DecodeMemoryBudget {
 public:
  // Enough for one image of the kit's largest size decoded whole, with room for its rows and tables.
  static constexpr std::size_t kDefaultBytes = std::size_t{320} << 20;

  // Bytes taken from the budget, given back when the reservation goes away.
  class Reservation {
   public:
    Reservation() = default;
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    ~Reservation();
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    bool granted() const { return fBudget != nullptr; }

   private:
    friend class DecodeMemoryBudget;
    Reservation(DecodeMemoryBudget* budget, std::size_t bytes) : fBudget(budget), fBytes(bytes) {}

    DecodeMemoryBudget* fBudget = nullptr;
    std::size_t fBytes = 0;
  };

  explicit DecodeMemoryBudget(std::size_t bytes) : fTotal(bytes) {}
  // The kit's budget.
  static DecodeMemoryBudget& instance();

  // Any thread; blocks until the bytes are free. Not granted (at once) when they exceed the whole budget.
  Reservation reserve(std::size_t bytes);
  std::size_t inUse();

 private:
  void release(std::size_t bytes);

  const std::size_t fTotal;
  std::mutex fMutex;
  std::condition_variable fFreed;
  std::size_t fInUse = 0;
};

}  // namespace kit
