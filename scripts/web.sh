#!/usr/bin/env bash
# Builds the web page (the `web` preset: Emscripten) and serves it.
#   bash scripts/web.sh                      # http://127.0.0.1:8080
#   bash scripts/web.sh --bind 0.0.0.0       # also reachable from a phone on the same network
#   bash scripts/web.sh --port 9000 | --build-only
# Installs emscripten and python3-fonttools first when they are missing (as root, or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
BIND=127.0.0.1
PORT=8080
SERVE=1
while (($#)); do
  case "$1" in
    --bind) BIND="$2"; shift 2 ;;
    --port) PORT="$2"; shift 2 ;;
    --build-only) SERVE=0; shift ;;
    *) echo "usage: $0 [--bind ADDRESS] [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done

missing=()
for p in emscripten python3-fonttools libgtest-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export NODE_PATH=/usr/share/nodejs
JOBS=$(nproc 2>/dev/null || echo 2)
cmake --preset web >/dev/null
cmake --build --preset web --target horizon-web -j"$JOBS"
echo "The page is in build-web/web/"
if ((SERVE)); then
  # Sends each file gzip-compressed (FILE.gz beside it) to browsers that accept it.
  exec python3 scripts/serve_web.py build-web/web --bind "$BIND" --port "$PORT"
else
  python3 scripts/serve_web.py build-web/web --precompress-only
fi
