#!/usr/bin/env python3
"""summarise_results.py <results.txt> [music seconds]: one line per device, build, music and card clock (ppm) from
run_rig.sh's lines, with what their plays measured:
  - every play: the audio threads' CPU time per minute of music (median);
  - the click track: underruns the log reported against the device's own count and the gaps in the captures (totals
    over the plays, and their lengths in ms), the music's jumps with no gap to cause them (total), the music against
    the clock at the song's end and at its worst (median and worst over the plays, ms, late positive);
  - a tone: its level (median of the plays' medians, the lowest and highest stretch of any play, dB of full scale),
    the largest swing within one play, the lowest and highest stretch against the median level the same build had for
    the same music on a card that keeps time (vs_exact_db, where the results hold such plays), and the worst other
    component of any play (dBc);
  - on a card that keeps time, how many plays were the music's samples halved, sample for sample.
The music's length comes from the lines (seconds=) or, for lines written before they told it, the argument (60)."""
import statistics
import sys


def fields(line):
    words = line.split()
    values = dict(word.split("=", 1) for word in words[2:] if "=" in word)
    return words[0], words[1].split("-")[0], values


def worst(values):
    return max(values, key=abs)


def numbers(runs, key):
    return [float(run[key]) for run in runs if run.get(key) not in (None, "", "?")]


def clicks(runs):
    total = lambda key: sum(numbers(runs, key))
    ends, worsts = numbers(runs, "end_ms"), numbers(runs, "worst_ms")
    device_count = (f"device_underruns={total('device_underruns'):.0f}" if "device_underruns" in runs[0]
                    else f"server_xruns={total('server_xruns'):.0f}")
    return (f"logged={total('logged'):.0f} ({total('logged_ms'):.1f} ms) {device_count} "
            f"gaps={total('gaps'):.0f} ({total('gap_ms'):.1f} ms) "
            f"jumps={total('jumps'):.0f} ({total('jump_ms'):.1f} ms) "
            f"end_ms median={statistics.median(ends):.2f} worst={worst(ends):.2f} "
            f"during_ms median={statistics.median(worsts):.2f} worst={worst(worsts):.2f}")


def tone(runs, exact_level):
    low, high = min(numbers(runs, "level_min_db")), max(numbers(runs, "level_max_db"))
    line = (f"level_db median={statistics.median(numbers(runs, 'level_db')):.3f} min={low:.3f} max={high:.3f} "
            f"swing_db={max(numbers(runs, 'swing_db')):.3f}")
    if exact_level is not None:
        line += f" vs_exact_db={low - exact_level:+.3f}..{high - exact_level:+.3f}"
    return line + f" worst_dbc={max(numbers(runs, 'worst_dbc')):.1f}"


def main():
    default_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    plays = {}
    with open(sys.argv[1]) as results:
        for line in results:
            build, device, values = fields(line)
            key = (device, build, values.get("music", "click"), int(values.get("ppm", 0)))
            plays.setdefault(key, []).append(values)
    exact_levels = {(device, build, music): statistics.median(numbers(runs, "level_db"))
                    for (device, build, music, ppm), runs in plays.items() if ppm == 0 and numbers(runs, "level_db")}
    for (device, build, music, ppm), runs in sorted(plays.items()):
        parts = [f"{device} {build} {music} ppm={ppm}: plays={len(runs)}"]
        if numbers(runs, "end_ms"):
            parts.append(clicks(runs))
        if numbers(runs, "level_db"):
            parts.append(tone(runs, exact_levels.get((device, build, music)) if ppm != 0 else None))
        compared = [run["sample_exact"] for run in runs if run.get("sample_exact") in ("yes", "no")]
        if compared:
            parts.append(f"sample_exact={compared.count('yes')}/{len(compared)}")
        minutes = [float(run.get("seconds", default_seconds)) / 60 for run in runs]
        cpu = [float(run["audio_cpu_ms"]) / share for run, share in zip(runs, minutes) if run.get("audio_cpu_ms")]
        if cpu:
            parts.append(f"cpu_ms_per_min median={statistics.median(cpu):.0f}")
        print(" ".join(parts))


if __name__ == "__main__":
    main()
