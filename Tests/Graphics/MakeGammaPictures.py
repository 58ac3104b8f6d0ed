#!/usr/bin/env python3
"""Writes 16 x 16 PNG pictures of grey 128 (RGB, 8 bits) into the folder given, chunk by chunk with zlib, so
that which colour chunks each file holds is exactly what its name says:

  plain.png          no colour chunk
  srgb.png           an sRGB chunk (perceptual intent)
  gamma045.png       a gAMA chunk of 0.45455
  gamma100.png       a gAMA chunk of 1.0
  srgb-gamma045.png  sRGB then gAMA 0.45455, as most writers give both
  srgb-gamma100.png  sRGB then a gAMA of 1.0 that disagrees with it

Usage: MakeGammaPictures.py FOLDER
"""
import os
import struct
import sys
import zlib

SIZE = 16
GREY = 128


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def picture(colour_chunks):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    # Each row: filter type 0, then the pixels.
    rows = b"".join(b"\0" + bytes([GREY] * 3 * SIZE) for _ in range(SIZE))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + b"".join(colour_chunks) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def srgb():
    return chunk(b"sRGB", b"\0")


def gamma(value):
    return chunk(b"gAMA", struct.pack(">I", value))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "plain.png": [],
        "srgb.png": [srgb()],
        "gamma045.png": [gamma(45455)],
        "gamma100.png": [gamma(100000)],
        "srgb-gamma045.png": [srgb(), gamma(45455)],
        "srgb-gamma100.png": [srgb(), gamma(100000)],
    }
    for name, chunks in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(picture(chunks))


if __name__ == "__main__":
    main()
