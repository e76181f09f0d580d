"""The save as a save code between the simulator and the desktop program.

  save_code_cli.py HORIZON HORIZON_SIM SCENARIO_DIR WORK_DIR

A save played in the simulator is exported, imported by `horizon
--import-save`, exported again by `horizon --export-save` (the same code) and
imported back by the simulator with the same money and levels. Bad codes are
refused with one line and status 1 and leave the save file's bytes alone. The
options screen's export and import scenario also passes in the window, where
the import starts the game again.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from script_checks import check, finish, fresh_folder, run as run_program, write

horizon, sim, scenarios = sys.argv[1:4]
work = fresh_folder(sys.argv[4])


# The window run draws some 400 frames of 1080 x 1920 on the software renderer:
# about 100 s of CPU, and four or five times that in wall time on a loaded
# machine. CTest's timeout bounds the whole test; no run stops sooner.
def run(args, stdin=None, env=None):
    return run_program(args, work, stdin=stdin, env=env)


def scenario(name, text):
    return write(work, name, text)


play = scenario("play.scn", """wait 1
tap-world obstacles.0
wait 1
money 100
frames 1
press buy.0
money 2000
frames 1
expect levels == [1, 0, 0]
export sim.code
""")
status, out, err = run([sim, "--store", "sim-save.txt", play])
check(status == 0, "the simulator plays and exports", err)

data = os.path.join(work, "desktop-data")
status, out, err = run([horizon, "--data-dir", data, "--import-save", "sim.code"])
check(status == 0 and "imported the save: Money 2.08K, Levels 1 / 0 / 0, Universe 1" in err,
      "horizon --import-save takes the simulator's code and says what it holds", f"{status} {err}")
status, out, err = run([horizon, "--data-dir", data, "--export-save", "-"])
with open(os.path.join(work, "sim.code")) as f:
    sim_code = f.read().strip()
check(status == 0 and out.strip() == sim_code, "horizon --export-save gives the same code back",
      f"{status} {out[:60]} vs {sim_code[:60]} {err}")
with open(os.path.join(work, "desktop.code"), "w") as f:
    f.write(out)

back = scenario("back.scn", """import desktop.code
frames 60
expect scene == Main
expect money == 2087
expect levels == [1, 0, 0]
""")
status, out, err = run([sim, back])
check(status == 0, "the desktop's code imports in the simulator with the same money and levels", err)

save_file = os.path.join(data, "save.txt")
with open(save_file, "rb") as f:
    before = f.read()
good = sim_code
for name, code, says in [("damaged", good[:-12] + "AAAA" + good[-8:], "cut off or damaged"),
                         ("foreign", "XYZSAVE1.abc.00000000", "not an Event Horizon save code"),
                         ("newer", "EHSAVE7" + good[7:], "newer version"),
                         ("empty", "", "empty")]:
    status, out, err = run([horizon, "--data-dir", data, "--import-save", "-"], stdin=code)
    with open(save_file, "rb") as f:
        after = f.read()
    check(status == 1 and err.count("\n") == 1 and says in err and after == before,
          f"a {name} code is refused in one line and the save is unchanged", f"{status} {err!r}")
status, out, err = run([horizon, "--data-dir", os.path.join(work, "none"), "--export-save", "x.code"])
check(status == 1 and "no save to export" in err, "exporting without a save says so", f"{status} {err}")

# The scenario is written for the simulator's 1080 x 1920 screen: the window gets the same pixels.
shutil.rmtree(os.path.join(work, "window-data"), ignore_errors=True)
status, out, err = run([horizon, "--window", "1080x1920", "--seed", "1", "--data-dir", os.path.join(work, "window-data"),
                        "--scenario", os.path.join(scenarios, "save_transfer.scn")], env={"SDL_VIDEODRIVER": "offscreen"})
check(status == 0, "the options screen's export and import play in the window", err[-2000:])

finish()
