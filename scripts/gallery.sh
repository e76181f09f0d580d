#!/bin/sh
# Takes the README's gallery: runs the desktop build on each scenario in
# docs/gallery/ in an offscreen window (SDL's offscreen driver, Mesa's software
# GL; the "# window: WxH" line sets the size) and writes docs/gallery/NAME.jpg,
# scaled down to at most 800 x 640. Needs a built desktop program (HORIZON,
# default build/release/apps/desktop/horizon) and ImageMagick's convert.
set -eu
cd "$(dirname "$0")/.."
HORIZON=${HORIZON:-build/release/apps/desktop/horizon}
if ! command -v convert >/dev/null 2>&1 || ! convert -version >/dev/null 2>&1; then
  echo "gallery: needs ImageMagick's convert (apt-get install imagemagick)" >&2
  exit 1
fi
[ -x "$HORIZON" ] || { echo "gallery: no desktop program at $HORIZON (build the release preset first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scn in docs/gallery/*.scn; do
  name=$(basename "$scn" .scn)
  size=$(sed -n 's/^# window: //p' "$scn")
  SDL_VIDEODRIVER=offscreen "$HORIZON" --data-dir "$work/$name" --seed 3 --window "$size" \
    --scenario "$scn" --screenshot "$work/$name.png"
  convert "$work/$name.png" -resize '800x640>' -strip -quality 80 "docs/gallery/$name.jpg"
  echo "docs/gallery/$name.jpg ($(wc -c < "docs/gallery/$name.jpg") bytes)"
done
