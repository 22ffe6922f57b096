// The names in one folder as read at one moment, with what each entry is, and the name lookup of the path rules
// over them (exact bytes, UTF-8 form, ASCII letter case ignored). A snapshot knows the folder's identity and
// modification time, so that its owner can tell whether the folder has changed since it was read.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Special: a FIFO, a device or a socket. Listed so that a scan can name it; reading one could wait for ever.
enum class EntryKind { File, Folder, Special };

class FolderSnapshot {
 public:
  struct Entry {
    std::string osName;
    // File for files and links to files, Folder for folders, Special for FIFOs, devices and sockets and links to
    // them; nothing for links to folders, broken links and entries that cannot be examined.
    std::optional<EntryKind> kind;
  };
  // What identifies one state of a folder: a change of its entries gives a later modification time.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const;
  };

  // The stamp of the folder at `osFolder`; empty when it is not a readable folder.
  static std::optional<Stamp> stampOf(const std::string& osFolder);
  // Reads the folder ("." and ".." left out); empty when it cannot be read. Entry kinds come from the directory
  // entries, with a stat only for links and entries of unknown type.
  static std::optional<FolderSnapshot> read(const std::string& osFolder, const Stamp& stamp);

  const Stamp& stamp() const { return fStamp; }
  const std::vector<Entry>& entries() const { return fEntries; }
  // The on-disk name standing for a CP932 name: its exact bytes, its UTF-8 form, else the entry that equals it
  // but for ASCII letter case (the lowest in byte order when several do). Empty when none does.
  std::optional<std::string> find(const std::string& cp932Name) const;

 private:
  FolderSnapshot(Stamp stamp, std::vector<Entry> entries);

  Stamp fStamp;
  std::vector<Entry> fEntries;
  std::unordered_map<std::string, std::size_t> fByName;        // exact on-disk names
  std::unordered_map<std::string, std::size_t> fByFoldedName;  // folded names, the lowest entry of each
};

}  // namespace platform
