#!/usr/bin/env python3
"""Checks a screenshot of `horizon` against the `# check:` lines of a scenario.

Only a correct picture passes: each check names a colour or contrast that a
blank, black or half-drawn frame does not have. Coordinates are fractions of
the image (x from the left, y from the top), so any window size works.

  # check: dark FX FY                 every channel of the 5x5 patch below 40
  # check: pixel FX FY NAME           the patch is of a colour family: purple, gold, green, red
  # check: mean FX FY FW FH R G B TOL the region's mean colour within TOL of R G B
  # check: contrast FX FY FW FH MIN   the region's brightest and darkest luminance differ by MIN
  # check: none FX FY FW FH R G B TOL [MAX]
                                      no pixel of the region within TOL of R G B (every
                                      channel), or at most MAX of them
  # check: some FX FY FW FH R G B TOL N at least N pixels of the region within TOL of R G B
  # check: boss                       a lit boss shape above the centre, not background
  # check: size W H                   the image is W x H pixels

A window size for the run comes from a "# window: WxH" line (run_screen.cmake).

Python 3 with zlib only. Usage: png_check.py SCENARIO IMAGE.png
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("only 8-bit RGB or RGBA PNG files")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, off = [], bytearray(stride), 0
    for _ in range(height):
        filt = raw[off]
        line = bytearray(raw[off + 1:off + 1 + stride])
        off += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if filt == 1:
                line[x] = (line[x] + a) & 255
            elif filt == 2:
                line[x] = (line[x] + b) & 255
            elif filt == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


class Image:
    def __init__(self, path):
        self.w, self.h, self.ch, self.rows = read_png(path)

    def px(self, x, y):
        x = min(max(int(x), 0), self.w - 1)
        y = min(max(int(y), 0), self.h - 1)
        o = x * self.ch
        r = self.rows[y]
        return r[o], r[o + 1], r[o + 2]

    def region(self, fx, fy, fw, fh, step=None):
        x0, y0 = int(fx * self.w), int(fy * self.h)
        x1, y1 = max(x0 + 1, int((fx + fw) * self.w)), max(y0 + 1, int((fy + fh) * self.h))
        if step is None:
            step = max(1, (x1 - x0) * (y1 - y0) // 20000)
        out = []
        for y in range(y0, y1):
            for x in range(x0, x1, step):
                out.append(self.px(x, y))
        return out

    def patch(self, fx, fy):
        cx, cy = fx * self.w, fy * self.h
        pts = [self.px(cx + dx, cy + dy) for dx in range(-2, 3) for dy in range(-2, 3)]
        return tuple(sum(p[i] for p in pts) / len(pts) for i in range(3))


def lum(p):
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]


FAMILIES = {
    "purple": lambda r, g, b: b > g + 50 and r > g + 10,
    "gold": lambda r, g, b: r > 180 and g > 120 and b < 120,
    "green": lambda r, g, b: g > r + 30 and g > b + 10,
    "red": lambda r, g, b: r > g + 60 and r > b + 40,
    "white": lambda r, g, b: min(r, g, b) > 215,
}


def check(img, words):
    kind, args = words[0], words[1:]
    if kind == "dark":
        p = img.patch(float(args[0]), float(args[1]))
        return max(p) < 40, f"patch {p} is not dark"
    if kind == "pixel":
        p = img.patch(float(args[0]), float(args[1]))
        return FAMILIES[args[2]](*p), f"patch {tuple(round(v) for v in p)} is not {args[2]}"
    if kind == "mean":
        fx, fy, fw, fh, r, g, b, tol = map(float, args)
        pts = img.region(fx, fy, fw, fh)
        m = tuple(sum(p[i] for p in pts) / len(pts) for i in range(3))
        ok = all(abs(m[i] - (r, g, b)[i]) <= tol for i in range(3))
        return ok, f"mean {tuple(round(v) for v in m)} is not within {tol} of {(r, g, b)}"
    if kind in ("none", "some"):
        fx, fy, fw, fh, r, g, b, tol = map(float, args[:8])
        near = sum(1 for p in img.region(fx, fy, fw, fh, step=1)
                   if all(abs(p[i] - (r, g, b)[i]) <= tol for i in range(3)))
        if kind == "none":
            most = int(args[8]) if len(args) > 8 else 0
            return near <= most, f"{near} pixels within {tol} of {(r, g, b)}" + (f" (at most {most})" if most else "")
        return near >= int(args[8]), f"only {near} pixels within {tol} of {(r, g, b)}"
    if kind == "contrast":
        fx, fy, fw, fh, least = map(float, args)
        ls = [lum(p) for p in img.region(fx, fy, fw, fh)]
        return max(ls) - min(ls) >= least, f"contrast {max(ls) - min(ls):.0f} < {least}"
    if kind == "boss":
        # The boss glides to the upper field: a large lit shape, far from the background colour.
        bg = img.patch(0.05, 0.5)
        pts = img.region(0.35, 0.2, 0.3, 0.2)
        lit = sum(1 for p in pts if abs(lum(p) - lum(bg)) > 25)
        return lit > 0.4 * len(pts), f"only {lit} of {len(pts)} pixels differ from the background {bg}"
    if kind == "size":
        w, h = int(args[0]), int(args[1])
        return (img.w, img.h) == (w, h), f"the image is {img.w} x {img.h}, not {w} x {h}"
    raise ValueError(f"unknown check '{kind}'")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    scenario, path = sys.argv[1], sys.argv[2]
    try:
        img = Image(path)
    except (OSError, ValueError, zlib.error) as e:
        print(f"{path}: {e}")
        return 1
    failed = 0
    checks = 0
    for n, line in enumerate(open(scenario), 1):
        if not line.startswith("# check:"):
            continue
        checks += 1
        words = line[len("# check:"):].split()
        ok, why = check(img, words)
        if not ok:
            failed += 1
            print(f"{scenario}:{n}: {' '.join(words)}: {why}")
    if checks == 0:
        print(f"{scenario}: no '# check:' lines")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
