#!/usr/bin/env python3
"""Start-up of the whole game with big chart libraries: time to the title screen and peak memory.

Makes the libraries in a scratch folder (next to a copy of the game's working folder from a build), then starts
one or two game binaries on them in turn (A B A B ...) under a private X server, and prints the median of each
figure. Every library is the demo songs copied many times:

  flat-N      N song folders directly in data/, one chart each, no stage pictures (every chart asks for one)
  demo-N-P    N song folders of the demo kind (the three demo folders in turn: 7 charts per 3 folders), the first
              P of them with a 640 x 480 stage picture, the others without
  deep-N      N song folders nested in one another, one chart each, no stage pictures
  bigpng-N    N song folders, one chart each, each with a 196 KB PNG (black) that declares 8192 x 8192
  bigentry-N  N song folders, one chart each, each with an archive beside it that serves its stage picture: an
              entry of 255 MB (a PNG header declaring 20000 x 20000, then zeros), needs --packer

Figures of one run, read from the game's log "DEBUGLOG.txt" as it grows (polled every millisecond):
  title_s   from the start of the process to the title screen, less the time the start-up explanations of a
            machine without a sound card or touch panel waited for their key (pressed by this script)
  scan_s    the chart scan alone: from its first log line to its last
  peak_mb   the process's peak resident memory (VmHWM) when the title screen is reached

Example (8 cores, about 10 minutes):
  bench/startup/startup_bench.py --game build/vostelkarn --game build-before/vostelkarn \\
      --libraries flat-2500,flat-5000,flat-10000,demo-4286-2000,deep-1500 --rounds 3
"""

import argparse
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time
import zlib

TITLE_LINE = b"userInterface::top::CTopUI::execute: enter."
SCAN_ENTER = b"ScoreInfoCreator::registMusicalScoreFileInfo enter."
SCAN_EXIT = b"ScoreInfoCreator::registMusicalScoreFileInfo exit."
EXPLANATION = b"ErrMes:"
DEMO_FOLDERS = ["aurora_drive", "lantern_steps", "skyline_relay"]
RUN_LIMIT_S = 600


def png_bytes(width, height, tint):
    """A 640 x 480 RGB picture with a gradient, so that it decodes like a real one."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        rows += bytes(v for x in range(width) for v in ((x * 255 // width), (y * 255 // height), (tint + (x ^ y)) & 0xFF))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(
        b"IEND", b"")


def declared_png(width, height, size, all_rows=True):
    """A black RGB PNG declaring width x height (8192 x 8192 takes 196 KB); its IDAT holds every row when
    all_rows, else the file is zeros up to `size` bytes after the header."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if not all_rows:
        head = b"\x89PNG\r\n\x1a\n" + header
        return head + bytes(size - len(head))
    compressor = zlib.compressobj(9)
    row = bytes(3 * width + 1)
    data = b"".join(compressor.compress(row) for _ in range(height)) + compressor.flush()
    return b"\x89PNG\r\n\x1a\n" + header + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def stage_file_of(chart_path):
    with open(chart_path, "rb") as chart:
        for line in chart:
            if line.upper().startswith(b"#STAGEFILE"):
                return line.split(None, 1)[1].strip().decode()
    return None


def copy_working_folder(game_folder, target):
    shutil.copytree(game_folder, target, ignore=shutil.ignore_patterns("data", "DEBUGLOG.txt", "set.ini"))
    os.makedirs(os.path.join(target, "data"))


def charts_of(game_folder, demo):
    folder = os.path.join(game_folder, "data", demo)
    return [os.path.join(folder, name) for name in sorted(os.listdir(folder))
            if name.lower().endswith((".bms", ".bme", ".bml", ".vks"))]


def make_flat(game_folder, target, folders):
    chart = charts_of(game_folder, "lantern_steps")[0]
    for i in range(folders):
        song = os.path.join(target, "data", "song%05d" % i)
        os.makedirs(song)
        shutil.copy(chart, song)


def make_demo(game_folder, target, folders, pictures):
    # One picture on disk, linked into every folder that has one: each is still opened and decoded on its own.
    picture = os.path.join(target, "stage-640x480.png")
    with open(picture, "wb") as out:
        out.write(png_bytes(640, 480, 7))
    for i in range(folders):
        demo = DEMO_FOLDERS[i % len(DEMO_FOLDERS)]
        song = os.path.join(target, "data", "%s_%05d" % (demo, i))
        os.makedirs(song)
        charts = charts_of(game_folder, demo)
        for chart in charts:
            shutil.copy(chart, song)
        if i < pictures:
            os.link(picture, os.path.join(song, stage_file_of(charts[0])))


def make_deep(game_folder, target, depth):
    chart = charts_of(game_folder, "lantern_steps")[0]
    song = os.path.join(target, "data")
    for _ in range(depth):
        song = os.path.join(song, "n")
        os.makedirs(song)
        shutil.copy(chart, song)


def make_pictured(game_folder, target, folders, picture_of):
    """Song folders of one chart naming a stage picture; picture_of(song folder, picture name) makes it."""
    chart = charts_of(game_folder, "lantern_steps")[0]
    picture_name = stage_file_of(chart)
    for i in range(folders):
        song = os.path.join(target, "data", "song%05d" % i)
        os.makedirs(song)
        shutil.copy(chart, song)
        picture_of(song, picture_name)


def make_bigpng(game_folder, target, folders):
    picture = os.path.join(target, "declared-8192.png")
    with open(picture, "wb") as out:
        out.write(declared_png(8192, 8192, 0))
    make_pictured(game_folder, target, folders, lambda song, name: os.link(picture, os.path.join(song, name)))


def make_bigentry(game_folder, target, folders, packer):
    key = None
    with open(os.path.join(game_folder, "program.ini"), encoding="latin-1") as program:
        for line in program:
            if line.startswith("ARCHIVE_KEY="):
                key = line.split("=", 1)[1].strip()
    packed = os.path.join(target, "entry-255mb")
    os.makedirs(packed)
    names = []

    def picture_of(song, name):
        names.append((song, name))

    make_pictured(game_folder, target, folders, picture_of)
    with open(os.path.join(packed, names[0][1]), "wb") as out:
        out.write(declared_png(20000, 20000, 255 << 20, all_rows=False))
    key_file = os.path.join(target, "key.txt")
    with open(key_file, "w") as out:
        out.write(key)
    archive = os.path.join(target, "entry-255mb.atx")
    subprocess.run([packer, "--key-file", key_file, packed, archive], check=True)
    os.remove(key_file)
    shutil.rmtree(packed)
    for song, _ in names:
        os.link(archive, song + ".atx")


def make_library(game_folder, scratch, name, packer=None):
    target = os.path.join(scratch, name)
    if os.path.isdir(os.path.join(target, "data")):
        return target
    shutil.rmtree(target, ignore_errors=True)
    copy_working_folder(game_folder, target)
    kind, *numbers = name.split("-")
    numbers = [int(n) for n in numbers]
    if kind == "bigentry":
        numbers.append(packer)
    {"flat": make_flat, "demo": make_demo, "deep": make_deep, "bigpng": make_bigpng,
     "bigentry": make_bigentry}[kind](game_folder, target, *numbers)
    # Libraries are copied long before a start: their folders' times lie in the past.
    past = time.time() - 3600
    for root, dirs, _ in os.walk(target):
        for d in dirs:
            os.utime(os.path.join(root, d), (past, past))
    return target


class XServer:
    def __init__(self, number):
        self.display = ":%d" % number
        self.process = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = "/tmp/.X11-unix/X%d" % number
        for _ in range(500):
            if os.path.exists(socket):
                return
            time.sleep(0.01)
        raise RuntimeError("Xvfb did not start")

    def close(self):
        self.process.terminate()
        self.process.wait()


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def press_space(display, pid):
    """Holds Space in the game's window for 30 ms, as a person would (the game reads keys once a frame)."""
    subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid", str(pid),
                    "--name", "Vostel Karn", "windowfocus", "--sync", "keydown", "space", "sleep", "0.03", "keyup",
                    "space"],
                   env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_once(binary, folder, display):
    log_path = os.path.join(folder, "DEBUGLOG.txt")
    for stale in (log_path, os.path.join(folder, "set.ini")):
        if os.path.exists(stale):
            os.remove(stale)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    started = time.monotonic()
    game = subprocess.Popen([os.path.abspath(binary)], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    seen = {}
    explained = 0
    waited = 0.0
    log = b""
    try:
        while TITLE_LINE not in seen:
            if game.poll() is not None or time.monotonic() - started > RUN_LIMIT_S:
                return None
            if os.path.exists(log_path):
                with open(log_path, "rb") as f:
                    f.seek(len(log))
                    log += f.read()
            now = time.monotonic()
            for line in (SCAN_ENTER, SCAN_EXIT, TITLE_LINE):
                if line not in seen and line in log:
                    seen[line] = now
            if log.count(EXPLANATION) > explained:
                # The explanation logs before it waits for its key: pressed again until the log goes on.
                explained += 1
                shown = len(log)
                for _ in range(50):
                    press_space(display, game.pid)
                    if os.path.getsize(log_path) > shown:
                        break
                waited += time.monotonic() - now
                continue
            time.sleep(0.001)
        peak = peak_kb(game.pid)
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(20)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
    return {"title_s": seen[TITLE_LINE] - started - waited,
            "scan_s": seen.get(SCAN_EXIT, 0) - seen.get(SCAN_ENTER, 0),
            "peak_mb": peak / 1024.0}


def game_arguments(description):
    """A parser that takes one or two game binaries and the built working folder."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", action="append", required=True, help="a game binary (once or twice: A, B)")
    parser.add_argument("--game-folder", default=None, help="the built working folder (default: beside the first "
                        "binary, game/)")
    return parser


def main():
    parser = game_arguments(__doc__)
    parser.add_argument("--libraries", default="flat-10000,demo-4286-2000")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--scratch", default=None, help="where the libraries are made (default: bench-startup "
                        "beside the first binary); kept for later runs")
    parser.add_argument("--display", type=int, default=97)
    parser.add_argument("--packer", default=None, help="the archive packer, for bigentry-N (default: beside the "
                        "first binary, tools/archivePacker/archivePacker)")
    args = parser.parse_args()
    sys.setrecursionlimit(20000)  # os.walk goes down the deep library one call a level
    build = os.path.dirname(os.path.abspath(args.game[0]))
    game_folder = args.game_folder or os.path.join(build, "game")
    scratch = args.scratch or os.path.join(build, "bench-startup")
    os.makedirs(scratch, exist_ok=True)
    server = XServer(args.display)
    try:
        print("%-16s %-40s %8s %8s %8s   (medians of %d rounds, A B A B ...)" % (
            "library", "game", "title_s", "scan_s", "peak_mb", args.rounds), flush=True)
        for name in args.libraries.split(","):
            packer = args.packer or os.path.join(build, "tools", "archivePacker", "archivePacker")
            folder = make_library(game_folder, scratch, name, packer)
            runs = {binary: [] for binary in args.game}
            for _ in range(args.rounds):
                for binary in args.game:
                    result = run_once(binary, folder, server.display)
                    if result is None:
                        print("%-16s %-40s did not reach the title" % (name, binary))
                        continue
                    runs[binary].append(result)
            for binary, results in runs.items():
                if results:
                    print("%-16s %-40s %8.2f %8.2f %8.0f" % (
                        name, binary, *(statistics.median(r[k] for r in results)
                                        for k in ("title_s", "scan_s", "peak_mb"))))
            sys.stdout.flush()
    finally:
        server.close()


if __name__ == "__main__":
    main()
