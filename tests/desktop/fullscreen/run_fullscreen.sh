#!/bin/sh
# Starts Xvfb (no window manager) with a 720 x 1280 screen, runs horizon
# --fullscreen on it and checks the screenshot. Arguments: XVFB HORIZON PYTHON
# CHECKER SCENARIO WORK.
set -u
xvfb=$1 horizon=$2 python=$3 checker=$4 scenario=$5 work=$6
rm -rf "$work" && mkdir -p "$work"
"$xvfb" -displayfd 1 -screen 0 720x1280x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=$(head -n 1 "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$horizon" --fullscreen --data-dir "$work/data" --seed 3 \
  --scenario "$scenario" --screenshot "$work/screen.png" || { echo "horizon failed"; exit 1; }
"$python" "$checker" "$scenario" "$work/screen.png"
