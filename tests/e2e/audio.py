"""What reached the sound server: recording its null sink and finding sounds in it."""

import signal
import subprocess
import threading
import time
import wave

import desktop

RATE = 22050
HEARD = 0.8  # the correlation at which a sound counts as heard


def read_wave(path):
    import numpy
    with wave.open(path) as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        return w.getframerate(), numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)


class Recorder:
    """The session's null sink monitor at low latency, with the time each sample arrived:
    parec's own file mode buffers for seconds and loses the timeline."""

    CHUNK = RATE // 100  # samples

    def __init__(self, session):
        self.proc = subprocess.Popen(
            ["parec", "-d", "null.monitor", "--raw", "--rate=%d" % RATE, "--channels=1",
             "--format=s16le", "--latency-msec=10"], env=session.env(),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.chunks = []  # (monotonic time of arrival, bytes)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            data = self.proc.stdout.read(2 * self.CHUNK)
            if not data:
                return
            self.chunks.append((time.monotonic(), data))

    def samples(self):
        """What has been recorded so far."""
        import numpy
        return numpy.frombuffer(b"".join(c for _, c in list(self.chunks)), dtype="<i2").astype(float)

    def wait_started(self, timeout=10):
        """Whether the first samples arrived within timeout seconds."""
        return bool(desktop.wait_for(lambda: self.chunks, timeout))

    def wait_heard(self, sound, timeout=10):
        """Whether sound is found in the recording within timeout seconds."""
        return bool(desktop.wait_for(lambda: find(self.samples(), sound)[0] > HEARD, timeout, 0.1))

    def stop(self):
        """(the samples, the monotonic time of the first one)."""
        import numpy
        desktop.end_process(self.proc, signal.SIGINT)
        self.thread.join(timeout=5)
        self.proc.stdout.close()
        if not self.chunks:
            return numpy.zeros(0), time.monotonic()
        samples = self.samples()
        # The earliest arrival bounds the timeline best: later chunks may come in bursts.
        first = min(t - (sum(len(c) for _, c in self.chunks[:i + 1]) // 2) / RATE
                    for i, (t, _) in enumerate(self.chunks))
        return samples, first


def find(recording, sound, start=0, end=None):
    """Best normalised correlation of sound inside recording[start:end], and where it
    starts (in samples of recording)."""
    import numpy
    start = max(0, start)
    end = len(recording) if end is None else min(len(recording), end + len(sound))
    part = recording[start:end]
    if len(part) < len(sound):
        return 0.0, start
    n = len(part) + len(sound)
    size = 1 << (n - 1).bit_length()
    corr = numpy.fft.irfft(numpy.fft.rfft(part, size) * numpy.conj(numpy.fft.rfft(sound, size)), size)
    corr = corr[:len(part) - len(sound) + 1]
    energy = numpy.convolve(part ** 2, numpy.ones(len(sound)), "valid")
    own = float((sound ** 2).sum())
    # Silence would divide noise by nothing: only places with some sound count.
    score = numpy.where(energy > 1e-3 * own, corr / numpy.sqrt(numpy.maximum(energy, 1e-9) * own), 0.0)
    at = int(score.argmax())
    return float(score[at]), start + at


def rms(samples):
    import numpy
    return float(numpy.sqrt((samples ** 2).mean())) if len(samples) else 0.0


def thread_cpu_ticks(pid, name):
    """utime + stime of the process's threads called name, in clock ticks."""
    return sum(ticks for _, comm, _, ticks, _ in desktop.threads(pid) if comm == name)


def thread_names(pid):
    return [comm for _, comm, _, _, _ in desktop.threads(pid)]
