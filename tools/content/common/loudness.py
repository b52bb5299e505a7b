"""Loudness as a listener hears it: the K-weighting of ITU-R BS.1770 (a high shelf for the head and
a high-pass for the ear) and the gated integrated loudness in LUFS. The filters are applied in the
frequency domain with enough padding that their response has died away, so numpy alone serves."""
import numpy as np

_PAD_S = 1.0


def _biquad_response(b, a, n, rate):
    z = np.exp(-2j * np.pi * np.fft.rfftfreq(n, 1 / rate) / rate)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_response(n, rate):
    # The two stages' analogue prototypes, brought to this rate by the bilinear transform.
    k = np.tan(np.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = _biquad_response([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
                             [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], n, rate)
    k = np.tan(np.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    high = _biquad_response([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], n, rate)
    return shelf * high


def _filtered(x, response, rate):
    """x (a signal, or rows of channels) through a filter given by its frequency response."""
    x = np.asarray(x, dtype=np.float64)
    n = 1 << int(np.ceil(np.log2(x.shape[-1] + int(_PAD_S * rate))))
    return np.fft.irfft(np.fft.rfft(x, n, axis=-1) * response(n, rate), n, axis=-1)[..., : x.shape[-1]]


def k_weighted(x, rate):
    return _filtered(x, _k_response, rate)


def integrated_lufs(x, rate):
    """Gated loudness of the whole signal: 400 ms blocks a quarter apart, those below -70 LUFS and
    then those 10 LU below the mean of the rest left out. A signal shorter than one block is one.
    Rows of channels (left and right) add their powers."""
    y = k_weighted(x, rate) ** 2
    if y.ndim == 2:
        y = y.sum(axis=0)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(y) <= block:
        z = np.array([y.mean()])
    else:
        c = np.concatenate([[0.0], np.cumsum(y)])
        starts = np.arange(0, len(y) - block + 1, hop)
        z = (c[starts + block] - c[starts]) / block
    lufs = -0.691 + 10 * np.log10(z + 1e-20)
    z = z[lufs > -70]
    if z.size == 0:
        return -70.0
    rel = -0.691 + 10 * np.log10(z.mean()) - 10
    z = z[-0.691 + 10 * np.log10(z) > rel]
    return float(-0.691 + 10 * np.log10(z.mean()))


def highpass(x, rate, hz=40.0):
    """x through a second-order Butterworth high-pass at hz: takes away the subsonic offset that the
    synthesis leaves and no one hears, before levels are matched."""
    def response(n, r):
        k = np.tan(np.pi * hz / r)
        q = 1 / np.sqrt(2)
        a0 = 1 + k / q + k * k
        return _biquad_response([1 / a0, -2 / a0, 1 / a0], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], n, r)
    return _filtered(x, response, rate)


def subsonic_share(x, rate, hz=20.0):
    """The share of the signal's energy below hz."""
    spec = np.abs(np.fft.rfft(x)) ** 2
    return float(spec[np.fft.rfftfreq(len(x), 1 / rate) < hz].sum() / max(spec.sum(), 1e-20))
