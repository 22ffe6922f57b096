// Renders a SongPlan into stereo sound: drums, bass, pad chords and a lead line, all on the plan's
// tempo map, so that beat k of bar b sounds at the time the plan gives it.
#pragma once

#include "tools/assetgen/AudioBuffer.h"
#include "tools/assetgen/SongPlan.h"

class SongRenderer {
 public:
  explicit SongRenderer(const SongPlan& plan, int sampleRate = 44100);

  AudioBuffer render() const;

  // Seconds from the start of the music to the start of a bar (bars past the end continue the last tempo).
  double barStart(int bar) const;
  double barLength(int bar) const;

 private:
  std::vector<int> chordNotes(int bar, int octaveShift) const;
  int scaleNote(int degree) const;
  void addDrums(AudioBuffer& out, int bar) const;
  void addBass(AudioBuffer& out, int bar) const;
  void addPad(AudioBuffer& out, int bar) const;
  void addLead(AudioBuffer& out, int bar) const;
  void addEnding(AudioBuffer& out) const;
  long frameAt(double seconds) const;
  bool inBreakdown(int bar) const;

  SongPlan plan_;
  int rate_;
};
