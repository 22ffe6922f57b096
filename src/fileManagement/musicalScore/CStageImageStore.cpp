#include "fileManagement/musicalScore/CStageImageStore.h"

#include <algorithm>

#include "platform/kit/KitDraw.h"
#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace fileManagement::musicalScore {

std::int32_t g_defaultMusicImageHandle = -1;

namespace {

constexpr const char* kDefaultMusicImagePath = "vostel\\defaultMusicImg.png";

// The stretched copy that replaces a loaded picture; the picture itself when no copy can be made.
int copyAtSize(int image, int width, int height) {
  SetImageCreateOptionA(1);
  SetImageCreateOptionB(1);
  const int copy = MakeRenderTargetImage(width, height, 0);
  SetImageCreateOptionA(0);
  SetImageCreateOptionB(0);
  if (copy == -1) {
    return image;
  }
  SetDrawScreen(copy);
  DrawImageStretched(0, 0, width, height, image, 1);
  SetDrawScreen(kBackScreen);
  DeleteKitHandle(image);
  return copy;
}

// Like loadScaledImage, but never larger than the largest drawn size: pictures are always drawn stretched into a
// fixed rectangle, so a smaller copy draws the same.
int scaleStagePicture(const std::string& path, int image) {
  if (image == -1) {
    writeDebugLog("cannot read img file = %s\n", path.c_str());
    return -1;
  }
  int width = 0;
  int height = 0;
  if (GetImageSize(image, &width, &height) != 0) {
    return image;
  }
  const int keptWidth = std::min(toWindowX(width), toWindowX(CStageImageStore::kLargestDrawnWidth));
  const int keptHeight = std::min(toWindowY(height), toWindowY(CStageImageStore::kLargestDrawnHeight));
  if (keptWidth <= 0 || keptHeight <= 0 || (keptWidth == width && keptHeight == height)) {
    return image;
  }
  return copyAtSize(image, keptWidth, keptHeight);
}

bool isDecoded(const std::future<int>& decoded) {
  return decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

CStageImageStore& CStageImageStore::getInstance() {
  static CStageImageStore instance;
  return instance;
}

void CStageImageStore::requestImage(const std::string& stageImagePath, std::int32_t* handle) {
  if (const auto placed = fPlaced.find(stageImagePath); placed != fPlaced.end()) {
    *handle = placed->second != -1 ? placed->second : defaultImage();
    return;
  }
  if (const auto pending = fInFlightByPath.find(stageImagePath); pending != fInFlightByPath.end()) {
    pending->second->waiting.push_back(handle);
    return;
  }
  if (fInFlight.size() >= kMaxPicturesInFlight) {
    place(fInFlight.front());
  }
  const std::string path = stageImagePath;
  fInFlight.push_back({path, std::async(std::launch::async, [path] { return LoadImageFile(path.c_str()); }),
                       {handle}});
  fInFlightByPath.emplace(path, &fInFlight.back());
}

void CStageImageStore::placeDecodedImages() {
  while (!fInFlight.empty() && isDecoded(fInFlight.front().decoded)) {
    place(fInFlight.front());
  }
}

void CStageImageStore::finishLoading() {
  while (!fInFlight.empty()) {
    place(fInFlight.front());
  }
}

// Takes the oldest picture in flight, which `picture` is.
void CStageImageStore::place(Picture& picture) {
  const std::int32_t own = scaleStagePicture(picture.path, picture.decoded.get());
  const std::int32_t handle = own != -1 ? own : defaultImage();
  for (std::int32_t* waiting : picture.waiting) {
    *waiting = handle;
  }
  fPlaced.emplace(picture.path, own);
  fInFlightByPath.erase(picture.path);
  fInFlight.pop_front();
}

std::int32_t CStageImageStore::defaultImage() {
  if (g_defaultMusicImageHandle == -1) {
    const std::string path = kDefaultMusicImagePath;
    g_defaultMusicImageHandle = scaleStagePicture(path, LoadImageFile(path.c_str()));
  }
  return g_defaultMusicImageHandle;
}

void CStageImageStore::forgetAll() {
  finishLoading();
  fPlaced.clear();
  g_defaultMusicImageHandle = -1;
}

}  // namespace fileManagement::musicalScore
