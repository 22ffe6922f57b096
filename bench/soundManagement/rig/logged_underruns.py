#!/usr/bin/env python3
"""logged_underruns.py <DEBUGLOG.txt>: the underruns the game's log reports, as "logged=N logged_ms=MS": each
"underrun:" line is one, each "N underruns one after the other" line and each "N more underruns within" line N,
with the frames each says the device lost (ms at 48000 frames a second)."""
import re
import sys

RATE = 48000
LINE = re.compile(rb"sound: (?:underrun|(\d+) underruns one after the other|(\d+) more underruns within \d+ ms): "
                  rb"the device lost (\d+) frames")


def count(text):
    """The underruns and the frames lost that the log's lines in `text` (bytes) report."""
    underruns = frames = 0
    for after, more, lost in LINE.findall(text):
        underruns += int(after or more or 1)
        frames += int(lost)
    return underruns, frames


def main():
    with open(sys.argv[1], "rb") as log:
        underruns, frames = count(log.read())
    print(f"logged={underruns} logged_ms={frames * 1000 / RATE:.1f}")


if __name__ == "__main__":
    main()
