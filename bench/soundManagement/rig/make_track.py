#!/usr/bin/env python3
"""make_track.py click <out.wav> <seconds> [--rate R]
   make_track.py tone <out.wav> <seconds> --frequency F [--rate R] [--level dBFS]

The rig's music, stereo 16-bit, both channels alike, at R frames a second (48000 unless told).

click: a quiet tone that never reaches zero runs under the whole music, so that any frame of exact silence in a
capture is a gap the device had; a click (2 ms near a high level) starts every 250 ms, from the first frame on, so
that each click's place in a capture tells where the music was against the device's clock. A click rises and falls
over 0.5 ms (a raised cosine), so that a band-limited rate conversion gives it back without ringing that could reach
zero or the click threshold.

tone: a pure sine at F Hz, its peak `level` dB below full scale (-6 unless told), starting at phase 0, rounded to the
nearest sample value without dither."""
import argparse
import wave

import numpy as np

FULL_SCALE = 32767
CLICK_LEVEL = 20000
CLICK_SECONDS = 0.002
EDGE_SECONDS = 0.0005
CLICKS_PER_SECOND = 4


def click_track(frames, rate):
    time = np.arange(frames) / rate
    music = 1000 + 300 * np.sin(2 * np.pi * 220 * time)
    every = rate // CLICKS_PER_SECOND
    length = round(CLICK_SECONDS * rate)
    edge = round(EDGE_SECONDS * rate)
    rise = 0.5 - 0.5 * np.cos(np.pi * np.arange(1, edge + 1) / (edge + 1))
    shape = np.concatenate([rise, np.ones(length - 2 * edge), rise[::-1]])
    place = np.arange(frames) % every
    inside = place < length
    music[inside] += (CLICK_LEVEL - music[inside]) * shape[place[inside]]
    return np.round(music)


def tone(frames, rate, frequency, level_db):
    amplitude = FULL_SCALE * 10 ** (level_db / 20)
    return np.round(amplitude * np.sin(2 * np.pi * frequency * np.arange(frames) / rate))


def write_wav(path, rate, samples):
    stereo = np.repeat(samples.astype("<i2"), 2)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(stereo.tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=("click", "tone"))
    parser.add_argument("out")
    parser.add_argument("seconds", type=float)
    parser.add_argument("--rate", type=int, default=48000)
    parser.add_argument("--frequency", type=float)
    parser.add_argument("--level", type=float, default=-6.0, help="the tone's peak, dB below full scale")
    args = parser.parse_args()
    frames = int(args.seconds * args.rate)
    if args.kind == "click":
        samples = click_track(frames, args.rate)
    elif args.frequency is None or not 0 < args.frequency < args.rate / 2:
        parser.error("a tone needs --frequency between 0 and half the rate")
    else:
        samples = tone(frames, args.rate, args.frequency, args.level)
    write_wav(args.out, args.rate, samples)


if __name__ == "__main__":
    main()
