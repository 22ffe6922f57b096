#include "platform/kit/ImageRowSink.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr int kChannels = 4;  // B, G, R weighted by alpha, then alpha

std::size_t pixelCount(ImageSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

// Rounded to the nearest; the sums are never negative.
std::uint32_t channelOf(float value) { return static_cast<std::uint32_t>(std::min(value + 0.5f, 255.0f)); }

// sums += weight * row, four channels a pixel. The two never overlap: saying so lets the compiler do a pixel's
// channels as one vector.
void addWeighted(float* __restrict sums, const float* __restrict row, float weight, int pixels) {
  for (int x = 0; x < pixels; ++x, sums += kChannels, row += kChannels) {
    for (int c = 0; c < kChannels; ++c) sums[c] += weight * row[c];
  }
}

}  // namespace

ImageRowSink::ImageRowSink(ImageSize own, ImageSize kept)
    : fOwn(own),
      fKept(kept),
      fDirect(own.width == kept.width && own.height == kept.height),
      fImage(std::make_shared<raster::Surface>(kept.width, kept.height)) {
  if (fDirect) return;
  fColumns = makeTaps(own.width, kept.width);
  fRows = makeTaps(own.height, kept.height);
  fUnpacked.assign(static_cast<std::size_t>(own.width) * kChannels, 0.0f);
  fRowSums.assign(static_cast<std::size_t>(kept.width) * kChannels, 0.0f);
  fSums.assign(pixelCount(kept) * kChannels, 0.0f);
}

std::size_t ImageRowSink::workingBytes(ImageSize own, ImageSize kept) {
  const std::size_t image = pixelCount(kept) * sizeof(std::uint32_t);
  if (own.width == kept.width && own.height == kept.height) return image;
  const std::size_t taps = (static_cast<std::size_t>(own.width) + own.height + 2u * (kept.width + kept.height)) *
                           (sizeof(float) + sizeof(int) * 2 + sizeof(std::size_t));
  return image + taps + (pixelCount(kept) + kept.width + own.width) * kChannels * sizeof(float);
}

ImageRowSink::AxisTaps ImageRowSink::makeTaps(int own, int kept) {
  AxisTaps taps;
  taps.first.resize(static_cast<std::size_t>(kept));
  taps.count.resize(static_cast<std::size_t>(kept));
  taps.offset.resize(static_cast<std::size_t>(kept));
  const double step = static_cast<double>(own) / kept;
  for (int i = 0; i < kept; ++i) {
    taps.offset[i] = taps.weights.size();
    if (step >= 1.0) {
      // Shrinking: every source pixel the kept pixel's span [start, end) covers, by the length it covers.
      const double start = i * step;
      const double end = std::min<double>((i + 1) * step, own);
      const int first = std::min(static_cast<int>(start), own - 1);
      const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, first, own - 1);
      taps.first[i] = first;
      taps.count[i] = last - first + 1;
      for (int j = first; j <= last; ++j) {
        const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
        taps.weights.push_back(static_cast<float>(std::max(covered, 0.0) / step));
      }
    } else {
      // Growing: between the two source pixels whose centres are nearest the kept pixel's centre.
      const double at = (i + 0.5) * step - 0.5;
      const int left = std::clamp(static_cast<int>(std::floor(at)), 0, own - 1);
      const double fraction = std::clamp(at - left, 0.0, 1.0);
      taps.first[i] = left;
      if (left + 1 < own && fraction > 0.0) {
        taps.count[i] = 2;
        taps.weights.push_back(static_cast<float>(1.0 - fraction));
        taps.weights.push_back(static_cast<float>(fraction));
      } else {
        taps.count[i] = 1;
        taps.weights.push_back(1.0f);
      }
    }
  }
  return taps;
}

void ImageRowSink::push(const std::uint32_t* row) {
  if (fNextRow >= fOwn.height) return;
  if (fDirect) {
    std::copy(row, row + fOwn.width, fImage->row(fNextRow));
  } else {
    resampleRow(row);
  }
  ++fNextRow;
}

void ImageRowSink::resampleRow(const std::uint32_t* row) {
  // Each source pixel once as alpha-weighted floats, then the taps of every kept pixel across.
  float* unpacked = fUnpacked.data();
  for (int x = 0; x < fOwn.width; ++x, unpacked += kChannels) {
    const std::uint32_t pixel = row[x];
    const float alpha = static_cast<float>(pixel >> 24);
    unpacked[0] = alpha * static_cast<float>(pixel & 0xFF);
    unpacked[1] = alpha * static_cast<float>((pixel >> 8) & 0xFF);
    unpacked[2] = alpha * static_cast<float>((pixel >> 16) & 0xFF);
    unpacked[3] = alpha;
  }
  for (int x = 0; x < fKept.width; ++x) {
    float sums[kChannels] = {0, 0, 0, 0};
    const float* weight = fColumns.weights.data() + fColumns.offset[x];
    const float* source = fUnpacked.data() + static_cast<std::size_t>(fColumns.first[x]) * kChannels;
    for (int k = 0; k < fColumns.count[x]; ++k, source += kChannels) {
      for (int c = 0; c < kChannels; ++c) sums[c] += weight[k] * source[c];
    }
    std::copy(sums, sums + kChannels, fRowSums.data() + static_cast<std::size_t>(x) * kChannels);
  }
  // Kept rows take source rows in order; the first rows still open are the only ones this row can reach.
  const int y = fNextRow;
  while (fFirstOpenRow < fKept.height && fRows.first[fFirstOpenRow] + fRows.count[fFirstOpenRow] <= y) {
    ++fFirstOpenRow;
  }
  for (int k = fFirstOpenRow; k < fKept.height && fRows.first[k] <= y; ++k) {
    const int tap = y - fRows.first[k];
    if (tap >= fRows.count[k]) continue;
    const float weight = fRows.weights[fRows.offset[k] + static_cast<std::size_t>(tap)];
    addWeighted(fSums.data() + static_cast<std::size_t>(k) * fKept.width * kChannels, fRowSums.data(), weight,
                fKept.width);
  }
}

std::shared_ptr<raster::Surface> ImageRowSink::finish() {
  if (fDirect) return std::move(fImage);
  for (int y = 0; y < fKept.height; ++y) {
    const float* sums = fSums.data() + static_cast<std::size_t>(y) * fKept.width * kChannels;
    std::uint32_t* out = fImage->row(y);
    for (int x = 0; x < fKept.width; ++x, sums += kChannels) {
      // The alpha sum is alpha itself (weights add up to 1); colours were weighted by alpha too.
      const float alpha = sums[3];
      if (alpha <= 0.0f) {
        out[x] = 0;
        continue;
      }
      out[x] = raster::argb(channelOf(alpha), channelOf(sums[2] / alpha), channelOf(sums[1] / alpha),
                            channelOf(sums[0] / alpha));
    }
  }
  return std::move(fImage);
}

}  // namespace kit
