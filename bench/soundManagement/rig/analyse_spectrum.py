#!/usr/bin/env python3
"""analyse_spectrum.py <capture.raw> <tone Hz> [--stretch S] [--skip S] [--band HZ] [--stretches FILE]

The spectrum of what a device played (48000 Hz stereo 16-bit, one frame per frame of the device's clock, as the rig's
card-like device and JACK recorder write it) while the music was a pure tone: the left channel, cut into successive
stretches of S seconds (1 unless told), each through a 7-term Blackman-Harris window (sidelobes near -180 dB, far
below anything 16-bit samples hold) and an FFT. Prints, as key=value:

  tone_hz           where the tone stood in the capture (median over the stretches): on a card whose clock runs
                    `ppm` fast, a music kept on the monotonic clock plays its tone at F / (1 + ppm / 1e6) of the card's
                    frames
  level_db          the tone's level per stretch, dB of full scale (a full-scale sine is 0): median, min, max, and
  swing_db          max - min over the play
  worst_dbc         the strongest other component over the play against the tone in the same stretch, with where it
                    stood (worst_hz, worst_at_s: the stretch's start in the capture)

A component's power is the power of the bins within the window's main lobe around it (the level of a sine wherever
it falls between bins); the tone's is that of every bin within `band` Hz (10 unless told) of its peak, so that the
slow rate changes of a clock follower count as the tone. Stretches are left out that overlap a gap (an underrun the
device's events file names, or a run of exact silence on both channels), that start within `skip` seconds (1 unless
told) of the music's first frame or end within `skip` seconds of its last.

With --stretches, one line per stretch goes to FILE: its start (s), the tone's level (dB), the worst other component
(dBc) and its frequency."""
import argparse
import os

import numpy as np

RATE = 48000
# The 7-term Blackman-Harris window's cosine terms: its main lobe reaches 7 bins either side.
BLACKMAN_HARRIS_7 = (0.27105140069342, 0.43329793923448, 0.21812299954311, 0.06592544638803, 0.01081174209837,
                     0.00077658482522, 0.00001388721735)
MAIN_LOBE_BINS = 8
SILENT_RUN = 4  # frames of exact silence on both channels: a sine in the rig's tracks never holds zero so long
SEARCH_SHARE = 0.003  # how far from where it is expected the tone is looked for: beyond a clock follower's 2000 ppm


def read_capture(path):
    samples = np.fromfile(path, dtype="<i2")
    return samples[0::2].astype(np.float64), samples[1::2].astype(np.float64)


def device_events(path):
    """The card's ppm and its underruns as (first lost frame, frame it played again) on the capture's timeline."""
    ppm, gaps = 0, []
    if os.path.exists(path):
        with open(path) as events:
            for line in events:
                words = line.split()
                if words[:1] == ["ppm"]:
                    ppm = int(words[1])
                elif words[:1] == ["underrun"]:
                    gaps.append((int(words[2]), int(words[4])))
    return ppm, gaps


def silent_runs(left, right):
    """Runs of SILENT_RUN or more frames of exact silence on both channels, as (first, end)."""
    silent = np.concatenate([[False], (left == 0) & (right == 0), [False]])
    edges = np.flatnonzero(np.diff(silent.astype(np.int8)))
    starts, ends = edges[0::2], edges[1::2]
    keep = ends - starts >= SILENT_RUN
    return list(zip(starts[keep], ends[keep]))


def window(length):
    phase = 2 * np.pi * np.arange(length) / length
    return sum((-1) ** k * a * np.cos(k * phase) for k, a in enumerate(BLACKMAN_HARRIS_7))


def component_powers(stretch, taper):
    """Per bin, the power of a sine standing there (full-scale sine: 1): the bins' powers summed over the main lobe."""
    bins = np.abs(np.fft.rfft(stretch * taper)) ** 2
    bins *= 2 / (len(stretch) * np.sum(taper ** 2) * (32768.0 ** 2 / 2))
    return np.convolve(bins, np.ones(2 * MAIN_LOBE_BINS + 1), mode="same"), bins


def analyse(stretch, taper, expected_hz, band_hz):
    """The tone's power, the strongest other component's power and its bin, for one stretch."""
    seconds = len(stretch) / RATE
    lobes, bins = component_powers(stretch, taper)
    search = max(expected_hz * SEARCH_SHARE, band_hz) * seconds
    low, high = int(expected_hz * seconds - search), int(expected_hz * seconds + search) + 1
    peak = low + int(np.argmax(bins[low:high]))
    half_band = int(round(band_hz * seconds))
    tone = np.sum(bins[max(peak - half_band, 0):peak + half_band + 1])
    # Another component counts where its whole main lobe lies outside the tone's band.
    others = lobes.copy()
    others[max(peak - half_band - MAIN_LOBE_BINS, 0):peak + half_band + MAIN_LOBE_BINS + 1] = 0
    worst = int(np.argmax(others))
    around = max(worst - MAIN_LOBE_BINS, 0)
    worst_peak = around + int(np.argmax(bins[around:worst + MAIN_LOBE_BINS + 1]))
    return tone, others[worst], peak / seconds, worst_peak / seconds


def music_span(left, right):
    sounding = np.flatnonzero((left != 0) | (right != 0))
    return (int(sounding[0]), int(sounding[-1]) + 1) if len(sounding) else (0, 0)


def db(power):
    return 10 * np.log10(max(power, 1e-30))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("capture")
    parser.add_argument("tone_hz", type=float)
    parser.add_argument("--stretch", type=float, default=1.0)
    parser.add_argument("--skip", type=float, default=1.0)
    parser.add_argument("--band", type=float, default=10.0)
    parser.add_argument("--stretches")
    args = parser.parse_args()
    left, right = read_capture(args.capture)
    ppm, gaps = device_events(args.capture + ".events")
    gaps += silent_runs(left, right)
    first, end = music_span(left, right)
    expected_hz = args.tone_hz / (1 + ppm / 1e6)
    length = int(args.stretch * RATE)
    taper = window(length)
    rows, left_out = [], 0
    for start in range(first + int(args.skip * RATE), end - int(args.skip * RATE) - length + 1, length):
        if any(low < start + length and high > start for low, high in gaps):
            left_out += 1
            continue
        tone, other, tone_hz, other_hz = analyse(left[start:start + length], taper, expected_hz, args.band)
        rows.append((start / RATE, db(tone), db(other) - db(tone), tone_hz, other_hz))
    if not rows:
        print(f"stretches=0 stretches_left_out={left_out}")
        return
    if args.stretches:
        with open(args.stretches, "w") as out:
            for at, level, dbc, tone_hz, other_hz in rows:
                out.write(f"{at:.3f} {level:.3f} {dbc:.1f} {tone_hz:.1f} {other_hz:.1f}\n")
    levels = np.array([row[1] for row in rows])
    worst = max(rows, key=lambda row: row[2])
    print(f"stretches={len(rows)} stretches_left_out={left_out} ppm={ppm} "
          f"tone_hz={np.median([row[3] for row in rows]):.1f} level_db={np.median(levels):.3f} "
          f"level_min_db={levels.min():.3f} level_max_db={levels.max():.3f} "
          f"swing_db={levels.max() - levels.min():.3f} worst_dbc={worst[2]:.1f} worst_hz={worst[4]:.1f} "
          f"worst_at_s={worst[0]:.1f}")


if __name__ == "__main__":
    main()
