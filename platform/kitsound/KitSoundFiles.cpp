// The path entry points of KitSound.h: the file is opened through the kit's file layer (archives first) and
// decoded as it is read. A file that cannot be opened fails as unreadable.
#include "platform/kit/MainThreadCheck.h"
#include "platform/kitsound/KitFileSoundSource.h"
#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"

int LoadSoundFile(const char* path, int bufferCount) {
  kit::expectMainThread(__func__);
  KitFileSoundSource source(path);
  return KitLoadSound(source, bufferCount);
}

int DecodeSoundToMemory(const char* path) {
  kit::expectMainThread(__func__);
  KitFileSoundSource source(path);
  return KitDecodeSound(source);
}
