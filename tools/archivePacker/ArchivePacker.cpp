/*
 * Builds a complete archive image in memory. addFolder and addFile grow a tree of nodes under
 * root_, creating parent folders on the way. pack lays out the file entries breadth-first and
 * compresses file data where asked. It then builds one block of names, file entries and directory
 * entries, and writes a header whose field widths follow the version. Finally it enciphers the
 * header, each file's bytes and the block with the archive key, in the order header, data, block.
 */
#include "tools/archivePacker/ArchivePacker.h"

#include <deque>

#include "assetArchive/ArchiveCipher.h"
#include "tools/archivePacker/ArchiveLzEncoder.h"

// A node is a folder or a file. For folders, data and compression are unused.
struct ArchivePackerNode {
  std::string name;
  bool isFolder = true;
  std::string data;
  ArchiveCompression compression = ArchiveCompression::Store;
  std::deque<ArchivePackerNode> children;  // stable addresses while the tree grows
};

namespace {

using Node = ArchivePackerNode;

constexpr std::uint64_t kFolderAttribute = 0x10;
constexpr std::uint64_t kNormalFileAttribute = 0x20;
// Marks the root folder's missing parent.
constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

void putLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// For code pages 936, 949 and 950 any byte from 0x80 up starts a double-byte character. Other code
// pages use the Shift_JIS lead-byte ranges.
bool startsTwoByteCharacter(std::uint64_t codePage, unsigned char c) {
  if (codePage == 936 || codePage == 949 || codePage == 950) return c >= 0x80;
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// One name entry: word count, parity, the upper-case copy and the copy as written, each padded with zeros.
std::string nameEntry(std::string_view name, std::uint64_t codePage) {
  std::string upper(name);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const auto c = static_cast<unsigned char>(upper[i]);
    // Skips the trail byte of a double-byte character so that a trail byte in the a–z range is not
    // upper-cased. A lead byte at the very end is left as it is.
    if (startsTwoByteCharacter(codePage, c) && i + 1 < upper.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      upper[i] = static_cast<char>(c - 0x20);
    }
  }
  std::uint32_t parity = 0;
  // The parity is the byte sum of the upper-case copy, of which the low 16 bits are stored.
  for (unsigned char c : upper) parity += c;
  // (size + 4) / 4 always leaves at least one zero byte after each copy. A 4-byte name takes 2
  // words, 3 bytes take 1, and the empty root name takes 1.
  const std::size_t words = (name.size() + 4) / 4;
  std::string entry;
  putLittleEndian(entry, words, 2);
  putLittleEndian(entry, parity & 0xFFFF, 2);
  entry += upper;
  entry.append(words * 4 - name.size(), '\0');
  entry += name;
  entry.append(words * 4 - name.size(), '\0');
  return entry;
}

// The widths of one version.
struct Format {
  // The sizes follow from the fields. A file entry has a name offset, attributes, 24 bytes of
  // times, a data offset, a size and, from version 2, a compressed size: 8+8+24+24 = 64, 4+4+24+12
  // = 44, or 4+4+24+8 = 40. The header is 8 bytes plus four width-wide fields plus, from version
  // 4, a code page: 48, 28 or 24.
  explicit Format(int v)
      : version(v),
        width(v >= 6 ? 8 : 4),
        headerSize(v >= 6 ? 48 : v >= 4 ? 28 : 24),
        fileEntrySize(v >= 6 ? 64 : v >= 2 ? 44 : 40),
        allOnes(v >= 6 ? ~std::uint64_t{0} : 0xFFFFFFFFu) {}
  int version;
  std::size_t width;
  std::size_t headerSize;
  std::size_t fileEntrySize;
  std::uint64_t allOnes;
  std::size_t directoryEntrySize() const { return 4 * width; }
  // From version 5, pack enciphers each stream from its own starting position instead of from its
  // offset in the archive.
  bool separateStreams() const { return version >= 5; }
};

// fileEntryIndex and firstChild index into the entries, and parent indexes into the folders.
struct PlacedFolder {
  const Node* node;
  std::size_t fileEntryIndex;
  std::size_t parent;
  std::size_t firstChild = 0;
};

struct PlacedEntry {
  const Node* node;
  std::size_t folderIndex = kNoParent;  // for a folder, its directory entry
  std::string bytes;                    // stored or compressed bytes of a file
  std::uint64_t dataOffset = 0;
  bool compressed = false;
};

// File entries in breadth-first order: the root, then each folder's children one after another.
void placeEntries(const Node& root, std::vector<PlacedEntry>* entries, std::vector<PlacedFolder>* folders) {
  // Folders are walked by index while the vector grows, so each folder appended is visited later,
  // giving breadth-first order. Each folder's children sit together starting at firstChild.
  entries->push_back(PlacedEntry{&root, 0, {}, 0, false});
  folders->push_back({&root, 0, kNoParent});
  for (std::size_t f = 0; f < folders->size(); ++f) {
    (*folders)[f].firstChild = entries->size();
    for (const Node& child : (*folders)[f].node->children) {
      // The folder is pushed before its entry, so folders->size() − 1 on the next line is its own
      // index.
      if (child.isFolder) folders->push_back({&child, entries->size(), f});
      entries->push_back(PlacedEntry{&child, child.isFolder ? folders->size() - 1 : kNoParent, {}, 0, false});
    }
  }
}

// Data offsets count from the start of the data area, and files are laid out back to back in entry
// order. Folders get no bytes.
void placeData(const Format& format, std::vector<PlacedEntry>& entries) {
  std::uint64_t offset = 0;
  for (PlacedEntry& entry : entries) {
    if (entry.node->isFolder) continue;
    entry.bytes = entry.node->data;
    // Version 1 has no compressed-size field, so it always stores. Compress always keeps the
    // stream, while any other mode except Store keeps it only when it is strictly smaller.
    if (format.version >= 2 && entry.node->compression != ArchiveCompression::Store) {
      std::string stream = encodeArchiveLz(entry.node->data);
      if (entry.node->compression == ArchiveCompression::Compress || stream.size() < entry.bytes.size()) {
        entry.bytes = std::move(stream);
        entry.compressed = true;
      }
    }
    entry.dataOffset = offset;
    offset += entry.bytes.size();
  }
}

// The block holds the names, then the file table, then the directory table. Both reported offsets
// count from the start of the block.
std::string tableBlock(const Format& format, std::uint64_t codePage, const std::vector<PlacedEntry>& entries,
                       const std::vector<PlacedFolder>& folders, std::uint64_t* fileTableOffset,
                       std::uint64_t* directoryTableOffset) {
  std::string names;
  std::string files;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Node& node = *entries[i].node;
    // The name offset is taken before the name is appended, so it points at that entry's own name.
    putLittleEndian(files, names.size(), format.width);
    names += nameEntry(i == 0 ? std::string_view() : node.name, codePage);
    putLittleEndian(files, node.isFolder ? kFolderAttribute : kNormalFileAttribute, format.width);
    files.append(24, '\0');  // creation, last access and last write times
    putLittleEndian(files,
                    node.isFolder ? entries[i].folderIndex * format.directoryEntrySize() : entries[i].dataOffset,
                    format.width);
    putLittleEndian(files, node.data.size(), format.width);
    if (format.version >= 2) {
      // All ones in the compressed-size field marks data stored uncompressed.
      putLittleEndian(files, entries[i].compressed ? entries[i].bytes.size() : format.allOnes, format.width);
    }
  }
  std::string directories;
  for (const PlacedFolder& folder : folders) {
    // A directory entry holds the offset of its own file entry, its parent's directory offset (all
    // ones for the root), its child count, and the offset of its first child's file entry.
    putLittleEndian(directories, folder.fileEntryIndex * format.fileEntrySize, format.width);
    putLittleEndian(directories, folder.parent == kNoParent ? format.allOnes : folder.parent * format.directoryEntrySize(),
                    format.width);
    putLittleEndian(directories, folder.node->children.size(), format.width);
    putLittleEndian(directories, folder.firstChild * format.fileEntrySize, format.width);
  }
  *fileTableOffset = names.size();
  *directoryTableOffset = names.size() + files.size();
  return names + files + directories;
}

std::string header(const Format& format, std::uint64_t codePage, std::uint64_t blockSize, std::uint64_t dataStart,
                   std::uint64_t tableStart, std::uint64_t fileTableOffset, std::uint64_t directoryTableOffset) {
  std::string out;
  putLittleEndian(out, 0x5844, 2);  // "DX"
  putLittleEndian(out, static_cast<std::uint64_t>(format.version), 2);
  putLittleEndian(out, blockSize, 4);
  // Data start, table start, then the two offsets within the table block.
  for (std::uint64_t field : {dataStart, tableStart, fileTableOffset, directoryTableOffset}) {
    putLittleEndian(out, field, format.width);
  }
  if (format.version >= 4) putLittleEndian(out, codePage, format.width);
  return out;
}

}  // namespace

ArchivePacker::ArchivePacker(ArchivePackerOptions options)
    : options_(std::move(options)), root_(std::make_unique<Node>()) {}

ArchivePacker::~ArchivePacker() = default;

// Walks a slash-separated path, creating any folder that is missing. Empty segments are skipped,
// so "/a//b/" reaches the same folder as "a/b". A file with the same name as a segment is not
// reused; a folder is created beside it.
ArchivePackerNode& ArchivePacker::folderAt(std::string_view path) {
  Node* folder = root_.get();
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) continue;
    Node* next = nullptr;
    for (Node& child : folder->children) {
      if (child.isFolder && child.name == name) next = &child;
    }
    if (next == nullptr) {
      folder->children.push_back(Node{std::string(name), true, {}, ArchiveCompression::Store, {}});
      // The deque keeps this reference valid through later push_backs into the same children.
      next = &folder->children.back();
    }
    folder = next;
  }
  return *folder;
}

void ArchivePacker::addFolder(std::string_view path) { folderAt(path); }

// A path without a slash puts the file in the root. Adding the same path twice stores two entries.
void ArchivePacker::addFile(std::string_view path, std::string data, ArchiveCompression compression) {
  const std::size_t slash = path.rfind('/');
  Node& folder = folderAt(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  folder.children.push_back(Node{std::string(name), false, std::move(data), compression, {}});
}

// Layout: header, file data, table block.
std::string ArchivePacker::pack() const {
  const Format format(options_.version);
  std::vector<PlacedEntry> entries;
  std::vector<PlacedFolder> folders;
  placeEntries(*root_, &entries, &folders);
  placeData(format, entries);
  std::uint64_t fileTableOffset = 0;
  std::uint64_t directoryTableOffset = 0;
  std::string block = tableBlock(format, options_.codePage, entries, folders, &fileTableOffset, &directoryTableOffset);
  std::uint64_t dataLength = 0;
  for (const PlacedEntry& entry : entries) dataLength += entry.bytes.size();

  // Data starts right after the header, and the table block follows the data.
  std::string archive = header(format, options_.codePage, block.size(), format.headerSize,
                               format.headerSize + dataLength, fileTableOffset, directoryTableOffset);
  const ArchiveKey key = options_.fallbackKey ? makeFallbackArchiveKey()
                                              : makeArchiveKey(options_.keyText ? options_.keyText->c_str() : nullptr);
  // The header is enciphered as if it begins at position 0.
  cipherArchiveData(archive.data(), archive.size(), 0, key);
  for (PlacedEntry& entry : entries) {
    // From version 5 each file's bytes are enciphered from a position equal to the file's
    // uncompressed size. Earlier versions use the archive offset where the bytes land, which is
    // the current size since each file is appended in turn.
    const std::uint64_t position = format.separateStreams() ? entry.node->data.size() : archive.size();
    cipherArchiveData(entry.bytes.data(), entry.bytes.size(), position, key);
    archive += entry.bytes;
  }
  // The table block is likewise enciphered from 0 in the newer versions, or from its own archive
  // offset in older ones.
  cipherArchiveData(block.data(), block.size(), format.separateStreams() ? 0 : archive.size(), key);
  archive += block;
  return archive;
}
