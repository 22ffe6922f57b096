#!/usr/bin/env python3
"""START of one chart in the whole game: time from START to the play (or to the message that refuses the chart)
and peak memory, for huge and hostile charts against a small one.

Makes one working folder per chart in a scratch folder (a copy of a build's working folder whose data/ holds one
song folder: the chart and the demo music), then starts one or two game binaries on each in turn (A B A B ...) under
a private X server with AUTO on, goes from the title to the music select screen, presses START (the decide button)
on the only chart, and prints the median of each figure. The charts:

  small       the demo chart lantern_basic.bms as it is (the baseline)
  notes-2.6m  a 5.2 MB BME: 20 lines (bars 000 to 019, channel 11) of 131,071 "01" pairs, 2.6 million notes a side
  notes-70k   a BMS of 350 bars, each with 50 notes in each of channels 11, 13, 15 and 19: 70,000 notes a side, the
              most a chart may hold
  notes-200k  the same with 1,000 bars: 200,000 notes a side
  long-2000   a 1 GB BMS: 2,000 channel lines (bars 000 to 999, channels 11 and 13) of 511 KB, one note each
  long-4000   a 1 GB BMS: 4,000 channel lines (bars 000 to 999, channels 11, 13, 15, 19) of 256 KB, one note each
  short-30m   a 330 MB chart of the game's own format: 30 million lines "#00115: 01"

Figures of one run, read from the game's log "DEBUGLOG.txt" as it grows (polled every millisecond):
  start_s   from the music select screen's exit (START taken) to the play's first frame, or to the error screen
  outcome   "play", or the message of the error screen
  peak_mb   the process's peak resident memory (VmHWM) at that moment
  exit_s    from the window's close (SIGTERM) right after that moment to the end of the process

Example (about 5 minutes):
  bench/startup/chart_start_bench.py --game /work/main/build/vostelkarn --game build/vostelkarn --rounds 3
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

from startup_bench import XServer, copy_working_folder, game_arguments, peak_kb, press_space

TITLE_ENTER = b"CTopUI::execute: enter."
SELECT_ENTER = b"executeSelectMusicMode: enter."
SELECT_EXIT = b"executeSelectMusicMode: exit."
PLAY_START = b"*-----------PlayStart-----------*"
ERROR_SCREEN = b"ErrMes:"
RUN_LIMIT_S = 600
EXIT_LIMIT_S = 120
# Window pixels of the 720 x 1280 window at the top left of the X screen (as the game tests press them).
TITLE_FIRST_BUTTON = (360, 830)
DECIDE_BUTTON = (612, 230)
NOWHERE = (600, 1240)
MUSIC = ("lantern_steps", "lantern_steps.ogg")


def write_lines(path, head, line_of, count):
    """The head, then count lines line_of(k), written in blocks so that a gigabyte is never held at once."""
    with open(path, "wb") as out:
        out.write(head)
        block = []
        for k in range(count):
            block.append(line_of(k))
            if len(block) == 1000:
                out.write(b"".join(block))
                block = []
        out.write(b"".join(block))


def bms_head(title):
    return (b"#TITLE %s\n#DIFFICULTY 2\n#PLAYLEVEL 1\n#BPM 120\n#WAV01 %s\n\n" % (title.encode(), MUSIC[1].encode()))


def make_chart(name, game_folder, song):
    if name == "small":
        shutil.copy(os.path.join(game_folder, "data", MUSIC[0], "lantern_basic.bms"), song)
    elif name == "notes-2.6m":
        data = b"01" * 131071
        write_lines(os.path.join(song, "notes.bme"), bms_head(name), lambda k: b"#%03d11:%s\n" % (k, data), 20)
    elif name in ("notes-70k", "notes-200k"):
        channels = [b"11", b"13", b"15", b"19"]
        bars = 350 if name == "notes-70k" else 1000
        write_lines(os.path.join(song, "notes.bms"), bms_head(name),
                    lambda k: b"#%03d%s:%s\n" % (k // 4, channels[k % 4], b"01" * 50), bars * 4)
    elif name in ("long-2000", "long-4000"):
        channels = [b"11", b"13"] if name == "long-2000" else [b"11", b"13", b"15", b"19"]
        pairs = (511 * 1024) // 2 if name == "long-2000" else (256 * 1024) // 2
        data = b"01" + b"00" * (pairs - 1)
        write_lines(os.path.join(song, "long.bms"), bms_head(name),
                    lambda k: b"#%03d%s:%s\n" % (k // len(channels), channels[k % len(channels)], data),
                    1000 * len(channels))
    elif name == "short-30m":
        head = (b"#TITLE short-30m\n#DIFFICULTY BASIC\n#LV 1\n#BPM 120\n#BGM %s\n#SCORETYPE 0\n\n<DATA>\n"
                % MUSIC[1].encode())
        write_lines(os.path.join(song, "short.vks"), head, lambda k: b"#00115: 01\n", 30_000_000)
    else:
        raise ValueError("no chart named " + name)


def make_folder(game_folder, scratch, name):
    target = os.path.join(scratch, name)
    if os.path.isdir(os.path.join(target, "data")):
        return target
    shutil.rmtree(target, ignore_errors=True)
    copy_working_folder(game_folder, target)
    song = os.path.join(target, "data", "song")
    os.makedirs(song)
    shutil.copy(os.path.join(game_folder, "data", *MUSIC), song)
    make_chart(name, game_folder, song)
    return target


def free_display(first=140):
    """A display number no X server holds (neither its lock file nor its socket is there)."""
    number = first
    while os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
        number += 1
    return number


def xdotool(display, pid, *actions):
    subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid", str(pid),
                    "--name", "Vostel Karn", "windowfocus", "--sync", *actions],
                   env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def button_down(display, pid, spot):
    xdotool(display, pid, "mousemove", "--window", "%1", str(spot[0]), str(spot[1]), "mousedown", "1")


def button_up(display, pid, spot):
    """Moves away to `spot` with the button held, then lets it go there."""
    xdotool(display, pid, "mousemove", "--window", "%1", str(spot[0]), str(spot[1]), "mouseup", "1")


class GameLog:
    """The game's log as it grows, with the start-up explanations answered with Space as they show."""

    def __init__(self, folder, display, pid):
        self.path = os.path.join(folder, "DEBUGLOG.txt")
        self.display = display
        self.pid = pid
        self.text = b""
        self.explained = 0

    def read(self):
        if os.path.exists(self.path):
            with open(self.path, "rb") as f:
                f.seek(len(self.text))
                self.text += f.read()
        return self.text

    def answer_explanations(self):
        """Before START every error screen is a start-up explanation: pressed until the log goes on."""
        if self.read().count(ERROR_SCREEN) <= self.explained:
            return
        self.explained += 1
        shown = len(self.text)
        for _ in range(50):
            press_space(self.display, self.pid)
            if os.path.getsize(self.path) > shown:
                return


def wait_for(game, log, condition, limit_s):
    end = time.monotonic() + limit_s
    while time.monotonic() < end and game.poll() is None:
        if condition(log.read()):
            return time.monotonic()
        time.sleep(0.001)
    return None


def reach_select(game, log, display):
    """The title's first button takes two downs (the first highlights it); each is let go away from any button."""
    end = time.monotonic() + RUN_LIMIT_S
    while time.monotonic() < end and game.poll() is None:
        log.answer_explanations()
        text = log.read()
        if SELECT_ENTER in text:
            return True
        if TITLE_ENTER in text:
            button_down(display, game.pid, TITLE_FIRST_BUTTON)
            time.sleep(0.3)
            button_up(display, game.pid, NOWHERE)
            time.sleep(0.3)
        else:
            time.sleep(0.01)
    return False


def press_start(game, log, display):
    """Holds the decide button until the music select screen has left; the time it left."""
    time.sleep(1.0)  # the list is shown
    button_down(display, game.pid, DECIDE_BUTTON)
    left = wait_for(game, log, lambda text: SELECT_EXIT in text, 60)
    button_up(display, game.pid, NOWHERE)
    return left


def outcome_of(text):
    after = text[text.find(SELECT_EXIT):]
    if PLAY_START in after:
        return "play"
    line = after[after.find(ERROR_SCREEN) + len(ERROR_SCREEN):].split(b"\n", 1)[0]
    return line.decode("cp932", "replace")


def run_once(binary, folder, display):
    for stale in ("DEBUGLOG.txt", "set.ini"):
        if os.path.exists(os.path.join(folder, stale)):
            os.remove(os.path.join(folder, stale))
    with open(os.path.join(folder, "set.ini"), "wb") as settings:
        settings.write(b"AUTO 1\r\n")
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([os.path.abspath(binary)], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    log = GameLog(folder, display, game.pid)
    try:
        if not reach_select(game, log, display):
            return None
        started = press_start(game, log, display)
        if started is None:
            return None

        def ended(text):
            after = text[text.find(SELECT_EXIT):]
            return PLAY_START in after or ERROR_SCREEN in after

        reached = wait_for(game, log, ended, RUN_LIMIT_S)
        if reached is None:
            return None
        peak = peak_kb(game.pid)
        outcome = outcome_of(log.read())
        closed = time.monotonic()
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(EXIT_LIMIT_S)
            exit_s = time.monotonic() - closed
        except subprocess.TimeoutExpired:
            exit_s = float("nan")
        return {"start_s": reached - started, "peak_mb": peak / 1024.0, "exit_s": exit_s, "outcome": outcome}
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    parser = game_arguments(__doc__)
    parser.add_argument("--charts", default="small,notes-2.6m,long-2000,long-4000,short-30m,notes-70k,notes-200k")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--scratch", default="/tmp/vk-chart-start-bench", help="where the working folders are "
                        "made; kept for later runs")
    parser.add_argument("--display", type=int, default=None, help="the private X server's display number "
                        "(default: the first free one from 140 on)")
    args = parser.parse_args()
    game_folder = args.game_folder or os.path.join(os.path.dirname(os.path.abspath(args.game[0])), "game")
    os.makedirs(args.scratch, exist_ok=True)
    server = XServer(args.display if args.display is not None else free_display())
    try:
        print("%-12s %-34s %8s %8s %8s  %s   (medians of %d rounds, A B A B ...)" % (
            "chart", "game", "start_s", "peak_mb", "exit_s", "outcome", args.rounds), flush=True)
        for name in args.charts.split(","):
            folder = make_folder(game_folder, args.scratch, name)
            runs = {binary: [] for binary in args.game}
            for _ in range(args.rounds):
                for binary in args.game:
                    result = run_once(binary, folder, server.display)
                    if result is None:
                        print("%-12s %-34s did not reach the play or a message" % (name, binary), flush=True)
                        continue
                    runs[binary].append(result)
            for binary, results in runs.items():
                if results:
                    print("%-12s %-34s %8.2f %8.0f %8.2f  %s" % (
                        name, binary, *(statistics.median(r[k] for r in results)
                                        for k in ("start_s", "peak_mb", "exit_s")),
                        " / ".join(sorted({r["outcome"] for r in results}))), flush=True)
    finally:
        server.close()


if __name__ == "__main__":
    main()
