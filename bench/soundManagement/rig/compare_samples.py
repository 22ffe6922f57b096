#!/usr/bin/env python3
"""compare_samples.py <capture.raw> <music.wav>: whether what a device played (48000 Hz stereo 16-bit, one frame per
frame of the device's clock) is the music's own samples halved (the engine halves every sample: integer division by
2, rounding toward zero), sample for sample, from the music's first frame to its last.

The music is found in the capture by its first sounding frames and followed frame by frame. The device's underruns
(its events file, beside the capture) cut the capture into runs it played without a break; where a run starts, or
where a frame is not the music's next one, the frames from there are looked for in the music near where it stood
(within 100 ms): found, the music jumped there (a slip, in frames: positive, it skipped ahead); not found, the frames
differ. Prints, as key=value, each key but the last starting sample_: where the music started (found_at_frame), the
runs, the music's frames the device played (compared) and those the gaps took (left_out), the frames that are no
frame of the music (differing; the first at first_difference_s of the music, with the largest difference of a sample
from the frame it stood for), the jumps within 100 ms after the start of a run (slips_at_gaps, their sum slip_total,
the first 20 in slip_frames) and elsewhere (jumps); and sample_exact=yes when no frame differs, the music jumped
nowhere but where the device had lost frames, and the capture holds the music to its end (- for a music at another
rate than the device's, which cannot be played sample for sample)."""
import sys
import wave

import numpy as np

RATE = 48000
MATCH_FRAMES = 64  # the frames a run is found by
DIFFERING_BLOCK = 480  # frames counted as they are, without looking for a jump, after frames found nowhere
FARTHEST_SLIP = 4800  # how far from skipping exactly what the device lost a run's music is looked for (100 ms)


def halved_music(path):
    with wave.open(path, "rb") as music:
        if music.getsampwidth() != 2 or music.getnchannels() != 2:
            sys.exit("the music must be 16-bit stereo")
        rate = music.getframerate()
        samples = np.frombuffer(music.readframes(music.getnframes()), dtype="<i2").astype(np.int32)
    return rate, np.fix(samples / 2).astype(np.int32).reshape(-1, 2)


def device_gaps(path):
    gaps = []
    try:
        with open(path) as events:
            for line in events:
                words = line.split()
                if words[:1] == ["underrun"]:
                    gaps.append((int(words[2]), int(words[4])))
    except FileNotFoundError:
        pass
    return gaps


def places(haystack, probe, low, high):
    """The places p in [low, high) where haystack[p:p + len(probe)] is the probe."""
    low, high = max(low, 0), min(high, len(haystack) - len(probe) + 1)
    if high <= low:
        return []
    firsts = low + np.flatnonzero(np.all(haystack[low:high] == probe[0], axis=1))
    return [int(p) for p in firsts if np.array_equal(haystack[p:p + len(probe)], probe)]


def find_music(capture, music):
    """The capture's frame where the music's frame 0 is, matched on its first sounding frames; None when it is not
    there."""
    sounding = np.flatnonzero(np.any(music != 0, axis=1))
    if len(sounding) == 0:
        return None
    first = int(sounding[0])
    found = places(capture, music[first:first + MATCH_FRAMES], first, len(capture))
    return found[0] - first if found else None


def runs_between(gaps, start, end):
    """The stretches of [start, end) of the capture the gaps leave."""
    runs, at = [], start
    for low, high in sorted(gaps):
        if low > at:
            runs.append((at, min(low, end)))
        at = max(at, high)
    if at < end:
        runs.append((at, end))
    return [(low, high) for low, high in runs if high > low]


class Follower:
    """Follows the music through the capture: capture frame f holds music frame f - offset, until a jump."""

    def __init__(self, capture, music, start):
        self.capture, self.music, self.offset = capture, music, start
        self.compared = self.differing = self.largest = 0
        self.first_difference = None
        self.slips_at_gaps, self.jumps = [], 0

    def end(self):
        """The capture's frame after the music's last one, where the music now stands."""
        return self.offset + len(self.music)

    def jump(self, at):
        """Looks for the capture's frames from `at` in the music near where it stands; the slip, or None."""
        near = at - self.offset
        found = places(self.music, self.capture[at:at + MATCH_FRAMES], near - FARTHEST_SLIP, near + FARTHEST_SLIP)
        if not found:
            return None
        nearest = min(found, key=lambda place: abs(place - near))
        self.offset = at - nearest
        return nearest - near

    def follow(self, low, high):
        """The run of the capture [low, high), which starts after a gap unless it is the first."""
        at, run_start = low, low
        if low > self.offset and (slip := self.jump(low)) is not None:
            self.slips_at_gaps.append(slip)
        while at < min(high, self.end()):
            stop = min(high, self.end(), at + RATE)
            wrong = np.flatnonzero(np.any(self.capture[at:stop] != self.music[at - self.offset:stop - self.offset],
                                          axis=1))
            if not len(wrong):
                self.compared += stop - at
                at = stop
                continue
            self.compared += int(wrong[0])
            at += int(wrong[0])
            slip = self.jump(at)
            if slip is not None:
                if at - run_start < FARTHEST_SLIP:
                    self.slips_at_gaps.append(slip)
                else:
                    self.jumps += 1
                continue
            self.count_differing(at, min(at + DIFFERING_BLOCK, high, self.end()))
            at += DIFFERING_BLOCK

    def count_differing(self, low, high):
        heard, meant = self.capture[low:high], self.music[low - self.offset:high - self.offset]
        wrong = np.flatnonzero(np.any(heard != meant, axis=1))
        self.compared += high - low
        self.differing += len(wrong)
        if len(wrong):
            self.largest = max(self.largest, int(np.max(np.abs(heard[wrong] - meant[wrong]))))
            if self.first_difference is None:
                self.first_difference = low - self.offset + int(wrong[0])


def main():
    capture = np.fromfile(sys.argv[1], dtype="<i2").astype(np.int32).reshape(-1, 2)
    rate, music = halved_music(sys.argv[2])
    if rate != RATE:
        print(f"sample_exact=- sample_music_rate={rate}")
        return
    start = find_music(capture, music)
    if start is None:
        print("sample_exact=no sample_found_at_frame=none")
        return
    follower = Follower(capture, music, start)
    runs = runs_between(device_gaps(sys.argv[1] + ".events"), start, len(capture))
    for low, high in runs:
        if low >= follower.end():
            break
        follower.follow(low, high)
    slips = follower.slips_at_gaps
    line = (f"sample_found_at_frame={start} sample_runs={len(runs)} sample_compared={follower.compared}/{len(music)} "
            f"sample_left_out={len(music) - follower.compared} sample_differing={follower.differing}")
    if follower.first_difference is not None:
        line += (f" sample_first_difference_s={follower.first_difference / RATE:.4f} "
                 f"sample_largest_difference={follower.largest}")
    line += (f" sample_slips_at_gaps={len(slips)} sample_slip_total={sum(slips)} "
             f"sample_slip_frames={','.join(str(slip) for slip in slips[:20]) or '-'} sample_jumps={follower.jumps}")
    exact = follower.end() <= len(capture) and follower.differing == 0 and follower.jumps == 0
    print(f"sample_exact={'yes' if exact else 'no'} {line}")


if __name__ == "__main__":
    main()
