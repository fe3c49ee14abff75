"""Compares the audio paths a sound can take (a fresh QAudioSink per sound, an SDL2 queue,
the libpulse player, and a silent baseline), each on a PulseAudio server of its own with a
null sink whose monitor is recorded. Every sound is a noise marker of its own, found in the
recording by correlation.

    cmake --build build --target velmoracle_soundpaths
    /usr/bin/python3 bench/sound_paths.py [--runs 3] [--paths qt,sdl,sdlpulse,pulse,none]
                                          [--json out.json] [--quick]

Figures per path, median and range over the runs:
  heard      sounds found in the recording, of 200 plays of 150 ms, 0.5 s apart
  whole      of those, the ones heard to their last sample
  delay      from the call to the first sample at the server (median, 95th percentile)
  call       how long play() took
  cut call   how long play() took while an older sound was playing (20 cuts)
  cut stop   from that call until the older sound stopped at the server
  idle CPU   utime + stime over 20 s with no sound playing
  VmRSS, VmHWM after all that
  restart    heard after the server was killed and started again (first play, of 5)
  late       heard when the server came only after the program had started and played once
  away CPU   utime + stime over 5 s while no server was there
Times at the server are good to a few milliseconds.
"""

import argparse
import contextlib
import json
import os
import select
import signal
import statistics
import subprocess
import sys
import threading
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402

RATE = 22050
PLAYS, PLAY_MS, PLAY_EVERY = 200, 150, 0.5
CUTS, CUT_OLD_MS, CUT_NEW_MS, CUT_AFTER, CUT_EVERY = 20, 1500, 600, 0.7, 2.4
IDLE_S, AWAY_S, RETRIES, RETRY_EVERY = 20, 5, 5, 1.0
FIND_SAMPLES, SEARCH_S, MATCH = 1024, 3.0, 0.5
BLOCK = 110  # 5 ms


def marker(sound_id, count):
    """The samples bench/sound/Marker.cpp writes for sound_id."""
    n = np.arange(count, dtype=np.uint32)
    with np.errstate(over="ignore"):
        x = (np.uint32(sound_id) * np.uint32(0x9E3779B1) + n * np.uint32(0x85EBCA6B)
             + np.uint32(0x6A09E667))
        x ^= x >> np.uint32(16)
        x *= np.uint32(0x7FEB352D)
        x ^= x >> np.uint32(15)
        x *= np.uint32(0x846CA68B)
        x ^= x >> np.uint32(16)
    return (((x >> np.uint32(16)).astype(np.int32) - 32768) >> 2).astype(np.float64)


def sample_count(ms):
    return RATE * ms // 1000


class NoDisplay:
    """A Session's environment without an X server: the sound path needs none."""

    def env(self):
        return dict(os.environ)


class Track:
    """Samples recorded from the monitor, with the CLOCK_MONOTONIC time of each."""

    def __init__(self, chunks):
        data = b"".join(c for _, c in chunks)
        self.samples = np.frombuffer(data[:len(data) // 2 * 2], "<i2").astype(np.float64)
        self.arrived = np.array([t for t, _ in chunks])
        self.first = np.cumsum([0] + [len(c) for _, c in chunks[:-1]]) / 2.0
        # The null sink hands a block to its monitor when the block's first sample is due,
        # and each new stream rewinds it a little: the clock is read near each sample from
        # the chunks that came soonest. Good to a few milliseconds.
        self.due = self.arrived - self.first / RATE

    def index(self, t):
        return int(round((t - self.due[0]) * RATE))

    def time(self, i):
        near = np.abs(self.first - i) < RATE / 2
        return float(np.percentile(self.due[near] if near.any() else self.due, 10)) + i / RATE

    def covers(self, t):
        return 0 <= self.index(t) < len(self.samples)


class Recorder:
    """parec on the null sink's monitor at low latency; each chunk stamped when read."""

    def __init__(self, env):
        self.chunks = []
        self.proc = subprocess.Popen(
            ["parec", "-d", "null.monitor", "--raw", "--rate=%d" % RATE, "--channels=1",
             "--format=s16le", "--latency-msec=5"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        if not desktop.wait_for(lambda: len(self.chunks) > 2, 10):
            raise RuntimeError("no recording from the monitor")

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            data = os.read(fd, 65536)
            if not data:
                return
            self.chunks.append((time.monotonic(), data))

    def stop(self):
        desktop.end_process(self.proc, signal.SIGINT)
        self.thread.join(5)
        self.proc.stdout.close()
        return Track(self.chunks)


class Program:
    """velmoracle_soundpaths on one path, answering one line per command."""

    def __init__(self, binary, path, env, log_path):
        with open(log_path, "ab") as log:
            self.proc = subprocess.Popen([binary, path], env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=log)
        self.pending = b""

    def call(self, line, timeout=10):
        """(CLOCK_MONOTONIC time of the call, its duration), both in seconds."""
        self.proc.stdin.write(line.encode() + b"\n")
        self.proc.stdin.flush()
        end = time.monotonic() + timeout
        while b"\n" not in self.pending:
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0, end - time.monotonic()))
            data = os.read(self.proc.stdout.fileno(), 4096) if ready else b""
            if not data:
                raise RuntimeError("no answer to %r" % line)
            self.pending += data
        answer, self.pending = self.pending.split(b"\n", 1)
        words = answer.split()
        return int(words[-2]) / 1e9, int(words[-1]) / 1e9

    def play(self, sound_id, ms):
        t, duration = self.call("play %d %d" % (sound_id, ms))
        return {"id": sound_id, "ms": ms, "t": t, "call": duration}

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def cpu_over(self, seconds):
        before = self.cpu_seconds()
        time.sleep(seconds)
        return self.cpu_seconds() - before

    def memory_kib(self):
        values = {}
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    values[key] = int(rest.split()[0])
        return values

    def close(self):
        try:
            self.proc.stdin.write(b"quit\n")
            self.proc.stdin.close()
            self.proc.wait(5)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            desktop.end_process(self.proc)


def correlate(segment, template):
    """Normalised correlation of template at every offset inside segment."""
    size = 1 << int(len(segment) + len(template)).bit_length()
    raw = np.fft.irfft(np.fft.rfft(segment, size) * np.conj(np.fft.rfft(template, size)), size)
    count = len(segment) - len(template) + 1
    power = np.concatenate(([0.0], np.cumsum(segment * segment)))
    energy = np.sqrt(np.maximum(power[len(template):] - power[:count], 0))
    norm = np.linalg.norm(template)
    # Near silence the quotient is rounding noise, not a match.
    return np.where(energy > 0.1 * norm, raw[:count] / (norm * np.maximum(energy, 1e-9)), 0.0)


def find(tracks, play):
    """Index of the play's first sample in the track that holds it, else None."""
    track = next((tr for tr in tracks if tr.covers(play["t"])), None)
    if track is None:
        return None, None
    template = marker(play["id"], min(FIND_SAMPLES, sample_count(play["ms"])))
    lo = max(0, track.index(play["t"] - 0.05))
    segment = track.samples[lo:track.index(play["t"] + SEARCH_S) + len(template)]
    if len(segment) < len(template):
        return track, None
    score = correlate(segment, template)
    best = int(np.argmax(score))
    return track, (lo + best if score[best] >= MATCH else None)


def heard_blocks(track, onset, play):
    """The first 5 ms block of the play found after onset, the block where it stops, and
    how many blocks the sound has."""
    sound = marker(play["id"], sample_count(play["ms"]))
    got = track.samples[onset:onset + len(sound)]
    blocks = len(sound) // BLOCK
    got = np.pad(got, (0, len(sound) - len(got)))[:blocks * BLOCK].reshape(blocks, BLOCK)
    want = sound[:blocks * BLOCK].reshape(blocks, BLOCK)
    match = (got * want).sum(1) / (np.linalg.norm(got, axis=1) * np.linalg.norm(want, axis=1)
                                   + 1e-9) >= MATCH
    first = int(np.argmax(match))
    misses = np.nonzero(~match[first:])[0]
    return first, first + int(misses[0] if len(misses) else blocks - first), blocks


def locate(tracks, play):
    """Adds to play when its first sample reached the server and when it stopped there."""
    track, onset = find(tracks, play)
    play["heard"] = onset is not None
    if onset is not None:
        first, end, blocks = heard_blocks(track, onset, play)
        play["onset"] = track.time(onset)
        play["stopped"] = track.time(onset + end * BLOCK)
        # Qt loses a few samples at the start of a stream: one block of slack either end.
        play["whole"] = first <= 1 and end >= blocks - 1
    return play


def every(seconds, count, action):
    start = time.monotonic()
    results = []
    for i in range(count):
        time.sleep(max(0, start + i * seconds - time.monotonic()))
        results.append(action(i))
    return results


def cut_pair(prog, i):
    old = prog.play(1000 + 2 * i, CUT_OLD_MS)
    time.sleep(max(0, old["t"] + CUT_AFTER - time.monotonic()))
    return old, prog.play(1001 + 2 * i, CUT_NEW_MS)


def comes_back(session, prog, first_id):
    """Starts the server, then plays RETRIES sounds: (the plays, the recording)."""
    session.start_pulse()
    rec = Recorder(session.env())
    time.sleep(1)
    plays = every(RETRY_EVERY, RETRIES, lambda i: prog.play(first_id + i, PLAY_MS))
    time.sleep(SEARCH_S)
    return plays, rec.stop()


@contextlib.contextmanager
def program_on(binary, path, pulse):
    """The bench program on path, in a session of its own: (session, program)."""
    s = desktop.Session(NoDisplay(), binary, pulse=pulse)
    prog = None
    try:
        rec = Recorder(s.env()) if pulse else None
        prog = Program(s.program, path, s.env(), s.path("program.log"))
        time.sleep(0.5)
        yield s, prog, rec
    finally:
        if prog:
            prog.close()
        s.close()


def lifetime(binary, path):
    """One program's life: plays, cuts, idle, the server killed and back."""
    with program_on(binary, path, pulse=True) as (s, prog, rec):
        out = {"plays": every(PLAY_EVERY, PLAYS, lambda i: prog.play(i, PLAY_MS))}
        time.sleep(PLAY_EVERY)
        out["cuts"] = every(CUT_EVERY, CUTS, lambda i: cut_pair(prog, i))
        time.sleep(2)
        out["idle_cpu"] = prog.cpu_over(IDLE_S)
        out["memory"] = prog.memory_kib()
        desktop.end_process(s.pulse, signal.SIGKILL)
        tracks = [rec.stop()]
        time.sleep(1)
        out["away_call"] = prog.play(3000, PLAY_MS)["call"]
        out["away_cpu"] = prog.cpu_over(AWAY_S)
        out["restart"], track = comes_back(s, prog, 3001)
        tracks.append(track)
    for play in out["plays"] + [p for pair in out["cuts"] for p in pair] + out["restart"]:
        locate(tracks, play)
    return out


def late_server(binary, path):
    """The server comes only after the program started and played once."""
    with program_on(binary, path, pulse=False) as (s, prog, _):
        out = {"none_call": prog.play(4000, PLAY_MS)["call"], "none_cpu": prog.cpu_over(AWAY_S)}
        out["late"], track = comes_back(s, prog, 4001)
    for play in out["late"]:
        locate([track], play)
    return out


def percentile(values, q):
    return float(np.percentile(values, q)) if values else float("nan")


def figures(life, late):
    """The per-run figures of one path."""
    plays = life["plays"]
    heard = [p for p in plays if p["heard"]]
    delays = [1000 * (p["onset"] - p["t"]) for p in heard]
    cuts = [(old, new) for old, new in life["cuts"] if old["heard"]]
    stops = [1000 * (old["stopped"] - new["t"]) for old, new in cuts]
    return {
        "heard %": 100 * len(heard) / len(plays),
        "whole %": 100 * sum(p["whole"] for p in heard) / len(plays),
        "delay median ms": percentile(delays, 50),
        "delay p95 ms": percentile(delays, 95),
        "call median ms": percentile([1000 * p["call"] for p in plays], 50),
        "call p95 ms": percentile([1000 * p["call"] for p in plays], 95),
        "cut call median ms": percentile([1000 * new["call"] for _, new in life["cuts"]], 50),
        "cut stop median ms": percentile(stops, 50),
        "cut stop p95 ms": percentile(stops, 95),
        "cut new heard %": 100 * sum(new["heard"] for _, new in life["cuts"]) / len(life["cuts"]),
        "idle CPU ms / %ds" % IDLE_S: 1000 * life["idle_cpu"],
        "VmRSS MiB": life["memory"]["VmRSS"] / 1024,
        "VmHWM MiB": life["memory"]["VmHWM"] / 1024,
        "no-server call ms": 1000 * life["away_call"],
        "away CPU ms / %ds" % AWAY_S: 1000 * life["away_cpu"],
        "restart: first heard": float(life["restart"][0]["heard"]),
        "restart: heard of %d" % RETRIES: float(sum(p["heard"] for p in life["restart"])),
        "late: no-server call ms": 1000 * late["none_call"],
        "late: no-server CPU ms / %ds" % AWAY_S: 1000 * late["none_cpu"],
        "late: first heard": float(late["late"][0]["heard"]),
        "late: heard of %d" % RETRIES: float(sum(p["heard"] for p in late["late"])),
    }


def measure(binary, path, into):
    try:
        into[path] = figures(lifetime(binary, path), late_server(binary, path))
    except Exception as e:  # one path failing must not hide the others
        into[path] = {"error": repr(e)}


def available(binary, path):
    return subprocess.run([binary, path], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=20).returncode != 2


def cell(values, yes_no=False):
    values = [v for v in values if v == v]
    if not values:
        return "-"
    if yes_no:
        return "%d of %d runs" % (sum(values), len(values))
    lo, mid, hi = min(values), statistics.median(values), max(values)
    fmt = "%.0f" if max(abs(lo), abs(hi)) >= 100 else "%.2f" if max(abs(lo), abs(hi)) < 10 else "%.1f"
    return fmt % mid if lo == hi else (fmt + " (" + fmt + "–" + fmt + ")") % (mid, lo, hi)


def table(runs, paths):
    rows = next(iter(r[p] for r in runs for p in paths if "error" not in r[p]), {})
    lines = ["| figure | " + " | ".join(paths) + " |", "|---|" + "---|" * len(paths)]
    for row in rows:
        cells = [cell([r[p][row] for r in runs if row in r[p]], row.endswith("first heard"))
                 for p in paths]
        lines.append("| %s | %s |" % (row, " | ".join(cells)))
    for i, r in enumerate(runs):
        for p in paths:
            if "error" in r[p]:
                lines.append("run %d, %s: %s" % (i + 1, p, r[p]["error"]))
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(here, "..", "build", "bench",
                                                          "velmoracle_soundpaths"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--paths", default="qt,sdl,sdlpulse,pulse,none")
    parser.add_argument("--json", help="also write every run's figures here")
    parser.add_argument("--quick", action="store_true", help="a few plays, to try the bench")
    args = parser.parse_args()
    if args.quick:
        global PLAYS, CUTS, IDLE_S
        PLAYS, CUTS, IDLE_S = 20, 4, 3
    binary = os.path.abspath(args.program)
    paths = [p for p in args.paths.split(",") if available(binary, p)]
    runs = []
    for i in range(args.runs):
        into = {}
        threads = [threading.Thread(target=measure, args=(binary, p, into)) for p in paths]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        runs.append(into)
        print("run %d of %d done" % (i + 1, args.runs), file=sys.stderr)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(runs, f, indent=1)
    print("%d runs, paths in parallel, each on its own server; median (min–max)\n" % len(runs))
    print(table(runs, paths))


if __name__ == "__main__":
    main()
