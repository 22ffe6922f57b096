// The timeline of an exclusive stream's device since its start, in frames at the stream's rate: what the device
// played and what it lost, so that a renderer can skip what was lost and stay on the clock. The stream tells it what
// it writes, when the device runs dry or is restarted, and the device's room with the times between which it held
// (the monotonic clock, ns); from these it keeps where the next frame written will play and counts the underruns:
// - an underrun lost the time from the moment the device's data ran out to the moment the device, restarted, really
//   plays again, which its position shows once it has moved: the restart's own write and start, and a device that
//   starts late, are in it. An underrun that follows one whose restart the device never showed playing is one more:
//   the device played what it had between. The renderer's data for the restart is for the position the device had
//   reached when the renderer took its buffer (the aim), or, taken before the device ran dry, for where the data ran
//   out: what of it came too late is skipped with the gap, so that the restart plays on the clock.
// - a silent stall: a position that falls more than a buffer behind the time passed since a recent look at the device
//   (one within the last window or two) lost that time too, and so does the time it goes on standing still after
//   that. A device whose clock merely runs fast or slow (a crystal some hundred ppm off, the monotonic clock slewed)
//   drifts by far less than a buffer in two windows and never trips it; a device whose position stands still while
//   time passes (a plugin device whose server skipped its cycles) does.
// Each underrun (a stall is one) is counted once the device plays again, with the frames it lost. Where a look's time
// is uncertain (a thread held up around it), the bound that makes the device lose less is taken: a loss is never
// counted from the uncertainty. Not thread-safe: the stream calls it under its lock.
#pragma once

#include <cstdint>

class DeviceTimeline {
 public:
  // As of the last thing the timeline was told.
  struct Reading {
    // Frames the device played or lost since the start, at `time` (the latest the look can have been); while the
    // device waits for data after an underrun (`counting`), those up to the moment its data ran out, `time`: the
    // position goes on with the time.
    std::uint64_t position = 0;
    std::int64_t time = 0;  // ns; 0 before the device first told its room
    bool counting = false;
    std::uint32_t queued = 0;  // written and not yet played
    std::uint32_t underruns = 0;
    std::uint64_t lostFrames = 0;  // by the underruns counted
  };

  DeviceTimeline() = default;
  DeviceTimeline(std::uint32_t rate, std::uint32_t bufferFrames);

  // The stream stopped: nothing written, nothing played.
  void reset();
  // The device was started by `time`, with what was written before.
  void start(std::int64_t time);
  // `frames` more were queued on the device.
  void wrote(std::uint64_t frames);
  // The device had `available` frames of room at some moment from `earliest` to `latest`.
  void observe(std::int64_t available, std::int64_t earliest, std::int64_t latest);
  // The device ran dry and waits for data.
  void ranDry();
  // The renderer took its buffer at `time` while the device waits for data: the data is for the position the device
  // reaches then, and the position stops counting there.
  void aim(std::int64_t time);
  // Frames of the renderer's data that are due before `time` while the device waits for data: the device can no
  // longer play them. Data without an aim (taken before the device ran dry) is for where the data ran out.
  std::uint64_t framesLate(std::int64_t time) const;
  // The position counts on with the time from where the data ran out (none of the aimed data came in time).
  void countOn();
  // The device that waited for data took `frames` and was started at `time` (just before the start call).
  void restarted(std::uint64_t frames, std::int64_t time);
  bool waitingForData() const { return fPhase == Phase::WaitingForData; }
  const Reading& reading() const { return fReading; }
  // Frames at `rate` between two times (ns), to the nearest; 0 when `to` is not later than `from`.
  static std::uint64_t framesBetween(std::int64_t from, std::int64_t to, std::uint32_t rate);

 private:
  enum class Phase {
    Stopped,
    Playing,
    WaitingForData,
    Restarted,  // a restart the device's position has not shown playing yet
  };
  struct Look {
    std::uint64_t position;
    std::int64_t time;
  };

  std::uint64_t framesBetween(std::int64_t from, std::int64_t to) const;
  std::int64_t nanoseconds(std::uint64_t frames) const;
  void noteDrainTime(std::int64_t queued, std::int64_t latest);
  void confirmRestart(std::int64_t queued, std::int64_t earliest, std::int64_t latest);
  void countGap();
  std::uint64_t countStall(std::uint64_t position, std::int64_t earliest, std::int64_t latest);
  void anchorStallCheck(std::uint64_t position, std::int64_t time);
  void finishStall();
  void countUnderrun(std::uint64_t frames);

  std::uint32_t fRate = 0;
  std::uint32_t fBufferFrames = 0;
  Phase fPhase = Phase::Stopped;
  std::uint64_t fEnd = 0;  // where the next frame written will play
  std::int64_t fDrainTime = 0;  // when what is written runs out if nothing follows
  std::int64_t fDrainLookTime = 0;  // of the look that gave it; none when it is not one
  // The underrun in progress: where and when the device's data ran out, the earliest moment the device can have
  // played again (not before the start call, nor before a look that found it still), the frames lost up to then,
  // and the frames written since the restart.
  std::uint64_t fDryEnd = 0;
  std::int64_t fGapStart = 0;
  std::int64_t fPlayingFrom = 0;
  std::uint64_t fGapFrames = 0;
  std::uint64_t fRestartFrames = 0;
  bool fAimed = false;  // the position stopped counting at fAimTime, where the renderer's data is for
  std::int64_t fAimTime = 0;
  // The stall check: the look the position is measured against (at the latest it can have been), the window since
  // it was taken, and the look of that window that found the device furthest ahead, the next anchor; the position at
  // the last look, and the frames of a stall that has not ended yet.
  Look fAnchor{0, 0};
  std::uint64_t fLastPosition = 0;
  std::uint64_t fStallFrames = 0;
  std::int64_t fWindowStart = 0;
  bool fHasCandidate = false;
  Look fCandidate{0, 0};
  std::int64_t fCandidateBehind = 0;
  Reading fReading;
};
