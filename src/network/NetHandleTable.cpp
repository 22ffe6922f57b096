/*
 * Keeps connection records in a fixed vector of slots and hands out ints that pack a slot index in
 * the low 13 bits with that slot's generation above it. create fills the lowest empty slot; remove
 * bumps the generation so old handles stop matching in slotOf, and trims fUsedEnd so handles()
 * walks only up to the last occupied slot.
 */
#include "network/NetHandleTable.h"

#include <algorithm>

namespace {
// 13 bits name one of up to 8192 slots, the 18 bits above them the slot's generation; handles stay positive.
constexpr int kIndexBits = 13;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
// 2^18 - 1 = 262143; shifted left by 13, it still fits in 31 bits, so no handle has the sign bit
// set.
constexpr std::uint32_t kMaxGeneration = (1u << (31 - kIndexBits)) - 1;
}  // namespace

NetHandleTable::NetHandleTable(int capacity)
    : fSlots(static_cast<std::size_t>(capacity < 0 ? 0 : std::min<int>(capacity, kIndexMask + 1))) {}

int NetHandleTable::create(std::unique_ptr<NetConnection> connection) {
  for (std::size_t index = 0; index < fSlots.size(); ++index) {
    if (!fSlots[index].fConnection) {
      fSlots[index].fConnection = std::move(connection);
      fUsedEnd = std::max(fUsedEnd, index + 1);
      return handleOf(index);
    }
  }
  return -1;
}

NetConnection* NetHandleTable::find(int handle) const {
  const Slot* slot = slotOf(handle);
  return slot ? slot->fConnection.get() : nullptr;
}

std::unique_ptr<NetConnection> NetHandleTable::remove(int handle) {
  if (!slotOf(handle)) {
    return nullptr;
  }
  Slot& slot = fSlots[static_cast<std::uint32_t>(handle) & kIndexMask];
  // Counts 1 to 262143 and back to 1, never 0: 1 % 262143 + 1 = 2, and 262143 % 262143 + 1 = 1.
  slot.fGeneration = slot.fGeneration % kMaxGeneration + 1;
  std::unique_ptr<NetConnection> connection = std::move(slot.fConnection);
  // Moves fUsedEnd down past the empty slots at the top, which can include slots freed earlier.
  while (fUsedEnd > 0 && !fSlots[fUsedEnd - 1].fConnection) {
    --fUsedEnd;
  }
  return connection;
}

std::vector<int> NetHandleTable::handles() const {
  std::vector<int> result;
  for (std::size_t index = 0; index < fUsedEnd; ++index) {
    if (fSlots[index].fConnection) {
      result.push_back(handleOf(index));
    }
  }
  return result;
}

int NetHandleTable::handleOf(std::size_t index) const {
  // Example: generation 2 at index 5 gives 2 * 8192 + 5 = 16389.
  return static_cast<int>(fSlots[index].fGeneration << kIndexBits | static_cast<std::uint32_t>(index));
}

const NetHandleTable::Slot* NetHandleTable::slotOf(int handle) const {
  if (handle < 0) {
    return nullptr;
  }
  const std::uint32_t index = static_cast<std::uint32_t>(handle) & kIndexMask;
  if (index >= fSlots.size()) {
    return nullptr;
  }
  const Slot& slot = fSlots[index];
  // An empty slot or an older generation rejects the handle, even when the index is in range.
  if (!slot.fConnection || slot.fGeneration != static_cast<std::uint32_t>(handle) >> kIndexBits) {
    return nullptr;
  }
  return &slot;
}
