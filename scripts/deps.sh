#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root, or with sudo).
#   deps.sh        everything: the suite, the web build, the browser test, fuzzing
#   deps.sh play   only what building and playing the desktop game needs
set -euo pipefail
cd "$(dirname "$0")/.."
PROFILE="${1:-all}"
PKGS=(build-essential cmake pkg-config libglm-dev nlohmann-json3-dev libsdl2-dev libstb-dev
      libgles2-mesa-dev libgl1-mesa-dri fonts-dejavu-core)
if [ "$PROFILE" != play ]; then
  PKGS+=(ninja-build libgtest-dev libbenchmark-dev xvfb xauth python3 clang libclang-rt-14-dev
         emscripten chromium python3-fonttools)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian (the machine's own install).
if [ "$PROFILE" != play ]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# playwright-core for the browser test (drives Debian's Chromium; no browser download).
if [ "$PROFILE" != play ] && [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
