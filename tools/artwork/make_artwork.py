#!/usr/bin/env python3
"""Writes the editor's artwork into resources/artwork: the two logos and the eight icons as SVG
paths, the splash picture and the tiled noise texture as PNGs. Everything is drawn here from
geometry (artwork_geometry.py) and a fixed random seed, so running it again gives the same files.

    python3 tools/artwork/make_artwork.py [output folder]
"""

import math
import os
import random
import sys

from artwork_geometry import (H, arc_band, blend, circle, coverage, oriented, rect, svg, transformed, word,
                              write_png)

LOGO_RED = "#ed1f24"   # the one colour the editor replaces by the theme's frame colour
ICON_BLACK = "#000000"  # opaque black, the colour the icon buttons replace

NOISE_SEED = 20261213


def maker_logo():
    width, height = 104.0, 53.333
    units, parts = word("ZEM")
    scale = 96.0 / units
    parts = transformed(parts, scale, 4.0, 3.0)
    top = 3.0 + H * scale + 5.0
    # A slanted bar under the letters, leaning like them.
    parts.append(oriented([(5.0, top), (100.0, top), (99.0, top + 5.0), (4.0, top + 5.0)]))
    return svg(width, height, parts, LOGO_RED)


def product_logo():
    width, height = 338.983, 52.497
    units, parts = word("GRUMBLOR")
    scale = width / units
    return svg(width, height, transformed(parts, scale, 0.0, (height - H * scale) / 2.0), LOGO_RED)


def mirrored(parts, size=24.0):
    return [oriented([(size - x, y) for x, y in points], hole) for points, hole in parts]


def undo_parts():
    # Arrow head pointing left, a bar to the right and a quarter turn down into a short stem.
    return [
        oriented([(2.5, 9.5), (8.5, 4.0), (8.5, 15.0)]),
        oriented(rect(8.0, 8.0, 6.0, 3.0)),
        arc_band(14.0, 14.0, 3.0, 6.0, 270.0, 360.0),
        oriented(rect(17.0, 14.0, 3.0, 6.5)),
    ]


def star_parts():
    points = []
    for i in range(10):
        r = 10.0 if i % 2 == 0 else 4.3
        a = math.radians(-90.0 + 36.0 * i)
        points.append((12.0 + r * math.cos(a), 12.8 + r * math.sin(a)))
    return [oriented(points)]


def icons():
    return {
        # A page with its top right corner folded over.
        "insert_drive_file-24px.svg": [
            oriented([(5.0, 2.0), (14.0, 2.0), (19.0, 7.0), (19.0, 22.0), (5.0, 22.0)]),
            oriented([(13.0, 3.5), (13.0, 8.0), (17.5, 8.0)], hole=True),
        ],
        # A floppy disk: cut corner, shutter and label.
        "save-24px.svg": [
            oriented([(3.0, 3.0), (17.0, 3.0), (21.0, 7.0), (21.0, 21.0), (3.0, 21.0)]),
            oriented(rect(6.5, 5.0, 8.5, 4.5), hole=True),
            circle(12.0, 15.5, 2.8, hole=True),
        ],
        "undo-24px.svg": undo_parts(),
        "redo-24px.svg": mirrored(undo_parts()),
        "star-24px.svg": star_parts(),
        # A magnifier: a ring and a handle at 45 degrees.
        "search-24px.svg": [
            circle(10.0, 10.0, 7.0),
            circle(10.0, 10.0, 4.5, hole=True),
            oriented([(14.2, 16.3), (16.3, 14.2), (21.5, 19.4), (19.4, 21.5)]),
        ],
        # Two sheets, each an outline: of the one behind only its top and left edges show, a
        # clear gap away from the one in front. The button fits the drawn shape (18 x 24 units)
        # into its height, and every edge lies on a 3-unit grid, so at 8, 16 and 32 pixels (the
        # duplicate button at the browser's smallest and default scales) each stroke and gap is
        # whole pixels wide.
        "content_copy-24px.svg": [
            oriented(rect(3.0, 0.0, 12.0, 3.0)),
            oriented(rect(3.0, 3.0, 3.0, 15.0)),
            oriented(rect(9.0, 6.0, 12.0, 18.0)),
            oriented(rect(12.0, 9.0, 6.0, 12.0), hole=True),
        ],
        # A bin: handle on the lid, a gap, and a slightly tapering body with two slots. Slots, the
        # bar between them and the body's sides are 3 units or nearly so, over a pixel wide from
        # 8 pixels up.
        "delete-24px.svg": [
            oriented(rect(9.0, 0.0, 6.0, 3.0)),
            oriented(rect(3.0, 3.0, 18.0, 3.0)),
            oriented([(4.5, 7.5), (19.5, 7.5), (18.75, 24.0), (5.25, 24.0)]),
            oriented(rect(7.5, 10.5, 3.0, 10.5), hole=True),
            oriented(rect(13.5, 10.5, 3.0, 10.5), hole=True),
        ],
    }


def rounded_rect(x, y, w, h, r, hole=False, steps=8):
    points = []
    for cx, cy, start in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)):
        for i in range(steps + 1):
            a = math.radians(start + 90.0 * i / steps)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return oriented(points, hole)


def polyline(points, thickness):
    """A stroked polyline with round joints, as the union of its segments and joint discs."""
    parts = []
    half = thickness / 2.0
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
        parts.append(oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    parts += [circle(x, y, half, steps=16) for x, y in points]
    return parts


def splash():
    width, height = 460, 445
    canvas = bytearray(width * height * 4)

    def paint(parts, colour):
        blend(canvas, width, coverage(width, height, parts), colour)

    # Panel, frame and a darker band behind the wordmark.
    paint([rounded_rect(0, 0, width, height, 18)], (58, 58, 58, 236))
    paint([rounded_rect(10, 10, width - 20, height - 20, 12), rounded_rect(12, 12, width - 24, height - 24, 10, True)],
          (140, 140, 140, 255))
    paint([oriented(rect(12, 118, width - 24, 74))], (40, 40, 40, 200))

    units, maker = word("ZEM")
    scale = 100.0 / units
    paint(transformed(maker, scale, (width - 100.0) / 2.0, 48.0), (200, 200, 200, 255))

    units, product = word("GRUMBLOR")
    scale = 380.0 / units
    paint(transformed(product, scale, 40.0, 155.0 - H * scale / 2.0), (236, 236, 236, 255))

    # The two waves of the oscillator: three saw teeth, then two pulses.
    saw = [(60, 300), (110, 240), (110, 300), (160, 240), (160, 300), (210, 240), (210, 300)]
    pulse = [(250, 300), (250, 240), (290, 240), (290, 300), (330, 300), (330, 240), (370, 240), (370, 300), (400, 300)]
    paint(polyline(saw, 4.0) + polyline(pulse, 4.0), (190, 190, 190, 255))
    paint([oriented(rect(40, 318, 380, 2))], (110, 110, 110, 255))

    # Sixteen sequencer steps, every fourth one lit.
    for i in range(16):
        lit = i % 4 == 0
        paint([rounded_rect(44 + i * 23, 340, 18, 18, 3)], (210, 210, 210, 255) if lit else (95, 95, 95, 255))

    units, version = word("4.0.1", letter_gap=1.5)
    scale = 18.0 / H
    paint(transformed(version, scale, width - 40.0 - units * scale, 395.0), (150, 150, 150, 255))

    return width, height, canvas


def noise():
    """A sparse light speckle: about 54 % of the pixels fully transparent, the others near-white
    with a faint alpha (1 to 22, mostly 1 to 5, mean about 6)."""
    rng = random.Random(NOISE_SEED)
    size = 60
    pixels = bytearray(size * size * 4)
    for i in range(size * size):
        if rng.random() < 0.54:
            continue
        alpha = min(22, 1 + int(rng.expovariate(1.0 / 5.2)))
        grey = 255 - min(40, int(rng.expovariate(1.0 / 9.0)))
        pixels[i * 4:i * 4 + 4] = bytes((min(255, grey + rng.randint(-3, 3)) for _ in range(3))) + bytes((alpha,))
    return size, pixels


def noise_statistics(size, pixels):
    alphas = [pixels[i * 4 + 3] for i in range(size * size)]
    visible = [i for i, a in enumerate(alphas) if a > 0]
    channels = [pixels[i * 4 + k] for i in visible for k in range(3)]
    return {
        "transparent": 1.0 - len(visible) / (size * size),
        "mean_alpha": sum(alphas[i] for i in visible) / len(visible),
        "alpha_1_to_5": sum(1 for i in visible if alphas[i] <= 5) / len(visible),
        "max_alpha": max(alphas),
        "channels_224_up": sum(1 for c in channels if c >= 224) / len(channels),
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "artwork")
    os.makedirs(out, exist_ok=True)

    with open(os.path.join(out, "zem.svg"), "w") as f:
        f.write(maker_logo())
    with open(os.path.join(out, "grumblor.svg"), "w") as f:
        f.write(product_logo())
    for name, parts in icons().items():
        with open(os.path.join(out, name), "w") as f:
            f.write(svg(24, 24, parts, ICON_BLACK))

    width, height, canvas = splash()
    write_png(os.path.join(out, "splash.png"), width, height, canvas)

    size, pixels = noise()
    stats = noise_statistics(size, pixels)
    assert 0.51 <= stats["transparent"] <= 0.57, stats
    assert 5.0 <= stats["mean_alpha"] <= 7.0, stats
    assert stats["alpha_1_to_5"] >= 0.5 and stats["max_alpha"] <= 22, stats
    assert stats["channels_224_up"] >= 0.9, stats
    write_png(os.path.join(out, "noise.png"), size, size, pixels)
    print("noise:", ", ".join(f"{k} {v:.3f}" if isinstance(v, float) else f"{k} {v}" for k, v in stats.items()))


if __name__ == "__main__":
    main()
