// The open loose files behind the kit's plain file functions. A handle names one open: its low bits the slot, its
// high bits the slot's generation, so a handle kept after its close never reaches whatever opens in the slot later.
// Opens of the same file share one descriptor; each handle keeps its own position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileDescriptor.h"

namespace platform {

class PlainFileTable {
 public:
  using Handle = std::uint32_t;  // 0 is never a handle

  static PlainFileTable& instance();

  Handle open(const std::string& osPath);
  bool close(Handle handle);
  std::optional<std::int64_t> tell(Handle handle);
  // False for a bad handle or origin, or a position before the start.
  bool seek(Handle handle, std::int64_t offset, int origin);
  // Whole items read; nullopt for a bad handle, a read error, or a request larger than memory.
  std::optional<std::size_t> read(void* dst, std::size_t size, std::size_t count, Handle handle);
  std::optional<bool> atEnd(Handle handle);

 private:
  struct Slot {
    std::shared_ptr<const FileDescriptor> file;  // null when the slot is free
    std::int64_t position = 0;
    std::uint16_t generation = 0;
  };
  using FileId = std::pair<dev_t, ino_t>;

  Slot* find(Handle handle);
  // The file and position of an open handle, taken under the lock so the I/O can run outside it.
  struct Snapshot {
    std::shared_ptr<const FileDescriptor> file;
    std::int64_t position;
  };
  std::optional<Snapshot> snapshot(Handle handle);
  std::shared_ptr<const FileDescriptor> sharedDescriptor(FileDescriptor file);
  std::optional<std::size_t> takeSlot();
  void forgetUnusedDescriptor(const FileId& id);

  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::deque<std::size_t> freeSlots_;  // oldest freed first, so a slot is reused as late as possible
  std::map<FileId, std::weak_ptr<const FileDescriptor>> descriptors_;
};

}  // namespace platform
