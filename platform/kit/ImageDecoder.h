// Decodes PNG (libpng), BMP (SDL) and JPEG (libjpeg) bytes into a straight-alpha surface. Images without alpha
// come out opaque; there is no colour key.
#pragma once

#include <memory>
#include <string>

#include "platform/raster/Surface.h"

namespace kit {

// Null when the bytes are not a readable image or are larger than the kit accepts.
std::shared_ptr<raster::Surface> decodeImage(const std::string& bytes);

}  // namespace kit
