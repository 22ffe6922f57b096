#!/usr/bin/env python3
"""make_click_track.py <out.wav> <seconds>: the rig's music, 48000 Hz stereo 16-bit. A quiet tone that never reaches
zero runs under the whole music, so that any frame of exact silence in a capture is a gap the device had; a click
(a 2 ms step to a high level) starts every 250 ms, from the first frame on, so that each click's place in a capture
tells where the music was against the device's clock."""
import array
import math
import sys
import wave

RATE = 48000
CLICK_EVERY = RATE // 4
CLICK_FRAMES = 96
CLICK_LEVEL = 20000


def sample(frame):
    if frame % CLICK_EVERY < CLICK_FRAMES:
        return CLICK_LEVEL
    return int(1000 + 300 * math.sin(2 * math.pi * 220 * frame / RATE))


def main():
    path, seconds = sys.argv[1], float(sys.argv[2])
    frames = array.array("h")
    for frame in range(int(seconds * RATE)):
        value = sample(frame)
        frames.extend((value, value))
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames.tobytes())


if __name__ == "__main__":
    main()
