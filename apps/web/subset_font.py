#!/usr/bin/env python3
"""Cuts a TrueType font down to the characters the game can write: printable
ASCII plus every other character found in the data files and the sources
(labels, texts and formats live there). Without fontTools (Debian:
python3-fonttools) the whole font is copied and a warning says so.

    subset_font.py --font DejaVuSans.ttf --out game.ttf --text-files assets/*.json src
"""
import argparse
import os
import shutil
import sys


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.add("\u00a0")  # no-break space, for number formats
    for root in paths:
        files = []
        if os.path.isdir(root):
            for folder, _, names in os.walk(root):
                files += [os.path.join(folder, n) for n in names if n.endswith((".cpp", ".h", ".json"))]
        else:
            files.append(root)
        for f in files:
            with open(f, encoding="utf-8", errors="ignore") as fh:
                chars.update(c for c in fh.read() if ord(c) > 0x7F and c.isprintable())
    return "".join(sorted(chars))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--font", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--text-files", nargs="*", default=[])
    args = ap.parse_args()
    text = characters(args.text_files)
    try:
        from fontTools import subset
    except ImportError:
        print("warning: fontTools is missing (apt-get install python3-fonttools): "
              "the web build embeds the whole font", file=sys.stderr)
        shutil.copyfile(args.font, args.out)
        return 0
    options = subset.Options()
    options.hinting = False           # the renderer bakes distance fields; hints do nothing there
    options.layout_features = []      # the text layout neither kerns nor substitutes
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # copyright, names and the licence text
    options.notdef_outline = True
    options.glyph_names = False
    options.drop_tables += ["FFTM", "GPOS", "GSUB", "GDEF", "kern"]
    font = subset.load_font(args.font, options)
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    tmp = args.out + ".tmp"
    subset.save_font(font, tmp, options)
    os.replace(tmp, args.out)
    print(f"font: {len(text)} characters, {os.path.getsize(args.out)} bytes "
          f"(from {os.path.getsize(args.font)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
