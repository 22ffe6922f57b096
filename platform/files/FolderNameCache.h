// The folder listings and resolved folder paths the path rules keep for the whole process, so that each folder is
// read once per change instead of once per path that passes through it: with thousands of song folders in one
// folder, or folders nested a thousand deep, finding a path costs a few lookups, whatever the folder sizes and the
// depth. Every use checks the folder's identity and modification time (one stat), so a file created or removed
// since, by the game or anyone else, is seen: a changed folder is read again. A folder changed too recently for its
// modification time to tell a later change apart is read again at every use until it settles. Any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files/FolderSnapshot.h"

namespace platform {

class FolderNameCache {
 public:
  // Listings kept at most, counted in entries; beyond this the cache starts afresh (memory stays bounded).
  static constexpr std::size_t kMaxKeptEntries = std::size_t{1} << 20;
  // Bytes of resolved folder paths kept at most.
  static constexpr std::size_t kMaxResolvedBytes = std::size_t{64} << 20;

  static FolderNameCache& instance();

  // The current listing of the folder at `osFolder` ("" is the working folder); null when it cannot be read.
  std::shared_ptr<const FolderSnapshot> listing(const std::string& osFolder);
  // The OS path that a folder path (its CP932 names joined by `folderKey`) was last resolved to; empty when none.
  std::optional<std::string> resolvedFolder(const std::string& folderKey);
  void rememberResolvedFolder(const std::string& folderKey, const std::string& osFolder);
  void forgetResolvedFolder(const std::string& folderKey);
  // Drops the listing of the folder at `osFolder` (the game has changed it, or it has gone).
  void forget(const std::string& osFolder);
  // Drops everything.
  void clear();

  // Folders read from disk since the process started (tests and benchmarks: the cost of a walk).
  std::size_t foldersRead() const;

 private:
  FolderNameCache() = default;

  mutable std::mutex fMutex;
  std::unordered_map<std::string, std::shared_ptr<const FolderSnapshot>> fListings;
  std::size_t fKeptEntries = 0;
  std::unordered_map<std::string, std::string> fResolvedFolders;
  std::size_t fResolvedBytes = 0;
  std::size_t fFoldersRead = 0;
};

}  // namespace platform
