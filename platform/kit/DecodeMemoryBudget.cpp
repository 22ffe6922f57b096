/*
 * Counts the bytes in use under a mutex. reserve waits on a condition variable until its request
 * fits. Because a move empties its source, each Reservation gives its bytes back exactly once,
 * when it is destroyed or assigned over.
 */
#include "platform/kit/DecodeMemoryBudget.h"

#include <utility>

namespace kit {

DecodeMemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : fBudget(std::exchange(other.fBudget, nullptr)), fBytes(std::exchange(other.fBytes, 0)) {}

DecodeMemoryBudget::Reservation& DecodeMemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
  if (this != &other) {
    if (fBudget != nullptr) fBudget->release(fBytes);
    fBudget = std::exchange(other.fBudget, nullptr);
    fBytes = std::exchange(other.fBytes, 0);
  }
  return *this;
}

DecodeMemoryBudget::Reservation::~Reservation() {
  if (fBudget != nullptr) fBudget->release(fBytes);
}

DecodeMemoryBudget& DecodeMemoryBudget::instance() {
  static DecodeMemoryBudget budget(kDefaultBytes);
  return budget;
}

DecodeMemoryBudget::Reservation DecodeMemoryBudget::reserve(std::size_t bytes) {
  // Checked before locking: a request larger than the whole budget could never fit and would wait
  // for ever.
  if (bytes > fTotal) return {};
  std::unique_lock lock(fMutex);
  fFreed.wait(lock, [&] { return fTotal - fInUse >= bytes; });
  fInUse += bytes;
  return Reservation(this, bytes);
}

std::size_t DecodeMemoryBudget::inUse() {
  std::lock_guard lock(fMutex);
  return fInUse;
}

void DecodeMemoryBudget::release(std::size_t bytes) {
  {
    std::lock_guard lock(fMutex);
    fInUse -= bytes;
  }
  // All waiters are woken, since each one waits for a different amount.
  fFreed.notify_all();
}

}  // namespace kit
