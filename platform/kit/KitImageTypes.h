// Sizes and failures of image loading, shared by the kit's drawing operations and its decoder.
#pragma once

#include <functional>

struct KitImageSize {
  int width = 0;
  int height = 0;
};

enum class KitImageFailure {
  None,
  Unreadable,   // no file, not an image of a known format, damaged or cut short
  TooLarge,     // over the size limits, or needing more working memory than the kit's decode budget holds
  OutOfMemory,  // an allocation failed
};

// Picks the size an image is kept at from its own size, once its header is read; a size of no pixels (a side of 0)
// refuses the image as too large before any of it is decoded.
using KitImageFit = std::function<KitImageSize(KitImageSize own)>;
