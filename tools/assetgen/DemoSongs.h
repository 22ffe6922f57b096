// The songs of the demo charts: for each, the musical plan the music is synthesised from, the music
// and stage picture files the charts name, and where in the chart the music file starts.
#pragma once

#include <string_view>
#include <vector>

#include "tools/assetgen/AudioBuffer.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SongPlan.h"

struct AssetSpec;

struct DemoSong {
  std::string_view folder;      // below the game's working folder, e.g. "data/aurora_drive"
  std::string_view musicFile;   // as the charts' "#BGM" / "#WAV01" line names it
  std::string_view stageFile;   // as the charts' "#STAGEFILE" line names it
  std::string_view title;
  // The chart bar at whose start the music file begins (the chart's music start); 0 when the chart
  // names no music start and the music plays from the chart's start.
  int musicStartBar;
  SongPlan plan;
};

const std::vector<DemoSong>& demoSongs();

namespace demo {

AudioBuffer auroraDriveMusic();
AudioBuffer skylineRelayMusic();
AudioBuffer lanternStepsMusic();
void auroraDriveStage(Canvas&, const AssetSpec&);
void skylineRelayStage(Canvas&, const AssetSpec&);
void lanternStepsStage(Canvas&, const AssetSpec&);

}  // namespace demo
