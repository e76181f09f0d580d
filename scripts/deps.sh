#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root, or with sudo).
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
      libglm-dev nlohmann-json3-dev libsdl2-dev libstb-dev libgles2-mesa-dev
      xvfb xauth libgl1-mesa-dri python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
