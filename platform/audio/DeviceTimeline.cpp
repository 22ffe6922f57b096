#include "platform/audio/DeviceTimeline.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// The stall check's window. The anchor is at most two windows old, so that a clock 1000 ppm off drifts by 96 frames
// at 48000 Hz against it, a tenth of a buffer; a device looked at about once a period has a look in every window.
constexpr std::int64_t kStallWindowNanoseconds = kNanosecondsPerSecond;
constexpr std::int64_t kNoLook = std::numeric_limits<std::int64_t>::min();

}  // namespace

DeviceTimeline::DeviceTimeline(std::uint32_t rate, std::uint32_t bufferFrames)
    : fRate(rate), fBufferFrames(bufferFrames) {}

void DeviceTimeline::reset() { *this = DeviceTimeline(fRate, fBufferFrames); }

void DeviceTimeline::start(std::int64_t time) {
  fPhase = Phase::Playing;
  fDrainLookTime = kNoLook;
  fReading.time = time;
  anchorStallCheck(fReading.position, time);
}

// Written while the device plays, the frames play after what was queued; written after a restart, they count with
// the restart's.
void DeviceTimeline::wrote(std::uint64_t frames) {
  fEnd += frames;
  fDrainTime += nanoseconds(frames);
  if (fPhase == Phase::Restarted) {
    fRestartFrames += frames;
  }
}

void DeviceTimeline::observe(std::int64_t available, std::int64_t earliest, std::int64_t latest) {
  const std::int64_t queued = std::clamp<std::int64_t>(std::int64_t{fBufferFrames} - available, 0, fBufferFrames);
  if (fPhase == Phase::Restarted) {
    confirmRestart(queued, earliest, latest);
  }
  if (fPhase == Phase::WaitingForData) {
    return;  // nothing queued: the position counts on from when the data ran out
  }
  std::uint64_t position = fEnd - std::min<std::uint64_t>(fEnd, static_cast<std::uint64_t>(queued));
  if (fPhase == Phase::Playing) {
    position = countStall(position, earliest, latest);
  }
  if (fPhase != Phase::Restarted) {
    noteDrainTime(queued, latest);
  }
  fReading.position = position;
  fReading.time = latest;
  fReading.counting = false;
  fReading.queued = static_cast<std::uint32_t>(queued);
}

// A restart whose playing the device never showed was played in full: its data ran out as early as the device can
// have started (the underrun is counted with the least it can have lost), and the next gap runs from there.
void DeviceTimeline::ranDry() {
  if (fPhase == Phase::WaitingForData) {
    return;  // a write after the underrun that met another: the same gap
  }
  finishStall();
  if (fPhase == Phase::Restarted) {
    countUnderrun(fGapFrames);
    fGapStart = fPlayingFrom + nanoseconds(fRestartFrames);
  } else {
    fGapStart = fDrainTime;
  }
  fPhase = Phase::WaitingForData;
  fDryEnd = fEnd;
  countOn();
}

void DeviceTimeline::aim(std::int64_t time) {
  if (fPhase != Phase::WaitingForData) {
    return;
  }
  fAimed = true;
  fAimTime = std::max(time, fGapStart);
  fReading.position = fDryEnd + framesBetween(fGapStart, fAimTime);
  fReading.time = fAimTime;
  fReading.counting = false;
}

// As positions of the device's count, so that the frames skipped and the gap add up to the time exactly. Data taken
// before the device ran dry (the renderer held its buffer while it did) was for where the data ran out.
std::uint64_t DeviceTimeline::framesLate(std::int64_t time) const {
  if (fPhase != Phase::WaitingForData) {
    return 0;
  }
  const std::uint64_t aimed = fAimed ? framesBetween(fGapStart, fAimTime) : 0;
  return std::max(framesBetween(fGapStart, time), aimed) - aimed;
}

void DeviceTimeline::countOn() {
  fAimed = false;
  fReading.position = fDryEnd;
  fReading.time = fGapStart;
  fReading.counting = true;
  fReading.queued = 0;
}

// What is queued runs out no later than the latest the look can have been and the time it takes to play. Of the
// looks of about the last buffer's time, the one that bounds it closest is kept, so that a look held up in the call
// (as a rule the last one before the device runs dry: the hold-up is what made it run dry) does not move the moment
// on; a longer span would let a clock that runs slow move it back.
void DeviceTimeline::noteDrainTime(std::int64_t queued, std::int64_t latest) {
  const std::int64_t drain = latest + nanoseconds(static_cast<std::uint64_t>(queued));
  const std::int64_t span = nanoseconds(fBufferFrames + fBufferFrames / 4);
  if (fDrainLookTime == kNoLook || drain < fDrainTime || latest - fDrainLookTime > span) {
    fDrainTime = drain;
    fDrainLookTime = latest;
  }
}

void DeviceTimeline::restarted(std::uint64_t frames, std::int64_t time) {
  fPhase = Phase::Restarted;
  fAimed = false;
  fDrainLookTime = kNoLook;
  fPlayingFrom = std::max(fGapStart, time);
  fRestartFrames = frames;
  countGap();
  fDrainTime = fPlayingFrom + nanoseconds(frames);
}

// Once the device's position has moved since the restart, it tells when the device began to play: the time of the
// look less what it has played by then. Until then, each look that finds it still moves the earliest start on.
void DeviceTimeline::confirmRestart(std::int64_t queued, std::int64_t earliest, std::int64_t latest) {
  const std::int64_t played = static_cast<std::int64_t>(fRestartFrames) - queued;
  if (played <= 0) {
    fPlayingFrom = std::max(fPlayingFrom, earliest);
    countGap();
    return;
  }
  fPlayingFrom = std::max(fPlayingFrom, earliest - nanoseconds(static_cast<std::uint64_t>(played)));
  countGap();
  countUnderrun(fGapFrames);
  fPhase = Phase::Playing;
  anchorStallCheck(fEnd - static_cast<std::uint64_t>(queued), latest);
}

// The restart's data plays after the gap known so far.
void DeviceTimeline::countGap() {
  fGapFrames = framesBetween(fGapStart, fPlayingFrom);
  fEnd = fDryEnd + fGapFrames + fRestartFrames;
}

// A position more than a buffer behind the time passed since the anchor (from the latest the anchor can have been to
// the earliest this look can have been) lost the difference: it is counted into the timeline, so that the music skips
// it and stays on the clock, and the data queued plays that much later. Once a stall is found, whatever more the
// position falls behind counts too, up to the look that finds it moving again, which ends the stall: it is then one
// underrun. Otherwise the look may become the next anchor. The position, with what was lost.
std::uint64_t DeviceTimeline::countStall(std::uint64_t position, std::int64_t earliest, std::int64_t latest) {
  const bool moved = position > fLastPosition;
  const std::int64_t behind = static_cast<std::int64_t>(framesBetween(fAnchor.time, earliest)) -
                              (static_cast<std::int64_t>(position) - static_cast<std::int64_t>(fAnchor.position));
  const std::int64_t limit = fStallFrames != 0 ? 0 : std::int64_t{fBufferFrames};
  if (behind > limit) {
    const auto lost = static_cast<std::uint64_t>(behind);
    fDrainLookTime = kNoLook;  // what is queued plays that much later
    fEnd += lost;
    fStallFrames += lost;
    position += lost;
    anchorStallCheck(position, latest);
  }
  fLastPosition = position;
  if (fStallFrames != 0) {
    if (moved) {
      finishStall();
    }
    return position;
  }
  if (!fHasCandidate || behind < fCandidateBehind) {
    fHasCandidate = true;
    fCandidate = {position, latest};
    fCandidateBehind = behind;
  }
  if (latest - fWindowStart >= kStallWindowNanoseconds) {
    fAnchor = fCandidate;
    fWindowStart = latest;
    fHasCandidate = false;
  }
  return position;
}

void DeviceTimeline::anchorStallCheck(std::uint64_t position, std::int64_t time) {
  fAnchor = {position, time};
  fLastPosition = position;
  fWindowStart = time;
  fHasCandidate = false;
}

void DeviceTimeline::finishStall() {
  if (fStallFrames != 0) {
    countUnderrun(std::exchange(fStallFrames, 0));
  }
}

void DeviceTimeline::countUnderrun(std::uint64_t frames) {
  ++fReading.underruns;
  fReading.lostFrames += frames;
}

std::uint64_t DeviceTimeline::framesBetween(std::int64_t from, std::int64_t to, std::uint32_t rate) {
  if (to <= from) {
    return 0;
  }
  const auto elapsed = static_cast<std::uint64_t>(to - from);
  // In two parts, so that days of it do not overflow; to the nearest frame, so that the time of a whole number of
  // frames (in whole nanoseconds) gives them all back.
  return elapsed / kNanosecondsPerSecond * rate +
         (elapsed % kNanosecondsPerSecond * rate + kNanosecondsPerSecond / 2) / kNanosecondsPerSecond;
}

std::uint64_t DeviceTimeline::framesBetween(std::int64_t from, std::int64_t to) const {
  return framesBetween(from, to, fRate);
}

std::int64_t DeviceTimeline::nanoseconds(std::uint64_t frames) const {
  return static_cast<std::int64_t>(frames * kNanosecondsPerSecond / std::max<std::uint32_t>(fRate, 1));
}
