"""Shapes of the editor's artwork: the segment-style lettering of the two logos and the splash,
the 24 x 24 icons, and helpers that write them as SVG paths or rasterise them into PNGs.

A shape is a list of polygons, each a list of (x, y) points and a flag saying whether it is a
hole. Filled polygons are written clockwise and holes anticlockwise (on screen, y down), so the
non-zero fill rule gives their union with the holes cut out, whatever the order of the parts.
"""

import math
import struct
import zlib

# Lettering on a cell 14 units high; bars are 3 units thick.
H = 14.0
T = 3.0
GAP = 2.0
SLANT = 0.2  # x shift per unit of height, leaning the letters forward


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def signed_area(points):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))


def oriented(points, hole=False):
    """Clockwise on screen (positive area with y down) for fills, anticlockwise for holes."""
    clockwise = signed_area(points) > 0
    return (list(points) if clockwise != hole else list(reversed(points)), hole)


def bars(*polygons):
    return [oriented(p) for p in polygons]


# Each letter: (width, parts). Straight bars, so the letters read like a segment display.
LETTERS = {
    "Z": (10.0, bars(rect(0, 0, 10, T), [(6.0, T), (10.0, T), (4.0, 11.0), (0.0, 11.0)], rect(0, 11, 10, T))),
    "E": (10.0, bars(rect(0, 0, T, H), rect(0, 0, 10, T), rect(0, 5.5, 8, T), rect(0, 11, 10, T))),
    "M": (13.0, bars(rect(0, 0, T, H), rect(10, 0, T, H), rect(0, 0, 13, T), rect(5, 0, T, 9))),
    "G": (10.0, bars(rect(0, 0, 10, T), rect(0, 0, T, H), rect(0, 11, 10, T), rect(7, 5.5, T, 8.5), rect(5, 5.5, 5, T))),
    "R": (10.5, bars(rect(0, 0, T, H), rect(0, 0, 10, T), rect(7, 0, T, 8.5), rect(0, 5.5, 10, T),
                     [(4.5, 8.5), (7.7, 8.5), (10.5, 14.0), (7.3, 14.0)])),
    "U": (10.0, bars(rect(0, 0, T, H), rect(7, 0, T, H), rect(0, 11, 10, T))),
    "B": (10.0, bars(rect(0, 0, T, H), rect(0, 0, 9, T), rect(6, 0, T, 8.5), rect(0, 5.5, 10, T), rect(7, 5.5, T, 8.5),
                     rect(0, 11, 10, T))),
    "L": (10.0, bars(rect(0, 0, T, H), rect(0, 11, 10, T))),
    "O": (10.0, bars(rect(0, 0, T, H), rect(7, 0, T, H), rect(0, 0, 10, T), rect(0, 11, 10, T))),
    "0": (8.0, bars(rect(0, 0, 2, H), rect(6, 0, 2, H), rect(0, 0, 8, 2), rect(0, 12, 8, 2))),
    "1": (2.0, bars(rect(0, 0, 2, H))),
    "4": (8.0, bars(rect(0, 0, 2, 8), rect(0, 6, 8, 2), rect(6, 0, 2, H))),
    ".": (2.0, bars(rect(0, 12, 2, 2))),
}


def word(text, letter_gap=GAP):
    """The parts of a word, letters placed side by side and slanted; returns (width, parts)."""
    parts = []
    x = 0.0
    for index, char in enumerate(text):
        width, letter = LETTERS[char]
        for points, hole in letter:
            parts.append(([(x + px + (H - py) * SLANT, py) for px, py in points], hole))
        x += width + (letter_gap if index + 1 < len(text) else 0.0)
    return x + H * SLANT, parts


def transformed(parts, scale, dx, dy):
    return [([(dx + x * scale, dy + y * scale) for x, y in points], hole) for points, hole in parts]


def path_data(parts, decimals=3):
    commands = []
    for points, _ in parts:
        coords = [f"{round(x, decimals):g} {round(y, decimals):g}" for x, y in points]
        commands.append("M" + " L".join(coords) + " Z")
    return " ".join(commands)


def svg(width, height, parts, fill):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:g}" height="{height:g}" '
        f'viewBox="0 0 {width:g} {height:g}">\n'
        f'  <path fill="{fill}" fill-rule="nonzero" d="{path_data(parts)}"/>\n'
        "</svg>\n"
    )


def circle(cx, cy, r, hole=False, steps=48):
    return oriented([(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
                     for i in range(steps)], hole)


def arc_band(cx, cy, r_inner, r_outer, start_deg, end_deg, steps=16):
    """The band between two radii from one angle to another (degrees, clockwise on screen)."""
    angles = [math.radians(start_deg + (end_deg - start_deg) * i / steps) for i in range(steps + 1)]
    outer = [(cx + r_outer * math.cos(a), cy + r_outer * math.sin(a)) for a in angles]
    inner = [(cx + r_inner * math.cos(a), cy + r_inner * math.sin(a)) for a in reversed(angles)]
    return oriented(outer + inner)


# ---------------------------------------------------------------------------------------------
# Rasterising: non-zero winding with 4 x 4 samples per pixel, into straight RGBA.

def coverage(width, height, parts, samples=4):
    """Fraction of each pixel covered by the shape, row by row (floats 0..1)."""
    edges = []
    for points, _ in parts:
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if y0 != y1:
                edges.append((x0, y0, x1, y1, 1 if y1 > y0 else -1))

    result = [[0.0] * width for _ in range(height)]
    weight = 1.0 / (samples * samples)
    for sy in range(height * samples):
        y = (sy + 0.5) / samples
        crossings = []
        for x0, y0, x1, y1, direction in edges:
            if min(y0, y1) <= y < max(y0, y1):
                crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), direction))
        if not crossings:
            continue
        crossings.sort()
        row = result[sy // samples]
        winding = 0
        for (xa, direction), (xb, _) in zip(crossings, crossings[1:] + [(None, 0)]):
            winding += direction
            if winding == 0 or xb is None:
                continue
            for sx in range(max(0, math.ceil(xa * samples - 0.5)), min(width * samples, math.ceil(xb * samples - 0.5))):
                row[sx // samples] += weight
    return result


def blend(canvas, width, cover, colour):
    """Paints colour (r, g, b, a 0..255) over a straight-RGBA canvas with the given coverage."""
    r, g, b, a = colour
    for y, row in enumerate(cover):
        for x, c in enumerate(row):
            if c <= 0.0:
                continue
            src_a = a / 255.0 * min(1.0, c)
            i = (y * width + x) * 4
            dst_a = canvas[i + 3] / 255.0
            out_a = src_a + dst_a * (1.0 - src_a)
            if out_a <= 0.0:
                continue
            for k, src in enumerate((r, g, b)):
                canvas[i + k] = round((src * src_a + canvas[i + k] * dst_a * (1.0 - src_a)) / out_a)
            canvas[i + 3] = round(out_a * 255.0)


def write_png(path, width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))
