#include "selectMusic/CSelectMusicSound.h"

namespace musicSelect {

CSelectMusicSound& CSelectMusicSound::getInstance() {
  static CSelectMusicSound instance;
  return instance;
}

}  // namespace musicSelect
