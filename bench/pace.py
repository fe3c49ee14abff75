"""The flip's pace on screen: presses the random button a few times and times, from fast grabs
of one row of the card area, every change the flip makes. A flip draws on 20 of its 21 steps
(the back is held for one); the clock rule gives one step on the first 10 ms tick at least
55 ms after the last, so 60 ms a step.

    /usr/bin/python3 bench/pace.py build/velmoracle [flips]
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402
import xgrab  # noqa: E402

ROW = (32, 420, 348, 1)  # across the card area, below the light area
RANDOM_BUTTON = (580 + 50, 233 + 20)
NOMINAL_MS = 60.0
STEPS = 20  # intervals from the first drawing of a flip (step 1000) to its last (4005)


def flip_changes(d, grabber, wid, timeout=4.0):
    """Times (ms after the press was sent) at which the row changed."""
    last = grabber.grab(wid, *ROW)
    # The grabs start before the press: xdotool takes longer than a step to return.
    click = subprocess.Popen(["xdotool", "mousemove", "--window", str(wid), str(RANDOM_BUTTON[0]),
                              str(RANDOM_BUTTON[1]), "click", "1"], env=d.env())
    pressed = time.monotonic()
    changes = []
    while time.monotonic() - pressed < timeout:
        row = grabber.grab(wid, *ROW)
        if (row != last).any():
            changes.append(1000 * (time.monotonic() - pressed))
            last = row
    click.wait(timeout=10)
    return changes


def main():
    program = os.path.abspath(sys.argv[1])
    flips = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    d = desktop.Desktop().start()
    s = desktop.Session(d, program)
    paces, intervals = [], []
    try:
        s.start()
        wid = s.wait_window()
        time.sleep(1.5)
        grabber = xgrab.Grabber(d.display)
        try:
            for _ in range(flips):
                changes = flip_changes(d, grabber, wid)
                if len(changes) != STEPS:
                    print("flip with %d changes on screen (expected %d): %s" % (len(changes), STEPS,
                          " ".join("%.0f" % c for c in changes)))
                    continue
                paces.append((changes[-1] - changes[0]) / STEPS)
                intervals += [b - a for a, b in zip(changes, changes[1:])]
                time.sleep(0.5)
        finally:
            grabber.close()
    finally:
        s.close()
        d.stop()
    if not paces:
        print("no flip measured")
        return
    print("step pace per flip: median %.2f ms, range %.2f .. %.2f ms (nominal %.0f ms: %+.1f %%)" % (
        statistics.median(paces), min(paces), max(paces), NOMINAL_MS,
        100 * (statistics.median(paces) / NOMINAL_MS - 1)))
    one = [i for i in intervals if i < 1.5 * NOMINAL_MS]
    print("single-step intervals: median %.1f ms, range %.1f .. %.1f ms over %d" % (
        statistics.median(one), min(one), max(one), len(one)))


if __name__ == "__main__":
    main()
