// Kit handles of one kind: an int that names a slot, tagged with its kind and with the slot's generation, so a
// handle of another kind, a freed handle or a forged one finds nothing. Not locked: its owner locks.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Bits 0..11 slot, 12..23 generation (1..4095), 24..30 the kind's tag: handles stay positive.
template <class T>
class HandleTable {
 public:
  // `tag`: the kind, one of 0x01000000 .. 0x7F000000.
  explicit HandleTable(int tag) : fTag(tag) {}

  // The new value's handle; -1 when every slot is taken.
  int add(std::unique_ptr<T> value) {
    int index;
    if (!fFree.empty()) {
      index = fFree.back();
      fFree.pop_back();
    } else if (fSlots.size() < kMaxSlots) {
      index = static_cast<int>(fSlots.size());
      fSlots.emplace_back();
    } else {
      return -1;
    }
    Slot& slot = fSlots[index];
    slot.value = std::move(value);
    return fTag | (slot.generation << kIndexBits) | index;
  }

  T* find(int handle) const {
    const int index = liveIndex(handle);
    return index >= 0 ? fSlots[index].value.get() : nullptr;
  }

  // Frees the handle (and every copy of it); null when it names nothing.
  std::unique_ptr<T> remove(int handle) {
    const int index = liveIndex(handle);
    if (index < 0) return nullptr;
    fFree.push_back(index);
    return retire(fSlots[index]);
  }

  std::vector<std::unique_ptr<T>> removeAll() {
    std::vector<std::unique_ptr<T>> values;
    for (std::size_t index = 0; index < fSlots.size(); ++index) {
      Slot& slot = fSlots[index];
      if (!slot.value) continue;
      values.push_back(retire(slot));
      fFree.push_back(static_cast<int>(index));
    }
    return values;
  }

  // True for a handle of this kind, live or not.
  bool hasTag(int handle) const { return handle >= 0 && (handle & kTagMask) == fTag; }

 private:
  static constexpr int kIndexBits = 12;
  static constexpr int kIndexMask = (1 << kIndexBits) - 1;
  static constexpr std::size_t kMaxSlots = std::size_t{1} << kIndexBits;
  static constexpr int kGenerationMask = 0xFFF;
  static constexpr int kTagMask = 0x7F000000;

  struct Slot {
    std::unique_ptr<T> value;
    int generation = 1;
  };

  // The slot a live handle names; -1 for anything else.
  int liveIndex(int handle) const {
    if (!hasTag(handle)) return -1;
    const int index = handle & kIndexMask;
    if (static_cast<std::size_t>(index) >= fSlots.size()) return -1;
    const Slot& slot = fSlots[index];
    const int generation = (handle >> kIndexBits) & kGenerationMask;
    return slot.value && slot.generation == generation ? index : -1;
  }

  // Takes the value out; the slot's next handle differs from those of its last 4094 uses.
  static std::unique_ptr<T> retire(Slot& slot) {
    slot.generation = slot.generation % kGenerationMask + 1;
    return std::move(slot.value);
  }

  int fTag;
  std::vector<Slot> fSlots;
  std::vector<int> fFree;
};
