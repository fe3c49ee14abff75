"""The 39 sounds: voices with Open JTalk (Japanese, written as one writes it), effects with sox, each
levelled by its loudness and faded at both ends after the last step that changes them."""
import os
import subprocess
import tempfile
import wave

import numpy as np

import loudness
from lib import wav_bytes

RATE = 22050
DICTIONARY = "/var/lib/mecab/dic/open-jtalk/naist-jdic"                                    # open-jtalk-mecab-naist-jdic
VOICE = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"   # hts-voice-nitech-jp-atr503-m001

# Each speaker from the one voice model: half-tones up, all-pass constant (lower: smaller mouth, higher
# formants), speed, weight of the pitch movement; then an EQ of its own, so that every two differ.
SPEAKERS = {
    "mascot": (15, 0.40, 1.05, 1.4, "bass -9 300 treble +6 3500 equalizer 2800 1.0q +5"),  # the brightest
    1: (10, 0.47, 0.92, 0.8, "treble -10 2000 bass -5 300 equalizer 800 1.0q +3"),        # quiet and soft
    2: (3, 0.52, 1.12, 1.2, "equalizer 2000 1.0q +5"),                                    # a brisk young man
    3: (11, 0.45, 1.1, 1.6, "equalizer 5000 0.8q +8 bass -2 250"),                        # bright and bouncy
    4: (6, 0.50, 0.88, 1.0, "equalizer 700 1.0q +4 treble -5 3500"),                      # low and elegant
    5: (-2, 0.57, 0.9, 0.8, "bass +5 150 treble -3 3000"),                                # calm and deep
    6: (10, 0.48, 1.0, 1.1, "equalizer 1000 1.0q -5 treble +6 6000"),                     # airy
    7: (7, 0.53, 0.84, 0.7, "equalizer 1500 0.8q +6 bass -6 250 treble -3 4000"),         # cool and slow
    8: (8, 0.50, 1.0, 1.2, "equalizer 400 1.0q +7 equalizer 2500 1.0q +3"),               # warm and steady
    9: (13, 0.44, 1.15, 1.3, "equalizer 1600 1.0q +5 bass -4 300 treble -4 5000"),        # the youngest
}

# Written as one writes them; a name the dictionary reads otherwise (日向 as ひゅうが) in kana.
# name: (kind, text, speed, (shortest, longest) seconds); voices in the mascot's voice
A_SOUNDS = {
    "A01": ("voice", "ようこそ、ヴェルモラクルへ。願い事を書いて、占ってみてね。", 1.0, (5.5, 6.0)),
    "A02": ("voice+chime", "占います。", 1.0, (0.8, 2.0)),
    "A03": ("voice+swish", "えいっ。", 1.0, (0.4, 1.2)),
    "A04": ("voice", "これにしましょう。", 1.0, (0.6, 1.6)),
    "A05": ("voice+chime", "カードの一覧です。", 1.0, (0.8, 2.0)),
    "A06": ("voice", "戻りますね。", 1.0, (0.5, 1.5)),
    "A07": ("voice", "消しちゃいました。", 1.05, (0.5, 1.5)),
    "A08": ("page", None, 0, (0.25, 0.4)),
    "A09": ("whoosh", None, 0, (0.15, 0.3)),
    "A10": ("tick", None, 0, (0.12, 0.12)),
    "A11": ("twinkle", None, 0, (0.4, 0.6)),
    "A12": ("voice", "きゃっ。", 1.0, (0.3, 1.0)),
    "A13": ("voice", "うふふっ。", 1.0, (0.4, 1.2)),
}

ILLUSTRATORS = {
    0: "なあに？",
    1: "月岡しずくです。",
    2: "星野すばるです。",
    3: "ひなたあかりです。",
    4: "紅野いばらです。",
    5: "鍵山ひかるです。",
    6: "花園ちょうこです。",
    7: "夜見くろえです。",
    8: "時田さらです。",
    9: "天野にじかです。",
}
SPARE = ["ありがとう。", "よろしくね。", "こんばんは。", "また明日。", "すてきです。", "頑張って。",
         "星がきれい。", "いいことあるよ。", "不思議だね。", "おやすみなさい。", "待っててね。",
         "楽しいね。", "秘密です。", "夢を見よう。", "どきどき。", "うれしいな。"]


def sox_synth(args, dur):
    cmd = ["sox", "-R", "-D", "-n", "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-",
           "synth", str(dur)] + args
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def sox_file(path, effects):
    cmd = ["sox", "-R", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-"] + effects
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0


def speak(text, speaker, speed, tmp):
    """The line in the speaker's voice at RATE, trimmed to 3 ms before it is heard and a little after."""
    fm, alpha, rate, weight, eq = SPEAKERS[speaker]
    path = os.path.join(tmp, "v.wav")
    subprocess.run(["open_jtalk", "-x", DICTIONARY, "-m", VOICE, "-fm", str(fm), "-a", str(alpha),
                    "-r", f"{rate * speed:.3f}", "-jf", str(weight), "-ow", path], input=text.encode("utf-8"),
                   check=True, stdout=subprocess.DEVNULL)
    x = sox_file(path, ["gain", "-12"] + eq.split() + ["highpass", "90"])
    loud = np.flatnonzero(np.abs(x) > 0.01 * np.max(np.abs(x)))
    return x[max(0, loud[0] - int(0.003 * RATE)):loud[-1] + int(0.02 * RATE)]


def room(x, tmp):
    """A little reverb; the tail is cut where it has died away (60 dB down) and faded there."""
    path = os.path.join(tmp, "r.wav")
    with open(path, "wb") as f:
        f.write(wav_bytes(to_pcm(x / np.max(np.abs(x)) * 0.5)))
    y = sox_file(path, ["pad", "0", "0.4", "reverb", "12", "50", "35"])
    env = np.convolve(np.abs(y), np.ones(220) / 220, mode="same")
    end = np.flatnonzero(env > 0.001 * np.max(env))[-1]
    return fade_cuts(y[:end + 1], 0.004, 0.06)


ATTACK = 0.008   # seconds: even a tick or a pluck rises, it does not click
# seconds in and out where the shape needs more: the tick is as loud as a word within a tenth of a
# second, the whoosh's noise still rushes in its last 20 ms
EFFECT_FADES = {"tick": (0.015, ATTACK), "whoosh": (ATTACK, 0.08)}


def fade_cuts(x, fade_in=0.007, fade_out=0.012):
    """A raised-cosine ramp over each end, so that no sound starts or stops with a step."""
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    x = x.copy()
    x[:a] *= np.sin(np.linspace(0, np.pi / 2, a)) ** 2
    x[-b:] *= np.cos(np.linspace(0, np.pi / 2, b)) ** 2
    return x


def speak_within(text, speaker, speed, longest, tmp):
    """Speak a little faster until the whole line with its room fits: a voice is never cut."""
    while True:
        x = room(speak(text, speaker, speed, tmp), tmp)
        if x.size <= int(longest * RATE):
            return x
        speed *= 1.05
        assert speed < 2.5, text


def chime():
    a = sox_synth(["pluck", "1568", "pluck", "2093"], 0.9)
    bell = sox_synth(["sine", "2637"], 0.9) * np.exp(-np.arange(int(0.9 * RATE)) / (0.18 * RATE))
    return fade_cuts(bell * 0.3 + a * 0.7, ATTACK, ATTACK)


def effect(kind):
    n = lambda d: np.arange(int(d * RATE)) / RATE  # noqa: E731
    if kind == "tick":
        t = n(0.12)
        return sox_synth(["sine", "2400"], 0.12) * np.exp(-t / 0.02)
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
            tone = fade_cuts(tone * np.exp(-np.arange(tone.size) / (0.07 * RATE)), ATTACK, ATTACK)
            s = int(i * 0.07 * RATE)
            out[s:s + tone.size] += tone
        return out
    raise KeyError(kind)


VOICE_LOUDNESS = -20.0   # LUFS integrated, every voice
TRUE_PEAK = -1.5         # dBTP, at most


def fit(x, lo, hi):
    """Silence after the faded end up to lo seconds."""
    n_lo, n_hi = int(lo * RATE), int(hi * RATE)
    assert x.size <= n_hi, (x.size, n_hi)
    return np.concatenate([x, np.zeros(max(0, n_lo - x.size))])


def to_pcm(x):
    return np.clip(np.round(x * 32767), -32768, 32767).astype(np.int16)


def make(kind, text, speaker, speed, rng, tmp):
    """The sound before levelling, faded at both ends."""
    if not kind.startswith("voice"):
        return fade_cuts(effect(kind), *EFFECT_FADES.get(kind, (ATTACK, ATTACK)))
    swish = effect("whoosh").size // 2 if kind.endswith("swish") else 0
    x = speak_within(text, speaker, speed, rng[1] - 0.05 - swish / RATE, tmp)
    x /= np.max(np.abs(x))
    if kind.endswith("chime"):
        c = chime() * 0.35
        out = np.zeros(max(x.size, c.size + int(0.05 * RATE)))
        out[:x.size] += x
        out[int(0.05 * RATE):int(0.05 * RATE) + c.size] += c
        x = out
    elif kind.endswith("swish"):
        w = effect("whoosh") * 0.5
        out = np.zeros(max(w.size, w.size // 2 + x.size))
        out[:w.size] += w
        out[w.size // 2:w.size // 2 + x.size] += x
        x = out
    return x


def b_voice(vv):
    """B00 is the mascot's click voice, B01-B09 the illustrators; the spare lines are the mascot's."""
    if vv in ILLUSTRATORS:
        speaker = vv or "mascot"
        return ILLUSTRATORS[vv], speaker
    return SPARE[vv - 10], "mascot"


def all_sounds():
    """Voices levelled to one integrated loudness; effects to the voices' median momentary maximum."""
    sounds = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name, (kind, text, speed, rng) in A_SOUNDS.items():
            sounds[name] = (kind.startswith("voice"), make(kind, text, "mascot", speed, rng, tmp), rng)
        for vv in range(26):
            text, speaker = b_voice(vv)
            sounds["B%02d" % vv] = (True, make("voice", text, speaker, 1.0, (0.6, 2.6), tmp), (0.6, 2.6))
    # each as it is played: heard at once, padded to its shortest length
    sounds = {n: (v, fit(heard_at_once(x / np.max(np.abs(x)) * 0.5), *rng), rng) for n, (v, x, rng) in sounds.items()}
    gain = lambda x, lufs: x * 10 ** (lufs / 20)  # noqa: E731
    voices = {n: gain(x, VOICE_LOUDNESS - loudness.integrated(x, RATE)) for n, (v, x, _) in sounds.items() if v}
    target = float(np.median([loudness.momentary_max(x, RATE) for x in voices.values()]))
    for name, (is_voice, x, rng) in sounds.items():
        # a short burst of noise reaches the peak before it is as loud as a word
        y = voices[name] if is_voice else gain(x, min(target - loudness.momentary_max(x, RATE),
                                                       TRUE_PEAK - loudness.true_peak(x, RATE)))
        y = fit(heard_at_once(y), *rng)   # at its level, what is too soft to be heard is known
        assert loudness.true_peak(y, RATE) <= TRUE_PEAK, name
        yield name, wav_bytes(to_pcm(y))


def heard_at_once(x, before=0.015):
    """Whatever is too soft to be heard before the sound begins goes, but for its last 15 ms (a
    consonant's onset), faded in."""
    start = max(0, int(loudness.lead(x, RATE) * RATE) - int(before * RATE))
    return fade_cuts(x[start:], 0.003, 0.001)
