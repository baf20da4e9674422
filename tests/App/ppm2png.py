#!/usr/bin/env python3
"""Converts a binary PPM (P6, as the ScreenShot command writes) to PNG, for looking at."""
import struct
import sys
import zlib


def convert(source, target):
    data = open(source, 'rb').read()
    magic, comment, size, depth, pixels = data.split(b'\n', 4)
    if magic != b'P6' or depth != b'255':
        raise SystemExit(f'{source}: not an 8-bit P6 file')
    width, height = map(int, size.split())
    rows = b''.join(b'\x00' + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    with open(target, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows)) +
                  chunk(b'IEND', b''))


if __name__ == '__main__':
    convert(sys.argv[1], sys.argv[2])
