/*
 * A move hands the descriptor over and leaves the source at -1, so only one owner closes it.
 */
#include "network/UniqueSocket.h"

#include <unistd.h>

#include <utility>

UniqueSocket::UniqueSocket(UniqueSocket&& other) noexcept : fDescriptor(std::exchange(other.fDescriptor, -1)) {}

UniqueSocket& UniqueSocket::operator=(UniqueSocket&& other) noexcept {
  if (this != &other) {
    reset();
    fDescriptor = std::exchange(other.fDescriptor, -1);
  }
  return *this;
}

UniqueSocket::~UniqueSocket() { reset(); }

void UniqueSocket::reset() {
  // A negative value means no descriptor, so resetting an empty owner does nothing.
  if (fDescriptor >= 0) {
    ::close(fDescriptor);
    fDescriptor = -1;
  }
}
