/*
 * Keeps the process-wide map from handle to image entry behind one mutex, so any thread may add,
 * look up, remove or clear entries; each handle is the image tag plus a rising serial.
 */
#include "platform/kit/ImageTable.h"

namespace kit {

ImageTable& ImageTable::instance() {
  static ImageTable table;
  return table;
}

int ImageTable::add(std::shared_ptr<ImageEntry> entry) {
  std::lock_guard lock(fMutex);
  // Past 0x00FFFFFF a serial would reach the tag bits, so add returns -1 instead of wrapping and
  // reusing a handle.
  if (fNextSerial > 0x00FFFFFF) return -1;
  int handle = kImageTag | fNextSerial++;
  fEntries.emplace(handle, std::move(entry));
  return handle;
}

std::shared_ptr<ImageEntry> ImageTable::find(int handle) {
  std::lock_guard lock(fMutex);
  auto it = fEntries.find(handle);
  return it == fEntries.end() ? nullptr : it->second;
}

bool ImageTable::remove(int handle) {
  std::lock_guard lock(fMutex);
  return fEntries.erase(handle) > 0;
}

void ImageTable::clear() {
  std::lock_guard lock(fMutex);
  fEntries.clear();
}

}  // namespace kit
