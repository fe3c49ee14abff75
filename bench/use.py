"""What the program holds after use: resident and anonymous memory, by mapping, at rest after
start-up and again at rest after a number of card changes (presses of the random button), on a
private X desktop. Memory that grows with use shows here and not in idle.py.

    /usr/bin/python3 bench/use.py build/velmoracle [changes]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402
from idle import MapWatch  # noqa: E402

RANDOM_BUTTON = (580 + 50, 233 + 20)
CHANGE_S = 2.2  # a card change is 21 steps of 60 ms, and the press itself
SETTLE_S = 3.0


def by_mapping(pid):
    """Resident and anonymous KiB of each mapping, summed by the name of what is mapped."""
    sizes, name = {}, None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            parts = line.split()
            if not parts[0].endswith(":"):
                name = os.path.basename(parts[5]) if len(parts) > 5 else "[anon]"
                continue
            if parts[0] in ("Rss:", "Anonymous:"):
                rss, anon = sizes.get(name, (0, 0))
                sizes[name] = (rss + int(parts[1]), anon) if parts[0] == "Rss:" else (rss, anon + int(parts[1]))
    return sizes


def main():
    program = os.path.abspath(sys.argv[1])
    changes = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    d = desktop.Desktop().start()
    watch = MapWatch(d.display)
    s = desktop.Session(d, program)
    try:
        proc = s.start()
        wid = watch.wait_mapped(b"Velmoracle")
        time.sleep(SETTLE_S)
        before = by_mapping(proc.pid)
        for _ in range(changes):
            d.run(["xdotool", "mousemove", "--window", str(wid), str(RANDOM_BUTTON[0]), str(RANDOM_BUTTON[1]),
                   "click", "1"])
            time.sleep(CHANGE_S)
        time.sleep(SETTLE_S)
        after = by_mapping(proc.pid)
        if proc.poll() is not None:
            raise RuntimeError("the program ended early")
    finally:
        watch.close()
        s.close()
        d.stop()

    def total(sizes, i):
        return sum(v[i] for v in sizes.values()) / 1024

    print("after start-up     RSS %7.2f MiB  anon %6.2f MiB" % (total(before, 0), total(before, 1)))
    print("after %3d changes  RSS %7.2f MiB  anon %6.2f MiB" % (changes, total(after, 0), total(after, 1)))
    grown = sorted(after, key=lambda k: before.get(k, (0, 0))[0] - after[k][0])
    print("grown most (RSS KiB):")
    for name in grown[:6]:
        was = before.get(name, (0, 0))[0]
        print("  %-40s %7d -> %7d" % (name, was, after[name][0]))


if __name__ == "__main__":
    main()
