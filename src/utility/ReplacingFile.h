// A file written in place of another without ever leaving it half-written: the bytes go to a temporary file with a
// unique name in the target's folder, which is renamed over the target only when every write and the close
// succeeded. Until then, and on every failure, the old target stays as it was.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class ReplacingFile {
 public:
  // OS path of the target. The temporary file is created at once; file() is null when that failed.
  explicit ReplacingFile(std::string osTargetPath);
  // Removes the temporary file when it was not committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* file() const { return fFile.get(); }
  // Flushes, closes and renames over the target. False (target untouched) when any step, or any earlier write the
  // stream remembers, failed.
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

// A name no other use has: the prefix, 16 random hex digits, the suffix.
std::string makeUniqueFileName(const std::string& prefix, const std::string& suffix);
