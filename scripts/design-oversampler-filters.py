#!/usr/bin/python3
"""Designs the three 2x low-pass filters of the oversampler and writes
engine/dsp/OversamplerCoefficients.h. Run by hand (Debian's python3-scipy); the build never
runs it.

Each filter is minimum phase, so the cascade adds little delay, and is found in two steps:
  1. a linear programme over the autocorrelation r of the taps, whose spectrum R(f) = |H(f)|^2
     is linear in r: R(0) = 1, R within the pass-band ripple up to 0.2 of the stage's rate, R
     at 0.225 within a few hundredths of a dB of the chosen drop, 0 <= R <= the pass band's top
     in between, and R as small as possible from 0.25 to 0.5, and smaller still where the base
     band's images fall (kept slightly above 0 there, so that the factorisation below converges);
  2. the minimum-phase factor of R through the cepstrum, on a fine frequency grid.
The taps are then scaled to sum to 1.0 (unity gain at DC) and the response is checked again
on the rounded doubles.

Usage: scripts/design-oversampler-filters.py [output header]
"""

import math
import sys

import numpy as np
from scipy.optimize import linprog

PASS_EDGE = 0.2
DROP_POINT = 0.225
STOP_EDGE = 0.25
RIPPLE_DB = 0.018  # per pass, inside the +-0.02 dB the stages promise
# The base band passes each stage twice; held flatter where it lies in the second and third
# stages, the six passes of the round trip stay well inside 0.1 dB.
BASE_BAND_RIPPLE_DB = 0.006
# The images of the base band lie between 0.5 minus its width and 0.5: there the stop band is
# held 20 dB below its bound elsewhere, so that the 8x signal the limiter sees carries images of
# programme (a constant's among them) far below the stop band's promise.
IMAGE_BOUND = 0.01
DROP_TOLERANCE_DB = 0.02
STOP_FLOOR = 1e-4  # R in the stop band stays above this fraction of its bound

# (name, taps, drop at 0.225 in dB, least stop-band attenuation in dB, the width of the base
# band in the stage's own rate, whether that part of the pass band is held to
# BASE_BAND_RIPPLE_DB).
# Stage 1 gets the drop of 1.4 dB it was meant to have, and the plain ripple all through: held
# flatter, it would pull the round trip's delay at low frequencies towards 2.5 base-rate
# samples, so that the whole number of samples hosts are told (the nearest) would no longer
# surely be the one at which an impulse comes out loudest.
# The shorter stages cannot have both the flat pass band and their stop band with the drops of
# 1.8 and 2.6 dB once meant for them (the linear programme finds at most 37.4 dB for 49 taps at
# 1.8 dB and 26.1 dB for 33 taps at 2.6 dB), so they take a drop that keeps 38 and 30 dB with
# some margin.
STAGES = (("stage1", 65, 1.4, 48.0, 0.25, False), ("stage2", 49, 2.3, 38.0, 0.125, True),
          ("stage3", 33, 4.1, 30.0, 0.0625, True))


def frequency_grid(points=3000):
    return np.union1d(np.linspace(0.0, 0.5, points + 1), [PASS_EDGE, DROP_POINT, STOP_EDGE])


def cosine_matrix(f, n):
    """R(f) = r0 + 2 sum r_k cos(2 pi f k) as rows over the grid."""
    c = np.cos(2.0 * np.pi * np.outer(f, np.arange(n)))
    c[:, 1:] *= 2.0
    return c


def autocorrelation(n, drop_db, base_band, flatter_base_band):
    f = frequency_grid()
    c = cosine_matrix(f, n)
    passband, stopband = f <= PASS_EDGE, f >= STOP_EDGE
    flatter = (f <= base_band) if flatter_base_band else np.zeros(len(f), dtype=bool)
    ripple = np.where(flatter, BASE_BAND_RIPPLE_DB, RIPPLE_DB)[passband]
    scale = np.where(f >= 0.5 - base_band, IMAGE_BOUND, 1.0)[stopband]
    top, bottom = 10 ** (ripple / 10), 10 ** (-ripple / 10)
    transition = ~passband & ~stopband
    no_t = lambda rows: np.zeros((rows, 1))
    one_t = lambda rows: np.ones((rows, 1))

    a_ub = [np.hstack([c[passband], no_t(passband.sum())]), np.hstack([-c[passband], no_t(passband.sum())]),
            np.hstack([c[transition], no_t(transition.sum())]),
            np.hstack([-c[transition], no_t(transition.sum())]),
            np.hstack([c[stopband], -scale[:, None]]),
            np.hstack([-c[stopband], STOP_FLOOR * one_t(stopband.sum())])]
    b_ub = [top, -bottom, np.full(transition.sum(), 10 ** (RIPPLE_DB / 10)),
            np.zeros(transition.sum()), np.zeros(stopband.sum()), np.zeros(stopband.sum())]

    drop_row = c[np.isclose(f, DROP_POINT)][0]
    a_ub += [np.append(drop_row, 0.0)[None, :], np.append(-drop_row, 0.0)[None, :]]
    b_ub += [[10 ** ((-drop_db + DROP_TOLERANCE_DB) / 10)], [-(10 ** ((-drop_db - DROP_TOLERANCE_DB) / 10))]]

    cost = np.zeros(n + 1)
    cost[-1] = 1.0
    result = linprog(cost, A_ub=np.vstack(a_ub), b_ub=np.concatenate(b_ub),
                     A_eq=np.append(c[0], 0.0)[None, :], b_eq=[1.0], bounds=[(None, None)] * (n + 1),
                     method="highs")
    if result.status != 0:
        sys.exit("linear programme failed: " + result.message)
    r, bound = result.x[:n], result.x[-1]

    # Between the grid's points R may still dip below the floor: lift it there by raising r0,
    # which moves the pass band by far less than its ripple.
    lowest = np.fft.rfft(np.concatenate([r, np.zeros((1 << 16) - 2 * n + 1), r[1:][::-1]])).real.min()
    r[0] += max(0.0, STOP_FLOOR * bound - lowest)
    return r


def minimum_phase_factor(r, fft_size=1 << 20):
    """The minimum-phase h with |H|^2 = R, from the cepstrum of log R / 2."""
    n = len(r)
    sequence = np.zeros(fft_size)
    sequence[:n] = r
    sequence[fft_size - n + 1:] = r[1:][::-1]
    spectrum = np.fft.fft(sequence).real
    cepstrum = np.fft.ifft(0.5 * np.log(spectrum)).real
    folded = np.zeros(fft_size)
    folded[0] = cepstrum[0]
    folded[1:fft_size // 2] = 2.0 * cepstrum[1:fft_size // 2]
    folded[fft_size // 2] = cepstrum[fft_size // 2]
    h = np.fft.ifft(np.exp(np.fft.fft(folded))).real
    return h[:n]


def response_db(h, f):
    k = np.arange(len(h))
    return 20.0 * np.log10(np.abs(np.exp(-2j * np.pi * np.outer(f, k)) @ h))


def summing_to_one(h):
    """Doubles scaled to sum to 1.0 exactly, the last rounding error put into the largest tap."""
    taps = [float(v) for v in h / math.fsum(h)]
    largest = max(range(len(taps)), key=lambda k: abs(taps[k]))
    for _ in range(8):
        error = math.fsum(taps) - 1.0
        if error == 0.0:
            break
        taps[largest] -= error
    return taps


def check(name, taps, drop_db, least_stop_db):
    f = np.linspace(0.0, 0.5, 20001)
    db = response_db(np.array(taps), f)
    ripple = np.abs(db[f <= PASS_EDGE]).max()
    drop = -response_db(np.array(taps), np.array([DROP_POINT]))[0]
    stop = -db[f >= STOP_EDGE].max()
    largest = max(range(len(taps)), key=lambda k: abs(taps[k]))
    delay = sum(k * v for k, v in enumerate(taps))
    print(f"{name}: {len(taps)} taps, pass band within +-{ripple:.4f} dB up to {PASS_EDGE}, "
          f"{drop:.2f} dB down at {DROP_POINT}, at least {stop:.2f} dB down from {STOP_EDGE}, "
          f"largest tap {largest}, delay at DC {delay:.3f} samples", file=sys.stderr)
    if ripple > 0.02 or abs(drop - drop_db) > 0.05 or stop < least_stop_db:
        sys.exit(name + " misses its response")


def round_trip(stages):
    """Up and down through all three stages, for the base band up to 0.4 of the base rate."""
    f = np.linspace(20.0 / 48000.0, 0.4, 4001)
    db = sum(2.0 * response_db(np.array(taps), f / 2 ** (s + 1)) for s, (_, taps) in enumerate(stages))
    # Each decimator takes its output one input sample after an even one.
    delay = sum(2.0 * sum(k * v for k, v in enumerate(taps)) / 2 ** (s + 1) - 1.0 / 2 ** (s + 1)
                for s, (_, taps) in enumerate(stages))
    print(f"round trip: {db.min():+.4f} ... {db.max():+.4f} dB from 20 Hz (at 48 kHz) to 0.4 of the base rate, "
          f"delay at DC {delay:.3f} base-rate samples", file=sys.stderr)


def header(stages):
    lines = ["#pragma once", "",
             "// Minimum-phase low-pass filters of the three 2x stages, written by",
             "// scripts/design-oversampler-filters.py. Each is flat within 0.02 dB up to 0.2 of the",
             "// stage's own rate and sums to 1.0 (unity gain at DC). The values are exact: each is the",
             "// shortest decimal of its double.", "", "namespace OversamplerCoefficients", "{"]
    for name, taps in stages:
        lines.append(f"    inline constexpr int {name}NumTaps = {len(taps)};")
        lines.append(f"    inline constexpr double {name}[{name}NumTaps] = {{")
        for k in range(0, len(taps), 4):
            lines.append("        " + " ".join(repr(v) + "," for v in taps[k:k + 4]))
        lines.append("    };")
        lines.append("")
    lines[-1] = "} // namespace OversamplerCoefficients"
    return "\n".join(lines) + "\n"


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "engine/dsp/OversamplerCoefficients.h"
    designed = []
    for name, n, drop_db, least_stop_db, base_band, flatter_base_band in STAGES:
        taps = summing_to_one(minimum_phase_factor(autocorrelation(n, drop_db, base_band, flatter_base_band)))
        check(name, taps, drop_db, least_stop_db)
        designed.append((name, taps))
    round_trip(designed)
    with open(output, "w") as f:
        f.write(header(designed))


if __name__ == "__main__":
    main()
