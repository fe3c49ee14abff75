"""What the program plays reaches the sound server: every sound of a long run, each cut off by
the next, and the sounds after a server went away and came back."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audio  # noqa: E402
import desktop  # noqa: E402
import test_fortune  # noqa: E402
from audio import RATE  # noqa: E402
from desktop import RANDOM_BUTTON, DesktopTest, resource_file  # noqa: E402

FREE_PLACE = (420, 110)
RANDOM_AREA = (580, 233, 103, 39)
EARLY, LATE = 0.1, 0.4  # seconds a sound may be found before and after its press
SOUNDS = {name: audio.read_wave(resource_file("WAV", name))[1]
          for name in ("A01", "A02", "A03", "A07", "A09", "A10")}


class Run:
    """Presses on the real window, with the time of each sound they start."""

    def __init__(self, test, wid):
        self.test, self.wid = test, wid
        self.events = []  # (monotonic time, sound name, seconds until the next sound cuts it or None)

    def act(self, args, sound, cut_after=None):
        before = time.monotonic()
        self.test.desktop.run(["xdotool"] + args)
        self.events.append(((before + time.monotonic()) / 2, sound, cut_after))

    def random(self):
        """A card drawn at random; back once the card change has ended."""
        click = ["mousemove", "--window", str(self.wid), str(RANDOM_BUTTON[0]), str(RANDOM_BUTTON[1]), "click", "1"]
        self.test.assertTrue(self.test.press_until_released(self.wid, RANDOM_AREA, lambda: self.act(click, "A03")),
                             "the card change did not end")

    def cutting_round(self):
        """Esc's voice, cut by a middle press, whose sound the release cuts in turn."""
        # The sleeps pace the presses, as a hand does: how long each sound plays before it is cut.
        self.act(["key", "--window", str(self.wid), "Escape"], "A07", 0.4)
        time.sleep(0.4)
        self.act(["mousemove", "--window", str(self.wid), str(FREE_PLACE[0]), str(FREE_PLACE[1]),
                  "mousedown", "2"], "A09", 0.12)
        time.sleep(0.12)
        self.act(["mouseup", "2"], "A10")
        # The quiet after the release's sound, where the cut sounds must not go on: nothing
        # happens in it, so there is nothing to wait for.
        time.sleep(0.6)


def check_heard(test, recording, events):
    """Finds every event's sound in the recording just after the press that started it;
    returns where each begins (in samples)."""
    samples, first = recording
    places = []
    for i, (t, name, cut_after) in enumerate(events):
        sound = SOUNDS[name]
        length = len(sound) if cut_after is None else min(len(sound), int((cut_after - 0.04) * RATE))
        skip = int(0.02 * RATE)
        expected = int((t - first) * RATE)
        score, at = audio.find(samples, sound[skip:length], expected - int(EARLY * RATE),
                               expected + int(LATE * RATE))
        with test.subTest(sound=i, name=name):
            test.assertGreater(score, 0.8, "sound %d (%s) not heard; best %.2f at %.2f s, pressed at %.2f s"
                               % (i, name, score, at / RATE, t - first))
        places.append(at - skip)
    return places


class RecordedTest(DesktopTest):
    pulse = True

    def start_recorded(self):
        """The program started while its sound server is recorded, its opening voice under way."""
        session = self.new_session()
        recorder = audio.Recorder(session)
        self.addCleanup(recorder.stop)
        self.assertTrue(recorder.wait_started(), "nothing recorded")
        _, wid = self.start_program(session, first_frame=True)
        self.assertTrue(recorder.wait_heard(SOUNDS["A01"][RATE // 4:RATE // 4 + RATE]), "opening voice not heard")
        return recorder, wid

    def test_opening_voice_then_thirty_sounds_each_heard_and_each_cut_by_the_next(self):
        recorder, wid = self.start_recorded()
        run = Run(self, wid)
        for _ in range(8):
            run.random()
            run.cutting_round()
        recording = recorder.stop()
        samples = recording[0]

        # The opening voice starts on the first tick, cut off by the first press.
        opening, opening_at = audio.find(samples, SOUNDS["A01"][RATE // 4:RATE])
        self.assertGreater(opening, 0.8, "opening voice not heard")
        self.assertEqual(len(run.events), 32)
        places = check_heard(self, recording, run.events)
        self.assertGreater(places[0], opening_at)

        # A cut sound stops at once: after the release's short sound, silence until the next
        # press, though Esc's voice alone would still go on.
        release = SOUNDS["A10"]
        for i, (_, name, _) in enumerate(run.events):
            if name != "A10":
                continue
            after = places[i] + len(release) + int(0.06 * RATE)
            quiet = audio.rms(samples[after:after + int(0.3 * RATE)])
            with self.subTest(release=i):
                self.assertLess(quiet, 0.02 * audio.rms(release), "a cut sound went on playing")
        sys.stderr.write("\n%d sounds heard, the first %.2f s after the opening voice\n"
                         % (len(places), (places[0] - opening_at) / RATE))

    def test_opening_voice_then_the_fortune_sound(self):
        recorder, wid = self.start_recorded()
        test_fortune.type_wish(self, wid)
        run = Run(self, wid)
        run.act(["key", "--window", str(wid), "Return"], "A02")
        self.assertTrue(recorder.wait_heard(SOUNDS["A02"]), "the fortune sound not heard")
        recording = recorder.stop()
        samples = recording[0]
        self.assertGreater(float(abs(samples).max()), 1000, "nothing was played")
        opening_score, opening_at = audio.find(samples, SOUNDS["A01"][RATE // 4:RATE // 4 + RATE])
        fortune_at = check_heard(self, recording, run.events)[0]
        self.assertGreater(opening_score, 0.8)
        self.assertGreater(fortune_at, opening_at + RATE)


class ServerComesAndGoesTest(DesktopTest):

    def test_silent_without_a_server_then_heard_when_it_comes_and_again_after_a_restart(self):
        session = self.new_session(pulse=False)
        proc, wid = self.start_program(session, first_frame=True)
        run = Run(self, wid)
        run.random()

        # Without a server the player waits for the next sound, it does not retry on its own.
        self.assertIn("threaded-ml", audio.thread_names(proc.pid))
        before = audio.thread_cpu_ticks(proc.pid, "threaded-ml")
        # A retry would show as work in this while; there is no state to wait for.
        time.sleep(3)
        self.assertLessEqual(audio.thread_cpu_ticks(proc.pid, "threaded-ml") - before, 1)

        for attempt in ("appears", "restarted"):
            with self.subTest(server=attempt):
                session.start_pulse()
                recorder = audio.Recorder(session)
                self.assertTrue(recorder.wait_started(), "nothing recorded")
                run.events = []
                for _ in range(3):
                    run.random()
                    run.cutting_round()
                check_heard(self, recorder.stop(), run.events)
                self.assertIsNone(proc.poll())
                self.assertEqual(self.desktop.windows(), [wid], "a message or a second window showed")
            desktop.end_process(session.pulse, signal.SIGKILL if attempt == "appears" else signal.SIGTERM)
            # A press while the server is away is silent and harmless.
            run.random()
        self.assertIsNone(proc.poll())


if __name__ == "__main__":
    desktop.main()
