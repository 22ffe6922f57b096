// The instruments of the pack's music and effects, each rendering one mono note into a sample vector.
// All of them are plain functions of their arguments (noise comes from a fixed-seed generator), so the
// same call gives the same samples on every build.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

double noteFrequency(int midiNote);

std::vector<float> kick(int rate);
std::vector<float> snare(int rate, std::uint32_t seed);
std::vector<float> hat(int rate, double seconds, std::uint32_t seed);
std::vector<float> clap(int rate, std::uint32_t seed);
// A bass note: a filtered saw with a short pluck.
std::vector<float> bass(int rate, int midiNote, double seconds);
// A bright plucked lead (two detuned saws through a decaying low-pass).
std::vector<float> pluck(int rate, int midiNote, double seconds);
// A soft pad chord: several detuned saws, slow attack and release.
std::vector<float> pad(int rate, const std::vector<int>& midiNotes, double seconds);
// A bell tone (frequency-modulated sine), for effects and melodies.
std::vector<float> bell(int rate, int midiNote, double seconds);
// A short rising or falling sweep of a sine from one frequency to another.
std::vector<float> sweep(int rate, double fromHz, double toHz, double seconds);

}  // namespace synth
