#!/usr/bin/env python3
"""summarise_autoplay.py <play folder>: the underruns of one AUTO play (run_autoplay.sh) on the card-like device:
those the device had while the play's music ran (between the two stream restarts around it, gaps of more than a
second, which are the select screen's music stopping and the play's starting, and back), with each gap in frames,
and those the game logged between the music's start and the play's end."""
import re
import sys

LONG_GAP_FRAMES = 48000


def device_underruns(folder):
    gaps = []
    with open(folder + "/capture.raw.events") as events:
        for line in events:
            words = line.split()
            if words[0] == "underrun":
                gaps.append(int(words[4]) - int(words[2]))
    restarts = [at for at, gap in enumerate(gaps) if gap > LONG_GAP_FRAMES]
    return gaps[restarts[0] + 1:restarts[1]] if len(restarts) >= 2 else None


def logged_underruns(folder):
    with open(folder + "/DEBUGLOG.txt", errors="replace") as log:
        text = log.read()
    play = text[text.find("START:"):text.find("*------------PlayEnd")]
    return (len(re.findall(r"sound: underrun: the device lost", play)) +
            sum(int(count) for count in re.findall(r"sound: (\d+) more underruns", play)))


def main():
    folder = sys.argv[1]
    gaps = device_underruns(folder)
    if gaps is None:
        print("device_underruns=? (the play's music was not found in the device's record)")
        return
    print("device_underruns=%d gaps_frames=%s logged_underruns=%d" %
          (len(gaps), ",".join(map(str, gaps)) or "-", logged_underruns(folder)))


main()
