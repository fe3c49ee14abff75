"""What one card flip costs the program and the X server together, in alternating runs of one or
more builds on one private X desktop: processor time of all the program's threads and of the X
server over a fixed span after a press on the random button, less the same span at rest.

    /usr/bin/python3 bench/flip.py build/velmoracle [OTHER/velmoracle ...] [--rounds 4] [--flips 10] [--scale 2]
"""

import argparse
import math
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402
from idle import MapWatch, proc_cpu_s, proc_status_kib  # noqa: E402

SETTLE_S = 3.0   # the opening sound and the first steps are start-up
SPAN_S = 3.5     # a flip and the new card's first steps end well within it
RANDOM_BUTTON = (630, 252)


def measure(d, watch, program, flips, scale):
    s = desktop.Session(d, program)
    try:
        proc = s.start()
        wid = watch.wait_mapped(b"Velmoracle")
        time.sleep(SETTLE_S)
        both = lambda: (proc_cpu_s(proc.pid), proc_cpu_s(d.xvfb.pid))
        c0 = both()
        time.sleep(SPAN_S)
        c1 = both()
        rest = (c1[0] - c0[0], c1[1] - c0[1])
        anon0, = proc_status_kib(proc.pid, "RssAnon")
        at = [str(math.floor(v * scale + 0.5) + (1 if scale >= 2 else 0)) for v in RANDOM_BUTTON]
        program_ms, server_ms = [], []
        for _ in range(flips):
            c0 = both()
            d.run(["xdotool", "mousemove", "--window", str(wid), *at, "click", "1"])
            time.sleep(SPAN_S)
            c1 = both()
            program_ms.append(1000 * (c1[0] - c0[0] - rest[0]))
            server_ms.append(1000 * (c1[1] - c0[1] - rest[1]))
        anon1, = proc_status_kib(proc.pid, "RssAnon")
        if proc.poll() is not None:
            raise RuntimeError("%s ended early" % program)
        return {"flip ms": statistics.median(p + x for p, x in zip(program_ms, server_ms)),
                "program ms": statistics.median(program_ms), "X ms": statistics.median(server_ms),
                "rest ms/span": 1000 * sum(rest), "anon MiB": anon0 / 1024, "anon after MiB": anon1 / 1024}
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--flips", type=int, default=10)
    parser.add_argument("--scale", type=float, default=1.0)
    args = parser.parse_args()
    if args.scale != 1:
        os.environ["QT_SCALE_FACTOR"] = "%g" % args.scale
    d = desktop.Desktop(int(1024 * max(1, args.scale)), int(768 * max(1, args.scale))).start()
    watch = MapWatch(d.display)
    runs = {p: [] for p in args.programs}
    try:
        for i in range(args.rounds):
            for p in args.programs if i % 2 == 0 else args.programs[::-1]:
                runs[p].append(measure(d, watch, os.path.abspath(p), args.flips, args.scale))
                print("round %d %s  %s" % (i + 1, p, "  ".join("%s %.2f" % kv for kv in runs[p][-1].items())),
                      flush=True)
    finally:
        watch.close()
        d.stop()
    print()
    for p, rs in runs.items():
        print("%s  %s" % (p, "  ".join("%s %.2f" % (k, statistics.median(r[k] for r in rs)) for k in rs[0])))


if __name__ == "__main__":
    main()
