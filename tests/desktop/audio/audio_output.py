#!/usr/bin/env python3
"""`horizon` in a window (SDL's offscreen driver) with each kind of sound output:
  - SDL's dummy driver, as on a machine without sound: it plays, says so in
    exactly one line, and quits with status 0;
  - SDL's disk driver, a device that writes what it is given to a file: the
    game's mixer reaches it (the quiet ambient loop while nobody touches),
    within full scale, and nothing is said about audio.
The program is asked to quit (SIGTERM, which SDL turns into a quit request)
once it has played for a while (its CPU time, not the wall clock's, so a busy
machine gives it the time it needs).
  audio_output.py HORIZON WORK"""
import math, os, signal, struct, subprocess, sys, time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from script_checks import check, finish, fresh_folder

horizon = os.path.abspath(sys.argv[1])
work = fresh_folder(sys.argv[2])


def cpu_seconds(pid):
    """User and system time the process has used so far (what it has done, however loaded the machine)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def play(name, env, ready):
    """Runs horizon until it has used 3 s of CPU time and ready() holds (at most 120 s), then asks it to quit."""
    p = subprocess.Popen([horizon, "--data-dir", os.path.join(work, name), "--stats"],
                         env=dict(os.environ, SDL_VIDEODRIVER="offscreen", **env),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 120
    while time.time() < deadline and p.poll() is None and not (cpu_seconds(p.pid) >= 3.0 and ready()):
        time.sleep(0.2)
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
    try:
        out, err = p.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
    return p.returncode, out, err


status, out, err = play("dummy", {"SDL_AUDIODRIVER": "dummy"}, lambda: True)
check(status == 0 and err == "horizon: no audio output (SDL's dummy audio driver); playing without sound\n",
      "without a sound device horizon says so in one line and quits with status 0", f"status {status}, stderr {err!r}")
check(any(line.startswith("frames ") for line in out.splitlines()), "and it played frames meanwhile", out[:300])

raw = os.path.join(work, "out.raw")
bytes_per_second = 48000 * 8


def sounding_for(seconds):
    """The device has been given `seconds` of sound after its first non-silent frame.
    The game makes its sounds on a thread beside the window's start, so on a busy
    machine the device may get silence first."""
    if not os.path.exists(raw) or os.path.getsize(raw) < seconds * bytes_per_second:
        return False
    with open(raw, "rb") as f:
        data = f.read()
    first = len(data) - len(data.lstrip(b"\0"))
    return len(data) - first >= seconds * bytes_per_second


status, out, err = play("disk", {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw}, lambda: sounding_for(2))
with open(raw, "rb") as f:
    data = f.read()
n = len(data) // 8
samples = struct.unpack("<%df" % (2 * n), data[:8 * n])
lead = next((i for i, v in enumerate(samples) if v != 0.0), len(samples))
sound = samples[lead - lead % 2:]
peak = max(map(abs, sound)) if sound else 0.0
rms = math.sqrt(sum(v * v for v in sound) / len(sound)) if sound else 0.0
print(f"disk output: {n / 48000:.2f} s, {lead // 2 / 48000:.2f} s of it silent before the first sound; "
      f"from there peak {peak:.3f}, rms {rms:.4f}")
check(status == 0 and "no audio output" not in err, "with a sound device horizon plays and quits with status 0",
      f"status {status}, stderr {err!r}")
check(len(sound) // 2 > 48000 and 0.02 < peak <= 0.98 and rms > 0.005,
      "the mixer's output reaches the device, within full scale", f"{n} frames, peak {peak}, rms {rms}")

finish()
