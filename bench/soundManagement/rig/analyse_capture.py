#!/usr/bin/env python3
"""analyse_capture.py <capture.raw> <music seconds>: reads what a device played (48000 Hz stereo 16-bit, one frame
per frame of the device's clock) and prints, as key=value: the clicks found, where the music was against the grid
of clicks anchored on the first one at the song's end and at its worst (ms, late positive), the gaps (runs of
exact silence inside the music) the device had, and the music's jumps: a click more than 2 ms earlier against the
grid than the click before it with no gap between them, the music skipped with no loss of the device's to skip.
Where <capture.raw>.cycles gives the monotonic time of each cycle of the capture (the JACK recorder's), the clicks
are placed on the monotonic clock through it (clock=monotonic); where <capture.raw>.events gives the ppm the card's
clock runs off, through that (clock=monotonic); otherwise the capture's own frames are the clock (clock=device)."""
import array
import bisect
import os
import sys

RATE = 48000
CLICK_EVERY = RATE // 4
CLICK_THRESHOLD = 5000  # the engine halves the music: clicks come out near 10000, the tone under them below 700
JUMP_MS = 2.0  # far more than a 1000 ppm clock drifts between two clicks (0.25 ms), far less than a period


def left_channel(path):
    samples = array.array("h")
    with open(path, "rb") as capture:
        samples.frombytes(capture.read())
    return samples[0::2]


def click_onsets(left):
    onsets = []
    frame = 0
    end = len(left)
    while frame < end:
        if left[frame] > CLICK_THRESHOLD:
            onsets.append(frame)
            frame += CLICK_EVERY // 2
        else:
            frame += 1
    return onsets


def cycle_table(path):
    """The capture's cycles as two sorted lists, first frames and their monotonic times (ns); None without them."""
    if not os.path.exists(path):
        return None
    frames, times = [], []
    with open(path) as cycles:
        for line in cycles:
            frame, time = line.split()
            frames.append(int(frame))
            times.append(int(time))
    return (frames, times) if frames else None


def card_ppm(path):
    """The ppm the card's clock runs fast by, from its events file; None without one."""
    if not os.path.exists(path):
        return None
    with open(path) as events:
        for line in events:
            words = line.split()
            if len(words) == 2 and words[0] == "ppm":
                return int(words[1])
    return None


def clock_of(table, ppm):
    """Where a frame of the capture falls, in frames of the clock: the capture's own, the monotonic time of the
    cycle that holds it plus the frames into that cycle, or the card's frame at its rate on the monotonic clock."""
    if table is None:
        scale = 1e6 / (1e6 + (ppm or 0))
        return lambda frame: frame * scale
    frames, times = table

    def monotonic(frame):
        cycle = max(bisect.bisect_right(frames, frame) - 1, 0)
        return (times[cycle] - times[0]) * RATE / 1e9 + frame - frames[cycle]

    return monotonic


def gaps(left, start, end):
    found = []
    frame = start
    while frame < end:
        if left[frame] == 0:
            run = frame
            while frame < end and left[frame] == 0:
                frame += 1
            found.append((run, frame - run))
        else:
            frame += 1
    return found


def jumps(offsets, onsets_of, found_gaps):
    """Consecutive clicks whose offset falls by more than JUMP_MS with no gap between their onsets: (second click's
    index, ms)."""
    gap_starts = [start for start, _ in found_gaps]
    found = []
    for (index, offset), (next_index, next_offset) in zip(offsets, offsets[1:]):
        if next_index != index + 1 or offset - next_offset <= JUMP_MS:
            continue
        first, last = onsets_of[index], onsets_of[next_index]
        if bisect.bisect_left(gap_starts, first) == bisect.bisect_left(gap_starts, last):
            found.append((next_index, offset - next_offset))
    return found


def main():
    left = left_channel(sys.argv[1])
    music_frames = int(float(sys.argv[2]) * RATE)
    onsets = click_onsets(left)
    if not onsets:
        print("clicks=0")
        return
    first = onsets[0]
    table = cycle_table(sys.argv[1] + ".cycles")
    ppm = card_ppm(sys.argv[1] + ".events")
    clock = clock_of(table, ppm)
    # A click's place on the grid is counted from the click before it, so that a music that drifts by more than half
    # the clicks' spacing over the song still finds its own click. A click whose start fell in a gap is not where it
    # was mixed: only clicks heard from their first frame count.
    offsets = []
    onsets_of = {}
    index = 0
    for previous, onset in zip([first] + onsets, onsets):
        index += round((onset - previous) / CLICK_EVERY)
        if onset > first and left[onset - 1] == 0:
            continue
        onsets_of[index] = onset
        offsets.append((index, (clock(onset) - clock(first) - index * CLICK_EVERY) * 1000.0 / RATE))
    worst = max(offsets, key=lambda entry: abs(entry[1]))
    expected_clicks = (music_frames + CLICK_EVERY - 1) // CLICK_EVERY
    last_click_end = onsets[-1] + 96
    found_gaps = gaps(left, first, min(len(left), last_click_end))
    found_jumps = jumps(offsets, onsets_of, found_gaps)
    print(f"clock={'device' if table is None and not ppm else 'monotonic'} "
          f"clicks={len(onsets)}/{expected_clicks} end_click={offsets[-1][0]} end_ms={offsets[-1][1]:.2f} "
          f"worst_ms={worst[1]:.2f} worst_at_s={worst[0] / 4:.2f} gaps={len(found_gaps)} "
          f"gap_ms={sum(length for _, length in found_gaps) * 1000.0 / RATE:.1f} "
          f"jumps={len(found_jumps)} jump_ms={sum(ms for _, ms in found_jumps):.1f} "
          f"jump_list={';'.join(f'{index / 4:.2f}s-{ms:.1f}' for index, ms in found_jumps[:20])} "
          f"gap_list={';'.join(f'{start / RATE:.3f}s+{length}' for start, length in found_gaps[:20])}")


if __name__ == "__main__":
    main()
