#!/usr/bin/env python3
"""A session played in the window (SDL's offscreen driver) and recorded with
--record replays to the same state: horizon-sim's last dump of the recording
equals the FILE.dump.json the window wrote, and so does horizon --replay.
Damaged or foreign recordings give a file-and-line error, never a crash.
  record_replay.py HORIZON HORIZON_SIM SESSION WORK"""
import os, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from script_checks import check, finish, fresh_folder

horizon, sim, session = (os.path.abspath(a) for a in sys.argv[1:4])
work = fresh_folder(sys.argv[4])


def last_line(text):
    lines = [l for l in text.splitlines() if l.startswith("{")]
    return lines[-1] + "\n" if lines else ""


env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
rec = os.path.join(work, "session.rec")
p = subprocess.run([horizon, "--window", "540x960", "--data-dir", os.path.join(work, "data"), "--seed", "42",
                    "--scenario", session, "--record", rec], env=env, capture_output=True, text=True, timeout=600)
check(p.returncode == 0 and "recorded" in p.stderr, f"horizon --record exits 0 (exit {p.returncode}) {p.stderr[-400:]}")
with open(rec + ".dump.json") as f:
    recorded = f.read()
with open(rec) as f:
    text = f.read()
check("# options: --seed 42" in text and "--screen 540x960" in text and "pause\nclock +7200\nresume" in text,
      "the recording holds the seed, the screen and the pause with its time away")

p = subprocess.run([sim, rec], capture_output=True, text=True, timeout=600)
check(p.returncode == 0 and last_line(p.stdout) == recorded,
      f"horizon-sim replays it to the recorded dump (exit {p.returncode}) {p.stderr[-300:]}")
p = subprocess.run([horizon, "--replay", rec], env=env, capture_output=True, text=True, timeout=600)
check(p.returncode == 0 and last_line(p.stdout) == recorded,
      f"horizon --replay plays it to the recorded dump (exit {p.returncode}) {p.stderr[-300:]}")

# A second session on the same save starts from its progress: the recording
# carries the store as a save code, and replays from it.
again = os.path.join(work, "again.rec")
with open(os.path.join(work, "again.scn"), "w") as f:
    f.write("frames 20\nbot tapper 3s\n")
p = subprocess.run([horizon, "--window", "540x960", "--data-dir", os.path.join(work, "data"), "--seed", "7",
                    "--scenario", os.path.join(work, "again.scn"), "--record", again], env=env, capture_output=True,
                   text=True, timeout=600)
with open(again) as f:
    again_text = f.read()
check(p.returncode == 0 and "--save-code EHSAVE1." in again_text, "a recording on a save carries it as a save code")
p = subprocess.run([sim, again], capture_output=True, text=True, timeout=600)
with open(again + ".dump.json") as f:
    check(p.returncode == 0 and last_line(p.stdout) == f.read(), "horizon-sim replays it from that save")

lines = text.splitlines(keepends=True)
code_at = again_text.index("--save-code EHSAVE1.") + len("--save-code EHSAVE1.") + 10
damaged = {
    "cut in the middle of a line": "".join(lines)[: len(text) // 2 - 3],
    "a foreign file": "time_s,money,size_level\n60,12,0\n",
    "binary noise": "\x00\x01\x02\xff\xfe garbage \x7f\n",
    "a bad option": text.replace("--seed 42", "--seed forty-two"),
    "an unknown command": text.replace("resume\n", "resume\nteleport 1 2\n"),
    "a damaged save code": again_text[:code_at] + ("A" if again_text[code_at] != "A" else "B") + again_text[code_at + 1:],
}
for name, content in damaged.items():
    path = os.path.join(work, "damaged.rec")
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(content)
    for prog in ([sim, path], [horizon, "--replay", path]):
        p = subprocess.run(prog, env=env, capture_output=True, text=True, errors="replace", timeout=600)
        said = p.stderr.strip().splitlines()[0] if p.stderr.strip() else ""
        ok = p.returncode in (1, 2) and f"{path}:" in said and p.returncode > 0
        # Cut at an arbitrary byte, the remainder may still be a valid scenario: then it must replay cleanly.
        if name == "cut in the middle of a line" and p.returncode == 0:
            ok = True
        check(ok, f"{os.path.basename(prog[0])} on {name}: a file-and-line error (exit {p.returncode}: {said[:160]})")
finish()
