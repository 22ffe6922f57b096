#!/usr/bin/env python3
"""summarise_results.py <results.txt> [music seconds]: one line per device and build from run_rig.sh's lines: plays,
underruns the log reported against the device's own count and the gaps in the captures (totals over the plays,
and their lengths in ms), the music's jumps with no gap to cause them (total), the music against the clock at the
song's end and at its worst (median and worst over the plays, ms, late positive) and the audio threads' CPU time per
minute of music (median)."""
import statistics
import sys


def fields(line):
    words = line.split()
    values = dict(word.split("=", 1) for word in words[2:] if "=" in word)
    return words[0], words[1].split("-")[0], values


def worst(values):
    return max(values, key=abs)


def main():
    minutes = float(sys.argv[2] if len(sys.argv) > 2 else 60) / 60
    plays = {}
    with open(sys.argv[1]) as results:
        for line in results:
            build, device, values = fields(line)
            if "end_ms" in values:
                plays.setdefault((device, build), []).append(values)
    for (device, build), runs in sorted(plays.items()):
        total = lambda key: sum(float(run.get(key) or 0) for run in runs)
        ends = [float(run["end_ms"]) for run in runs]
        worsts = [float(run["worst_ms"]) for run in runs]
        device_count = (f"device_underruns={total('device_underruns'):.0f}" if "device_underruns" in runs[0]
                        else f"server_xruns={total('server_xruns'):.0f}")
        print(f"{device} {build}: plays={len(runs)} logged={total('logged'):.0f} ({total('logged_ms'):.1f} ms) "
              f"{device_count} gaps={total('gaps'):.0f} ({total('gap_ms'):.1f} ms) "
              f"jumps={total('jumps'):.0f} ({total('jump_ms'):.1f} ms) "
              f"end_ms median={statistics.median(ends):.2f} worst={worst(ends):.2f} "
              f"during_ms median={statistics.median(worsts):.2f} worst={worst(worsts):.2f} "
              f"cpu_ms_per_min median={statistics.median(float(run['audio_cpu_ms']) for run in runs) / minutes:.0f}")


if __name__ == "__main__":
    main()
