#!/usr/bin/env python3
"""Touch to judgement, before and after: runs the touch-latency benchmark of one or two judge_bench binaries in
turn (A B A B ...) under a private X server, so that the platform thread waits for window events as it does in the
game, and prints each round's p50, p99 and worst (microseconds from the finger event to the start of
CJudge::judgeTouch, 1,000 touches a round) and the medians over the rounds.

  bench/playmode/judge/latency_rounds.py --bench build/bench/playmode/judge/judge_bench \\
      --bench build-before/bench/playmode/judge/judge_bench --rounds 5
"""

import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time

FIGURES = ("p50_us", "p99_us", "worst_us", "returned_p50_us")


def start_x_server(number):
    server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(500):
        if os.path.exists("/tmp/.X11-unix/X%d" % number):
            return server
        time.sleep(0.01)
    raise RuntimeError("Xvfb did not start")


def one_round(bench, display):
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run([os.path.abspath(bench), "--benchmark_filter=FingerEvent", "--benchmark_format=json"],
                             cwd=scratch, capture_output=True, text=True,
                             env=dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy"))
    result = json.loads(out.stdout)["benchmarks"][0]
    return {figure: result.get(figure, float("nan")) for figure in FIGURES}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", action="append", required=True, help="a judge_bench binary (once or twice)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--display", type=int, default=96)
    args = parser.parse_args()
    server = start_x_server(args.display)
    try:
        rounds = {bench: [] for bench in args.bench}
        for r in range(args.rounds):
            for bench in args.bench:
                figures = one_round(bench, ":%d" % args.display)
                rounds[bench].append(figures)
                print("round %d %-50s " % (r + 1, bench) + " ".join("%s %8.1f" % kv for kv in figures.items()),
                      flush=True)
        for bench, results in rounds.items():
            print("median  %-50s " % bench +
                  " ".join("%s %8.1f" % (f, statistics.median(r[f] for r in results)) for f in FIGURES))
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
