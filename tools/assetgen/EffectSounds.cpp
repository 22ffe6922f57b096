/*
 * Synthesises the pack's short sounds as 44.1 kHz buffers. The judge sounds layer bells or plucks,
 * and the tap effect is a sweep plus a bell. The select-screen loop is rendered from a song plan
 * and cut off at the start of its eighth bar.
 */
#include "tools/assetgen/EffectSounds.h"

#include "tools/assetgen/SongRenderer.h"
#include "tools/assetgen/Synth.h"

namespace effects {

namespace {

constexpr int kRate = 44100;

// Mono buffer whose length in samples is seconds × 44100, truncated; for example, 0.18 s gives
// 7938 samples.
AudioBuffer monoOf(double seconds) { return AudioBuffer(kRate, 1, static_cast<long>(seconds * kRate)); }

// Player 1 hears bright bells; player 2 (the computer) a rounder, lower pluck, so the two never blur.
AudioBuffer ownHit(int note, int interval, double seconds, float gain) {
  AudioBuffer out = monoOf(seconds);
  out.mix(synth::bell(kRate, note, seconds), 0, gain, 0.0f);
  // The second bell starts kRate / 80 = 551 samples later at 60 % of the gain; an interval of 0
  // skips it and leaves a single bell.
  if (interval != 0) out.mix(synth::bell(kRate, note + interval, seconds), kRate / 80, gain * 0.6f, 0.0f);
  out.mix(synth::hat(kRate, 0.04, static_cast<unsigned>(note)), 0, 0.25f, 0.0f);
  out.normalise(0.8f * gain);
  return out;
}

AudioBuffer rivalHit(int note, double seconds, float gain) {
  AudioBuffer out = monoOf(seconds);
  out.mix(synth::pluck(kRate, note, seconds), 0, gain, 0.0f);
  out.mix(synth::pluck(kRate, note + 7, seconds), 0, gain * 0.5f, 0.0f);
  out.normalise(0.7f * gain);
  return out;
}

}  // namespace

AudioBuffer justOwn() { return ownHit(96, 7, 0.18, 1.0f); }
AudioBuffer greatOwn() { return ownHit(91, 4, 0.16, 0.9f); }
AudioBuffer goodOwn() { return ownHit(84, 0, 0.12, 0.8f); }
AudioBuffer justRival() { return rivalHit(72, 0.16, 1.0f); }
AudioBuffer greatRival() { return rivalHit(67, 0.14, 0.9f); }
AudioBuffer goodRival() { return rivalHit(60, 0.12, 0.8f); }

AudioBuffer selectEffect() {
  AudioBuffer out(kRate, 2, static_cast<long>(0.2 * kRate));
  out.mix(synth::sweep(kRate, 700, 1400, 0.12), 0, 0.6f, 0.0f);
  out.mix(synth::bell(kRate, 93, 0.2), kRate / 50, 0.4f, 0.0f);
  out.normalise(0.7f);
  return out;
}

AudioBuffer selectMusic() {
  // Eight bars at 120 BPM (16 s) that end where they begin, so the loop joins without a seam.
  SongPlan plan;
  plan.bars = 8;
  plan.tempo = {{0, 120.0}};
  plan.rootNote = 60;
  plan.progression = {0, 5, 3, 4};
  plan.introBars = 0;
  plan.style = SongStyle::Lounge;
  plan.seed = 7;
  plan.tailSeconds = 0.0;
  SongRenderer renderer(plan);
  AudioBuffer out = renderer.render();
  // Keeps exactly the samples up to the start of bar 8, two per frame, dropping the rendered rest
  // so the loop ends where it starts. At 120 BPM that is 16 × 44100 × 2 = 1,411,200 samples.
  out.samples.resize(static_cast<size_t>(renderer.barStart(8) * kRate) * 2);
  return out;
}

}  // namespace effects
