// The musical plan of one synthesised song: its tempo map (changes at bar starts, 4/4 bars), key,
// chord progression, arrangement and length. The demo charts are written against the same plan, so
// a chart's notes fall on the music's beats.
#pragma once

#include <cstdint>
#include <vector>

struct TempoChange {
  int bar;     // first bar (counted from the start of the music file) at this tempo
  double bpm;
};

enum class SongStyle { Drive, Pop, Gentle, Lounge };

struct SongPlan {
  int bars = 32;
  std::vector<TempoChange> tempo;  // the first entry has bar 0
  int rootNote = 57;               // MIDI note of the key's tonic, lead octave
  bool minor = false;
  std::vector<int> progression;    // scale degree (0-6) of each bar's chord, repeating
  int introBars = 4;               // bars without drums before the main groove
  int breakdownBar = -1;           // first bar of a 4-bar breakdown (pads and lead only), -1 none
  SongStyle style = SongStyle::Pop;
  std::uint32_t seed = 1;
  double tailSeconds = 2.5;        // ring-out after the last bar
};
