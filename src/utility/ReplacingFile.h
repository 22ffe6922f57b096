// A file written in place of another without ever leaving it half-written: the bytes go to a temporary file in the
// target's folder, "<target name>.<16 hex digits>.vktmp" (the target's name cut as far as the folder's name limit,
// and at most 255 bytes, need), locked while it is open, which is renamed over the target only when every write and
// the close succeeded.
// Until then, and on every failure, the old target stays as it was. A temporary file that a killed process left
// behind is recognised by its name and removed at the next start (removeLeftoverTemporaryFile); the lock keeps that
// from touching the file of another copy still writing it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class ReplacingFile {
 public:
  // OS path of the target. The temporary file is created at once; file() is null when that failed.
  explicit ReplacingFile(std::string osTargetPath);
  // Removes the temporary file when it was not committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* file() const { return fFile.get(); }
  // Flushes, closes and renames over the target, which keeps its permission bits (a new target gets those the
  // process's umask leaves). False (target untouched) when any step, or any earlier write the stream remembers,
  // failed.
  bool commit();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::string fTargetPath;
  std::string fTemporaryPath;
  std::unique_ptr<std::FILE, FileCloser> fFile;
  bool fCommitted = false;
};

// The name of a temporary file for the target named `targetName` (its OS name) in a folder whose file system
// reports `reportedNameMax` bytes (pathconf's _PC_NAME_MAX; 0 or less where it cannot tell) as its longest name.
std::string temporaryFileNameFor(std::string_view targetName, long reportedNameMax);
// True for a name this program gives its temporary files.
bool isTemporaryFileName(std::string_view name);
// Removes a temporary file (OS path) that no process holds open for writing any more. True when it was removed.
bool removeLeftoverTemporaryFile(const std::string& osPath);
// Removes every such leftover in a folder (OS path, not its sub-folders); the names removed are logged.
void sweepTemporaryFiles(const std::string& osFolder);
