#include "fileManagement/musicalScore/CStageImageStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace fileManagement::musicalScore {

std::int32_t g_defaultMusicImageHandle = -1;

namespace {

constexpr const char* kDefaultMusicImagePath = "vostel\\defaultMusicImg.png";
constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::size_t bytesOf(KitImageSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * kBytesPerPixel;
}

// Like loadScaledImage, but never larger than the largest drawn size: pictures are always drawn stretched into a
// fixed rectangle, so a smaller copy draws the same.
KitImageSize largestKeptSize(KitImageSize own) {
  return {std::max(1, std::min(toWindowX(own.width), toWindowX(CStageImageStore::kLargestDrawnWidth))),
          std::max(1, std::min(toWindowY(own.height), toWindowY(CStageImageStore::kLargestDrawnHeight)))};
}

// The size scaled down evenly until its pixels fit in `allowance` bytes.
KitImageSize sizeWithin(KitImageSize size, std::size_t allowance) {
  if (bytesOf(size) <= allowance) return size;
  const double scale = std::sqrt(static_cast<double>(allowance) / static_cast<double>(bytesOf(size)));
  return {std::max(1, static_cast<int>(size.width * scale)), std::max(1, static_cast<int>(size.height * scale))};
}

std::size_t imageBytes(int image) {
  KitImageSize size;
  return GetImageSize(image, &size.width, &size.height) == 0 ? bytesOf(size) : 0;
}

// What a picture kept at the largest drawn size takes at this window size.
std::size_t largestPictureBytes() {
  return bytesOf({toWindowX(CStageImageStore::kLargestDrawnWidth), toWindowY(CStageImageStore::kLargestDrawnHeight)});
}

// The kept size, or no size (refused) for a picture larger than a chart may name.
KitImageSize keptSizeOf(KitImageSize own, std::size_t allowance) {
  if (static_cast<long long>(own.width) * own.height > CStageImageStore::kLargestPicturePixels) return {0, 0};
  return sizeWithin(largestKeptSize(own), allowance);
}

int loadStagePicture(const std::string& path, std::size_t allowance, KitImageFailure* failure) {
  return LoadImageFileFitted(
      path.c_str(), [allowance](KitImageSize own) { return keptSizeOf(own, allowance); }, failure);
}

void logFailure(const std::string& path, KitImageFailure failure) {
  switch (failure) {
    case KitImageFailure::TooLarge:
      LOG_WRN("stage picture too large, the chart shows without it: %s", path.c_str());
      return;
    case KitImageFailure::OutOfMemory:
      LOG_WRN("no memory for the stage picture, the chart shows without it: %s", path.c_str());
      return;
    case KitImageFailure::None:
    case KitImageFailure::Unreadable:
      writeDebugLog("cannot read img file = %s\n", path.c_str());
      return;
  }
}

}  // namespace

CStageImageStore& CStageImageStore::getInstance() {
  static CStageImageStore instance(kHeldBudgetBytes);
  return instance;
}

WorkerPool& CStageImageStore::workers() {
  if (!fWorkers) fWorkers = std::make_unique<WorkerPool>();
  return *fWorkers;
}

void CStageImageStore::requestImage(const std::string& stageImagePath, std::int32_t* handle) {
  if (const auto placed = fPlaced.find(stageImagePath); placed != fPlaced.end()) {
    *handle = placed->second != -1 ? placed->second : defaultImage();
    return;
  }
  if (const auto asked = fPictureByPath.find(stageImagePath); asked != fPictureByPath.end()) {
    asked->second->waiting.push_back(handle);
    return;
  }
  Picture& picture = fPictures.emplace_back();
  picture.path = stageImagePath;
  picture.waiting.push_back(handle);
  fPictureByPath.emplace(stageImagePath, &picture);
  fQueued.push_back(&picture);
  admitQueued();
}

// While the scan goes on, pictures are decoded at their largest kept size as long as the budget has room for them;
// the room a picture set aside comes back when it turns out smaller or cannot be read.
void CStageImageStore::admitQueued() {
  const std::size_t reserved = largestPictureBytes();
  ScopedMutexLock lock(fMutex);
  while (!fQueued.empty() && fCommittedBytes + reserved <= fHeldBudgetBytes) {
    Picture* picture = fQueued.front();
    fQueued.pop_front();
    fCommittedBytes += reserved;
    workers().submit([this, picture, reserved] { decode(*picture, kNoLimit, reserved); });
  }
}

// A picture still waiting when the window is closed is not decoded: the game is ending, and start-up ends with the
// decodes already running (each one bounded by the largest picture a chart may name).
void CStageImageStore::decode(Picture& picture, std::size_t allowance, std::size_t reserved) {
  KitImageFailure failure = KitImageFailure::None;
  const bool closed = IsWindowClosed() != 0;
  const int handle = closed ? -1 : loadStagePicture(picture.path, allowance, &failure);
  const std::size_t bytes = handle != -1 ? imageBytes(handle) : 0;
  ScopedMutexLock lock(fMutex);
  picture.handle = handle;
  picture.bytes = bytes;
  picture.failure = failure;
  picture.skipped = closed;
  fCommittedBytes = fCommittedBytes - reserved + bytes;
}

void CStageImageStore::shrink(Picture& picture, std::size_t allowance) {
  KitImageSize size;
  GetImageSize(picture.handle, &size.width, &size.height);
  const KitImageSize kept = sizeWithin(size, allowance);
  const int smaller = MakeResizedImage(picture.handle, kept.width, kept.height);
  DeleteKitHandle(picture.handle);
  picture.handle = smaller;
  picture.bytes = smaller != -1 ? imageBytes(smaller) : 0;
  if (smaller == -1) picture.failure = KitImageFailure::OutOfMemory;
}

// When the budget ran out during the scan: every picture's share is the budget over the pictures there are (those
// that could not be read do not count); pictures decoded larger are shrunk first, then the rest decoded at it.
void CStageImageStore::keepAllWithinBudget() {
  std::size_t pictures = fQueued.size();
  for (const Picture& picture : fPictures) pictures += picture.handle != -1 ? 1 : 0;
  const std::size_t allowance = fHeldBudgetBytes / pictures;
  for (Picture& picture : fPictures) {
    if (picture.bytes > allowance) workers().submit([this, &picture, allowance] { shrink(picture, allowance); });
  }
  workers().waitIdle();
  for (Picture* picture : fQueued) workers().submit([this, picture, allowance] { decode(*picture, allowance, 0); });
  fQueued.clear();
  workers().waitIdle();
}

void CStageImageStore::finishLoading() {
  if (fPictures.empty()) return;
  workers().waitIdle();
  if (!fQueued.empty()) keepAllWithinBudget();
  for (Picture& picture : fPictures) handOut(picture);
  fPictures.clear();
  fPictureByPath.clear();
  fWorkers.reset();
  fCommittedBytes = 0;
}

void CStageImageStore::handOut(Picture& picture) {
  if (picture.handle == -1 && !picture.skipped) logFailure(picture.path, picture.failure);
  const std::int32_t shown = picture.handle != -1 ? picture.handle : defaultImage();
  for (std::int32_t* waiting : picture.waiting) *waiting = shown;
  fPlaced.emplace(picture.path, picture.handle);
  fHeldBytes += picture.bytes;
}

std::int32_t CStageImageStore::defaultImage() {
  if (g_defaultMusicImageHandle == -1) {
    KitImageFailure failure = KitImageFailure::None;
    g_defaultMusicImageHandle = loadStagePicture(kDefaultMusicImagePath, kNoLimit, &failure);
    if (g_defaultMusicImageHandle == -1) logFailure(kDefaultMusicImagePath, failure);
  }
  return g_defaultMusicImageHandle;
}

void CStageImageStore::forgetAll() {
  finishLoading();
  fPlaced.clear();
  fHeldBytes = 0;
  g_defaultMusicImageHandle = -1;
}

}  // namespace fileManagement::musicalScore
