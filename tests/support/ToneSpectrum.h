// The spectrum of a stretch of sound holding one tone: the tone's level and the strongest other component against
// it. A 7-term Blackman-Harris window keeps its own sidelobes near -180 dB, far below anything measured; the tone is
// the strongest bin and its main lobe (9 bins each side) counts as the tone, both for its level (the power of the
// whole lobe, so that a tone between two bins reads the same) and as what the other components are measured beside.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <stdexcept>
#include <vector>

class ToneSpectrum {
 public:
  // `samples`: a power of two of them.
  explicit ToneSpectrum(std::span<const double> samples) {
    if (samples.size() < 64 || (samples.size() & (samples.size() - 1)) != 0) {
      throw std::invalid_argument("a spectrum is taken of a power of two of samples");
    }
    std::vector<std::complex<double>> bins(samples.size());
    double windowEnergy = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double w = window(i, samples.size());
      bins[i] = samples[i] * w;
      windowEnergy += w * w;
    }
    transform(bins);
    std::vector<double> power(samples.size() / 2);
    for (std::size_t i = 0; i < power.size(); ++i) power[i] = std::norm(bins[i]);
    const auto peak = static_cast<std::size_t>(std::max_element(power.begin() + 1, power.end()) - power.begin());
    double tone = 0.0;
    double strongestOther = 0.0;
    for (std::size_t i = 1; i < power.size(); ++i) {
      if (i + kLobe >= peak && i <= peak + kLobe) {
        tone += power[i];
      } else {
        strongestOther = std::max(strongestOther, power[i]);
      }
    }
    fToneBin = peak;
    // A sine of amplitude 1 reads 0 dB: by Parseval, the half of the spectrum that holds it holds amplitude² / 4
    // of the window's energy times the size.
    fToneDb = 10.0 * std::log10(4.0 * tone / (windowEnergy * static_cast<double>(samples.size())));
    fWorstOtherDbc = 10.0 * std::log10(strongestOther / power[peak]);
  }

  // The tone's amplitude, in dB against 1.
  double toneDb() const { return fToneDb; }
  double toneHz(double rate, std::size_t size) const { return static_cast<double>(fToneBin) * rate / size; }
  // The strongest bin outside the tone's lobe against the tone's strongest bin, in dB.
  double worstOtherDbc() const { return fWorstOtherDbc; }

 private:
  static constexpr std::size_t kLobe = 9;

  static double window(std::size_t i, std::size_t n) {
    constexpr double kTerms[] = {0.27105140069342, -0.43329793923448, 0.21812299954311, -0.06592544638803,
                                 0.01081174209837, -0.00077658482522, 0.00001388721735};
    double w = 0.0;
    for (std::size_t k = 0; k < std::size(kTerms); ++k) {
      w += kTerms[k] * std::cos(2.0 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(n));
    }
    return w;
  }

  static void transform(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
      const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
      const std::complex<double> turn(std::cos(angle), std::sin(angle));
      for (std::size_t start = 0; start < n; start += length) {
        std::complex<double> w(1.0);
        for (std::size_t j = 0; j < length / 2; ++j) {
          const std::complex<double> u = a[start + j];
          const std::complex<double> v = a[start + j + length / 2] * w;
          a[start + j] = u + v;
          a[start + j + length / 2] = u - v;
          w *= turn;
        }
      }
    }
  }

  std::size_t fToneBin = 0;
  double fToneDb = 0.0;
  double fWorstOtherDbc = 0.0;
};
