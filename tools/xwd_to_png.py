#!/usr/bin/env python3
"""Cuts a rectangle out of an X window dump (the frame buffer file that Xvfb -fbdir keeps) and
writes it as PNG. Pure Python, no imaging library.

    tools/xwd_to_png.py DUMP X Y WIDTH HEIGHT OUT.png
"""
import struct
import sys
import zlib


def read_dump(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height, byte_order, bits_per_pixel, bytes_per_line = (
        fields[4], fields[5], fields[7], fields[11], fields[12])
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel != 32:
        sys.exit("%s: not a 32-bit ZPixmap window dump" % path)
    if (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        sys.exit("%s: unexpected colour masks" % path)
    start = header_size + colours * 12
    return data[start:], width, height, byte_order, bytes_per_line


def png(rows, width, height):
    def chunk(tag, payload):
        return (struct.pack(">I", len(payload)) + tag + payload
                + struct.pack(">I", zlib.crc32(tag + payload)))

    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    dump, x, y, width, height, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    pixels, screen_width, screen_height, byte_order, bytes_per_line = read_dump(dump)
    if x < 0 or y < 0 or x + width > screen_width or y + height > screen_height:
        sys.exit("the rectangle lies outside the %dx%d screen" % (screen_width, screen_height))
    rows = []
    for row in range(y, y + height):
        line = pixels[row * bytes_per_line + x * 4:row * bytes_per_line + (x + width) * 4]
        rgb = bytearray()
        for i in range(0, len(line), 4):
            b, g, r = (line[i], line[i + 1], line[i + 2]) if byte_order == 0 else (
                line[i + 3], line[i + 2], line[i + 1])
            rgb += bytes((r, g, b))
        rows.append(bytes(rgb))
    with open(out, "wb") as f:
        f.write(png(rows, width, height))


if __name__ == "__main__":
    main()
