// The reference count every endpoint object carries: born with one reference for its creator, deleted with the
// last Release.
#pragma once

#include <atomic>

#include "platform/audio/AudioTypes.h"

template <class Interface>
class RefCounted : public Interface {
 public:
  // Any thread, now (atomic).
  ULONG AddRef() override { return ++fReferences; }
  ULONG Release() override {
    const ULONG left = --fReferences;
    if (left == 0) {
      delete this;
    }
    return left;
  }

 private:
  std::atomic<ULONG> fReferences{1};
};
