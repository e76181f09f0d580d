#!/usr/bin/env python3
"""Sound levels of a typical session, by ear-proxy: horizon-sim plays
session.scn (the ambient loop alone, then touch kills with their coins, a
purchase, more kills) with --wav, and the mix is measured in 100 ms windows.
  - no clipping: the peak stays within the limiter's ceiling (0.98) and hardly
    any sample reaches 1 dB under it, so the limiter only catches peaks;
  - the ambient loop is quiet: its RMS is at most -24 dBFS;
  - the game's events stand out from it: the loudest windows of play are at
    least 6 dB over the ambient's RMS, and the session is not loud throughout
    (its RMS at most -14 dBFS).
The figures are printed, and the WAV is left in WORK for listening.
  levels.py HORIZON_SIM SESSION WORK"""
import math, os, subprocess, sys, wave

sim, session, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
path = os.path.join(work, "session.wav")
p = subprocess.run([sim, "--wav", path, session], capture_output=True, text=True, timeout=600)
if p.returncode != 0:
    print(f"FAIL horizon-sim --wav exited {p.returncode}: {p.stderr}")
    sys.exit(1)
with wave.open(path) as w:
    rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
    raw = w.readframes(w.getnframes())
samples = memoryview(raw).cast("h")
n = len(samples) // channels


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def window_rms(start_s, end_s):
    a, b = int(start_s * rate) * channels, int(end_s * rate) * channels
    part = samples[a:b]
    return math.sqrt(sum((v / 32767) ** 2 for v in part) / max(1, len(part)))


peak = max(abs(v) for v in samples) / 32767
near_ceiling = sum(1 for v in samples if abs(v) / 32767 >= 0.98 * 10 ** (-1 / 20)) / len(samples)
total = window_rms(0, n / rate)
ambient = window_rms(0.5, 2.0)
play = sorted(window_rms(t / 10, t / 10 + 0.1) for t in range(20, int(n / rate * 10)))
loud = play[int(0.9 * len(play))]  # the 90th percentile of 100 ms windows in play
print(f"{n / rate:.2f} s at {rate} Hz, {channels} channels, {8 * width} bits")
print(f"peak {peak:.3f} ({db(peak):.1f} dBFS), samples within 1 dB of the ceiling {100 * near_ceiling:.3f} %")
print(f"RMS: whole {db(total):.1f} dBFS, ambient alone {db(ambient):.1f} dBFS, "
      f"loud play windows (90th percentile) {db(loud):.1f} dBFS")
failures = []
for ok, what in [(rate == 48000 and channels == 2 and width == 2 and abs(n / rate - 10) < 0.2, "ten seconds of 16-bit stereo at 48 kHz"),
                 (peak <= 0.98 and near_ceiling < 0.001, "no clipping"),
                 (db(ambient) <= -24 and ambient > 0, "the ambient loop is quiet, and heard"),
                 (db(loud) - db(ambient) >= 6, "the game's events stand 6 dB over the ambient"),
                 (db(total) <= -14, "the session is not loud throughout")]:
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
