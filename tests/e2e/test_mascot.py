"""The mascot on the real program's window: its movement and its pace on screen, and the
heart gauge above it."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xgrab  # noqa: E402
import desktop  # noqa: E402
from desktop import DesktopTest, mean_difference, picture  # noqa: E402

MASCOT = (380, 147, 78, 138)   # x, y, width, height of a cel on the window
GAUGE = (402, 128, 40, 19)
GAUGE_ART = (786, 144)
BLANK_COLUMN = 10
STEP_MS = 55
DEFAULT_STEPS = 11             # speed 3: an action lasts MascotDelay 10 + 1 steps
GRAB_SECONDS = 5.0


def cels(sheet):
    """Every cel of the sprite sheet, by (column, row)."""
    w, h = MASCOT[2], MASCOT[3]
    return {(c, r): sheet[r * h:(r + 1) * h, c * w:(c + 1) * w] for c in range(12) for r in range(3)}


def which_cel(area, sheet_cels):
    best, key = None, None
    for k, cel in sheet_cels.items():
        d = float(abs(area - cel).mean())
        if best is None or d < best:
            best, key = d, k
    return key if best < 6 else None


class MascotTest(DesktopTest):

    def watch(self, wid, seconds, sheet_cels):
        """(seconds, (column, row) or None) whenever what the mascot's place shows changes, and
        the spans (from, to) in which the watcher itself was held up for more than half a step
        and may have missed a cel."""
        grabber = xgrab.Grabber(self.desktop.display)
        self.addCleanup(grabber.close)
        frames, blind = [], []
        start = last = time.monotonic()
        while last - start < seconds:
            key = which_cel(grabber.grab(wid, *MASCOT), sheet_cels)
            now = time.monotonic()
            if now - last > STEP_MS / 2000:
                blind.append((last - start, now - start))
            last = now
            if not frames or frames[-1][1] != key:
                frames.append((now - start, key))
        return frames, blind

    def test_moves_through_its_rows_at_the_set_pace(self):
        sheet = picture("JPG", "Mascot")
        sheet_cels = cels(sheet)
        # the speed saved in the settings (None: no settings file), steps an action lasts
        for speed, steps in ((None, DEFAULT_STEPS), (0, 8), (3, DEFAULT_STEPS)):
            with self.subTest(speed=speed):
                session = self.new_session()
                if speed is not None:
                    session.write_settings({"Fate": 0, "MascotSpeed": speed})
                _, wid = self.start_program(session, first_frame=True)
                frames, blind = self.watch(wid, GRAB_SECONDS, sheet_cels)
                self.assertTrue(all(key is not None for _, key in frames), "the mascot's place shows no cel")
                self.assertTrue(all(col != BLANK_COLUMN for _, (col, _) in frames), frames)
                # An action is judged only where the watcher saw every step of it: a busy machine
                # can hold the watcher up, not only the program.
                seen = lambda a, b: not any(f < b + STEP_MS / 1000 and a - STEP_MS / 1000 < t for f, t in blind)
                # Every action opens with rows 2, 1, 0 of one cel on successive steps.
                starts = [i for i, (_, (_, row)) in enumerate(frames) if row == 2]
                self.assertGreaterEqual(len(starts), 5, frames)
                for i in starts[:-1]:
                    (t2, (c2, _)), (t1, (c1, r1)), (t0, (c0, r0)) = frames[i:i + 3]
                    if not seen(t2, t0):
                        continue
                    self.assertEqual((c1, r1, c0, r0), (c2, 1, c2, 0), frames)
                    self.assertLess(t0 - t2, 4 * STEP_MS / 1000, frames)
                times = [frames[i][0] for i in starts]
                gaps = [b - a for a, b in zip(times, times[1:]) if seen(a, b)]
                self.assertGreaterEqual(len(gaps), 2, "the watcher was held up through most of the run: %s" % blind)
                nominal = steps * STEP_MS / 1000
                for gap in gaps:
                    self.assertGreater(gap, nominal - 0.03, gaps)
                    self.assertLess(gap, nominal * 1.35, gaps)
                sys.stderr.write("\nmascot at speed %s: %d actions, %.0f ms apart on average (nominal %.0f ms)\n"
                                 % (speed, len(starts), 1000 * sum(gaps) / len(gaps), 1000 * nominal))
                if speed is None:
                    # With no card seen yet the heart value starts at 0: an empty bar and one heart.
                    shot = self.still_screenshot(wid, session.path("mascot.png"),
                                                 desktop.rect_mask(desktop.WINDOW_SIZE, GAUGE))
                    self.assertLess(mean_difference(shot, sheet, *GAUGE, GAUGE_ART[0], GAUGE_ART[1] + GAUGE[3]), 6)
                session.close()

    def test_a_hidden_mascot_stands_still_and_shows_the_panel(self):
        session = self.new_session()
        session.write_settings({"Fate": 0, "NoMascot": 1})
        _, wid = self.start_program(session, first_frame=True)
        frames, _ = self.watch(wid, 3.0, cels(picture("JPG", "Mascot")))
        # One picture all along: the blank cel, which is the panel itself.
        self.assertEqual(len(frames), 1, frames)
        self.assertIn(frames[0][1], (None, (BLANK_COLUMN, 0)), frames)
        shot = self.still_screenshot(wid, session.path("hidden.png"), desktop.rect_mask(desktop.WINDOW_SIZE, MASCOT))
        self.assertLess(mean_difference(shot, picture("JPG", "Base"), *MASCOT), 6)


if __name__ == "__main__":
    desktop.main()
