#!/usr/bin/env python3
"""horizon-sim balance: its runs.csv agrees with --report runs of the same
seeds and grid values, its report.svg is XML with one series per grid value in
every chart, and bad options exit with status 2."""
import csv, io, os, re, shutil, subprocess, sys, tempfile
import xml.etree.ElementTree as ET

SIM = os.path.abspath(sys.argv[1])
FOR = "6m"
GRID = ("stages.spawnFrequency", ["1", "2.5"])
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def single_run(seed, grid_value, scratch):
    report = os.path.join(scratch, f"r{seed}_{grid_value}.csv")
    p = subprocess.run([SIM, "--seed", str(seed), "--set", f"{GRID[0]}={grid_value}", "--bot", "greedy",
                        "--for", FOR, "--report", report], capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    with open(report) as f:
        rows = list(csv.DictReader(f))
    m = re.search(r"first boss fell at ([0-9.]+) s", p.stdout)
    return rows, (float(m.group(1)) if m else None)


def check_csv(out, scratch):
    with open(os.path.join(out, "runs.csv")) as f:
        runs = list(csv.DictReader(f))
    check(len(runs) == 4 * len(GRID[1]), f"runs.csv has a row per seed and grid value ({len(runs)})")
    for run in runs:
        rows, first_boss = single_run(int(run["seed"]), run[GRID[0]], scratch)
        name = f"seed {run['seed']} {GRID[0]}={run[GRID[0]]}"
        check(run["money_end"] == rows[-1]["money"], f"{name}: money at the end is the report's last row")
        want = f"{first_boss:.1f}" if first_boss is not None else ""
        check(run["first_boss_s"] == want, f"{name}: first boss {run['first_boss_s']!r} matches the summary {want!r}")
        # Each report row's stage is the highest stage reached by its minute.
        stage_at = {int(k[6:-2]): float(v) for k, v in run.items() if k.startswith("stage_") and v}
        for row in rows:
            t = float(row["time_s"])
            reached = max([s for s, at in stage_at.items() if at <= t] + [0])
            if int(row["stage"]) != reached:
                check(False, f"{name}: at {t} s the report says stage {row['stage']}, runs.csv {reached}")
                break
        else:
            check(True, f"{name}: stage times agree with every report row")


def check_svg(out):
    tree = ET.parse(os.path.join(out, "report.svg"))
    ns = {"s": "http://www.w3.org/2000/svg"}
    charts = tree.getroot().findall("s:g[@class='chart']", ns)
    check(len(charts) == 4, f"report.svg has four charts ({len(charts)})")
    labels = [f"{GRID[0]} = {v}" for v in GRID[1]]
    series = [g.get("data-grid") for g in tree.getroot().iter("{http://www.w3.org/2000/svg}g")
              if g.get("class") == "series"]
    for label in labels:
        # money, size level, stage times, Big Bang: one each; damage and cash add their own.
        check(series.count(label) == 4, f"one series per chart for {label!r} ({series.count(label)})")
    check(len(set(series)) == 3 * len(labels), f"no series of another grid value ({sorted(set(series))})")


def check_errors(scratch):
    cases = [
        (["--out", scratch, "--seeds", "0"], "--seeds: expected"),
        (["--out", scratch, "--grid", "stages.spawnFrequency"], "--grid: expected PATH=V1,V2"),
        (["--out", scratch, "--set", "economy.nothing=1"], "economy.nothing"),
        (["--out", scratch, "--bot", "nobody"], "nobody"),
        (["--out", scratch, "--for", "soon"], "--for"),
        (["--seeds", "2"], "--out DIR is required"),
        (["--out", scratch, "--frobnicate"], "unknown option"),
    ]
    for args, message in cases:
        p = subprocess.run([SIM, "balance"] + args, capture_output=True, text=True)
        check(p.returncode == 2 and message in p.stderr, f"balance {' '.join(args[2:] or args)}: exit 2 naming {message!r}"
              + ("" if p.returncode == 2 else f" (exit {p.returncode}: {p.stderr.strip()})"))


def main():
    scratch = tempfile.mkdtemp(prefix="balance-")
    try:
        out = os.path.join(scratch, "out")
        p = subprocess.run([SIM, "balance", "--seeds", "4", "--for", FOR, "--jobs", "4",
                            "--grid", f"{GRID[0]}={','.join(GRID[1])}", "--out", out], capture_output=True, text=True)
        check(p.returncode == 0, f"balance runs (exit {p.returncode}) {p.stderr[-300:]}")
        check("8/8 runs" in p.stderr, "a progress bar on standard error")
        check_csv(out, scratch)
        check_svg(out)
        check_errors(os.path.join(scratch, "bad"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
