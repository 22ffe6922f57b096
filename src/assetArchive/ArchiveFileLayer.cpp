/*
 * Maps kit file handles onto files inside archives or onto plain files. An open builds an absolute
 * path with the given components upper-cased, then tries an archive named after each folder prefix
 * plus the extension. For /GAME/DATA/A.PNG it tries /GAME.DXA, then /GAME/DATA.DXA, and reads
 * A.PNG from the first that opens. Open archives sit in a use-counted table shared by every file
 * opened from them. One remembered archive prefix and a bounded set of folders known to have no
 * archive shorten later searches. mutex_ guards all tables, while disk look-ups and plain opens
 * run outside it.
 */
#include "assetArchive/ArchiveFileLayer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "assetArchive/ArchiveNameKey.h"
#include "platform/kit/KitInput.h"

namespace {

constexpr const char* kDefaultExtension = "DXA";
constexpr std::size_t kMaxExtensionLength = 63;
// setArchiveKeyString keeps at most this many characters of a key text.
constexpr std::size_t kMaxKeyTextLength = 12;
constexpr const char* kTooManyOpenFiles = "同時に開けるファイルの数が限界を超えました\n";

// Handle layout: the top 4 bits set, then a 13-bit generation of the slot, then the 15-bit slot number. The
// generation changes at every open of a slot, so a stale handle does not reach the file opened after it.
constexpr KitFileHandle kHandleTag = 0xF0000000u;
// 15 slot bits give 32768 slots, and 13 generation bits go up to 8191 and then wrap to 0. With the
// 4 tag bits, 32 bits are used in all.
constexpr unsigned kSlotBits = 15;
constexpr KitFileHandle kSlotMask = (1u << kSlotBits) - 1;
constexpr unsigned kGenerationMask = (1u << 13) - 1;
static_assert(ArchiveFileLayer::kOpenFileSlots == (std::size_t{1} << kSlotBits));

// An empty result makes a relative path start from the root of the absolute path.
std::string currentDirectory() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string() : cwd.string();
}

// Splits `text` at separators, never at the second byte of a two-byte character of the system code page.
template <typename Visit>
void forEachComponent(std::string_view text, Visit visit) {
  // Each step visits the text up to key.consumed and drops one more byte, the separator, unless
  // the component ran to the end. For "a/b" it visits "a" and then "b"; for "a/" only "a".
  while (!text.empty()) {
    const ArchiveNameKey key = makeArchiveNameKey(text, ArchiveCodePageKind::ShiftJis);
    const std::size_t length = key.consumed;
    visit(text.substr(0, length));
    text.remove_prefix(length < text.size() ? length + 1 : length);
  }
}

// Upper-cases ASCII a to z and skips the byte after a lead byte, so a trail byte in that range is
// left as it is. A lead byte in the last position counts as a single byte.
std::string raisedComponent(std::string_view component) {
  std::string raised(component);
  for (std::size_t i = 0; i < raised.size(); ++i) {
    const auto c = static_cast<unsigned char>(raised[i]);
    if (isArchiveLeadByte(ArchiveCodePageKind::ShiftJis, c) && i + 1 < raised.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      raised[i] = static_cast<char>(c - 0x20);
    }
  }
  return raised;
}

// Empty components and "." add nothing; ".." drops the last component, so "/GAME/DATA" becomes
// "/GAME", and at the root the path just stays empty.
void appendComponent(std::string& absolute, std::string_view component) {
  if (component.empty() || component == ".") return;
  if (component == "..") {
    const std::size_t last = absolute.rfind('/');
    absolute.erase(last == std::string::npos ? 0 : last);
    return;
  }
  absolute += '/';
  absolute += raisedComponent(component);
}

}  // namespace

ArchiveFileLayer::ArchiveFileLayer(ArchiveFileOpener archiveOpener)
    : archiveOpener_(std::move(archiveOpener)),
      archives_(kArchiveSlots),
      files_(kOpenFileSlots),
      generations_(kOpenFileSlots, 0),
      extension_(kDefaultExtension) {}

// A relative path starts from the current directory's components, each after a '/'. For example
// "data/a.png" under the components C: and Game gives "/C:/Game/DATA/A.PNG". The result starts
// with '/' unless it is empty.
std::string ArchiveFileLayer::makeAbsolutePath(const char* path, const std::string& currentDirectory) {
  std::string absolute;
  const std::string_view text(path);
  if (text.empty() || !isArchiveSeparator(text[0])) {
    // The current directory is a real path of this system: its components are kept as they are, and ".." in
    // the given path may go above it.
    forEachComponent(currentDirectory, [&](std::string_view c) {
      if (!c.empty()) (absolute += '/') += c;
    });
  }
  forEachComponent(text, [&](std::string_view c) { appendComponent(absolute, c); });
  return absolute;
}

std::optional<ArchiveFileLayer::ArchiveLocation> ArchiveFileLayer::findArchiveForPath(const std::string& absolutePath) {
  std::string extension;
  std::size_t searchFrom = 1;
  {
    std::lock_guard lock(mutex_);
    // The remembered archive applies only when its prefix is followed by '/' in this path, so
    // "/GAME" serves "/GAME/X" but not "/GAMES/X".
    const std::size_t cached = cachedPrefixLength_;
    if (cached > 0 && absolutePath.size() > cached && absolutePath[cached] == '/' &&
        absolutePath.compare(0, cached, cachedArchivePath_, 0, cached) == 0) {
      const int index = archiveTableOpen(cachedArchiveIndex_, cachedArchivePath_);
      // When the remembered archive cannot be taken again, the path is treated as having no
      // archive, with no search.
      if (index < 0) return std::nullopt;
      return ArchiveLocation{index, absolutePath.substr(cached + 1)};
    }
    extension = extension_;
    // Starts after the deepest folder known to have no archive: with "/GAME" known, the search for
    // /GAME/DATA/A.PNG begins at the '/' after DATA. The last component is never tried, since no
    // '/' follows it.
    searchFrom = searchedPrefixLocked(absolutePath) + 1;
  }
  for (std::size_t end = absolutePath.find('/', searchFrom); end != std::string::npos;
       end = absolutePath.find('/', end + 1)) {
    const std::string candidate = absolutePath.substr(0, end) + "." + extension;
    if (const std::optional<int> open = openArchive(candidate)) {
      return rememberFound(candidate, end, *open, absolutePath);
    }
    // The look-up on disk runs outside the lock, so that the opens of other threads do not queue behind it.
    const bool present = archiveOpener_(candidate) != nullptr;
    std::lock_guard lock(mutex_);
    // The table may be full or the archive may fail to open; either gives -1.
    const int index = present ? archiveTableOpen(-1, candidate) : -1;
    if (index >= 0) return rememberFoundLocked(candidate, end, index, absolutePath);
    // A full table says nothing about the folder.
    if (archiveIndexByPath_.size() < kArchiveSlots) rememberWithoutArchiveLocked(absolutePath.substr(0, end));
  }
  return std::nullopt;
}

// The folders on the path from the first on are all known to have no archive up to the returned length (0: none);
// looked for from the deepest folder up, so a path in a folder searched before costs one look-up, however deep.
std::size_t ArchiveFileLayer::searchedPrefixLocked(const std::string& absolutePath) const {
  // end > 0 keeps the root itself out of the search.
  for (std::size_t end = absolutePath.rfind('/'); end != std::string::npos && end > 0;
       end = absolutePath.rfind('/', end - 1)) {
    if (foldersWithoutArchive_.contains(absolutePath.substr(0, end))) return end;
  }
  return 0;
}

void ArchiveFileLayer::rememberWithoutArchiveLocked(std::string folder) {
  // When the set would pass either bound, it is emptied rather than trimmed; it is only a cache.
  if (foldersWithoutArchive_.size() >= kMaxFoldersWithoutArchive ||
      foldersWithoutArchiveBytes_ + folder.size() > kMaxFoldersWithoutArchiveBytes) {
    foldersWithoutArchive_.clear();
    foldersWithoutArchiveBytes_ = 0;
  }
  const std::size_t bytes = folder.size();
  // Bytes are counted only for a new folder, so a repeat does not inflate the total.
  if (foldersWithoutArchive_.insert(std::move(folder)).second) foldersWithoutArchiveBytes_ += bytes;
}

// Takes only archives already in the table and never touches the disk.
std::optional<int> ArchiveFileLayer::openArchive(const std::string& candidate) {
  std::lock_guard lock(mutex_);
  if (!archiveIndexByPath_.contains(candidate)) return std::nullopt;
  const int index = archiveTableOpen(-1, candidate);
  if (index < 0) return std::nullopt;
  return index;
}

ArchiveFileLayer::ArchiveLocation ArchiveFileLayer::rememberFound(const std::string& archivePath, std::size_t prefixLength,
                                                                  int index, const std::string& absolutePath) {
  std::lock_guard lock(mutex_);
  return rememberFoundLocked(archivePath, prefixLength, index, absolutePath);
}

// The inner path is what follows the '/' after the prefix: prefix length 10 in "/GAME/DATA/A.PNG"
// gives "A.PNG".
ArchiveFileLayer::ArchiveLocation ArchiveFileLayer::rememberFoundLocked(const std::string& archivePath,
                                                                        std::size_t prefixLength, int index,
                                                                        const std::string& absolutePath) {
  cachedArchivePath_ = archivePath;
  cachedPrefixLength_ = prefixLength;
  cachedArchiveIndex_ = index;
  return ArchiveLocation{index, absolutePath.substr(prefixLength + 1)};
}

// Tries the hint slot, then the path map, then a new slot. Each success adds one use, which the
// caller must give back through releaseArchiveUse. While the map holds fewer than kArchiveSlots
// paths a null slot exists, so the scan for one ends.
int ArchiveFileLayer::archiveTableOpen(int hint, const std::string& archivePath) {
  if (hint >= 0 && static_cast<std::size_t>(hint) < archives_.size() && archives_[hint] &&
      archives_[hint]->path == archivePath) {
    ++archives_[hint]->useCount;
    return hint;
  }
  if (const auto found = archiveIndexByPath_.find(archivePath); found != archiveIndexByPath_.end()) {
    ++archives_[found->second]->useCount;
    return found->second;
  }
  if (archiveIndexByPath_.size() == kArchiveSlots) closeUnusedArchivesLocked();
  if (archiveIndexByPath_.size() == kArchiveSlots) return -1;
  std::size_t index = 0;
  while (archives_[index]) ++index;
  auto slot = std::make_unique<ArchiveSlot>();
  const char* keyText = keyText_ ? keyText_->c_str() : nullptr;
  // A failed open frees the new slot and leaves the table unchanged.
  if (slot->state.openArchiveFile(archivePath, keyText, archiveOpener_) != 0) return -1;
  slot->useCount = 1;
  slot->path = archivePath;
  archives_[index] = std::move(slot);
  archiveIndexByPath_.emplace(archivePath, static_cast<int>(index));
  return static_cast<int>(index);
}

// Never goes below 0. An archive with no users stays open until closeUnusedArchivesLocked.
void ArchiveFileLayer::releaseArchiveUse(int archiveIndex) {
  ArchiveSlot* slot = archives_[archiveIndex].get();
  if (slot != nullptr && slot->useCount > 0) --slot->useCount;
}

// Archives still used by open files stay open; only the searches are forgotten.
void ArchiveFileLayer::reset() {
  std::lock_guard lock(mutex_);
  closeUnusedArchivesLocked();
  forgetSearchesLocked();
}

void ArchiveFileLayer::forgetSearchesLocked() {
  foldersWithoutArchive_.clear();
  foldersWithoutArchiveBytes_ = 0;
  cachedArchivePath_.clear();
  cachedPrefixLength_ = 0;
  cachedArchiveIndex_ = -1;
}

void ArchiveFileLayer::closeUnusedArchivesLocked() {
  for (auto& slot : archives_) {
    if (slot && slot->useCount <= 0) {
      archiveIndexByPath_.erase(slot->path);
      slot.reset();
    }
  }
}

bool ArchiveFileLayer::openInto(OpenFile& file, const char* path, int mode, int async) {
  const std::string absolute = makeAbsolutePath(path, currentDirectory());
  // A plain file is opened with the caller's own path, not the absolute one.
  if (absolute.size() > kMaxPathLength) return false;
  const std::optional<ArchiveLocation> location = findArchiveForPath(absolute);
  if (!location) {
    file.plainHandle = KitPlainFileOpen(path, mode, 1, async);
    return file.plainHandle != 0;
  }
  std::lock_guard lock(mutex_);
  file.inArchive = true;
  file.archiveIndex = location->archiveIndex;
  // The use taken by findArchiveForPath keeps this slot alive. It is given back here on failure,
  // or at close on success.
  if (file.stream.openArchivedFile(archives_[location->archiveIndex]->state, location->innerPath, async) != 0) {
    releaseArchiveUse(location->archiveIndex);
    return false;
  }
  return true;
}

void ArchiveFileLayer::closeOpenedLocked(OpenFile& file) {
  if (file.inArchive) {
    releaseArchiveUse(file.archiveIndex);
    file.stream.close();
  } else {
    KitPlainFileClose(file.plainHandle);
  }
}

// Every slot below lowestFreeSlot_ is in use, so the search for the first free slot starts there.
std::optional<std::size_t> ArchiveFileLayer::firstFreeFileSlot() {
  while (lowestFreeSlot_ < files_.size() && files_[lowestFreeSlot_]) ++lowestFreeSlot_;
  // A slot freed by a close lowers lowestFreeSlot_, so the scan never misses it.
  if (lowestFreeSlot_ == files_.size()) return std::nullopt;
  return lowestFreeSlot_;
}

// For slot 5 whose generation goes from 0 to 1, the handle is 0xF0008005.
KitFileHandle ArchiveFileLayer::nextHandleFor(std::size_t slot) {
  generations_[slot] = static_cast<std::uint16_t>((generations_[slot] + 1) & kGenerationMask);
  return kHandleTag | (KitFileHandle{generations_[slot]} << kSlotBits) | static_cast<KitFileHandle>(slot);
}

// The search and the open run mostly outside the lock (the loose file and the look-ups for archives on disk
// entirely): threads that open files at once, as the picture decoders do, wait for each other only briefly.
KitFileHandle ArchiveFileLayer::archiveStreamOpen(const char* path, int mode, int /*ignored*/, int async) {
  if (path == nullptr) return 0;
  // Checked before the open only to skip work when full; the slot is taken under the lock after
  // the open, since another thread may have filled it meanwhile.
  if (!hasFreeFileSlot()) return 0;
  std::unique_ptr<OpenFile> file(new (std::nothrow) OpenFile);
  if (!file) {
    AppendKitErrorLog("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  if (!openInto(*file, path, mode, async)) return 0;
  std::unique_lock lock(mutex_);
  const std::optional<std::size_t> slot = firstFreeFileSlot();
  if (!slot) {
    // The file opened for nothing is closed, and its archive use given back, before the error is
    // logged.
    closeOpenedLocked(*file);
    lock.unlock();
    AppendKitErrorLog(kTooManyOpenFiles);
    return 0;
  }
  file->handle = nextHandleFor(*slot);
  files_[*slot] = std::move(file);
  ++openFileCount_;
  return files_[*slot]->handle;
}

bool ArchiveFileLayer::hasFreeFileSlot() {
  std::unique_lock lock(mutex_);
  if (openFileCount_ < kOpenFileSlots && firstFreeFileSlot()) return true;
  lock.unlock();
  AppendKitErrorLog(kTooManyOpenFiles);
  return false;
}

ArchiveFileLayer::OpenFile* ArchiveFileLayer::fileFor(KitFileHandle handle) const {
  // The full handle must match, so a handle from an earlier generation of the slot finds nothing.
  if ((handle & kHandleTag) != kHandleTag) return nullptr;
  OpenFile* file = files_[handle & kSlotMask].get();
  return file != nullptr && file->handle == handle ? file : nullptr;
}

int ArchiveFileLayer::archiveStreamClose(KitFileHandle handle) {
  std::lock_guard lock(mutex_);
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return -1;
  closeOpenedLocked(*file);
  files_[handle & kSlotMask].reset();
  // Keeps the invariant that every slot below lowestFreeSlot_ is in use.
  lowestFreeSlot_ = std::min<std::size_t>(lowestFreeSlot_, handle & kSlotMask);
  --openFileCount_;
  return 0;
}

std::int64_t ArchiveFileLayer::archiveStreamTell(KitFileHandle handle) {
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return -1;
  return file->inArchive ? file->stream.tell() : KitPlainFileTell(file->plainHandle);
}

int ArchiveFileLayer::archiveStreamSeek(KitFileHandle handle, std::int64_t offset, int origin) {
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return -1;
  return file->inArchive ? file->stream.seek(offset, origin) : KitPlainFileSeek(file->plainHandle, offset, origin);
}

std::size_t ArchiveFileLayer::archiveStreamRead(void* destination, std::size_t size, std::size_t count,
                                                KitFileHandle handle) {
  OpenFile* file = fileFor(handle);
  // A bad handle or a null destination gives the all-ones size_t.
  if (file == nullptr || destination == nullptr) return static_cast<std::size_t>(-1);
  if (!file->inArchive) return KitPlainFileRead(destination, size, count, file->plainHandle);
  if (size == 0 || count == 0) return 0;
  // count is cut so size * count cannot overflow, and only whole elements are counted: 10 bytes
  // read with size 4 give 2.
  if (count > std::numeric_limits<std::size_t>::max() / size) count = std::numeric_limits<std::size_t>::max() / size;
  return file->stream.read(destination, size * count) / size;
}

int ArchiveFileLayer::archiveStreamEof(KitFileHandle handle) {
  OpenFile* file = fileFor(handle);
  if (file == nullptr) return -1;
  if (file->inArchive) return file->stream.eof();
  // A plain file at its end gives -1, as an archived file gives what its stream reports.
  return KitPlainFileEof(file->plainHandle) != 0 ? -1 : 0;
}

int ArchiveFileLayer::archiveStreamIdleCheck(KitFileHandle handle) { return fileFor(handle) != nullptr ? 1 : -1; }

int ArchiveFileLayer::setArchiveExtension(const char* extension) {
  std::lock_guard lock(mutex_);
  const std::size_t length = extension == nullptr ? 0 : std::strlen(extension);
  const bool kept = length >= 1 && length <= kMaxExtensionLength;
  // A length outside 1..63 restores the default and reports -1. Known folders and the remembered
  // prefix are dropped, since candidate names change. Archives already open stay open.
  extension_ = kept ? extension : kDefaultExtension;
  forgetSearchesLocked();
  return kept ? 0 : -1;
}

int ArchiveFileLayer::setArchiveKeyString(const char* keyText) {
  std::lock_guard lock(mutex_);
  if (keyText == nullptr) {
    keyText_.reset();
  } else {
    std::size_t length = 0;
    while (length < kMaxKeyTextLength && keyText[length] != '\0') ++length;
    // Keeps at most 12 characters, and a null text removes the key. Archives already in the table
    // keep the key they were opened with.
    keyText_ = std::string(keyText, length);
  }
  // An archive that did not open under the old key may open under the new one.
  foldersWithoutArchive_.clear();
  foldersWithoutArchiveBytes_ = 0;
  return 0;
}
