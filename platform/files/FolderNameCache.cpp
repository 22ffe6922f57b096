/*
 * Keeps folder listings keyed by OS path and resolved folder paths keyed by folder key, both
 * behind one mutex. Each map has a size cap, and going over it empties that map. A listing is
 * reused only while the folder's stamp still matches. A fresh read is kept only once the folder
 * has settled.
 */
#include "platform/files/FolderNameCache.h"

#include <time.h>

namespace platform {

namespace {

// Well above the granularity of file system time stamps (one scheduler tick).
constexpr long long kSettledNanoseconds = 50'000'000;

// Combined into one nanosecond count so two times subtract directly.
long long nanosecondsOf(const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; }

// True when every change after `checkedAt` gives the folder a later modification time than `stamp` has.
bool settled(const FolderSnapshot::Stamp& stamp, const timespec& checkedAt) {
  // A folder modified 30 ms before the check is not settled and is read again next time; at 60 ms
  // it is.
  return nanosecondsOf(checkedAt) - nanosecondsOf(stamp.modified) > kSettledNanoseconds;
}

}  // namespace

FolderNameCache& FolderNameCache::instance() {
  static FolderNameCache cache;
  return cache;
}

std::shared_ptr<const FolderSnapshot> FolderNameCache::listing(const std::string& osFolder) {
  timespec checkedAt{};
  // Taken before the stamp, so the settled test errs toward reading the folder again.
  clock_gettime(CLOCK_REALTIME, &checkedAt);
  const std::optional<FolderSnapshot::Stamp> stamp = FolderSnapshot::stampOf(osFolder);
  if (!stamp) {
    // A folder whose stamp cannot be taken also loses its kept listing.
    forget(osFolder);
    return nullptr;
  }
  {
    std::lock_guard lock(fMutex);
    const auto kept = fListings.find(osFolder);
    if (kept != fListings.end() && kept->second->stamp() == *stamp) return kept->second;
  }
  // Read outside the lock so other threads are not held up by the disk; two threads may read the
  // same folder at once.
  std::optional<FolderSnapshot> read = FolderSnapshot::read(osFolder, *stamp);
  std::lock_guard lock(fMutex);
  ++fFoldersRead;
  if (!read) return nullptr;
  auto snapshot = std::make_shared<const FolderSnapshot>(std::move(*read));
  // The older listing goes first, so fKeptEntries never counts two listings for one folder.
  if (const auto kept = fListings.find(osFolder); kept != fListings.end()) {
    fKeptEntries -= kept->second->entries().size();
    fListings.erase(kept);
  }
  if (settled(*stamp, checkedAt)) {
    // Over the cap the whole map is emptied rather than evicting single listings.
    if (fKeptEntries + snapshot->entries().size() > kMaxKeptEntries) {
      fListings.clear();
      fKeptEntries = 0;
    }
    fListings.emplace(osFolder, snapshot);
    fKeptEntries += snapshot->entries().size();
  }
  return snapshot;
}

std::optional<std::string> FolderNameCache::resolvedFolder(const std::string& folderKey) {
  std::lock_guard lock(fMutex);
  const auto found = fResolvedFolders.find(folderKey);
  if (found == fResolvedFolders.end()) return std::nullopt;
  return found->second;
}

void FolderNameCache::rememberResolvedFolder(const std::string& folderKey, const std::string& osFolder) {
  std::lock_guard lock(fMutex);
  const std::size_t bytes = folderKey.size() + osFolder.size();
  if (fResolvedBytes + bytes > kMaxResolvedBytes) {
    fResolvedFolders.clear();
    fResolvedBytes = 0;
  }
  const auto [kept, added] = fResolvedFolders.try_emplace(folderKey, osFolder);
  if (added) {
    fResolvedBytes += bytes;
  } else {
    // Replacing a value changes only the value's share of the byte count; the key is already
    // counted.
    fResolvedBytes = fResolvedBytes - kept->second.size() + osFolder.size();
    kept->second = osFolder;
  }
}

void FolderNameCache::forgetResolvedFolder(const std::string& folderKey) {
  std::lock_guard lock(fMutex);
  const auto found = fResolvedFolders.find(folderKey);
  if (found == fResolvedFolders.end()) return;
  fResolvedBytes -= found->first.size() + found->second.size();
  fResolvedFolders.erase(found);
}

void FolderNameCache::forget(const std::string& osFolder) {
  std::lock_guard lock(fMutex);
  if (const auto kept = fListings.find(osFolder); kept != fListings.end()) {
    fKeptEntries -= kept->second->entries().size();
    fListings.erase(kept);
  }
}

void FolderNameCache::clear() {
  std::lock_guard lock(fMutex);
  fListings.clear();
  fKeptEntries = 0;
  fResolvedFolders.clear();
  fResolvedBytes = 0;
}

std::size_t FolderNameCache::foldersRead() const {
  std::lock_guard lock(fMutex);
  return fFoldersRead;
}

}  // namespace platform
