#!/usr/bin/env python3
"""The interface's layout over a played game, at several screen sizes.

Plays one scenario per screen size on horizon-sim (a new player's tutorial,
the greedy bot buying and fighting the first boss while alien ships come, the
options screen, an offline reward, and a run near its end that sets off a Big
Bang through the reload) and reads the dump's "layout" at many moments:

  * every visible interface text, floating reward and text lying in the world
    (the alien ship's "!") lies inside the screen;
  * no two of them overlap (texts hidden by a layer meant to cover them, such as
    a dimming or the blocker over the panel, are passed over);
  * the tutorial's dialog and hand cover no other text, the dialog no button
    and not the middle of the field, and the hand is wholly on screen.

  check_layout.py HORIZON_SIM [WxH ...] [-- EXTRA SIM ARGS]

Exits 1 with every fault found (the first few of each kind), 0 when none.
"""
import json
import subprocess
import sys

SLACK = 0.5  # pixels: rounding of the dumped rectangles


def overlap(a, b):
    """True when the rectangles (x, y, w, h) share more than a sliver."""
    return (a[0] + SLACK < b[0] + b[2] and b[0] + SLACK < a[0] + a[2] and
            a[1] + SLACK < b[1] + b[3] and b[1] + SLACK < a[1] + a[3])


def inside(r, w, h):
    return r[0] >= -SLACK and r[1] >= -SLACK and r[0] + r[2] <= w + SLACK and r[1] + r[3] <= h + SLACK


def outside(r, w, h):
    return r[0] + r[2] <= SLACK or r[1] + r[3] <= SLACK or r[0] >= w - SLACK or r[1] >= h - SLACK


def covered(item, covers):
    return any(c["order"] > item["order"] and overlap(c["rect"], item["rect"]) for c in covers)


def label(item):
    return "%s %r at %s" % (item.get("name", "reward"), item.get("text", ""), item["rect"])


def faults_of(layout):
    """The faults of one dump's layout, as lines."""
    w, h = layout["width"], layout["height"]
    covers = layout["covers"]
    # Texts wholly off the screen (a panel slid away) are not shown.
    texts = [t for t in layout["texts"] if not covered(t, covers) and not outside(t["rect"], w, h)]
    # Rewards and the other world texts float in the world, under the whole
    # interface: only a layer over the whole screen is meant to hide them.
    screen_covers = [c for c in covers if inside([0, 0, w, h], c["rect"][0] + c["rect"][2], c["rect"][1] + c["rect"][3])
                     and c["rect"][0] <= SLACK and c["rect"][1] <= SLACK]
    rewards = [dict(r, order=-1) for r in layout["rewards"] + layout.get("worldTexts", [])]
    shown = texts + [r for r in rewards if not covered(r, screen_covers)]
    faults = []
    for t in shown:
        if not inside(t["rect"], w, h):
            faults.append("off the screen: " + label(t))
    for i, a in enumerate(shown):
        for b in shown[i + 1:]:
            if overlap(a["rect"], b["rect"]):
                faults.append("overlap: %s and %s" % (label(a), label(b)))
    mid = (w * 0.4, h * 0.45, w * 0.2, h * 0.1)
    buttons = [b for b in layout["buttons"] if not covered(b, covers)]
    for hint in layout["hints"]:
        own = [t for t in texts if t["name"] == "tutorial.text"]
        for t in texts:
            if t not in own and t["order"] < hint["order"] and overlap(hint["rect"], t["rect"]):
                faults.append("%s covers %s" % (hint["name"], label(t)))
        if hint["name"] == "tutorial.hand":
            if not inside(hint["rect"], w, h) and not outside(hint["rect"], w, h):
                faults.append("hand partly off the screen at %s" % hint["rect"])
            continue
        if overlap(hint["rect"], mid):
            faults.append("%s covers the middle of the field at %s" % (hint["name"], hint["rect"]))
        for b in buttons:
            if b["order"] < hint["order"] and overlap(hint["rect"], b["rect"]):
                faults.append("%s covers button %s at %s" % (hint["name"], b["name"], b["rect"]))
    return faults


def self_check():
    """The checks see a planted overlap, a text off the screen and a covered text."""
    layout = {"width": 100, "height": 100, "hints": [], "buttons": [], "rewards": [],
              "covers": [{"name": "dim", "rect": [0, 0, 100, 50], "order": 5}],
              "texts": [{"name": "a", "rect": [10, 60, 30, 10], "order": 1},
                        {"name": "b", "rect": [30, 65, 30, 10], "order": 2},
                        {"name": "c", "rect": [90, 80, 20, 10], "order": 3},
                        {"name": "hidden", "rect": [10, 10, 30, 10], "order": 1},
                        {"name": "hidden2", "rect": [10, 10, 30, 10], "order": 2}]}
    found = faults_of(layout)
    assert any(f.startswith("overlap: a ") for f in found), found
    assert any("off the screen: c" in f for f in found), found
    assert not any("hidden" in f for f in found), found


def scenario():
    lines = ["dump", "frames 20", "dump", "wait 1", "dump"]
    # The greedy bot from a fresh game: tutorial, purchases, aliens, the first boss.
    for _ in range(1200):
        lines += ["bot greedy 0.25s", "dump"]
    lines += ["press options.open", "frames 2", "dump", "press options.close", "frames 2", "dump"]
    # Away for a while: the offline reward screen.
    lines += ["quit", "clock +8h", "start", "wait 1", "dump", "press offline.close", "frames 2", "dump"]
    # A run near its end sets off the Big Bang.
    lines += ["quit", "store set powerUpLevel_0 int 29", "store set LastUnlockedStage int 25", "start",
              "wait 1", "dump", "money 2000000000", "frames 1", "press buy.0"]
    for _ in range(16):
        lines += ["wait 0.5", "dump"]
    for _ in range(20):
        lines += ["bot greedy 1s", "dump"]
    return "\n".join(lines) + "\n"


def run(sim, size, extra):
    proc = subprocess.run([sim, "--screen", size, "--seed", "1"] + extra + ["-"], input=scenario(),
                          capture_output=True, text=True, timeout=600)
    if proc.returncode != 0:
        return ["horizon-sim at %s exited with %d: %s" % (size, proc.returncode, proc.stderr.strip())], 0
    faults, moments = [], 0
    for line in proc.stdout.splitlines():
        if not line.startswith("{"):
            continue
        d = json.loads(line)
        if "layout" not in d:
            continue
        moments += 1
        for f in faults_of(d["layout"]):
            faults.append("%s, %.2f s (%s): %s" % (size, d["playTime"], d["scene"], f))
    return faults, moments


def main():
    args = sys.argv[1:]
    extra = args[args.index("--") + 1:] if "--" in args else []
    args = args[:args.index("--")] if "--" in args else args
    if not args:
        print(__doc__)
        return 2
    self_check()
    sim, sizes = args[0], args[1:] or ["1080x1920", "390x844"]
    bad = 0
    for size in sizes:
        faults, moments = run(sim, size, extra)
        print("%s: %d moments, %d faults" % (size, moments, len(faults)))
        seen = {}
        for f in faults:
            kind = f.split(": ", 1)[1].split(":")[0]
            seen[kind] = seen.get(kind, 0) + 1
            if seen[kind] <= 5:
                print("  " + f)
        bad += len(faults)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
