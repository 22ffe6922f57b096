// A file layer that closes the kit's window when a file is closed: a sound load is then just past its decode (the
// kit closes the sound file as soon as it is decoded), before the steps that follow it. Restore the layer with
// SetKitFileLayer(nullptr) and the window with KitTestReopenWindow().
#pragma once

#include "platform/kit/KitFile.h"
#include "platform/kit/testseams/KitTestSeams.h"

inline const ArchiveStreamFunctions& windowClosingFileLayer() {
  static const ArchiveStreamFunctions layer = [] {
    ArchiveStreamFunctions functions = GetKitFileLayer();
    functions.close = [](KitFileHandle h) {
      KitTestCloseWindow();
      return KitPlainFileClose(h);
    };
    return functions;
  }();
  return layer;
}
