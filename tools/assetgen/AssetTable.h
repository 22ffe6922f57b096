// The table of every file in the default asset pack: images under "vostel/", sounds under "sound/",
// and the demo charts' music and stage pictures under "data/". Paths are relative to the game's
// working folder.
#pragma once

#include <vector>

#include "tools/assetgen/AssetSpec.h"

const std::vector<AssetSpec>& assetTable();
