#!/usr/bin/env python3
"""The exported icons show the icon art pixel for pixel, at every size asked for."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EXPORT = os.path.join(ROOT, "res", "icon_export.py")
ART = os.path.join(ROOT, "res", "icon.txt")


def art():
    with open(ART) as f:
        return [[c == "#" for c in line.strip()] for line in f if line.strip()]


def export(*args, art_path=ART):
    out = os.path.join(tempfile.mkdtemp(), "icon")
    done = subprocess.run([sys.executable, EXPORT, *args, "--out", out, art_path],
                          capture_output=True, text=True, timeout=60)
    data = open(out, "rb").read() if done.returncode == 0 else None
    return done, data


def png_pixels(data):
    """Decodes the exporter's own kind of PNG: 8-bit RGB, filter 0 on every row."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows = []
    for y in range(height):
        row = raw[y * (3 * width + 1):(y + 1) * (3 * width + 1)]
        assert row[0] == 0
        rows.append([tuple(row[1 + 3 * x:4 + 3 * x]) for x in range(width)])
    return rows


class IconExport(unittest.TestCase):
    def test_png_is_the_art_scaled_by_whole_factors(self):
        a = art()
        for size in (32, 64, 256, 512):
            done, data = export("--format", "png", "--size", str(size))
            self.assertEqual(done.returncode, 0, done.stderr)
            pixels = png_pixels(data)
            factor = size // len(a)
            expected = [[(0, 255, 0) if a[y // factor][x // factor] else (0, 0, 0)
                         for x in range(size)] for y in range(size)]
            self.assertEqual(pixels, expected, size)

    def test_maskable_png_keeps_the_art_whole_inside_the_safe_circle(self):
        a = art()
        done, data = export("--format", "png", "--size", "512", "--maskable")
        self.assertEqual(done.returncode, 0, done.stderr)
        pixels = png_pixels(data)
        green = [(x, y) for y, row in enumerate(pixels) for x, p in enumerate(row)
                 if p == (0, 255, 0)]
        # 9 x 32 = 288: its half diagonal 203.6 <= 204.8, 40 % of 512; 10 x 32 would not fit.
        factor, left = 9, (512 - 9 * len(a)) // 2
        expected = [(left + x, left + y) for y in range(9 * len(a)) for x in range(9 * len(a))
                    if a[y // factor][x // factor]]
        self.assertEqual(green, expected)
        self.assertTrue(all(p in ((0, 0, 0), (0, 255, 0)) for row in pixels for p in row))

    def test_ico_holds_each_size_as_png(self):
        done, data = export("--format", "ico", "--size", "16,32,48")
        self.assertEqual(done.returncode, 0, done.stderr)
        reserved, kind, count = struct.unpack("<HHH", data[:6])
        self.assertEqual((reserved, kind, count), (0, 1, 3))
        for k, size in enumerate((16, 32, 48)):
            w, h, _, _, _, _, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * k:22 + 16 * k])
            self.assertEqual((w, h), (size, size))
            self.assertEqual(len(png_pixels(data[offset:offset + length])), size)

    def test_svg_draws_one_square_per_green_pixel(self):
        done, data = export("--format", "svg")
        self.assertEqual(done.returncode, 0, done.stderr)
        text = data.decode()
        self.assertIn('shape-rendering="crispEdges"', text)
        green = sum(p for row in art() for p in row)
        self.assertEqual(text.count('width="1" height="1"'), green)

    def test_bad_sizes_and_malformed_art_are_refused(self):
        bad_art = os.path.join(tempfile.mkdtemp(), "bad.txt")
        with open(bad_art, "w") as f:
            f.write("#.#\n##\n")
        for args, path in ((("--format", "png", "--size", "0"), ART),
                           (("--format", "png", "--size", "16,32"), ART),
                           (("--format", "ico"), ART),
                           (("--format", "ico", "--size", "512"), ART),
                           (("--format", "png", "--size", "2048"), ART),
                           (("--format", "svg", "--maskable"), ART),
                           (("--format", "png", "--size", "16"), bad_art)):
            done, _ = export(*args, art_path=path)
            self.assertEqual(done.returncode, 2, args)
            self.assertTrue(done.stderr.startswith("icon_export: "), done.stderr)


if __name__ == "__main__":
    unittest.main()
