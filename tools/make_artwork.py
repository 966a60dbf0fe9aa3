#!/usr/bin/env python3
"""Draws the program's own artwork: the program icon (PNG), the hand pointer (HAND-M.CUR) and the
drag pointer (drag.ico). Pure Python, no imaging library; run it again after changing a drawing.

    tools/make_artwork.py            # writes src/app/icons/tandorel.png, data/HAND-M.CUR, data/drag.ico
                                     # and the desktop's icon set in dist/icons/
"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A pointing hand, index finger up. '#' outline, '.' fill, ' ' transparent.
HAND = """
        ##
       #..#
       #..#
       #..#
       #..#
       #..###
       #..#..###
       #..#..#..##
    ## #..#..#..#.#
   #..##........#..#
   #...#...........#
    #..............#
    #..............#
     #.............#
     #............#
      #...........#
      #..........#
       #.........#
       #.........#
       ###########
"""

# A document with arrows up and down: an entry being dragged within the list.
DRAG = """
  ##########
  #........##
  #........#.#
  #........####
  #..####.....#
  #...........#        #
  #..######...#       ###
  #...........#      #####
  #..#####....#     #######
  #...........#        #
  #..######...#        #
  #...........#        #
  #..####.....#        #
  #...........#     #######
  #..######...#      #####
  #...........#       ###
  #############        #
"""


def grid(drawing, size=32):
    rows = drawing.strip("\n").split("\n")
    pixels = [[None] * size for _ in range(size)]
    for y, row in enumerate(rows[:size]):
        for x, ch in enumerate(row[:size]):
            if ch == "#":
                pixels[y + 2][x + 2] = (0, 0, 0, 255)
            elif ch == ".":
                pixels[y + 2][x + 2] = (255, 255, 255, 255)
    return pixels


def dib32(pixels):
    """A 32-bit device-independent bitmap with its AND mask, as icon files store it."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for row in reversed(pixels):
        for p in row:
            r, g, b, a = p if p else (0, 0, 0, 0)
            xor += bytes((b, g, r, a))
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(xor) + bytes(mask)


def icon_file(pixels, kind, hotspot=(0, 0)):
    image = dib32(pixels)
    size = len(pixels)
    directory = struct.pack("<HHH", 0, kind, 1)
    if kind == 2:
        entry = struct.pack("<BBBBHHII", size, size, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    else:
        entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return directory + entry + image


def png(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes(p if p else (0, 0, 0, 0))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# The program icon on a 64-unit grid: a sheet of paper (outer edge, one unit of dark outline) with
# Gantt bars on it, each (top, left, right, colour), six units high.
PAPER = (10, 6, 54, 58)
OUTLINE = (40, 40, 40)
SHEET = (250, 250, 250)
BARS = [(14, 16, 30, (31, 119, 180)), (24, 26, 40, (44, 160, 44)), (34, 34, 48, (214, 39, 40)),
        (44, 20, 44, (23, 190, 207))]


def program_icon(size=64):
    """The program icon, size x size pixels; at 64 every unit is one pixel."""
    scale = size / 64
    pixels = [[None] * size for _ in range(size)]

    def fill(left, top, right, bottom, colour, inset=0):
        for y in range(round(top * scale) + inset, round(bottom * scale) - inset):
            for x in range(round(left * scale) + inset, round(right * scale) - inset):
                pixels[y][x] = colour + (255,)

    fill(*PAPER, OUTLINE)
    fill(*PAPER, SHEET, inset=max(1, round(scale)))
    for top, left, right, colour in BARS:
        fill(left, top, right, top + 6, colour)
    return pixels


def program_icon_svg():
    """The same drawing as a scalable picture."""
    left, top, right, bottom = PAPER
    rgb = "#%02x%02x%02x"
    shapes = ['<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="1"/>'
              % (left + 0.5, top + 0.5, right - left - 1, bottom - top - 1, rgb % SHEET, rgb % OUTLINE)]
    for bar_top, bar_left, bar_right, colour in BARS:
        shapes.append('<rect x="%d" y="%d" width="%d" height="6" fill="%s"/>'
                      % (bar_left, bar_top, bar_right - bar_left, rgb % colour))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            + "".join("  %s\n" % shape for shape in shapes) + "</svg>\n").encode()


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    write("data/HAND-M.CUR", icon_file(grid(HAND), 2, hotspot=(10, 2)))
    write("data/drag.ico", icon_file(grid(DRAG), 1))
    write("src/app/icons/tandorel.png", png(program_icon()))
    # The desktop's icon theme: the same drawing, at the sizes menus and software centres ask for.
    for size in (48, 128, 256):
        write("dist/icons/%dx%d/tandorel.png" % (size, size), png(program_icon(size)))
    write("dist/icons/scalable/tandorel.svg", program_icon_svg())
