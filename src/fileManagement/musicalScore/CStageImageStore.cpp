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
int loadStagePicture(const char* path) {
  const int image = LoadImageFile(path);
  if (image == -1) {
    writeDebugLog("cannot read img file = %s\n", path);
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

}  // namespace

CStageImageStore& CStageImageStore::getInstance() {
  static CStageImageStore instance;
  return instance;
}

std::int32_t CStageImageStore::imageFor(const std::string& stageImagePath) {
  auto found = fHandles.find(stageImagePath);
  if (found == fHandles.end()) {
    found = fHandles.emplace(stageImagePath, loadStagePicture(stageImagePath.c_str())).first;
  }
  return found->second != -1 ? found->second : defaultImage();
}

std::int32_t CStageImageStore::defaultImage() {
  if (g_defaultMusicImageHandle == -1) {
    g_defaultMusicImageHandle = loadStagePicture(kDefaultMusicImagePath);
  }
  return g_defaultMusicImageHandle;
}

void CStageImageStore::forgetAll() {
  fHandles.clear();
  g_defaultMusicImageHandle = -1;
}

}  // namespace fileManagement::musicalScore
