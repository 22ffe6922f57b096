/*
 * Turns a SongPlan into one stereo AudioBuffer by walking its bars in order and mixing synthesised
 * notes at frames taken from the tempo map. barLength and barStart give the timing, and scaleNote
 * and chordNotes give the pitches. Each add* method mixes one part of one bar into the shared
 * buffer. render chooses the parts each bar plays (intro, breakdown or main groove), then adds a
 * closing chord after the last bar and normalises the finished mix.
 */
#include "tools/assetgen/SongRenderer.h"

#include <cmath>

#include "tools/assetgen/DeterministicRandom.h"
#include "tools/assetgen/Synth.h"

namespace {

// Semitone offsets of the seven scale degrees above the tonic; scaleNote picks one of the two
// tables from plan_.minor.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Lead rhythm per style: which of the 16 sixteenths of a bar carry a note.
constexpr unsigned kLeadRhythm[4] = {0b1011'0110'1011'0110, 0b1010'1010'1011'1010, 0b1000'1000'1010'1000,
                                     0b1001'0010'1001'0010};

}  // namespace

SongRenderer::SongRenderer(const SongPlan& plan, int sampleRate) : plan_(plan), rate_(sampleRate) {}

// The last tempo entry, in vector order, whose bar is at or before this bar wins, so bars past the
// end keep the final tempo; tempo must not be empty. A 4/4 bar lasts 4 × 60 / bpm seconds, e.g.
// 2.0 s at 120 bpm.
double SongRenderer::barLength(int bar) const {
  double bpm = plan_.tempo.front().bpm;
  for (const TempoChange& change : plan_.tempo) {
    if (change.bar <= bar) bpm = change.bpm;
  }
  return 240.0 / bpm;
}

// Sums the lengths of all earlier bars, so a tempo change moves every later bar; bar 0 starts at
// 0.
double SongRenderer::barStart(int bar) const {
  double seconds = 0.0;
  for (int b = 0; b < bar; ++b) seconds += barLength(b);
  return seconds;
}

// Rounds to the nearest frame, e.g. 0.5 s at 44100 Hz is frame 22050.
long SongRenderer::frameAt(double seconds) const { return std::lround(seconds * rate_); }

// A breakdown starting at bar 16 covers bars 16 to 19.
bool SongRenderer::inBreakdown(int bar) const {
  return plan_.breakdownBar >= 0 && bar >= plan_.breakdownBar && bar < plan_.breakdownBar + 4;
}

int SongRenderer::scaleNote(int degree) const {
  const int* scale = plan_.minor ? kMinor : kMajor;
  // Floor division, so negative degrees fall into the octave below: degree -1 gives octave -1 and
  // index 6, and degree 9 gives octave 1 and index 2.
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  const int index = degree - octave * 7;
  return plan_.rootNote + 12 * octave + scale[index];
}

// Stacks thirds on the bar's degree (d, d+2, d+4). The progression repeats by bar modulo its
// length, so it must not be empty. With root 57 in major and degree 0 this gives 57, 61, 64.
std::vector<int> SongRenderer::chordNotes(int bar, int octaveShift) const {
  const int degree = plan_.progression[static_cast<size_t>(bar) % plan_.progression.size()];
  return {scaleNote(degree) + 12 * octaveShift, scaleNote(degree + 2) + 12 * octaveShift,
          scaleNote(degree + 4) + 12 * octaveShift};
}

void SongRenderer::addDrums(AudioBuffer& out, int bar) const {
  const double start = barStart(bar), beat = barLength(bar) / 4;
  // Lounge shares the sparse Gentle kit, with kick only on the first and third beats and a clap in
  // place of the snare.
  const bool gentle = plan_.style == SongStyle::Gentle || plan_.style == SongStyle::Lounge;
  const std::vector<float> kick = synth::kick(rate_);
  for (int b = 0; b < 4; ++b) {
    const double t = start + b * beat;
    if (!gentle || b % 2 == 0) out.mix(kick, frameAt(t), gentle ? 0.55f : 0.8f, 0.0f);
    if (b % 2 == 1) {
      // Each hit gets its own seed from bar and beat, so noise-based hits never repeat sample for
      // sample.
      out.mix(gentle ? synth::clap(rate_, plan_.seed + bar * 4 + b) : synth::snare(rate_, plan_.seed + bar * 4 + b),
              frameAt(t), gentle ? 0.35f : 0.5f, 0.05f);
    }
    // Two hats per beat, one on the beat and one on the following eighth; in Drive the off-beat
    // hat is the longer open one.
    for (int half = 0; half < 2; ++half) {
      const bool open = half == 1 && plan_.style == SongStyle::Drive;
      out.mix(synth::hat(rate_, open ? 0.18 : 0.05, plan_.seed * 31 + bar * 8 + b * 2 + half),
              frameAt(t + half * beat / 2), open ? 0.16f : 0.12f, 0.35f);
    }
  }
}

void SongRenderer::addBass(AudioBuffer& out, int bar) const {
  const double start = barStart(bar), eighth = barLength(bar) / 8;
  // The bass plays the chord root two octaves below the triad.
  const int root = chordNotes(bar, 0)[0] - 24;
  for (int i = 0; i < 8; ++i) {
    // Gentle plays only on-beat eighths and holds each for 1.8 eighths. Other styles hold 0.9 of
    // an eighth, leaving a short gap, and Drive jumps up an octave on the off-beats.
    if (plan_.style == SongStyle::Gentle && i % 2 == 1) continue;
    const int note = root + ((plan_.style == SongStyle::Drive && i % 2 == 1) ? 12 : 0);
    out.mix(synth::bass(rate_, note, eighth * (plan_.style == SongStyle::Gentle ? 1.8 : 0.9)),
            frameAt(start + i * eighth), 0.42f, 0.0f);
  }
}

void SongRenderer::addPad(AudioBuffer& out, int bar) const {
  // The pad lasts 5% longer than the bar, so it overlaps the next bar's pad and leaves no gap at
  // the join.
  out.mix(synth::pad(rate_, chordNotes(bar, -1), barLength(bar) * 1.05), frameAt(barStart(bar)), 0.3f, -0.2f);
}

void SongRenderer::addLead(AudioBuffer& out, int bar) const {
  // A four-bar phrase that repeats with small changes: the notes walk over the chord's tones and the
  // scale step between them, so every note belongs to the bar's harmony.
  const double start = barStart(bar), sixteenth = barLength(bar) / 16;
  // Indexed by the enum's value, so kLeadRhythm must list the styles in the order Drive, Pop,
  // Gentle, Lounge.
  const unsigned rhythm = kLeadRhythm[static_cast<int>(plan_.style)];
  // The seed depends on bar % 4 and bar / 8, so bars 0 and 4 share a random sequence while bar 8
  // gets a new one; the chord degree can still differ between such bars.
  DeterministicRandom random(plan_.seed * 977u + static_cast<unsigned>(bar % 4) * 131u +
                             static_cast<unsigned>(bar / 8) * 7u);
  const int degree = plan_.progression[static_cast<size_t>(bar) % plan_.progression.size()];
  int step = 0;
  for (int s = 0; s < 16; ++s) {
    // Bit 15 is the first sixteenth; Drive's pattern sets 10 of the 16.
    if ((rhythm & (1u << (15 - s))) == 0) continue;
    const int offsets[6] = {0, 2, 4, 7, 4, 2};
    // Moves one or two places through offsets and wraps after six, so the line climbs to the
    // octave and comes back down.
    step = (step + 1 + static_cast<int>(random.next() % 2)) % 6;
    const int note = scaleNote(degree + offsets[step]) + 12;
    // Notes on a beat ring for three sixteenths, all others for 1.8.
    const double length = sixteenth * (s % 4 == 0 ? 3.0 : 1.8);
    const auto voice = plan_.style == SongStyle::Gentle || plan_.style == SongStyle::Lounge
                           ? synth::bell(rate_, note, length * 1.6)
                           : synth::pluck(rate_, note, length);
    out.mix(voice, frameAt(start + s * sixteenth), 0.22f, s % 2 == 0 ? 0.3f : -0.3f);
  }
}

void SongRenderer::addEnding(AudioBuffer& out) const {
  const int last = plan_.bars;
  // The ending starts where bar plan_.bars would begin, right after the last bar.
  const double t = barStart(last);
  // The tonic triad plus its octave, one octave down, held for the whole tail.
  std::vector<int> chord = {scaleNote(0) - 12, scaleNote(2) - 12, scaleNote(4) - 12, scaleNote(7) - 12};
  out.mix(synth::pad(rate_, chord, plan_.tailSeconds), frameAt(t), 0.35f, 0.0f);
  out.mix(synth::bass(rate_, scaleNote(0) - 24, 0.8), frameAt(t), 0.45f, 0.0f);
  out.mix(synth::kick(rate_), frameAt(t), 0.8f, 0.0f);
  out.mix(synth::hat(rate_, 1.2, plan_.seed + 99), frameAt(t), 0.18f, 0.0f);
}

AudioBuffer SongRenderer::render() const {
  // The buffer length is the end of the last bar plus the tail.
  const double total = barStart(plan_.bars) + plan_.tailSeconds;
  AudioBuffer out(rate_, 2, frameAt(total));
  for (int bar = 0; bar < plan_.bars; ++bar) {
    const bool intro = bar < plan_.introBars;
    addPad(out, bar);
    // Intro and breakdown bars leave out drums and bass.
    if (!intro && !inBreakdown(bar)) {
      addDrums(out, bar);
      addBass(out, bar);
    }
    if (intro) {
      // The intro keeps time with a soft click on each beat, so the player hears the tempo.
      for (int b = 0; b < 4; ++b) {
        out.mix(synth::hat(rate_, 0.05, plan_.seed + static_cast<unsigned>(bar * 4 + b)),
                frameAt(barStart(bar) + b * barLength(bar) / 4), b == 0 ? 0.3f : 0.18f, 0.0f);
      }
    }
    // The lead enters two bars before the intro ends.
    if (!intro || bar >= plan_.introBars - 2) addLead(out, bar);
  }
  addEnding(out);
  // Runs after the ending is mixed, so the level is set on the complete song.
  out.normalise(0.89f);
  return out;
}
