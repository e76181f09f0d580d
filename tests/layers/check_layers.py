#!/usr/bin/env python3
"""Checks who includes whom under src/ (quoted includes only).

  platform  includes only platform
  the game's folders include no back end, host, simulator or scene builder
  back ends include no game folder, scene builder, simulator, nor the host's
            game side (only its core: host/game_host.h, host/service_bundle.h)
  host      includes no windowed back end (desktop, web, gl) and no simulator
  sim       includes no windowed back end

Prints every offending line and exits 1; 0 when the layers hold.
  check_layers.py SRC_DIR
"""
import os
import re
import sys

GAME = {"state", "blackhole", "obstacles", "stages", "bigbang", "ui", "services"}
WINDOWED = ("backends/desktop/", "backends/web/", "backends/gl/")
HOST_CORE = {"host/game_host.h", "host/service_bundle.h"}


def fault(top, inc):
    first = inc.split("/")[0]
    if top == "platform":
        return first != "platform" and "the engine layer includes only itself"
    if top in GAME:
        return first in ("backends", "host", "sim", "scenes") and "game code includes no back end, host, simulator or scene builder"
    if top == "backends":
        if first in GAME or first in ("scenes", "sim"):
            return "a back end includes no game folder, scene builder or simulator"
        return first == "host" and inc not in HOST_CORE and "a back end includes only the host's core"
    if top == "host":
        return (inc.startswith(WINDOWED) or first == "sim") and "the host includes no windowed back end or simulator"
    if top == "sim":
        return inc.startswith(WINDOWED) and "the simulator includes no windowed back end"
    return False


def main():
    src = sys.argv[1]
    bad = 0
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            top = os.path.relpath(path, src).split(os.sep)[0]
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    why = m and fault(top, m.group(1))
                    if why:
                        print(f"{os.path.relpath(path, src)}:{n}: {m.group(1)}: {why}")
                        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
