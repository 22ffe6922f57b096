// The archive file layer: for every path the kit opens, it looks for an asset archive standing for one of the
// folders on the path ("<folder>.<extension>") and serves the file from that archive, or else opens the loose
// file through the kit's plain file functions. Archives are searched before loose files: a path under a folder
// that has an archive is never read from the loose folder. Archives stay open once used, and folders found without
// an archive are remembered, so that loose files cost one search per folder, not one per open, until the layer is
// reset or its settings change. The layer's lock guards its tables only: the look-ups for archives on disk and the
// opens of loose files run outside it, so threads that open files at once do not queue behind each other.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assetArchive/ArchiveFile.h"
#include "assetArchive/ArchiveState.h"
#include "assetArchive/ArchivedFileStream.h"
#include "platform/kit/KitFile.h"

class ArchiveFileLayer {
 public:
  static constexpr std::size_t kArchiveSlots = 4096;
  static constexpr std::size_t kOpenFileSlots = 32768;
  // Absolute paths longer than this are refused (the open fails).
  static constexpr std::size_t kMaxPathLength = 4096;
  // Folders remembered without an archive; beyond this many, or this many bytes of their paths, the memory starts
  // afresh.
  static constexpr std::size_t kMaxFoldersWithoutArchive = 65536;
  static constexpr std::size_t kMaxFoldersWithoutArchiveBytes = std::size_t{32} << 20;

  // `archiveOpener` opens the archive files themselves (the kit's plain file functions in the game).
  explicit ArchiveFileLayer(ArchiveFileOpener archiveOpener);
  ArchiveFileLayer(const ArchiveFileLayer&) = delete;
  ArchiveFileLayer& operator=(const ArchiveFileLayer&) = delete;

  // Handle, or 0. `mode` and `async` go on to the plain open of a loose file.
  KitFileHandle archiveStreamOpen(const char* path, int mode, int ignored, int async);
  int archiveStreamClose(KitFileHandle handle);                                            // 0; -1
  std::int64_t archiveStreamTell(KitFileHandle handle);                                    // -1
  int archiveStreamSeek(KitFileHandle handle, std::int64_t offset, int origin);           // 0; -1
  std::size_t archiveStreamRead(void* destination, std::size_t size, std::size_t count,
                                KitFileHandle handle);                                     // items; -1 as size_t
  int archiveStreamEof(KitFileHandle handle);                                              // -1 at the end, else 0
  int archiveStreamIdleCheck(KitFileHandle handle);                                        // 1; -1

  // A text of 1 to 63 characters is kept (0); anything else clears the setting back to "DXA" (-1).
  int setArchiveExtension(const char* extension);
  // Keeps the first 12 characters of the key text, or no key text for null. 0.
  int setArchiveKeyString(const char* keyText);
  // At the kit's initialisation and end: closes every archive no open file uses and forgets which folders had
  // none, so archives added since are found.
  void reset();

  // The absolute form of `path` against `currentDirectory`: "." dropped, ".." resolved, empty components dropped,
  // separators made "/", the letters of the components raised (never the second byte of a two-byte character).
  // The current directory is kept as the system gives it: on this system's file system its case matters.
  static std::string makeAbsolutePath(const char* path, const std::string& currentDirectory);

 private:
  struct ArchiveSlot {
    int useCount = 0;
    ArchiveState state;
    std::string path;
  };
  struct OpenFile {
    KitFileHandle handle = 0;
    bool inArchive = false;
    KitFileHandle plainHandle = 0;
    int archiveIndex = -1;
    ArchivedFileStream stream;
  };
  struct ArchiveLocation {
    int archiveIndex;
    std::string innerPath;
  };

  // Takes the lock itself, around each use of the tables; the look-ups on disk run outside it.
  std::optional<ArchiveLocation> findArchiveForPath(const std::string& absolutePath);
  // The index of an archive already in the table (one more use), else empty.
  std::optional<int> openArchive(const std::string& candidate);
  std::size_t searchedPrefixLocked(const std::string& absolutePath) const;
  void rememberWithoutArchiveLocked(std::string folder);
  ArchiveLocation rememberFound(const std::string& archivePath, std::size_t prefixLength, int index,
                                const std::string& absolutePath);
  ArchiveLocation rememberFoundLocked(const std::string& archivePath, std::size_t prefixLength, int index,
                                     const std::string& absolutePath);
  int archiveTableOpen(int hint, const std::string& archivePath);
  void releaseArchiveUse(int archiveIndex);
  void closeUnusedArchivesLocked();
  void forgetSearchesLocked();
  // Without the lock held.
  bool openInto(OpenFile& file, const char* path, int mode, int async);
  void closeOpenedLocked(OpenFile& file);
  bool hasFreeFileSlot();
  std::optional<std::size_t> firstFreeFileSlot();
  OpenFile* fileFor(KitFileHandle handle) const;
  KitFileHandle nextHandleFor(std::size_t slot);

  const ArchiveFileOpener archiveOpener_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<ArchiveSlot>> archives_;
  std::unordered_map<std::string, int> archiveIndexByPath_;
  std::vector<std::unique_ptr<OpenFile>> files_;
  std::vector<std::uint16_t> generations_;
  std::size_t openFileCount_ = 0;
  std::size_t lowestFreeSlot_ = 0;
  std::string extension_;
  std::optional<std::string> keyText_;
  std::unordered_set<std::string> foldersWithoutArchive_;  // their absolute paths, as the search builds them
  std::size_t foldersWithoutArchiveBytes_ = 0;
  std::string cachedArchivePath_;
  std::size_t cachedPrefixLength_ = 0;
  int cachedArchiveIndex_ = -1;
};
