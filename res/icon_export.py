#!/usr/bin/env python3
"""Writes the window icon art (res/icon.txt) as PNG, SVG or ICO files.

Every platform takes its icons from the one piece of art: the Linux icon
theme's PNGs and SVG, the Windows .ico, the web page's favicon. Scaling is
nearest-neighbour, so each art pixel stays a crisp square. Only Python's
standard library is used, so the export runs wherever the build does.

  icon_export.py --format png --size 48 --out vandu-48.png res/icon.txt
  icon_export.py --format ico --size 16,32,48 --out vandu.ico res/icon.txt
  icon_export.py --format svg --out vandu.svg res/icon.txt
  icon_export.py --format png --size 512 --maskable --out vandu-maskable.png res/icon.txt

A maskable icon (the web app's, which a phone cuts to a circle or a rounded
square) has the art in its middle, whole squares again, small enough that the
art's whole square lies in the circle every such mask keeps (40 % of the size
from the centre), black around it.
"""
import argparse
import struct
import sys
import zlib

GREEN = (0x00, 0xFF, 0x00)
BLACK = (0x00, 0x00, 0x00)


def art_read(path):
    """The art as rows of booleans (True = green); rejects malformed art."""
    with open(path, encoding="ascii") as f:
        rows = [line.rstrip("\n") for line in f if line.strip()]
    if not rows:
        raise ValueError(f"{path}: no pixels")
    width = len(rows[0])
    for n, row in enumerate(rows, 1):
        if len(row) != width or set(row) - {"#", "."}:
            raise ValueError(f"{path}: row {n} is not {width} of '#' and '.'")
    return [[c == "#" for c in row] for row in rows]


def scaled(art, size):
    """Nearest-neighbour: output pixel (x, y) takes the art pixel under its centre."""
    h, w = len(art), len(art[0])
    return [[art[(2 * y + 1) * h // (2 * size)][(2 * x + 1) * w // (2 * size)]
             for x in range(size)] for y in range(size)]


def maskable(art, size):
    """The art at the largest whole factor whose square fits the safe circle, centred on black."""
    h, w = len(art), len(art[0])
    factor = 1
    # A w x h square fits in a circle of radius 0.4 size when its half
    # diagonal does: (w f)^2 + (h f)^2 <= (0.8 size)^2.
    while ((w * (factor + 1)) ** 2 + (h * (factor + 1)) ** 2) * 25 <= (4 * size) ** 2:
        factor += 1
    left, top = (size - w * factor) // 2, (size - h * factor) // 2
    return [[0 <= x - left < w * factor and 0 <= y - top < h * factor and
             art[(y - top) // factor][(x - left) // factor]
             for x in range(size)] for y in range(size)]


def png_bytes(pixels):
    """An 8-bit RGB PNG, opaque: the icon has no transparent pixels."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in (GREEN if p else BLACK))
                   for row in pixels)
    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(images):
    """An .ico holding one PNG-compressed image per size (Windows Vista and later)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for pixels in images:
        size = len(pixels)
        blob = png_bytes(pixels)
        # A width or height of 256 is written as 0.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def svg_text(art):
    """One square per green art pixel on a black square, crisp at any size."""
    h, w = len(art), len(art[0])
    squares = "".join(f'<rect x="{x}" y="{y}" width="1" height="1"/>'
                      for y, row in enumerate(art) for x, p in enumerate(row) if p)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}" shape-rendering="crispEdges">'
            f'<rect width="{w}" height="{h}" fill="#000000"/>'
            f'<g fill="#00ff00">{squares}</g></svg>\n')


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--format", choices=("png", "svg", "ico"), required=True)
    parser.add_argument("--size", default="", help="pixels; for ico a comma-separated list")
    parser.add_argument("--maskable", action="store_true", help="png: the art inside the safe circle")
    parser.add_argument("--out", required=True)
    parser.add_argument("art")
    args = parser.parse_args(argv)
    try:
        art = art_read(args.art)
        sizes = [int(s) for s in args.size.split(",") if s]
        # An .ico entry is at most 256 pixels; a PNG (the web app's icons) up to 1024.
        largest = 256 if args.format == "ico" else 1024
        if args.format != "svg" and (not sizes or any(s < 1 or s > largest for s in sizes)):
            raise ValueError(f"--size takes pixel sizes from 1 to {largest}")
        if args.maskable and args.format != "png":
            raise ValueError("--maskable is for a png")
        if args.format == "png" and len(sizes) != 1:
            raise ValueError("a png has one --size")
    except ValueError as e:
        print(f"icon_export: {e}", file=sys.stderr)
        return 2
    if args.format == "svg":
        data = svg_text(art).encode("ascii")
    elif args.format == "png":
        data = png_bytes((maskable if args.maskable else scaled)(art, sizes[0]))
    else:
        data = ico_bytes([scaled(art, s) for s in sizes])
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
