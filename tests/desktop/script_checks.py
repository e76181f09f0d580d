"""What the desktop program's script tests share: a fresh work folder, named
checks that are printed and counted, running a program, writing a file."""
import os
import shutil
import subprocess
import sys

failures = []


def fresh_folder(path):
    """Empties (or makes) PATH and gives it back as an absolute path."""
    path = os.path.abspath(path)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def check(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + detail))
    if not ok:
        failures.append(what)


def finish():
    """Prints how many checks failed and exits with status 1 if any did."""
    print(f"{len(failures)} failed")
    sys.exit(1 if failures else 0)


def run(args, cwd, stdin=None, env=None, timeout=None):
    """Runs ARGS in CWD with ENV added to the environment; gives (status, stdout, stderr)."""
    p = subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, text=True, timeout=timeout,
                       env=dict(os.environ, **(env or {})))
    return p.returncode, p.stdout, p.stderr


def write(folder, name, text):
    """Writes TEXT to FOLDER/NAME and gives the path."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path
