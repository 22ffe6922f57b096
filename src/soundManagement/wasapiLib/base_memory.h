// Holder of memory that the system allocated for the engine (the device's mix format, a system error text): the
// release policy gives it back to the allocator it came from when the holder goes or takes other memory.
#pragma once

#include <utility>

namespace soundManagement::wasapiLib {

template <class T, class FreePolicy>
class base_memory {
 public:
  base_memory() = default;
  explicit base_memory(T* memory) : memory_(memory) {}
  ~base_memory() { reset(); }
  base_memory(const base_memory&) = delete;
  base_memory& operator=(const base_memory&) = delete;
  base_memory(base_memory&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)) {}
  base_memory& operator=(base_memory&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.memory_, nullptr));
    }
    return *this;
  }

  T* get() const { return memory_; }
  T* operator->() const { return memory_; }
  T& operator*() const { return *memory_; }
  explicit operator bool() const { return memory_ != nullptr; }

  void reset(T* memory = nullptr) {
    if (memory_ != nullptr) {
      FreePolicy::free(memory_);
    }
    memory_ = memory;
  }
  // For calls that hand out memory through a pointer argument; frees what was held first.
  T** put() {
    reset();
    return &memory_;
  }

 private:
  T* memory_ = nullptr;
};

}  // namespace soundManagement::wasapiLib
