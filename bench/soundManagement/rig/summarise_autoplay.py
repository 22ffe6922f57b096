#!/usr/bin/env python3
"""summarise_autoplay.py <play folder> [stalls file]: the underruns of one AUTO play (run_autoplay.sh) on the card-like
device: those the device had while the play's music ran (between the two stream restarts around it, gaps of more
than a second, which are the select screen's music stopping and the play's starting, and back), with each gap in
frames, and those the game logged between the music's start and the play's end. With the control's stalls file:
how many of the device's underruns came while a processor was held up more than 5 ms (the stall overlaps the 10 ms
before the device ran dry), against the share of the play's time such stalls covered (what chance alone gives)."""
import os
import sys

sys.dont_write_bytecode = True  # the import below leaves nothing in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import logged_underruns  # noqa: E402

LONG_GAP_FRAMES = 48000
RATE = 48000
STALL_NS = 5_000_000
BEFORE_DRY_NS = 10_000_000


def device_record(folder):
    epoch, underruns = 0, []
    with open(folder + "/capture.raw.events") as events:
        for line in events:
            words = line.split()
            if words[0] == "first_start_ns":
                epoch = int(words[1])
            elif words[0] == "underrun":
                underruns.append((int(words[2]), int(words[4])))
    restarts = [at for at, (dry, restart) in enumerate(underruns) if restart - dry > LONG_GAP_FRAMES]
    if len(restarts) < 2:
        return None
    start, end = underruns[restarts[0]][1], underruns[restarts[1]][0]
    at_ns = lambda frame: epoch + frame * 1_000_000_000 // RATE
    return at_ns(start), at_ns(end), [(at_ns(dry), restart - dry) for dry, restart in underruns[restarts[0] + 1:restarts[1]]]


def logged_in_play(folder):
    with open(folder + "/DEBUGLOG.txt", "rb") as log:
        text = log.read()
    return logged_underruns.count(text[text.find(b"START:"):text.find(b"*------------PlayEnd")])[0]


def stall_intervals(path):
    with open(path) as stalls:
        rows = [tuple(map(int, line.split()[:2])) for line in stalls if line.strip()]
    return sorted((due, due + late) for due, late in rows if late > STALL_NS)


def covered(intervals, start, end):
    total, reach = 0, start
    for low, high in intervals:
        low, high = max(low, reach), min(high, end)
        if high > low:
            total += high - low
            reach = high
    return total / max(end - start, 1)


def main():
    folder = sys.argv[1]
    record = device_record(folder)
    if record is None:
        print("device_underruns=? (the play's music was not found in the device's record)")
        return
    start, end, underruns = record
    line = "device_underruns=%d gaps_frames=%s logged_underruns=%d" % (
        len(underruns), ",".join(str(gap) for _, gap in underruns) or "-", logged_in_play(folder))
    if len(sys.argv) > 2:
        stalls = stall_intervals(sys.argv[2])
        explained = sum(any(low < dry and high > dry - BEFORE_DRY_NS for low, high in stalls) for dry, _ in underruns)
        line += " during_stalls=%d/%d stall_cover=%.3f" % (explained, len(underruns), covered(stalls, start, end))
    print(line)


main()
