/*
 * Synthesises single mono notes and drum hits as float vectors of lround(rate × seconds) samples,
 * computing each sample from its time t = i / rate. Tones keep a phase counted in cycles and add
 * frequency / rate to it each sample. The saw voices share polyBlepSaw, and all filtering uses the
 * one-pole LowPass, whose state must carry across a note's samples. attackRelease shapes the start
 * and end of notes, and noise comes from DeterministicRandom seeded by the caller, so equal
 * arguments give equal samples.
 */
#include "tools/assetgen/Synth.h"

#include <cmath>

#include "tools/assetgen/DeterministicRandom.h"

namespace synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

long frameCount(int rate, double seconds) { return static_cast<long>(std::lround(rate * seconds)); }

// Naive saw with a little polynomial smoothing at the wrap (PolyBLEP) to keep it from buzzing.
double polyBlepSaw(double phase, double step) {
  // phase lies in [0, 1) and step is the phase advance per sample. Only samples within one step of
  // the wrap, on either side, are corrected, e.g. about 0.25% of the cycle for 110 Hz at 44100 Hz.
  double value = 2.0 * phase - 1.0;
  if (phase < step) {
    const double t = phase / step;
    value -= t + t - t * t - 1.0;
  } else if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    value -= t * t + t + t + 1.0;
  }
  return value;
}

// One-pole low-pass, cutoff in Hz.
struct LowPass {
  double state = 0.0;
  double run(double in, double cutoff, int rate) {
    // Smoothing factor from the cutoff: 1200 Hz at 44100 Hz gives a ≈ 0.157, so each sample moves
    // about 16% of the way toward the input.
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
    state += a * (in - state);
    return state;
  }
};

double attackRelease(double t, double length, double attack, double release) {
  // Linear ramps in and out. Past the end the clamp returns 0, and where the attack and release
  // overlap, the attack ramp takes precedence.
  if (t < attack) return t / attack;
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1.0;
}

}  // namespace

// Equal temperament around note 69 = 440 Hz, so note 57 is 220 Hz and note 81 is 880 Hz.
double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::vector<float> kick(int rate) {
  std::vector<float> out(frameCount(rate, 0.35));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Pitch falls from 155 Hz toward 45 Hz. The phase accumulates without wrapping so the glide
    // stays continuous, and the last term adds a short click at the start.
    const double freq = 45.0 + 110.0 * std::exp(-t * 28.0);
    phase += freq / rate;
    out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t * 9.0) + 0.3 * std::exp(-t * 120.0));
  }
  return out;
}

std::vector<float> snare(int rate, std::uint32_t seed) {
  DeterministicRandom random(seed);
  std::vector<float> out(frameCount(rate, 0.25));
  LowPass lp;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = random.signedUniform();
    // A 190 Hz sine with a fast decay gives the snare a pitched body under the noise.
    const double body = std::sin(kTwoPi * 190.0 * t) * std::exp(-t * 30.0);
    const double n = noise - lp.run(noise, 1200.0, rate);  // keep the bright part
    out[i] = static_cast<float>(0.55 * body + 0.75 * n * std::exp(-t * 18.0));
  }
  return out;
}

std::vector<float> hat(int rate, double seconds, std::uint32_t seed) {
  DeterministicRandom random(seed);
  std::vector<float> out(frameCount(rate, seconds));
  LowPass lp;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = random.signedUniform();
    const double high = noise - lp.run(noise, 6000.0, rate);
    // Hats longer than 0.1 s decay at a rate of 12 per second and short ones at 55, so open hats
    // ring on.
    out[i] = static_cast<float>(high * std::exp(-t * (seconds > 0.1 ? 12.0 : 55.0)));
  }
  return out;
}

std::vector<float> clap(int rate, std::uint32_t seed) {
  DeterministicRandom random(seed);
  std::vector<float> out(frameCount(rate, 0.2));
  LowPass lp;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The fmod restarts a fast decay every 11 ms during the first 33 ms, giving three quick bursts
    // before the slower tail.
    const double bursts = std::exp(-std::fmod(t, 0.011) * 300.0) * (t < 0.033 ? 1.0 : 0.0);
    const double noise = random.signedUniform();
    const double band = noise - lp.run(noise, 900.0, rate);
    out[i] = static_cast<float>(band * (0.8 * bursts + 0.6 * std::exp(-t * 22.0)));
  }
  return out;
}

std::vector<float> bass(int rate, int midiNote, double seconds) {
  std::vector<float> out(frameCount(rate, seconds));
  const double freq = noteFrequency(midiNote);
  double phase = 0.0;
  LowPass lp;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The phase wraps into [0, 1) as polyBlepSaw expects. The sine sub-oscillator shares this
    // phase, so both stay aligned.
    phase = std::fmod(phase + freq / rate, 1.0);
    const double saw = polyBlepSaw(phase, freq / rate);
    // The cutoff starts at 1650 Hz and closes toward 250 Hz, which gives each note its plucked
    // start.
    const double cutoff = 250.0 + 1400.0 * std::exp(-t * 14.0);
    const double sub = std::sin(kTwoPi * phase);
    out[i] = static_cast<float>((0.6 * lp.run(saw, cutoff, rate) + 0.5 * sub) *
                                attackRelease(t, seconds, 0.004, 0.03));
  }
  return out;
}

std::vector<float> pluck(int rate, int midiNote, double seconds) {
  std::vector<float> out(frameCount(rate, seconds));
  const double freq = noteFrequency(midiNote);
  // The second oscillator starts at a different phase, and the two are detuned by ±0.3%, so they
  // beat slowly against each other.
  double p1 = 0.0, p2 = 0.37;
  LowPass lp;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    p1 = std::fmod(p1 + freq * 1.003 / rate, 1.0);
    p2 = std::fmod(p2 + freq * 0.997 / rate, 1.0);
    const double raw = 0.5 * (polyBlepSaw(p1, freq / rate) + polyBlepSaw(p2, freq / rate));
    // The cutoff falls from 5600 Hz toward 600 Hz while the level decays as exp(-4t).
    const double cutoff = 600.0 + 5000.0 * std::exp(-t * 10.0);
    out[i] = static_cast<float>(lp.run(raw, cutoff, rate) * std::exp(-t * 4.0) *
                                attackRelease(t, seconds, 0.003, 0.04));
  }
  return out;
}

std::vector<float> pad(int rate, const std::vector<int>& midiNotes, double seconds) {
  std::vector<float> out(frameCount(rate, seconds));
  const double detune[3] = {0.995, 1.0, 1.006};
  std::vector<double> phases(midiNotes.size() * 3, 0.0);
  // Voices start at staggered phases (0, 0.13, 0.26, ...) so they are not in phase at the attack.
  for (size_t k = 0; k < phases.size(); ++k) phases[k] = 0.13 * static_cast<double>(k);
  LowPass lp;
  // Three voices per note, so a triad gives nine voices and a gain of 1/9, which keeps the summed
  // saws near ±1.
  const double gain = 1.0 / static_cast<double>(phases.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double sum = 0.0;
    for (size_t n = 0; n < midiNotes.size(); ++n) {
      const double freq = noteFrequency(midiNotes[n]);
      for (int d = 0; d < 3; ++d) {
        double& ph = phases[n * 3 + d];
        ph = std::fmod(ph + freq * detune[d] / rate, 1.0);
        sum += polyBlepSaw(ph, freq / rate);
      }
    }
    out[i] = static_cast<float>(lp.run(sum * gain, 1800.0, rate) * attackRelease(t, seconds, 0.25, 0.35));
  }
  return out;
}

std::vector<float> bell(int rate, int midiNote, double seconds) {
  std::vector<float> out(frameCount(rate, seconds));
  const double freq = noteFrequency(midiNote);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The modulator runs at 3.5 times the carrier with an index of 1.8 that fades as exp(-6t), so
    // the tone starts inharmonic and settles toward a plain sine while the carrier decays.
    const double mod = 1.8 * std::exp(-t * 6.0) * std::sin(kTwoPi * freq * 3.5 * t);
    out[i] = static_cast<float>(std::sin(kTwoPi * freq * t + mod) * std::exp(-t * 5.0) *
                                attackRelease(t, seconds, 0.002, 0.05));
  }
  return out;
}

std::vector<float> sweep(int rate, double fromHz, double toHz, double seconds) {
  std::vector<float> out(frameCount(rate, seconds));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Exponential glide, so at the halfway point the frequency is the geometric mean, e.g. 400 Hz
    // for a 200 to 800 Hz sweep.
    const double freq = fromHz * std::pow(toHz / fromHz, t / seconds);
    phase += freq / rate;
    // The release is 60% of the length, so the fade begins 40% of the way in.
    out[i] = static_cast<float>(std::sin(kTwoPi * phase) * attackRelease(t, seconds, 0.002, seconds * 0.6));
  }
  return out;
}

}  // namespace synth
