#!/usr/bin/env python3
"""Converts an X window dump (as Xvfb keeps its screen under -fbdir) to PNG, with the standard
library only. Usage: xwd2png.py SCREEN.xwd OUT.png"""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    # The header's byte order is the writer's; the format version, 7, tells which it is.
    order = ">" if struct.unpack_from(">I", data, 4)[0] == 7 else "<"
    fields = struct.unpack_from(order + "25I", data, 0)
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd2png: only true-colour 24- or 32-bit pixmaps are handled")
    pixels = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    pixel_order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return ((value & mask) >> shift) * 255 // (mask >> shift)

    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        line = data[pixels + y * bytes_per_line:]
        for x in range(width):
            v = int.from_bytes(line[x * step:x * step + step], pixel_order)
            rows += bytes((channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    open(dst, "wb").write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
