"""The 39 sounds: voices with espeak-ng (Japanese), effects with sox, levels evened out here."""
import os
import subprocess
import tempfile
import wave

import numpy as np

from lib import wav_bytes

RATE = 22050

# Each speaker: espeak-ng variant, base pitch (0-99), words per minute, liveliness of the melody.
SPEAKERS = {
    "mascot": ("ja+anika", 62, 165, 1.3),
    1: ("ja+f2", 62, 140, 1.2),      # quiet and soft
    2: ("ja+m3", 66, 178, 1.2),      # a brisk young man
    3: ("ja+Annie", 47, 172, 2.6),   # bright and bouncy
    4: ("ja+f5", 50, 135, 1.3),      # low and elegant
    5: ("ja+m7", 36, 150, 0.9),      # calm and deep
    6: ("ja+Alicia", 45, 158, 1.5),  # airy
    7: ("ja+steph", 62, 128, 1.6),   # cool and slow
    8: ("ja+aunty", 68, 145, 2.0),   # warm and steady
    9: ("ja+f3", 70, 186, 1.8),      # the youngest, the brightest of the women
}

# Voices are written in kana as they are spoken (particles by their sound, long vowels as ー):
# the Japanese voice reads such kana reliably.
# name: (kind, text, words per minute, (shortest, longest) seconds); voices in the mascot's voice
A_SOUNDS = {
    "A01": ("voice", "よーこそ、ヴェルモラクルえ。ねがいごとをかいて、うらなってみてね。", 116, (5.5, 6.0)),
    "A02": ("voice+chime", "うらないます。", 150, (0.8, 2.0)),
    "A03": ("voice+swish", "えいっ。", 160, (0.4, 1.2)),
    "A04": ("voice", "これにしましょー。", 160, (0.6, 1.6)),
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
    0: "なーに？",
    1: "つきおかしずくです。",
    2: "ほしのすばるです。",
    3: "ひなたあかりです。",
    4: "べにのいばらです。",
    5: "かぎやまひかるです。",
    6: "はなぞのちょーこです。",
    7: "よみくろえです。",
    8: "ときたさらです。",
    9: "あまのにじかです。",
}
SPARE = ["ありがとー。", "よろしくね。", "こんばんわ。", "またあした。", "すてきです。", "がんばって。",
         "ほしがきれー。", "いーことあるよ。", "ふしぎだね。", "おやすみなさい。", "まっててね。",
         "たのしーね。", "ひみつです。", "ゆめおみよー。", "どきどき。", "うれしーな。"]


def sox_synth(args, dur):
    cmd = ["sox", "-R", "-D", "-n", "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-",
           "synth", str(dur)] + args
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def sox_file(path, effects):
    cmd = ["sox", "-R", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-"] + effects
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def melody(text, dur, lively):
    """Pitch bends in cents: a lift at the start, a falling line, a rise on a question or a "ne"."""
    up, fall = round(140 * lively), round(-260 * lively)
    bends = [f"0.01,{up},{0.2 * dur:.3f}", f"0,{fall},{0.5 * dur:.3f}"]
    if text.rstrip("。").endswith(("？", "ね", "よ", "な")):
        bends.append(f"{0.05 * dur:.3f},{round(300 * lively)},{0.2 * dur:.3f}")
    return ["bend"] + bends


def speak(text, speaker, speed, tmp):
    variant, pitch, _, lively = SPEAKERS[speaker]
    path = os.path.join(tmp, "v.wav")
    ssml = f'<speak><prosody range="x-high">{text}</prosody></speak>'
    subprocess.run(["espeak-ng", "-m", "-v", variant, "-s", str(speed), "-p", str(pitch), "-w", path, ssml],
                   check=True, stderr=subprocess.DEVNULL)
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1
    # trim silence at both ends and fade the cuts; then the line's melody, a softer buzz, a little room
    trimmed = fade_cuts(sox_file(path, ["gain", "-6", "silence", "1", "0.02", "0.5%", "reverse",
                                        "silence", "1", "0.02", "0.5%", "reverse"]))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(trimmed).tobytes())
    return sox_file(path, melody(text, trimmed.size / RATE, lively)
                    + ["highpass", "90", "equalizer", "3000", "1.0q", "-4", "pad", "0.03", "0.2",
                       "reverb", "12", "50", "35"])


ATTACK = 0.008   # seconds: even a tick or a pluck rises, it does not click


def fade_cuts(x, fade_in=0.007, fade_out=0.012):
    """A raised-cosine ramp over each end, so that a trimmed line never starts or stops with a step."""
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    x[:a] *= np.sin(np.linspace(0, np.pi / 2, a)) ** 2
    x[-b:] *= np.cos(np.linspace(0, np.pi / 2, b)) ** 2
    return x


def speak_within(text, speaker, speed, longest, tmp):
    """Speak a little faster until the whole line fits: a voice is never cut."""
    while True:
        x = speak(text, speaker, speed, tmp)
        if x.size <= int(longest * RATE):
            return x
        speed = round(speed * 1.05)
        assert speed < 400, text


def chime():
    a = sox_synth(["pluck", "1568", "pluck", "2093"], 0.9)
    bell = sox_synth(["sine", "2637"], 0.9) * np.exp(-np.arange(int(0.9 * RATE)) / (0.18 * RATE))
    return fade_cuts(bell * 0.3 + a * 0.7, ATTACK, ATTACK)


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


def level(x, target_rms=0.14, peak=0.89, knee=0.6):
    """Even out loudness: RMS over the sounding part; the rare peaks above the knee are softly limited."""
    loud = np.abs(x) > 0.02 * np.max(np.abs(x))
    x = x * (target_rms / np.sqrt(np.mean(x[loud] ** 2)))
    over = np.abs(x) > knee
    room = peak - knee
    x[over] = np.sign(x[over]) * (knee + room * np.tanh((np.abs(x[over]) - knee) / room))
    return x


FADE = 0.08   # seconds, at most a third of the sound


def fit(x, lo, hi):
    """Pad with silence up to lo seconds; fade the end so that no sound stops with a click."""
    n_lo, n_hi = int(lo * RATE), int(hi * RATE)
    assert x.size <= n_hi, (x.size, n_hi)
    x = np.concatenate([x, np.zeros(max(0, n_lo - x.size))])
    f = min(int(FADE * RATE), x.size // 3)
    x[-f:] *= np.cos(np.linspace(0, np.pi / 2, f)) ** 3
    return x


def to_pcm(x):
    return np.clip(np.round(x * 32767), -32768, 32767).astype(np.int16)


def make(kind, text, speaker, speed, rng, tmp):
    if kind.startswith("voice"):
        x = speak_within(text, speaker, speed, rng[1] - 0.1, tmp)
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
        x = fade_cuts(effect(kind), ATTACK, ATTACK)
    return to_pcm(fit(level(x), *rng))


def b_voice(vv):
    """B00 is the mascot's click voice, B01-B09 the illustrators; the spare lines are the mascot's."""
    if vv in ILLUSTRATORS:
        speaker = vv or "mascot"
        return ILLUSTRATORS[vv], speaker, SPEAKERS[speaker][2]
    return SPARE[vv - 10], "mascot", SPEAKERS["mascot"][2]


def all_sounds():
    with tempfile.TemporaryDirectory() as tmp:
        for name, (kind, text, speed, rng) in A_SOUNDS.items():
            yield name, wav_bytes(make(kind, text, "mascot", speed, rng, tmp))
        for vv in range(26):
            text, speaker, speed = b_voice(vv)
            yield "B%02d" % vv, wav_bytes(make("voice", text, speaker, speed, (0.6, 2.6), tmp))
