// The kit's plain file functions: loose files found by the path rules, read through the open-file table.
#include <optional>

#include "platform/files/PathRules.h"
#include "platform/files/PlainFileTable.h"
#include "platform/kit/KitFile.h"

using platform::PlainFileTable;

// 0 for a null path, a path the rules cannot find, or an open the table refuses; the mode, cache
// and async arguments are ignored.
KitFileHandle KitPlainFileOpen(const char* path, int /*mode*/, int /*useCache*/, int /*async*/) {
  if (path == nullptr) return 0;
  const std::optional<std::string> osPath = platform::findExistingPath(path);
  if (!osPath) return 0;
  return PlainFileTable::instance().open(*osPath);
}

int KitPlainFileClose(KitFileHandle h) { return PlainFileTable::instance().close(h) ? 0 : -1; }

// -1 for a handle that is closed or was never given.
std::int64_t KitPlainFileTell(KitFileHandle h) { return PlainFileTable::instance().tell(h).value_or(-1); }

int KitPlainFileSeek(KitFileHandle h, std::int64_t offset, int origin) {
  return PlainFileTable::instance().seek(h, offset, origin) ? 0 : -1;
}

std::size_t KitPlainFileRead(void* dst, std::size_t size, std::size_t count, KitFileHandle h) {
  // A bad handle or a failed read gives the all-ones size_t, not 0.
  return PlainFileTable::instance().read(dst, size, count, h).value_or(static_cast<std::size_t>(-1));
}

int KitPlainFileEof(KitFileHandle h) {
  const std::optional<bool> atEnd = PlainFileTable::instance().atEnd(h);
  if (!atEnd) return -1;
  return *atEnd ? 1 : 0;
}

// 1 for any handle, open or not, since each read finishes within its call.
int KitPlainFileIdleCheck(KitFileHandle /*h*/) { return 1; }
