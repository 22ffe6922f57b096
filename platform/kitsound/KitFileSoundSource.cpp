#include "platform/kitsound/KitFileSoundSource.h"

// The layers differ beyond the end (the archive layer stops there, a loose file goes past it): the target is
// checked here, so every source refuses the same seeks.
bool KitFileSoundSource::seek(std::int64_t offset, int whence) {
  const std::int64_t end = size();
  if (end < 0) return false;
  const std::optional<std::int64_t> target = sounddecode::seekTarget(tell(), end, offset, whence);
  return target && fFile.seek(*target);
}
