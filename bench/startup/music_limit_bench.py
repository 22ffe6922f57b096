#!/usr/bin/env python3
"""Plays with long music, far over and near the limits: time from START to the play, peak memory, whether the music
was loaded (and the log's reason when not), and the time to exit after a window close at chosen moments of the load.

Makes the music files in a scratch folder (several GB of disk, most of it sparse; kept for later runs):

  wav-ffffffff  a 44.1 kHz 16-bit stereo WAV whose header gives the data size 0xFFFFFFFF (as streaming writers
                leave it), followed by 3 GiB of samples (zeros, a sparse file)
  ogg-cut       2 hours of a two-tone chord at 44.1 kHz stereo, Ogg Vorbis quality 0, its last page cut in half
                and the page before it ending no packet (granule position -1), so that its length is unknown up
                front
  mp3-2h        the same 2 hours as MP3 at 44.1 kHz, 128 kbit/s
  ogg-4m        4 minutes of the chord at 44.1 kHz stereo, Ogg Vorbis quality 0, whole: a song of an ordinary
                length, which an engine on a 48 kHz device converts to the device's rate between START and the play
  wav-29m50     29:50 of 44.1 kHz 16-bit stereo (zeros, a sparse file), the data size told
  ogg-29m50-192k  29:50 of the chord at 192 kHz stereo, Ogg Vorbis quality 0 (about 14 MB)
  mp3-5s-cbr    5 s of the chord as a constant bit rate MP3 without the encoder's info frame (`lame -t`)
  mp3-29m50-cbr 29:50 of the chord the same way: a 30-minute sound whose length no header tells
  wav-size0-3m  3 minutes of the chord at 44.1 kHz stereo after a data size of 0 (a writer that never filled it in)

The Ogg and MP3 files need the encoders oggenc and lame (Debian packages vorbis-tools and lame, which only this
script needs); encoding takes a few minutes once.

For each file, a song folder with one chart (the first demo BMS, its music renamed to the file) is made beside a copy
of the game's working folder with AUTO on. Each game binary is then run on it under a private X server, A B A B ...,
through the title and the music select screen to the chart:

  play run   START (the music select screen's exit after its decide button) to the play (the log's PlayStart
             line), less the time error screens waited for their key (pressed by this script); peak resident
             memory (VmHWM) and peak address space (VmPeak) at the play; whether the music was loaded, else the
             log's reason
  close runs for each moment of --close-at: the window is closed (SIGTERM) that many seconds after START; the
             time until the process has ended, and the step of the load the log had reached at the close (decode
             and copy: "read"; conversion to the device's format: "convert"; loaded: "done"; "-" through the kit's
             sound, which logs a load only once it ends)

Without --device the game finds no sound card of its own and plays through the kit's sound, as on a machine without
one; --device null gives it ALSA's null device, so that the music goes through the exclusive engine's path, and
--device rigcard the sound rig's card-like device (48 kHz, as most cards; ALSA_CONFIG_PATH must define it, see
bench/soundManagement/rig/README.md).
--address-room limits the game's address space, as `ulimit -v` does, to what it has mapped on the music select
screen plus that many KB (the limit is set there: under a small limit from the start, the window's GL driver cannot
start and the game crashes before the title).

Examples:
  bench/startup/music_limit_bench.py --game /work/main/build/vostelkarn --game build/vostelkarn --rounds 3
  bench/startup/music_limit_bench.py --game old/vostelkarn --game build/vostelkarn --rounds 5 --music ogg-4m \\
      --device rigcard
  bench/startup/music_limit_bench.py --game build/vostelkarn --music wav-29m50 --device null \\
      --close-at 0.25,0.5,0.75,1,1.5,2,3,4
"""

import argparse
import math
import os
import re
import resource
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the import below leaves nothing in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import XServer, copy_working_folder, peak_kb, press_space  # noqa: E402

TITLE_ENTER = b"CTopUI::execute: enter."
SELECT_ENTER = b"musicSelect::CSelectMusicUI::executeSelectMusicMode: enter."
SELECT_EXIT = b"musicSelect::CSelectMusicUI::executeSelectMusicMode: exit."
PLAY_START = b"*-----------PlayStart-----------*"
READ_START = b"soundfile read start:"
CONVERT_START = b"create_wave_data sec"
READ_END = b"soundfile read end:"
NOT_LOADED = re.compile(rb"the sound (\S+) is not loaded: (.*)")
ERROR_SCREEN = b"ErrMes:"
TITLE_FIRST_BUTTON = (360, 830)
DECIDE_BUTTON = (612, 230)
NOWHERE = (600, 1240)
RATE = 44100
MUSIC_SECONDS = 2 * 3600
WAV_DATA_BYTES = 3 << 30
NEAR_LIMIT_SECONDS = 29 * 60 + 50
ORDINARY_SECONDS = 4 * 60
CLOSE_AFTER_S = 2.0
RUN_LIMIT_S = 600


# ---- The music files ---------------------------------------------------------------------------------------------

def write_wav(path, data_size, audio_bytes, second=None, seconds=0):
    """A 44.1 kHz 16-bit stereo WAV whose header tells `data_size`, followed by `audio_bytes` of zeros (a sparse
    file) or by `seconds` of `second`."""
    fmt = struct.pack("<HHIIHH", 1, 2, RATE, RATE * 4, 4, 16)
    header = b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
    header += b"data" + struct.pack("<I", data_size)
    with open(path, "wb") as out:
        out.write(header)
        for _ in range(seconds):
            out.write(second)
        if audio_bytes:
            out.truncate(len(header) + audio_bytes)


def write_wav_with_open_size(path):
    write_wav(path, 0xFFFFFFFF, WAV_DATA_BYTES)


def write_wav_29m50(path):
    write_wav(path, NEAR_LIMIT_SECONDS * RATE * 4, NEAR_LIMIT_SECONDS * RATE * 4)


def write_wav_of_size_0(path):
    write_wav(path, 0, 0, chord_second(RATE), 180)


def chord_second(rate=RATE):
    """One second of a two-tone chord, 16-bit stereo: the right channel the left negated."""
    frames = bytearray()
    for f in range(rate):
        v = int(8000 * math.sin(2 * math.pi * 440 * f / rate) + 4000 * math.sin(2 * math.pi * 660 * f / rate))
        frames += struct.pack("<hh", v, -v)
    return bytes(frames)


def encode(command, seconds=MUSIC_SECONDS, rate=RATE):
    """Feeds `seconds` of the chord at `rate` as raw samples to an encoder."""
    second = chord_second(rate)
    encoder = subprocess.Popen(command, stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for _ in range(seconds):
        encoder.stdin.write(second)
    encoder.stdin.close()
    if encoder.wait() != 0:
        raise RuntimeError("%s failed" % command[0])


def ogg_crc(data):
    """The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, starting at 0."""
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def write_ogg_of_unknown_length(path):
    """The last page cut in half, and the complete page before it made one that ends no packet (granule
    position -1): nothing at the file's end tells the stream's length."""
    encode(oggenc(RATE, path))
    with open(path, "rb") as f:
        data = bytearray(f.read())
    last = data.rfind(b"OggS")
    before = data.rfind(b"OggS", 0, last)
    data[before + 6:before + 14] = struct.pack("<q", -1)
    data[before + 22:before + 26] = bytes(4)
    data[before + 22:before + 26] = struct.pack("<I", ogg_crc(data[before:last]))
    with open(path, "wb") as f:
        f.write(data[:last + (len(data) - last) // 2])


def oggenc(rate, path):
    return ["oggenc", "-Q", "-r", "-R", str(rate), "-C", "2", "-B", "16", "-q", "0", "-o", path, "-"]


def lame(path, *options):
    return ["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian", "-m", "j", "-b",
            "128", *options, "-", path]


def write_mp3(path):
    encode(lame(path))


def write_ogg(path):
    encode(oggenc(RATE, path), ORDINARY_SECONDS)


def write_ogg_192k(path):
    encode(oggenc(192000, path), NEAR_LIMIT_SECONDS, 192000)


def write_mp3_without_info_frame(seconds):
    return lambda path: encode(lame(path, "-t", "--cbr"), seconds)


MUSIC = {"wav-ffffffff": ("music.wav", write_wav_with_open_size),
         "ogg-cut": ("music.ogg", write_ogg_of_unknown_length),
         "mp3-2h": ("music.mp3", write_mp3),
         "ogg-4m": ("music.ogg", write_ogg),
         "wav-29m50": ("music.wav", write_wav_29m50),
         "ogg-29m50-192k": ("music.ogg", write_ogg_192k),
         "mp3-5s-cbr": ("music.mp3", write_mp3_without_info_frame(5)),
         "mp3-29m50-cbr": ("music.mp3", write_mp3_without_info_frame(NEAR_LIMIT_SECONDS)),
         "wav-size0-3m": ("music.wav", write_wav_of_size_0)}


def make_music(scratch, name):
    file_name, write = MUSIC[name]
    path = os.path.join(scratch, name + "-" + file_name)
    if not os.path.exists(path):
        write(path + ".part")
        os.rename(path + ".part", path)
    return path


def make_folder(game_folder, scratch, name, music, device):
    """A copy of the working folder with one song folder whose chart plays `music`, and the sound device named in
    program.ini when `device` is given."""
    target = os.path.join(scratch, "game-" + name)
    shutil.rmtree(target, ignore_errors=True)
    copy_working_folder(game_folder, target)
    if device:
        with open(os.path.join(target, "program.ini"), "a") as f:
            f.write("SOUND_DEVICE=%s\n" % device)
    song = os.path.join(target, "data", "song")
    os.makedirs(song)
    demo = os.path.join(game_folder, "data", "lantern_steps", "lantern_basic.bms")
    with open(demo, "rb") as f:
        chart = f.read()
    file_name = MUSIC[name][0]
    chart = re.sub(rb"(?m)^#WAV01 .*$", b"#WAV01 " + file_name.encode(), chart)
    with open(os.path.join(song, "song.bms"), "wb") as f:
        f.write(chart)
    os.link(music, os.path.join(song, file_name))
    return target


# ---- Driving the game --------------------------------------------------------------------------------------------

def window(pid):
    """xdotool's search terms for the game's window."""
    return ["--all", "--onlyvisible", "--pid", str(pid), "--name", "Vostel Karn"]


def xdotool(display, *args):
    subprocess.run(["timeout", "20", "xdotool", *args], env=dict(os.environ, DISPLAY=display),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def hold_button(display, pid, spot):
    xdotool(display, "search", "--sync", *window(pid), "windowfocus", "--sync", "mousemove",
            "--window", "%1", str(spot[0]), str(spot[1]), "mousedown", "1")


def move_pointer(display, pid, spot):
    xdotool(display, "search", "--sync", *window(pid), "mousemove", "--sync", "--window", "%1",
            str(spot[0]), str(spot[1]))


def release_button(display):
    xdotool(display, "mouseup", "1")


class Game:
    """One run of the game in a working folder; follows its log and answers its error screens with Space."""

    def __init__(self, binary, folder, display):
        self.display = display
        self.log_path = os.path.join(folder, "DEBUGLOG.txt")
        for stale in (self.log_path, os.path.join(folder, "set.ini")):
            if os.path.exists(stale):
                os.remove(stale)
        with open(os.path.join(folder, "set.ini"), "wb") as f:
            f.write(b"AUTO 1\r\nAUTO1PLV 12\r\nAUTO2PLV 12\r\n")
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.path.abspath(binary)], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.log = b""
        self.answered = 0
        self.waited = 0.0  # seconds error screens waited for their key

    def read_log(self):
        if os.path.exists(self.log_path):
            with open(self.log_path, "rb") as f:
                f.seek(len(self.log))
                self.log += f.read()
        return self.log

    def poll(self, until):
        """Follows the log every millisecond until `until(log)` holds; answers error screens meanwhile.
        The time it held; None when the game ended or took too long."""
        while True:
            if self.process.poll() is not None or time.monotonic() - self.started > RUN_LIMIT_S:
                return None
            log = self.read_log()
            now = time.monotonic()
            if until(log):
                return now
            if log.count(ERROR_SCREEN) > self.answered:
                # The screen logs before it waits for its key: pressed again until the log goes on.
                self.answered += 1
                shown = len(log)
                for _ in range(50):
                    press_space(self.display, self.process.pid)
                    if os.path.getsize(self.log_path) > shown:
                        break
                self.waited += time.monotonic() - now
                continue
            time.sleep(0.001)

    def enter_select(self):
        if self.poll(lambda log: TITLE_ENTER in log) is None:
            return False
        for _ in range(6):
            time.sleep(0.3)
            if SELECT_ENTER in self.read_log():
                break
            hold_button(self.display, self.process.pid, TITLE_FIRST_BUTTON)
            deadline = time.monotonic() + 3
            while SELECT_ENTER not in self.read_log() and time.monotonic() < deadline:
                time.sleep(0.01)
            if SELECT_ENTER in self.log:
                move_pointer(self.display, self.process.pid, NOWHERE)
            release_button(self.display)
        time.sleep(1.0)  # the list is drawn
        return SELECT_ENTER in self.log

    def decide(self):
        """Holds the decide button until the select screen has left: the time it left (START)."""
        hold_button(self.display, self.process.pid, DECIDE_BUTTON)
        left = self.poll(lambda log: SELECT_EXIT in log)
        release_button(self.display)
        return left

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(RUN_LIMIT_S)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def run_from_start(binary, folder, display, measure, address_room_kb):
    """Starts the game, goes through the title and the music select screen to the chart, and gives what
    measure(game, START) makes of the run; None when the game never got there."""
    game = Game(binary, folder, display)
    try:
        if not game.enter_select():
            return None
        if address_room_kb:
            limit = (status_kb(game.process.pid, "VmSize") + address_room_kb) * 1024
            resource.prlimit(game.process.pid, resource.RLIMIT_AS, (limit, limit))
        start = game.decide()
        return None if start is None else measure(game, start)
    finally:
        game.end()


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def music_outcome(log, file_name):
    """"loaded", or the log's reason why the music was not."""
    for match in NOT_LOADED.finditer(log):
        if match.group(1).endswith(file_name.encode()):
            return match.group(2).decode(errors="replace")
    if re.search(rb"(soundfile read end:|DxSoundfile read:)\S*" + re.escape(file_name.encode()) + rb"( id:\d+)?\n",
                 log):
        return "loaded"
    return "?"


def play_figures(file_name):
    def measure(game, start):
        waited_before = game.waited
        played = game.poll(lambda log: PLAY_START in log)
        if played is None:
            return None
        return {"play_s": played - start - (game.waited - waited_before),
                "peak_mb": peak_kb(game.process.pid) / 1024, "vm_peak_mb": status_kb(game.process.pid, "VmPeak") / 1024,
                "music": music_outcome(game.read_log(), file_name)}
    return measure


def load_step(log):
    """How far the music's load had come: the last music load the log shows."""
    last = log.rfind(READ_START)
    if last < 0:
        return "-"  # the kit's sound logs a load only once it ends
    tail = log[last:]
    if READ_END in tail or b"is not loaded" in tail:
        return "done"
    return "convert" if CONVERT_START in tail else "read"


def close_figures(after_s):
    def measure(game, start):
        time.sleep(max(0.0, start + after_s - time.monotonic()))
        closed = time.monotonic()
        step = load_step(game.read_log())
        game.process.send_signal(signal.SIGTERM)
        try:
            game.process.wait(RUN_LIMIT_S)
        except subprocess.TimeoutExpired:
            return None
        return {"exit_s": time.monotonic() - closed, "step": step}
    return measure


def report(name, binary, plays, closes, rounds):
    if not plays:
        print("%-16s %s: did not reach the play" % (name, binary), flush=True)
    else:
        print("%-16s %s: play_s %.2f  peak_mb %.0f  vm_peak_mb %.0f  music: %s" % (
            name, binary, *(statistics.median(r[k] for r in plays) for k in ("play_s", "peak_mb", "vm_peak_mb")),
            plays[-1]["music"]), flush=True)
    for t, runs in closes.items():
        if len(runs) < rounds:
            print("%-16s   close at %.2f s: %d of %d runs did not end" % (name, t, rounds - len(runs), rounds),
                  flush=True)
        if runs:
            slowest = max(runs, key=lambda r: r["exit_s"])
            print("%-16s   close at %5.2f s: exit_s %.2f (%s)" % (name, t, slowest["exit_s"],
                                                               ",".join(r["step"] for r in runs)), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", action="append", required=True, help="a game binary (once or twice: A, B)")
    parser.add_argument("--game-folder", default=None, help="the built working folder (default: beside the first "
                        "binary, game/)")
    parser.add_argument("--music", default="wav-ffffffff,ogg-cut,mp3-2h", help="of " + ",".join(MUSIC))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--scratch", default="/tmp/music-limit-bench", help="where the music files and working "
                        "folders are made; kept for later runs")
    parser.add_argument("--device", default="", help="SOUND_DEVICE for program.ini (e.g. null)")
    parser.add_argument("--close-at", default=str(CLOSE_AFTER_S), help="seconds after START at which the close "
                        "runs close the window, comma-separated")
    parser.add_argument("--address-room", type=int, default=0, help="KB of address space the game may map beyond "
                        "what it has on the music select screen")
    parser.add_argument("--display", type=int, default=96)
    parser.add_argument("--make-only", action="store_true", help="make the music files and stop")
    args = parser.parse_args()
    build = os.path.dirname(os.path.abspath(args.game[0]))
    game_folder = args.game_folder or os.path.join(build, "game")
    os.makedirs(args.scratch, exist_ok=True)
    names = args.music.split(",")
    music = {name: make_music(args.scratch, name) for name in names}
    if args.make_only:
        return
    close_at = [float(t) for t in args.close_at.split(",") if t]
    server = XServer(args.display)
    try:
        print("medians of %d rounds, A B A B ...; exit_s: the slowest round, with the load's step at the close" %
              args.rounds, flush=True)
        for name in names:
            folder = make_folder(game_folder, args.scratch, name, music[name], args.device)
            plays = {binary: [] for binary in args.game}
            closes = {binary: {t: [] for t in close_at} for binary in args.game}
            for _ in range(args.rounds):
                for binary in args.game:
                    played = run_from_start(binary, folder, server.display, play_figures(MUSIC[name][0]),
                                            args.address_room)
                    if played is not None:
                        plays[binary].append(played)
                    for t in close_at:
                        closed = run_from_start(binary, folder, server.display, close_figures(t), args.address_room)
                        if closed is not None:
                            closes[binary][t].append(closed)
            for binary in args.game:
                report(name, binary, plays[binary], closes[binary], args.rounds)
            shutil.rmtree(folder, ignore_errors=True)
    finally:
        server.close()


if __name__ == "__main__":
    main()
