#!/usr/bin/env python3
"""Measures a ride's recorded sound: how the engine differs on and off the throttle, what its
pitch does at each gear change, and how loud it stands against the rest of the mix as the bike
gets faster. Plain Python, no packages.

Record a ride first (the headless game writes FILE, FILE.engine.wav and FILE.engine.csv):
  build/src/lanesplit --headless --mode 1 --env 0 --seed 5 --autopilot --seconds 40 \\
      --record-audio /tmp/ride.wav --report /tmp/ride.json
  scripts/engine_sound_report.py /tmp/ride.wav [--spectrogram /tmp/engine.png]
"""
import argparse
import cmath
import csv
import math
import struct
import sys
import wave
import zlib


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            sys.exit(f"{path}: expected 16-bit mono")
        rate = w.getframerate()
        raw = w.readframes(w.getnframes())
    count = len(raw) // 2
    return rate, [v / 32768.0 for v in struct.unpack(f"<{count}h", raw)]


def read_engine(path):
    with open(path, newline="") as f:
        return [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]


def fft(values):
    """Iterative radix-2 FFT of a list whose length is a power of two."""
    n = len(values)
    out = [complex(v) for v in values]
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            out[i], out[j] = out[j], out[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            w = 1
            for k in range(size // 2):
                a, b = out[start + k], out[start + k + size // 2] * w
                out[start + k], out[start + k + size // 2] = a + b, a - b
                w *= step
        size *= 2
    return out


def spectrum(samples, rate, size=2048):
    """Magnitudes (Hann window) of the first `size` samples and the width of one bin in hertz."""
    chunk = samples[:size] + [0.0] * (size - len(samples[:size]))
    windowed = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1))) for i, v in enumerate(chunk)]
    return [abs(c) for c in fft(windowed)[: size // 2]], rate / size


def brightness(samples, rate):
    """Spectral centroid (Hz) and the share of energy above 500 Hz."""
    mags, bin_hz = spectrum(samples, rate)
    power = [m * m for m in mags]
    total = sum(power) or 1e-30
    centroid = sum(i * bin_hz * p for i, p in enumerate(power)) / total
    high = sum(p for i, p in enumerate(power) if i * bin_hz >= 500) / total
    return centroid, high


def a_weight(hz):
    """The A-weighting curve (how loud a tone of this frequency sounds), 1 at 1 kHz."""
    def r(f):
        f2 = f * f
        return 12194.0**2 * f2 * f2 / ((f2 + 20.6**2) * math.sqrt((f2 + 107.7**2) * (f2 + 737.9**2)) * (f2 + 12194.0**2))
    return r(hz) / r(1000.0) if hz > 0 else 0.0


def loudness_db(samples, rate, size=4096, frames=3):
    """An A-weighted level in dB (0 for a full-scale 1 kHz sine's RMS), from a few frames of the
    samples: how loud they sound, where a plain RMS counts a deep rumble as loud as a roar."""
    if len(samples) < size:
        return -120.0
    weights = None
    total, used = 0.0, 0
    for start in [int(k * (len(samples) - size) / max(1, frames - 1)) for k in range(frames)]:
        mags, bin_hz = spectrum(samples[start : start + size], rate, size)
        if weights is None:
            weights = [a_weight(i * bin_hz) ** 2 for i in range(len(mags))]
        window = sum((0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1))) ** 2 for i in range(size))
        total += 2 * sum(m * m * w for m, w in zip(mags, weights)) / size / window
        used += 1
    return 10 * math.log10(max(total / used, 1e-12))


def rms_db(samples):
    if not samples:
        return -120.0
    rms = math.sqrt(sum(v * v for v in samples) / len(samples))
    return 20 * math.log10(max(rms, 1e-6))


def fundamental(samples, rate, expected_hz, top_hz=3000):
    """The lowest harmonic of the engine's tone near `expected_hz` (within a quarter either way):
    the candidate whose multiples up to `top_hz` stand out most above the spectrum between them."""
    mags, bin_hz = spectrum(samples, rate, 8192)

    def at(hz):
        x = hz / bin_hz
        i = int(x)
        return 0.0 if i + 1 >= len(mags) else mags[i] + (mags[i + 1] - mags[i]) * (x - i)

    best_hz, best = float("nan"), -1e30
    candidate = expected_hz / 1.25
    while candidate <= expected_hz * 1.25:
        count = max(1, int(top_hz / candidate))
        score = sum(at(h * candidate) - at((h + 0.5) * candidate) for h in range(1, count + 1)) / count
        if score > best:
            best_hz, best = candidate, score
        candidate *= 1.001
    return best_hz


def write_spectrogram(path, samples, rate, seconds, top_hz=2000, hop=0.02):
    """A greyscale PNG: time to the right, frequency up to `top_hz` upward, level in dB."""
    size = 4096
    columns = []
    for start in range(0, min(len(samples), int(seconds * rate)) - size, int(hop * rate)):
        mags, bin_hz = spectrum(samples[start : start + size], rate, size)
        columns.append([20 * math.log10(max(m, 1e-9)) for m in mags[: int(top_hz / bin_hz)]])
    if not columns:
        return
    height = len(columns[0])
    peak = max(max(c) for c in columns)
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytes(max(0, min(255, int(255 * (1 + (c[y] - peak) / 60)))) for c in columns)
        rows.append(b"\x00" + row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(columns), height, 8, 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows))) +
                chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("wav", help="the ride's recording (FILE of --record-audio)")
    parser.add_argument("--base-hz", type=float, default=30,
                        help="the engine clips' lowest harmonic at pitch 1 (half their firing rate)")
    parser.add_argument("--min-speed", type=float, default=20, help="load windows only above this speed (m/s)")
    parser.add_argument("--spectrogram", help="write the engine's spectrogram (first 20 s) to this PNG")
    args = parser.parse_args()

    rate, full = read_wav(args.wav)
    engine_rate, engine = read_wav(args.wav + ".engine.wav")
    rows = read_engine(args.wav + ".engine.csv")
    if engine_rate != rate or len(engine) != len(full) or not rows:
        sys.exit("the recording's files do not belong together")
    per_row = len(full) / len(rows)

    def span(first, last):  # samples of rows [first, last)
        return int(first * per_row), int(last * per_row)

    # 1. On and off the throttle, settled, at riding speed: 0.1 s windows (6 frames at 60 fps).
    print(f"load (engine alone, settled windows of 0.1 s above {args.min_speed:g} m/s):")
    groups = {1.0: [], 0.0: []}
    width = max(1, round(0.1 * len(rows) / (len(full) / rate)))
    for first in range(0, len(rows) - width, width):
        window = rows[first : first + width]
        loads = {r["load"] for r in window}
        if len(loads) == 1 and loads <= {0.0, 1.0} and min(r["speed"] for r in window) > args.min_speed:
            if len(groups[loads.pop()]) < 40:
                groups[window[0]["load"]].append(span(first, first + width))
    for load, spans in sorted(groups.items(), reverse=True):
        if not spans:
            print(f"  {'on ' if load else 'off'}: no settled window")
            continue
        levels = [rms_db(engine[a:b]) for a, b in spans]
        heard = [loudness_db(engine[a:b], rate, frames=1) for a, b in spans]
        bright = [brightness(engine[a:b], rate) for a, b in spans]
        print(f"  {'on ' if load else 'off'} throttle: {len(spans):3d} windows, level {sum(levels) / len(levels):6.1f} dBFS"
              f" ({sum(heard) / len(heard):6.1f} dB A-weighted),"
              f" centroid {sum(c for c, _ in bright) / len(bright):6.0f} Hz,"
              f" energy above 500 Hz {100 * sum(h for _, h in bright) / len(bright):5.1f} %")

    # 2. Gear changes: the firing rate measured just before and just after each upshift.
    print("shifts (engine alone: the lowest harmonic of its tone over 83 ms before and after):")
    for i in range(1, len(rows)):
        if rows[i]["gear"] > rows[i - 1]["gear"] and rows[i]["speed"] > 0:
            a, b = span(i - 5, i)
            c, d = span(i, i + 5)
            p_before, p_after = rows[i - 3]["pitch"], rows[i + 2]["pitch"]
            f_before = fundamental(engine[a:b], rate, args.base_hz * p_before)
            f_after = fundamental(engine[c:d], rate, args.base_hz * p_after)
            print(f"  t {rows[i]['time']:6.2f} s gear {int(rows[i - 1]['gear'])}->{int(rows[i]['gear'])}"
                  f" at {rows[i]['speed']:5.1f} m/s: {f_before:5.1f} Hz -> {f_after:5.1f} Hz"
                  f" ({100 * (f_after / f_before - 1):+5.1f} %; set pitch {rows[i - 1]['pitch']:.3f} ->"
                  f" {rows[i]['pitch']:.3f}), level {rms_db(engine[a:b]):5.1f} -> {rms_db(engine[c:d]):5.1f} dBFS")

    # 3. The engine against everything else (music, effects) by speed, in 0.5 s windows.
    print("engine against the rest of the mix (A-weighted, 0.5 s windows, at most 20 a band):")
    bands = [(0, 20), (20, 40), (40, 60), (60, 1000)]
    by_band = {band: [] for band in bands}
    width = max(1, round(0.5 * len(rows) / (len(full) / rate)))
    for first in range(0, len(rows) - width, width):
        a, b = span(first, first + width)
        eng = engine[a:b]
        rest = [f - e for f, e in zip(full[a:b], eng)]
        if rms_db(eng) < -60:
            continue
        speed = sum(r["speed"] for r in rows[first : first + width]) / width
        for band in bands:
            if band[0] <= speed < band[1] and len(by_band[band]) < 20:
                by_band[band].append((loudness_db(eng, rate), loudness_db(rest, rate)))
    for (low, high), values in by_band.items():
        if values:
            e = sum(v[0] for v in values) / len(values)
            r = sum(v[1] for v in values) / len(values)
            print(f"  {low:3d}-{high if high < 1000 else '':>3} m/s: {len(values):3d} windows, engine {e:6.1f} dB,"
                  f" rest {r:6.1f} dB, engine - rest {e - r:+5.1f} dB")

    if args.spectrogram:
        write_spectrogram(args.spectrogram, engine, rate, 20)
        print(f"spectrogram: {args.spectrogram}")


if __name__ == "__main__":
    main()
