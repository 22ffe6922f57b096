// A value that the play threads (display, judge, auto player, touch handler) read and write whole without a lock.
// Each access is atomic but imposes no order; where order matters (a note's state) callers use std::atomic directly.
#pragma once

#include <atomic>

namespace playmode::object {

template <typename T>
class RelaxedAtomic {
 public:
  RelaxedAtomic(T value = T()) : fValue(value) {}  // NOLINT: reads like the plain field it stands for
  RelaxedAtomic(const RelaxedAtomic&) = delete;
  RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

  operator T() const { return fValue.load(std::memory_order_relaxed); }  // NOLINT
  RelaxedAtomic& operator=(T value) {
    fValue.store(value, std::memory_order_relaxed);
    return *this;
  }

 private:
  std::atomic<T> fValue;
};

}  // namespace playmode::object
