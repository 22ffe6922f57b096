// How the program's CP932 paths, written for a case-insensitive Windows file system with "\" separators, are found
// on this file system: separators are recognised only outside two-byte characters, names are converted to UTF-8 or
// matched against the CP932 forms of the names on disk (some characters, such as U+301C, come back from CP932 as
// others), letter case and trailing blanks and dots are forgiven as Windows forgives them. Folder listings come out
// sorted.
// Folders are read through the process's folder name cache (FolderNameCache): each is read once per change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FolderSnapshot.h"

namespace platform {

// The names between separators ("\" or "/"); a 0x5C that is the second byte of a character is part of the name.
// Empty names (doubled, leading or trailing separators) are left out.
std::vector<std::string> splitCp932Path(std::string_view cp932Path);

// How the last name of a path is matched; the folders on the way always forgive letter case.
enum class LastName {
  AnyLetterCase,
  // Only in its own letter case: a file that is not to be taken for another whose name differs in letter case
  // alone (the play data of two charts named so).
  OwnLetterCase,
};

// The OS path (UTF-8) of an existing file or folder, trying for every name in turn: its exact bytes, its UTF-8
// form, the on-disk name whose CP932 form it is, a match ignoring ASCII letter case (not for the last name with
// OwnLetterCase), then the same with trailing blanks and dots trimmed. A path that does not start with a separator
// is relative to the working folder, and so is the result. Empty when nothing matches.
std::optional<std::string> findExistingPath(std::string_view cp932Path, LastName lastName = LastName::AnyLetterCase);

// The OS path under which to create the file: the existing folders on the path (and the file itself, when it
// already exists, under another letter case too unless OwnLetterCase) found by the rules above, the remaining names
// converted to UTF-8.
std::string osPathForWriting(std::string_view cp932Path, LastName lastName = LastName::AnyLetterCase);

// True when the file the path names (found by the rules above, or the name a writer would create) is a symbolic
// link, whether or not its target exists.
bool isSymbolicLink(std::string_view cp932Path);

// Any thread. After the game created, replaced, renamed or removed the file at `osPath`: its folder is read afresh at
// the next look-up, even where the file system's time stamps are too coarse to show the change.
void forgetFolderOf(const std::string& osPath);

// The CP932 names of the entries of one kind in a folder (files, folders or special files), sorted by their upper-cased bytes. "." and ".." are
// left out, and so are symbolic links to folders, so that a link loop cannot make a scan endless.
// Names that are not UTF-8 on disk are given as they are. Every name given leads back to its own entry. The entries
// no CP932 name leads to are left out: names with a character CP932 lacks (an emoji), and names whose CP932 form
// leads to another entry; the program cannot address them, and `withoutCp932Name`, when given, receives their names
// on disk (UTF-8), sorted by their bytes, for naming them to the user. Empty when the folder cannot be read.
std::vector<std::string> listFolder(std::string_view cp932Folder, EntryKind kind,
                                    std::vector<std::string>* withoutCp932Name = nullptr);
// True when the folder's name is found but its entries cannot be read (the user may not list or enter it), where
// listFolder gives nothing as for an empty folder.
bool isUnreadableFolder(std::string_view cp932Folder);

}  // namespace platform
