#!/usr/bin/env python3
"""Draws the web page's icons (a black hole in a glowing ring on the night sky)
as PNG files of 192 and 512 pixels, with nothing but the standard library.
The drawing stays inside the centre 80 % so the icons also work masked.
The files are palette PNGs (at most 40 colours, chosen by median cut), which
keeps them small for the page's first download.

    make_icons.py OUT_DIR
"""
import math
import os
import struct
import sys
import zlib

BACKGROUND = (8, 8, 20)
RING_INNER = (150, 100, 250)   # the interface's accent purple
RING_OUTER = (255, 190, 70)    # gold


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def pixel(x, y):
    """Colour at (x, y) in [-1, 1]^2, y up."""
    r = math.hypot(x, y)
    colour = BACKGROUND
    # Soft glow around the ring.
    glow = math.exp(-((r - 0.52) / 0.16) ** 2) * 0.55
    colour = mix(colour, RING_INNER, min(1.0, glow))
    # The accretion ring: purple inside, gold outside, brightest at its middle.
    if 0.36 < r < 0.70:
        t = (r - 0.36) / 0.34
        band = math.sin(t * math.pi) ** 0.6
        swirl = 0.85 + 0.15 * math.sin(6 * math.atan2(y, x) + r * 14)
        colour = mix(colour, mix(RING_INNER, RING_OUTER, t), band * swirl)
    # The event horizon, with an antialiased edge.
    edge = max(0.0, min(1.0, (0.36 - r) * 120 + 0.5))
    return mix(colour, (0, 0, 0), edge)


def render(size):
    """RGB rows of the icon, 2 x 2 supersampled."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0, 0.0, 0.0]
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                x = (i + sx) / size * 2 - 1
                y = 1 - (j + sy) / size * 2
                c = pixel(x, y)
                for k in range(3):
                    acc[k] += c[k] / 4
            row.append(tuple(max(0, min(255, int(v + 0.5))) for v in acc))
        rows.append(row)
    return rows


def median_cut(colours, count):
    """Splits the {colour: pixels} table into at most `count` boxes along their
    widest channel; each box's pixel-weighted mean is a palette entry."""
    boxes = [list(colours.items())]
    while len(boxes) < count:
        def spread(box):
            return max(max(c[k] for c, _ in box) - min(c[k] for c, _ in box) for k in range(3))
        box = max((b for b in boxes if len(b) > 1), key=spread, default=None)
        if box is None or spread(box) == 0:
            break
        boxes.remove(box)
        k = max(range(3), key=lambda k: max(c[k] for c, _ in box) - min(c[k] for c, _ in box))
        box.sort(key=lambda item: item[0][k])
        total = sum(n for _, n in box)
        half, acc, cut = total / 2, 0, 1
        for idx, (_, n) in enumerate(box):
            acc += n
            if acc >= half:
                cut = min(max(1, idx + 1), len(box) - 1)
                break
        boxes += [box[:cut], box[cut:]]
    palette, lookup = [], {}
    for box in boxes:
        total = sum(n for _, n in box)
        mean = tuple(int(sum(c[k] * n for c, n in box) / total + 0.5) for k in range(3))
        for c, _ in box:
            lookup[c] = len(palette)
        palette.append(mean)
    return palette, lookup


def png(size):
    rgb = render(size)
    colours = {}
    for row in rgb:
        for c in row:
            colours[c] = colours.get(c, 0) + 1
    palette, lookup = median_cut(colours, 40)
    raw = b"".join(b"\0" + bytes(lookup[c] for c in row) for row in rgb)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)  # 8-bit palette
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", b"".join(bytes(c) for c in palette)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(out, f"icon-{size}.png")
        with open(path + ".tmp", "wb") as f:
            f.write(png(size))
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
