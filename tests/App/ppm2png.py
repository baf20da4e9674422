#!/usr/bin/env python3
"""Converts a binary PPM (P6, as the ScreenShot command writes) to PNG, for looking at.

Usage: ppm2png.py <ppm> <png> [width]; with a width the picture is scaled down
to it (box filter), keeping its shape.
"""
import struct
import sys
import zlib


def read_ppm(source):
    data = open(source, 'rb').read()
    magic, comment, size, depth, pixels = data.split(b'\n', 4)
    if magic != b'P6' or depth != b'255':
        raise SystemExit(f'{source}: not an 8-bit P6 file')
    width, height = map(int, size.split())
    return width, height, pixels


def scale_down(width, height, pixels, new_width):
    """Each target pixel is the mean of the source pixels it covers."""
    new_height = max(1, round(height * new_width / width))
    out = bytearray(new_width * new_height * 3)
    for ty in range(new_height):
        y0, y1 = ty * height // new_height, max(ty * height // new_height + 1, (ty + 1) * height // new_height)
        for tx in range(new_width):
            x0, x1 = tx * width // new_width, max(tx * width // new_width + 1, (tx + 1) * width // new_width)
            sums = [0, 0, 0]
            for y in range(y0, y1):
                row = y * width * 3
                for x in range(x0, x1):
                    at = row + x * 3
                    sums[0] += pixels[at]
                    sums[1] += pixels[at + 1]
                    sums[2] += pixels[at + 2]
            count = (y1 - y0) * (x1 - x0)
            at = (ty * new_width + tx) * 3
            out[at:at + 3] = bytes((s + count // 2) // count for s in sums)
    return new_width, new_height, bytes(out)


def write_png(target, width, height, pixels):
    rows = b''.join(b'\x00' + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    with open(target, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9)) +
                  chunk(b'IEND', b''))


def convert(source, target, new_width=None):
    width, height, pixels = read_ppm(source)
    if new_width and new_width < width:
        width, height, pixels = scale_down(width, height, pixels, new_width)
    write_png(target, width, height, pixels)


if __name__ == '__main__':
    convert(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else None)
