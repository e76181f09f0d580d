#!/usr/bin/env python3
"""Golden runs of horizon-sim: the same seed and scenario must give the same
bytes. Each case runs the simulator and compares its exit status, standard
output (dumps), standard error and, for bot runs, the --report CSV with the
files kept in expected/. Bot summaries carry wall time and are left out.

  golden.py SIM CASE            check one case (CTest runs one test per case)
  golden.py SIM --list          the case names
  golden.py SIM --update [CASE] rewrite expected/ (only in a commit that says
                                why play changed)
"""
import gzip, json, os, re, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(HERE, "..", "scenarios")
EXPECTED = os.path.join(HERE, "expected")
SUMMARY = re.compile(r"^(idle|tapper|greedy): .*real time.*\n", re.M)


def cases():
    out = {}
    for name in sorted(os.listdir(SCENARIOS)):
        if name.endswith(".scn"):
            out["scn_" + name[:-4]] = ("scenario", os.path.join(SCENARIOS, name))
    for bot in ("idle", "tapper", "greedy"):
        for seed in (1, 2, 3):
            out[f"bot_{bot}_{seed}"] = ("bot", bot, seed)
    return out


def scenario_args(path, scratch):
    args = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^# *sim-args:[ ]*(.*)$", line.rstrip("\n"))
            if m:
                import shlex
                args += shlex.split(m.group(1))
    return [a.replace("@SCRATCH@", scratch) for a in args]


def run(sim, case):
    scratch = tempfile.mkdtemp(prefix="golden-")
    try:
        files = {}
        if case[0] == "scenario":
            cmd = [sim] + scenario_args(case[1], scratch) + [case[1]]
        else:
            _, bot, seed = case
            scn = os.path.join(scratch, "run.scn")
            with open(scn, "w") as f:
                f.write(f"bot {bot} 2h\ndump\n")
            csv = os.path.join(scratch, "report.csv")
            cmd = [sim, "--seed", str(seed), "--report", csv, scn]
        p = subprocess.run(cmd, capture_output=True, cwd=scratch)
        stdout = SUMMARY.sub("", p.stdout.decode("utf-8", "replace"))
        stderr = p.stderr.decode("utf-8", "replace").replace(scratch, "@SCRATCH@")
        stdout = stdout.replace(scratch, "@SCRATCH@")
        # Scenario names in messages are paths of the checkout: keep them out.
        stdout = stdout.replace(SCENARIOS + os.sep, "@SCENARIOS@/")
        stderr = stderr.replace(SCENARIOS + os.sep, "@SCENARIOS@/")
        files["out.txt"] = f"exit {p.returncode}\n--- stdout\n{stdout}--- stderr\n{stderr}"
        if case[0] == "bot":
            with open(csv, encoding="utf-8") as f:
                files["report.csv"] = f.read()
        return files
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def store(name, files):
    d = os.path.join(EXPECTED, name)
    os.makedirs(d, exist_ok=True)
    for fname, text in files.items():
        with gzip.GzipFile(os.path.join(d, fname + ".gz"), "wb", mtime=0) as g:
            g.write(text.encode("utf-8"))


def load(name, fname):
    with gzip.open(os.path.join(EXPECTED, name, fname + ".gz"), "rb") as g:
        return g.read().decode("utf-8")


def first_difference(want, got):
    """Names the first line and, for dumps, the first top-level key that differs."""
    wl, gl = want.split("\n"), got.split("\n")
    for i, (a, b) in enumerate(zip(wl, gl)):
        if a != b:
            where = f"line {i + 1}"
            try:
                ja, jb = json.loads(a), json.loads(b)
                for k in list(ja.keys()) + [k for k in jb if k not in ja]:
                    if ja.get(k) != jb.get(k):
                        return f"{where}, key '{k}':\n  expected {json.dumps(ja.get(k))[:400]}\n  actual   {json.dumps(jb.get(k))[:400]}"
            except (ValueError, AttributeError):
                pass
            return f"{where}:\n  expected {a[:400]}\n  actual   {b[:400]}"
    return f"line count: expected {len(wl)}, actual {len(gl)}"


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    sim, what = os.path.abspath(sys.argv[1]), sys.argv[2:]
    all_cases = cases()
    if what[0] == "--list":
        print("\n".join(all_cases))
        return 0
    if what[0] == "--update":
        for name in (what[1:] or all_cases):
            store(name, run(sim, all_cases[name]))
            print("updated", name)
        return 0
    name = what[0]
    if name not in all_cases:
        print("unknown case", name)
        return 2
    got = run(sim, all_cases[name])
    failed = False
    for fname, text in got.items():
        want = load(name, fname)
        if want != text:
            failed = True
            print(f"{name}/{fname} differs from the golden copy at {first_difference(want, text)}")
    if not failed:
        print(f"{name}: identical")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
