// The table of the framed TCP layer's int handles. A handle names a slot and that slot's generation, so a handle
// kept after its connection was deleted never names a newer connection that reuses the slot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "network/NetConnection.h"

class NetHandleTable {
 public:
  explicit NetHandleTable(int capacity);

  // Takes the record into the lowest free slot; -1 when the table is full.
  int create(std::unique_ptr<NetConnection> connection);
  // Null for -1, for a handle never issued and for a deleted one.
  NetConnection* find(int handle) const;
  // Takes the record out; its handle is invalid from now on. Null when the handle is not valid.
  std::unique_ptr<NetConnection> remove(int handle);
  // The valid handles in slot order.
  std::vector<int> handles() const;

 private:
  struct Slot {
    std::unique_ptr<NetConnection> fConnection;
    std::uint32_t fGeneration = 1;
  };

  int handleOf(std::size_t index) const;
  const Slot* slotOf(int handle) const;

  std::vector<Slot> fSlots;
  // One past the highest occupied slot, so walks over the table stay short while few handles live.
  std::size_t fUsedEnd = 0;
};
