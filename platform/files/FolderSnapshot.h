// The names in one folder as read at one moment, with what each entry is and the CP932 name the program knows it
// by, and the name lookup of the path rules over them (exact bytes, UTF-8 form, CP932 form, ASCII letter case
// ignored). A snapshot knows the folder's identity and modification time, so that its owner can tell whether the
// folder has changed since it was read.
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
    // The name under which find() gives this entry: a UTF-8 name converted, any other name as it is. Empty when no
    // CP932 name leads here: the name holds a character CP932 lacks (an emoji), or its CP932 form leads to another
    // entry (U+301C and U+FF5E are both 0x81 0x60).
    std::string cp932Name;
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
  // The on-disk name standing for a CP932 name: its exact bytes, its UTF-8 form, the UTF-8 name whose CP932 form
  // it is (a character such as U+301C comes back from CP932 as another, U+FF5E), else the entry that equals it but
  // for ASCII letter case; the lowest in byte order where several do. Empty when none does.
  std::optional<std::string> find(const std::string& cp932Name) const;
  // As find, but only in the name's own letter case: a file that must not be taken for another whose name differs
  // in letter case alone.
  std::optional<std::string> findInLetterCase(const std::string& cp932Name) const;

 private:
  FolderSnapshot(Stamp stamp, std::vector<Entry> entries);
  // The entry named by the name's UTF-8 form, or whose CP932 form the name is.
  std::optional<std::string> findByConvertedName(const std::string& cp932Name, const std::string& utf8Name) const;

  Stamp fStamp;
  std::vector<Entry> fEntries;
  std::unordered_map<std::string, std::size_t> fByName;        // exact on-disk names
  std::unordered_map<std::string, std::size_t> fByCp932Name;   // CP932 forms of non-ASCII UTF-8 names, the lowest
  std::unordered_map<std::string, std::size_t> fByFoldedName;  // folded names, the lowest entry of each
};

}  // namespace platform
