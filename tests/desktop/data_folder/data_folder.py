"""Where `horizon` keeps its save, and what it does when it can't.

  data_folder.py HORIZON PNG_CHECK WORK_DIR

- A damaged save set aside at start-up is named on standard error, by a
  window run and by --export-save.
- A --screenshot or --scenario run without --data-dir keeps its save in memory:
  the player's real save (HOME and XDG_DATA_HOME point into WORK_DIR) keeps its
  bytes and no file appears beside it; the same run with --data-dir writes.
- A data folder that can't be made (a regular file where a folder must be)
  plays on: status 0, the warning on standard error, and the notice
  "Progress can't be saved: ..." in the game and on the screen.
- A save another program holds refuses the options screen's IMPORT with one
  message, and the file keeps its bytes.
"""
import fcntl
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from script_checks import check, finish, fresh_folder, run as run_program, write as write_file

horizon, png_check = sys.argv[1:3]
work = fresh_folder(sys.argv[3])
HOME = os.path.join(work, "home")
XDG = os.path.join(work, "xdg")
ENV = {"SDL_VIDEODRIVER": "offscreen", "HOME": HOME, "XDG_DATA_HOME": XDG}


def run(args, stdin=None):
    return run_program([horizon] + args, work, stdin=stdin, env=ENV, timeout=600)


def write(name, text):
    return write_file(work, name, text)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# A damaged save is set aside and named on stderr, from the first line on.
damaged = os.path.join(work, "damaged")
os.makedirs(damaged)
save = os.path.join(damaged, "save.txt")
with open(save, "wb") as f:
    f.write(b"EHPREFS 1\nnot a line of ours\n")
status, out, err = run(["--data-dir", damaged, "--screenshot", os.path.join(work, "damaged.png"), "--after", "0.1"])
check(status == 0 and f"[warning] preference store: {save} is damaged" in err and
      f"moved it to {save}.damaged-1" in err, "a window run names the damaged save it set aside", f"{status} {err}")
with open(save, "wb") as f:
    f.write(b"EHPREFS 1\nnot a line of ours\n")
status, out, err = run(["--data-dir", damaged, "--export-save", "-"])
check(status == 0 and out.startswith("EHSAVE1.") and f"[warning] preference store: {save} is damaged" in err,
      "--export-save names the damaged save it set aside", f"{status} {err}")

# Scripted runs without --data-dir never touch the player's save.
real_dir = os.path.join(XDG, "event-horizon")
os.makedirs(real_dir)
real_save = os.path.join(real_dir, "save.txt")
status, out, err = run(["--data-dir", real_dir, "--export-save", "-"])
check(status == 1, "the real save starts absent", err)
seed = write("seed.scn", "wait 1\nmoney 1234\nframes 1\nquit\n")
status, out, err = run(["--data-dir", real_dir, "--scenario", seed])
before = read_bytes(real_save) if os.path.exists(real_save) else b""
check(status == 0 and b"playerCoins" in before, "a scenario run with --data-dir writes that save", err)
listing = sorted(os.listdir(real_dir))
# (A fresh save in memory: the player's money is not read either.)
play = write("play.scn", "wait 1\nmoney 99\nframes 1\nexpect money == 99\npause\nresume\nquit\n")
for name, args in [("a scenario run", ["--scenario", play]),
                   ("a screenshot run", ["--screenshot", os.path.join(work, "plain.png"), "--after", "0.5"]),
                   ("a scenario with a screenshot", ["--scenario", play, "--screenshot", os.path.join(work, "s.png")])]:
    status, out, err = run(args)
    check(status == 0 and read_bytes(real_save) == before and sorted(os.listdir(real_dir)) == listing,
          f"{name} without --data-dir leaves the player's save alone", f"{status} {err[-500:]}")

# A regular file where the data folder must be: the game plays on in memory and says why.
blocker = write("blocker", "a file, not a folder\n")
unmakeable = os.path.join(blocker, "event-horizon")
reason = f"cannot make the folder {unmakeable} (Not a directory)"
notice = write("notice.scn", f"""wait 1
expect texts.notice.text == "Progress can't be saved: {reason}"
money 50
frames 1
pause
resume
quit
""")
status, out, err = run(["--data-dir", unmakeable, "--scenario", notice])
check(status == 0 and reason in err and os.path.isfile(blocker), "a folder that can't be made plays on in memory",
      f"{status} {err[-800:]}")
# On screen: the notice's red text under the top bar for its first seconds, gone after them.
shot = write("shot.scn", "# check: some 0.05 0.12 0.9 0.12 235 64 77 40 60\n")
gone = write("gone.scn", "# check: none 0.1 0.14 0.8 0.06 235 64 77 12\n")
for name, after, checks in [("shows", "1", shot), ("is gone", "9", gone)]:
    png = os.path.join(work, f"notice-{after}.png")
    status, out, err = run(["--data-dir", unmakeable, "--screenshot", png, "--after", after])
    p = subprocess.run([sys.executable, png_check, checks, png], capture_output=True, text=True)
    check(status == 0 and p.returncode == 0, f"the notice {name} after {after} s on screen",
          f"{status} {err[-300:]} {p.stdout}{p.stderr}")

# A save held by another program: IMPORT says why at once, the file keeps its bytes.
held = os.path.join(work, "held")
status, out, err = run(["--data-dir", held, "--scenario", seed])
held_save = os.path.join(held, "save.txt")
held_bytes = read_bytes(held_save)
status, code, err = run(["--data-dir", held, "--export-save", "-"])
write("held.code", code)
refusal = f"No save can be imported: {held_save} is in use by another running copy of the game. Your save is unchanged."
imp = write("import.scn", f"""wait 1
expect texts.notice.text == "Progress can't be saved: {held_save} is in use by another running copy of the game"
clipboard held.code
press options.open
press options.import
expect texts.transfer.status.text == "{refusal}"
expect buttons.transfer.action.visible == false
frames 1
expect log !contains "save: imported a code; starting again"
""")
with open(held_save + ".lock", "a") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    status, out, err = run(["--data-dir", held, "--scenario", imp])
check(status == 0 and read_bytes(held_save) == held_bytes, "IMPORT onto a save another program holds is refused",
      f"{status} {err[-800:]}")

finish()
