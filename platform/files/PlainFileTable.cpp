/*
 * Hands out 32-bit handles over slots that each hold a shared descriptor and their own position.
 * Every call checks its handle against the slot's current generation through find, all under one
 * mutex. read and atEnd copy the descriptor and position under the lock, do the I/O outside it,
 * and read stores the new position only if the handle is still open.
 */
#include "platform/files/PlainFileTable.h"

#include <limits>

namespace platform {

namespace {

constexpr unsigned kSlotBits = 16;
constexpr std::size_t kMaxSlots = (std::size_t{1} << kSlotBits) - 1;  // slot numbers 1..65535 in the low bits

// Slot index 0 is stored as 1, so no handle is 0: index 0 at generation 1 gives 0x00010001. The
// generation is 16 bits and wraps after 65536 opens of one slot.
PlainFileTable::Handle makeHandle(std::size_t slot, std::uint16_t generation) {
  return (static_cast<PlainFileTable::Handle>(generation) << kSlotBits) | static_cast<PlainFileTable::Handle>(slot + 1);
}

// nullopt when the sum leaves the int64 range, as INT64_MAX + 1 does.
std::optional<std::int64_t> addWithoutOverflow(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

}  // namespace

PlainFileTable& PlainFileTable::instance() {
  static PlainFileTable table;
  return table;
}

// Refuses slot 0, slots beyond the table, free slots, and handles whose high bits name an earlier
// generation.
PlainFileTable::Slot* PlainFileTable::find(Handle handle) {
  const std::size_t slotNumber = handle & kMaxSlots;
  if (slotNumber == 0 || slotNumber > slots_.size()) return nullptr;
  Slot& slot = slots_[slotNumber - 1];
  if (!slot.file || makeHandle(slotNumber - 1, slot.generation) != handle) return nullptr;
  return &slot;
}

// Called with the mutex held. The map keeps weak pointers only, so a descriptor closes when the
// last slot sharing it lets go.
std::shared_ptr<const FileDescriptor> PlainFileTable::sharedDescriptor(FileDescriptor file) {
  std::weak_ptr<const FileDescriptor>& entry = descriptors_[FileId(file.device(), file.inode())];
  if (std::shared_ptr<const FileDescriptor> shared = entry.lock()) return shared;  // `file` closes here
  auto shared = std::make_shared<const FileDescriptor>(std::move(file));
  entry = shared;
  return shared;
}

std::optional<std::size_t> PlainFileTable::takeSlot() {
  if (!freeSlots_.empty()) {
    const std::size_t slot = freeSlots_.front();
    freeSlots_.pop_front();
    return slot;
  }
  // No more than 65535 slots, the most the 16 low bits can name; past that, open gives 0.
  if (slots_.size() >= kMaxSlots) return std::nullopt;
  slots_.emplace_back();
  return slots_.size() - 1;
}

void PlainFileTable::forgetUnusedDescriptor(const FileId& id) {
  const auto entry = descriptors_.find(id);
  if (entry != descriptors_.end() && entry->second.expired()) descriptors_.erase(entry);
}

PlainFileTable::Handle PlainFileTable::open(const std::string& osPath) {
  std::optional<FileDescriptor> file = FileDescriptor::openRegularFile(osPath);
  if (!file) return 0;
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<std::size_t> slotNumber = takeSlot();
  if (!slotNumber) return 0;
  Slot& slot = slots_[*slotNumber];
  slot.file = sharedDescriptor(std::move(*file));
  slot.position = 0;
  // Handles given out earlier for this slot stop matching here.
  ++slot.generation;
  return makeHandle(*slotNumber, slot.generation);
}

bool PlainFileTable::close(Handle handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Slot* slot = find(handle);
  if (slot == nullptr) return false;
  const FileId id(slot->file->device(), slot->file->inode());
  slot->file.reset();
  forgetUnusedDescriptor(id);
  freeSlots_.push_back(static_cast<std::size_t>(slot - slots_.data()));
  return true;
}

std::optional<std::int64_t> PlainFileTable::tell(Handle handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Slot* slot = find(handle);
  if (slot == nullptr) return std::nullopt;
  return slot->position;
}

bool PlainFileTable::seek(Handle handle, std::int64_t offset, int origin) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Slot* slot = find(handle);
  if (slot == nullptr) return false;
  std::int64_t base = 0;
  if (origin == 1) {
    base = slot->position;
  } else if (origin == 2) {
    // origin as for fseek: 0 start, 1 current, 2 end. A position past the end is allowed; one
    // before the start, or an overflow, is refused.
    base = slot->file->size();
    if (base < 0) return false;
  } else if (origin != 0) {
    return false;
  }
  const std::optional<std::int64_t> position = addWithoutOverflow(base, offset);
  if (!position || *position < 0) return false;
  slot->position = *position;
  return true;
}

std::optional<std::size_t> PlainFileTable::read(void* dst, std::size_t size, std::size_t count, Handle handle) {
  const std::optional<Snapshot> open = snapshot(handle);
  if (!open) return std::nullopt;
  const auto& [file, position] = *open;
  if (size == 0 || count == 0) return 0;
  // size * count must fit in size_t: size 2 with count above SIZE_MAX / 2 is refused.
  if (count > std::numeric_limits<std::size_t>::max() / size || dst == nullptr) return std::nullopt;
  // The read runs outside the lock; the descriptor stays open through `file` even if the handle is closed meanwhile.
  const std::int64_t got = file->readAt(dst, size * count, position);
  if (got < 0) return std::nullopt;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (Slot* slot = find(handle)) slot->position = position + got;
  // Only whole items count: 10 bytes read with size 4 give 2, though the position moved by 10.
  return static_cast<std::size_t>(got) / size;
}

std::optional<bool> PlainFileTable::atEnd(Handle handle) {
  const std::optional<Snapshot> open = snapshot(handle);
  if (!open) return std::nullopt;
  // A position sought past the end also counts as at the end.
  return open->position >= open->file->size();
}

std::optional<PlainFileTable::Snapshot> PlainFileTable::snapshot(Handle handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Slot* slot = find(handle);
  if (slot == nullptr) return std::nullopt;
  return Snapshot{slot->file, slot->position};
}

}  // namespace platform
