#!/usr/bin/env python3
"""The default data keeps the field busy and the game's pace: with the tapper
bot at size 0, a living obstacle or alien ship is on screen (and not under the
interface) in at least 90 % of the seconds of the first 300 s of play, seeds
1 to 3; the greedy bot with seed 1 beats the first boss between 120 and 300 s
of play and sets off the first Big Bang between 60 and 120 minutes."""
import csv, os, re, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

SIM = os.path.abspath(sys.argv[1])
BUSY_SECONDS = 300
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def busy_fraction(seed, scratch):
    report = os.path.join(scratch, f"tapper{seed}.csv")
    p = subprocess.run([SIM, "--seed", str(seed), "--bot", "tapper", "--for", str(BUSY_SECONDS), "--report", report],
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    with open(report) as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == BUSY_SECONDS // 60, rows
    # The tapper buys nothing: the whole run is at size 0.
    assert all(r["size_level"] == "0" for r in rows), rows
    return sum(int(r["busy_s"]) for r in rows) / BUSY_SECONDS


def greedy_pace():
    p = subprocess.run([SIM, "--seed", "1", "--bot", "greedy", "--for", "2h"], capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    boss = re.search(r"first boss fell at ([0-9.]+) s", p.stdout)
    big_bang = re.search(r"first Big Bang at ([0-9.]+) s", p.stdout)
    return (float(boss.group(1)) if boss else None, float(big_bang.group(1)) if big_bang else None)


def main():
    with tempfile.TemporaryDirectory(prefix="pace-") as scratch, ThreadPoolExecutor(4) as pool:
        busy = {seed: pool.submit(busy_fraction, seed, scratch) for seed in (1, 2, 3)}
        pace = pool.submit(greedy_pace)
        for seed, f in busy.items():
            fraction = f.result()
            check(fraction >= 0.9, f"tapper seed {seed}: a living target on screen in {fraction:.1%} of the first "
                  f"{BUSY_SECONDS} s (at least 90 %)")
        boss, big_bang = pace.result()
        check(boss is not None and 120 <= boss <= 300, f"greedy seed 1: the first boss fell at {boss} s (120 to 300 s)")
        minutes = big_bang / 60 if big_bang is not None else None
        check(minutes is not None and 60 <= minutes <= 120,
              f"greedy seed 1: the first Big Bang at {minutes and round(minutes, 1)} min (60 to 120 min)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
