"""Loudness after ITU-R BS.1770-4 / EBU R128, true peak, lead silence and clicks, with numpy only.

The generator levels the sounds with these measures and the resource check holds them.
"""
import numpy as np

GATE_ABS = -70.0     # LUFS
GATE_REL = -10.0     # LU below the ungated mean
QUIET = 0.01         # -40 dBFS: where a sound is first heard
CLICK_RATIO = 25.0   # a jump of the second difference over its own mean nearby
CLICK_LEVEL = 0.01   # and above this, of full scale
CLICK_SPAN = 0.04    # seconds: the neighbourhood of that mean


def _biquad_response(w, b, a):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(w, rate):
    """The K filter (high shelf, then high pass) designed for the rate as BS.1770 gives it for 48 kHz."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = _biquad_response(w, [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
                             [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high = _biquad_response(w, [1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf * high


def k_weighted(x, rate):
    """x through the K filter; by FFT with room for the filter's tail, so numpy is enough."""
    n = 1 << int(np.ceil(np.log2(x.size + rate)))
    w = 2 * np.pi * np.fft.rfftfreq(n)
    return np.fft.irfft(np.fft.rfft(x, n) * _k_weighting(w, rate), n)[:x.size]


def _block_powers(x, rate, block, step, pad):
    """Mean square of the K-weighted signal over blocks, the sound padded with pad blocks of silence on
    both sides (and always to one block at least)."""
    nb, ns = int(block * rate), int(step * rate)
    x = np.concatenate([np.zeros(pad * nb), x, np.zeros(pad * nb + max(0, nb - x.size))])
    y = k_weighted(x, rate) ** 2
    c = np.concatenate([[0.0], np.cumsum(y)])
    starts = np.arange(0, y.size - nb + 1, ns)
    return (c[starts + nb] - c[starts]) / nb


def _lufs(p):
    return -0.691 + 10 * np.log10(np.maximum(p, 1e-20))


def integrated(x, rate):
    """Integrated loudness in LUFS: 400 ms blocks, 75 % overlap, absolute and relative gates."""
    p = _block_powers(x, rate, 0.4, 0.1, 0)
    p = p[_lufs(p) > GATE_ABS]
    if not p.size:
        return -np.inf
    p = p[_lufs(p) > _lufs(np.mean(p)) + GATE_REL]
    return float(_lufs(np.mean(p)))


def momentary_max(x, rate):
    """The loudest 400 ms window, in LUFS, the window moved in steps of 10 ms over the sound in silence:
    a sound shorter than the window counts whole."""
    return float(np.max(_lufs(_block_powers(x, rate, 0.4, 0.01, 1))))


def true_peak(x, rate):
    """The peak of the signal 4 times oversampled, in dBTP."""
    n = x.size + 64
    up = np.fft.irfft(np.fft.rfft(x, n), 4 * n) * 4
    return float(20 * np.log10(max(np.max(np.abs(up)), 1e-12)))


def lead(x, rate, quiet=QUIET):
    """Seconds before the sound is first heard (the first sample above -40 dBFS)."""
    loud = np.flatnonzero(np.abs(x) > quiet)
    return loud[0] / rate if loud.size else x.size / rate


def clicks(x, rate):
    """Where the second difference jumps far above its own mean over the surrounding 40 ms: a step or
    a corner in the wave, heard as a click."""
    d = np.abs(np.diff(x, 2))
    half = int(CLICK_SPAN * rate / 2)
    c = np.concatenate([[0.0], np.cumsum(d)])
    i = np.arange(d.size)
    lo, hi = np.maximum(i - half, 0), np.minimum(i + half + 1, d.size)
    mean = (c[hi] - c[lo]) / (hi - lo)
    return (np.flatnonzero((d > CLICK_RATIO * mean) & (d > CLICK_LEVEL)) + 1) / rate
