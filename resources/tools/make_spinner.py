#!/usr/bin/env python3
"""Draws the busy animation pics/Spin-1s-800px.gif: a ring of dots whose brightest dot goes round
once a second. Run once by hand when the picture should change; the build uses the committed
result, so it needs neither this script nor an image library. Plain Python, no packages.

    resources/tools/make_spinner.py resources/pics/Spin-1s-800px.gif
"""
import math
import struct
import sys

SIZE = 200
FRAMES = 20
DELAY_CS = 5  # 20 frames x 50 ms = one turn a second
DOTS = 10
# Palette: 0 transparent background, then the dot colour fading from the main violet to white.
SHADES = 16
BASE = (0x6F, 0x33, 0xE8)


def palette():
    colours = [(255, 255, 255)]
    for i in range(SHADES):
        f = i / (SHADES - 1)
        colours.append(tuple(round(255 + (c - 255) * f) for c in BASE))
    while len(colours) < 32:
        colours.append((0, 0, 0))
    return colours


def frame(index):
    pixels = bytearray(SIZE * SIZE)
    centre = SIZE / 2
    ring = SIZE * 0.36
    radius = SIZE * 0.07
    for d in range(DOTS):
        angle = 2 * math.pi * d / DOTS - math.pi / 2
        age = (index * DOTS / FRAMES - d) % DOTS  # 0 for the leading dot
        shade = 1 + round((SHADES - 1) * (1 - age / DOTS))
        cx = centre + ring * math.cos(angle)
        cy = centre + ring * math.sin(angle)
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    pixels[y * SIZE + x] = shade
    return bytes(pixels)


def lzw(data, min_code_size):
    """GIF's variable-width LZW, restarting the table when it is full."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {bytes([i]): i for i in range(clear)}
    width = min_code_size + 1
    next_code = end + 1
    emit(clear, width)
    prefix = b""
    for b in data:
        candidate = prefix + bytes([b])
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table = {bytes([i]): i for i in range(clear)}
            width = min_code_size + 1
            next_code = end + 1
        prefix = bytes([b])
    if prefix:
        emit(table[prefix], width)
    emit(end, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main(path):
    colours = palette()
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", SIZE, SIZE, 0xF0 | 4, 0, 0)  # global table of 32 colours
    for c in colours:
        gif += bytes(c)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for i in range(FRAMES):
        # Graphic control: dispose to background, transparent index 0.
        gif += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, DELAY_CS, 0, 0)
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        gif += bytes([5]) + sub_blocks(lzw(frame(i), 5))
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Spin-1s-800px.gif")
