#!/usr/bin/env python3
"""The checks' PNG reader (check_game_run.read_png): small pictures written here with each of the
format's five row filters, in RGB and in RGBA, come back as the pixels written, from libpng and from
the reader's own unfiltering alike; a file that is no PNG, and PNGs of a kind the checks do not
read (16 bits a channel, a palette), are refused. libpng, the engine's own image library, is there
wherever the project builds, and the reader uses it."""

import os
import struct
import sys
import tempfile
import zlib

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import check_game_run  # noqa: E402
import check_report  # noqa: E402


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(kind, line, up, channels):
    """The row as the writer stores it under filter KIND (the row above is UP)."""
    out = bytearray()
    for i, x in enumerate(line):
        a = line[i - channels] if i >= channels else 0
        b = up[i]
        c = up[i - channels] if i >= channels else 0
        pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][kind]
        out.append((x - pred) & 255)
    return out


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, width, rows, channels, depth=8, colour=None):
    """A PNG of ROWS (bytes of CHANNELS a pixel), its rows' filters taken in turn 0, 1, 2, 3, 4, 0 ..."""
    colour = colour if colour is not None else (2 if channels == 3 else 6)
    raw, up = bytearray(), bytearray(width * channels)
    for y, line in enumerate(rows):
        kind = y % 5
        raw += bytes([kind]) + filtered(kind, line, up, channels)
        up = line
    header = struct.pack(">IIBBBBB", width, len(rows), depth, colour, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def picture(width, height, channels):
    """Rows whose bytes change across and down, so that every filter's predictor matters."""
    return [bytearray((x * 37 + y * 91 + (x * y) % 23 + c * 60) & 255 for x in range(width) for c in range(channels))
            for y in range(height)]


def main():
    failures = []
    if check_game_run._LIBPNG is None:
        failures.append("libpng could not be loaded: the checks would decode every screenshot in Python")
    with tempfile.TemporaryDirectory() as folder:
        for channels in (3, 4):
            rows = picture(17, 11, channels)
            path = os.path.join(folder, "filters-%d.png" % channels)
            write_png(path, 17, rows, channels)
            for decoder in (None, "python"):
                got = check_game_run.read_png(path, decoder)
                if got != (17, 11, channels, rows):
                    failures.append("%d channels, %s: the rows read differ from those written" % (channels, decoder or "libpng"))
        refused = [("no-png.png", b"GIF89a" + bytes(40))]
        for name, data in refused:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        write_png(os.path.join(folder, "deep.png"), 2, [bytearray(12)] * 2, 6, depth=16, colour=2)
        write_png(os.path.join(folder, "palette.png"), 2, [bytearray(2)] * 2, 1, colour=3)
        for name in ("no-png.png", "deep.png", "palette.png"):
            for decoder in (None, "python"):
                try:
                    check_game_run.read_png(os.path.join(folder, name), decoder)
                    failures.append("%s was read (%s), not refused" % (name, decoder or "libpng"))
                except ValueError:
                    pass
    return check_report.report(failures, "the PNG reader gives the pixels written under every row filter, from libpng and in Python, and refuses other files")


if __name__ == "__main__":
    sys.exit(main())
