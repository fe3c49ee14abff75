"""The 39 sounds: voices with espeak-ng (Japanese), effects with sox, levels evened out here."""
import os
import subprocess
import tempfile
import wave

import numpy as np

from lib import wav_bytes

RATE = 22050

# Voices are written in kana: the Japanese voice reads kana reliably.
A_SOUNDS = {
    "A01": ("voice", "ようこそ、ヴェルモラクルへ。ねがいごとをかいて、うらなってみてね。", 122, (5.5, 6.0)),
    "A02": ("voice+chime", "うらないます。", 150, (0.8, 2.0)),
    "A03": ("voice+swish", "えいっ。", 160, (0.4, 1.2)),
    "A04": ("voice", "これにしましょう。", 160, (0.6, 1.6)),
    "A05": ("voice+chime", "カードのいちらんです。", 160, (0.8, 2.0)),
    "A06": ("voice", "もどりますね。", 160, (0.5, 1.5)),
    "A07": ("voice", "けしちゃいました。", 170, (0.5, 1.5)),
    "A08": ("page", None, 0, (0.25, 0.4)),
    "A09": ("whoosh", None, 0, (0.15, 0.3)),
    "A10": ("tick", None, 0, (0.12, 0.12)),
    "A11": ("twinkle", None, 0, (0.4, 0.6)),
    "A12": ("voice", "きゃっ。", 150, (0.3, 1.0)),
    "A13": ("voice", "うふふっ。", 140, (0.4, 1.2)),
}

ILLUSTRATORS = {
    0: "なあに？",
    1: "つきおかしずくです。",
    2: "ほしのすばるです。",
    3: "ひなたあかりです。",
    4: "べにのいばらです。",
    5: "かぎやまひかるです。",
    6: "はなぞのちょうこです。",
    7: "よみくろえです。",
    8: "ときたさらです。",
    9: "あまのにじかです。",
}
SPARE = ["ありがとう。", "よろしくね。", "こんばんは。", "またあした。", "すてきです。", "がんばって。",
         "ほしがきれい。", "いいことあるよ。", "ふしぎだね。", "おやすみなさい。", "まっててね。",
         "たのしいね。", "ひみつです。", "ゆめをみよう。", "どきどき。", "うれしいな。"]


def sox_synth(args, dur):
    cmd = ["sox", "-R", "-D", "-n", "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-",
           "synth", str(dur)] + args
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def sox_file(path, effects):
    cmd = ["sox", "-R", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-"] + effects
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def speak(text, speed, pitch=72, tmp="."):
    path = os.path.join(tmp, "v.wav")
    subprocess.run(["espeak-ng", "-v", "ja+f3", "-s", str(speed), "-p", str(pitch), "-w", path, text],
                   check=True, stderr=subprocess.DEVNULL)
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1
    # trim silence at both ends, a little room reverb, gentle high-pass
    return sox_file(path, ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
                           "highpass", "90", "reverb", "18", "50", "40", "pad", "0.03", "0.08"])


def chime():
    a = sox_synth(["pluck", "1568", "pluck", "2093"], 0.9)
    return sox_synth(["sine", "2637"], 0.9) * np.exp(-np.arange(int(0.9 * RATE)) / (0.18 * RATE)) * 0.3 + a * 0.7


def effect(kind):
    n = lambda d: np.arange(int(d * RATE)) / RATE  # noqa: E731
    if kind == "tick":
        t = n(0.12)
        return sox_synth(["sine", "2400"], 0.12) * np.exp(-t / 0.012)
    if kind == "whoosh":
        t = n(0.22)
        noise = sox_synth(["pinknoise"], 0.22)
        return noise * np.sin(np.pi * t / t[-1]) ** 2
    if kind == "page":
        t = n(0.32)
        noise = sox_synth(["whitenoise"], 0.32)
        env = np.exp(-((t - 0.09) / 0.05) ** 2) + 0.6 * np.exp(-((t - 0.2) / 0.04) ** 2)
        return np.convolve(noise * env, np.ones(3) / 3, mode="same")
    if kind == "twinkle":
        out = np.zeros(int(0.55 * RATE))
        for i, f in enumerate((1760, 2217, 2637, 3520)):
            tone = sox_synth(["sine", str(f)], 0.3)
            tone *= np.exp(-np.arange(tone.size) / (0.07 * RATE))
            s = int(i * 0.07 * RATE)
            out[s:s + tone.size] += tone
        return out
    raise KeyError(kind)


def level(x, target_rms=0.14, peak=0.89):
    """Even out loudness: RMS over the sounding part, never above the peak limit."""
    loud = np.abs(x) > 0.02 * np.max(np.abs(x))
    rms = np.sqrt(np.mean(x[loud] ** 2))
    g = min(target_rms / rms, peak / np.max(np.abs(x)))
    return x * g


def fit(x, lo, hi):
    """Pad with silence up to lo seconds, fade out and cut at hi seconds."""
    n_lo, n_hi = int(lo * RATE), int(hi * RATE)
    if x.size < n_lo:
        x = np.concatenate([x, np.zeros(n_lo - x.size)])
    if x.size > n_hi:
        x = x[:n_hi].copy()
        f = min(int(0.05 * RATE), x.size)
        x[-f:] *= np.linspace(1, 0, f)
    return x


def to_pcm(x):
    return np.clip(np.round(x * 32767), -32768, 32767).astype(np.int16)


def make(kind, text, speed, rng, tmp):
    if kind.startswith("voice"):
        x = speak(text, speed, tmp=tmp)
        if kind.endswith("chime"):
            c = chime() * 0.35
            out = np.zeros(max(x.size, c.size + int(0.05 * RATE)))
            out[:x.size] += x / max(1e-9, np.max(np.abs(x)))
            out[int(0.05 * RATE):int(0.05 * RATE) + c.size] += c
            x = out
        elif kind.endswith("swish"):
            w = effect("whoosh") * 0.5
            out = np.zeros(x.size + w.size)
            out[:w.size] += w
            out[w.size // 2:w.size // 2 + x.size] += x / max(1e-9, np.max(np.abs(x)))
            x = out
    else:
        x = effect(kind)
    return to_pcm(fit(level(x), *rng))


def all_sounds():
    with tempfile.TemporaryDirectory() as tmp:
        for name, (kind, text, speed, rng) in A_SOUNDS.items():
            yield name, wav_bytes(make(kind, text, speed, rng, tmp))
        for vv in range(26):
            text = ILLUSTRATORS.get(vv) or SPARE[vv - 10]
            yield "B%02d" % vv, wav_bytes(make("voice", text, 165, (0.6, 2.6), tmp))
