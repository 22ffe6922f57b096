// The path entry points of KitSound.h: the file is opened through the kit's file layer (archives first), decoded as
// it is read and closed before the sound is kept. A file that cannot be opened fails as unreadable.
#include <optional>

#include "platform/kit/MainThreadCheck.h"
#include "platform/kitsound/KitFileSoundSource.h"
#include "platform/kitsound/KitSound.h"
#include "platform/kitsound/KitSoundInternal.h"

namespace {

std::optional<sounddecode::DecodedSound> decodeFile(const char* path) {
  KitFileSoundSource source(path);
  return KitDecode(source);
}

}  // namespace

int LoadSoundFile(const char* path, int bufferCount) {
  kit::expectMainThread(__func__);
  return KitKeepForPlaying(decodeFile(path), bufferCount);
}

int DecodeSoundToMemory(const char* path) {
  kit::expectMainThread(__func__);
  return KitKeepDecoded(decodeFile(path));
}
