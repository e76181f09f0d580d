#!/usr/bin/env python3
"""Hostile input to horizon-sim (and horizon's shared start-up): options,
scenario lines and store bytes that once aborted, hung, overflowed or were
silently ignored. Each row gives the exit status and a pattern of standard
error (or a check of standard output) that the program must produce.

  cli_attacks.py SIM [HORIZON]     exit 0 when every row holds
"""
import json, os, re, subprocess, sys, tempfile

SIM = sys.argv[1]
HORIZON = sys.argv[2] if len(sys.argv) > 2 else None
DEEP = 100000  # far past the limit: would overflow the stack when printed
DEEP_ARG = 30000  # as deep as one command-line argument can hold

# (name, program, args, scenario bytes or None, store bytes or None, exit, stderr pattern, stdout check)
ROWS = [
    ("--set index past every integer", "sim", ["--set", "economy.upgrades.99999999999999999999=1"],
     b"frames 1\n", None, 2, r"^horizon-sim: --set economy\.upgrades\.99999999999999999999: .*no value at", None),
    ("--set index past every integer", "horizon", ["--set", "economy.upgrades.99999999999999999999=1"],
     None, None, 2, r"^horizon: --set economy\.upgrades\.99999999999999999999: .*no value at", None),
    ("--set value nested too deep", "sim", ["--set", "economy.upgrades.0.basePrice=" + "[" * 70 + "]" * 70],
     b"frames 1\n", None, 2, r"nests deeper than 64 levels", None),
    ("--set value nested too deep", "horizon", ["--set", "economy.upgrades.0.basePrice=" + "[" * DEEP_ARG + "]" * DEEP_ARG],
     None, None, 2, r"nests deeper than 64 levels", None),
    ("--for 1e300", "sim", ["--bot", "idle", "--for", "1e300"], None, None, 2, r"^horizon-sim: --for: .*1000 days", None),
    ("--for 1001d", "sim", ["--bot", "idle", "--for", "1001d"], None, None, 2, r"^horizon-sim: --for: ", None),
    ("--for inf", "sim", ["--bot", "idle", "--for", "inf"], None, None, 2, r"^horizon-sim: --for: ", None),
    ("--for 1e300s", "sim", ["--bot", "idle", "--for", "1e300s"], None, None, 2, r"^horizon-sim: --for: ", None),
]
for line in ["wait 1e300", "wait 1001d", "wait 999d24h1s", "bot idle 1e300", "swipe 0 0 10 10 1e300",
             "hold-world 0 0 1e300", "clock +1e300", "clock -1e300", "clock +1001d", "clock -24001h"]:
    ROWS.append((line, "sim", [], b"frames 1\n" + line.encode() + b"\n", None, 1,
                 r"^play\.scn:2: .*at most 1000 days", None))
ROWS += [
    ("expect against a value nested 100000 deep", "sim", [],
     b"frames 1\nexpect money == " + b"[" * DEEP + b"]" * DEEP + b"\n", None, 1,
     r"^play\.scn:2: the expected value nests deeper than 64 levels", None),
    ("a failing expect within the depth limit", "sim", [],
     b"frames 1\nexpect money == " + b"[" * 64 + b"1" + b"]" * 64 + b"\n", None, 1,
     r"^play\.scn:2: expect money == .*\n  expectation failed", None),
]


def dump_lines(out):
    lines = [l for l in out.decode("utf-8").splitlines() if l.startswith("{")]
    return [json.loads(l) for l in lines]


def has_replaced_key(out):
    d = dump_lines(out)[-1]
    return any("\ufffd" in k for k in d["store"]) and "v\ufffd(" in d["store"].values()


def quotes_damaged_header(out):
    d = dump_lines(out)[-1]
    return any("unsupported version line" in w and "\ufffd" in w for w in d["warnings"])


def buffers_capped(out):
    d = dump_lines(out)[-1]
    return len(d["vibrations"]) <= 10000 and d.get("droppedEvents", 0) > 0 and len(d["log"]) <= 10000


ROWS += [
    ("dump of store bytes that are not UTF-8", "sim", [],
     b'store set "k\xff\xfe" string "v\xc3("\ndump\nexpect store == 1\n', None, 1,
     r"expectation failed\n  path:     store\n", has_replaced_key),
    ("dump of a damaged version header quoted in a warning", "sim", ["--store", "@SCRATCH@/save.prefs"],
     b"frames 1\ndump\n", b"EHPREFS \xff\xfe\x80\nCRC32 00000000\n", 0, r"^$", quotes_damaged_header),
    ("five hours without a dump", "sim", [], b"bot idle 5h\ndump\n", None, 0, r"^$", buffers_capped),
]


def run_row(row, scratch):
    name, program, args, scenario, store, want_exit, err_pattern, check = row
    exe = SIM if program == "sim" else HORIZON
    args = [a.replace("@SCRATCH@", scratch) for a in args]
    if store is not None:
        with open(os.path.join(scratch, "save.prefs"), "wb") as f:
            f.write(store)
    cmd = [exe] + args
    if program == "horizon":
        cmd += ["--data-dir", os.path.join(scratch, "data")]
    if scenario is not None:
        with open(os.path.join(scratch, "play.scn"), "wb") as f:
            f.write(scenario)
        cmd.append("play.scn")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    p = subprocess.run(cmd, capture_output=True, cwd=scratch, input=b"", env=env, timeout=600)
    err = p.stderr.decode("utf-8", "replace")
    if p.returncode < 0 or p.returncode != want_exit:
        return f"exit {p.returncode}, expected {want_exit}; stderr: {err[:400]}"
    if not re.search(err_pattern, err):
        return f"stderr does not match {err_pattern!r}: {err[:400]}"
    if check is not None:
        try:
            ok = check(p.stdout)
        except (ValueError, KeyError, IndexError) as e:
            return f"stdout unreadable ({e}): {p.stdout[:300]!r}"
        if not ok:
            return f"stdout fails {check.__name__}: {p.stdout[:300]!r}"
    return None


def main():
    failures = 0
    for row in ROWS:
        if row[1] == "horizon" and not HORIZON:
            continue
        with tempfile.TemporaryDirectory(prefix="attack-") as scratch:
            problem = run_row(row, scratch)
        print(("FAIL " if problem else "ok   ") + f"{row[1]}: {row[0]}" + (f"\n     {problem}" if problem else ""))
        failures += problem is not None
    print(f"{len(ROWS) - failures} of {len(ROWS)} rows hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
