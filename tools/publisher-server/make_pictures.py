#!/usr/bin/env python3
"""Writes the publisher's pictures under assets/publisher/promo/: four icons
per cross-promotion list and two promotion pictures per list, plain PNGs in
the publisher's colours (made here so the repository holds no binary source)."""
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parents[2] / "assets" / "publisher" / "promo"


def png(path, width, height, colour, stripe):
    rows = b""
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            band = (x // max(1, width // 8) + y // max(1, height // 8)) % 2 == 0
            row += bytes(colour if band else stripe) + b"\xff"
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


COLOURS = [(214, 158, 46), (56, 161, 105), (49, 130, 206), (229, 62, 62)]

if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    for lst in (0, 1):
        for game in range(4):
            c = COLOURS[(game + lst) % 4]
            png(OUT / f"Icon{lst}_{game + 1}.png", 64, 64, c, tuple(v // 2 for v in c))
        for n in (1, 2):
            c = COLOURS[(n + 2 * lst) % 4]
            png(OUT / f"Promotion{lst}_{n}.png", 320, 180, c, (20, 24, 32))
    print("pictures written under", OUT)
