#!/usr/bin/env python3
"""Crops and joins 8-bit RGB/RGBA PNG pictures, for the documentation's
pictures (no image library needed).

    png_montage.py crop IN.png W H X Y OUT.png
    png_montage.py row OUT.png IN.png...      (side by side, 8 white pixels apart)
    png_montage.py column OUT.png IN.png...   (one under another)
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos = 8
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        if channels == 3:
            rgba = bytearray()
            for i in range(0, stride, 3):
                rgba += line[i:i + 3] + b"\xff"
            rows.append(rgba)
        else:
            rows.append(bytes(line))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main(args):
    gap = 8
    white = b"\xff\xff\xff\xff"
    if args[0] == "crop":
        width, height, rows = read_png(args[1])
        w, h, x, y = map(int, args[2:6])
        write_png(args[6], w, h, [r[4 * x:4 * (x + w)] for r in rows[y:y + h]])
        return
    pictures = [read_png(p) for p in args[2:]]
    if args[0] == "row":
        height = max(p[1] for p in pictures)
        width = sum(p[0] for p in pictures) + gap * (len(pictures) - 1)
        rows = []
        for y in range(height):
            row = bytearray()
            for i, (w, h, r) in enumerate(pictures):
                row += r[y] if y < h else white * w
                if i + 1 < len(pictures):
                    row += white * gap
            rows.append(row)
    else:
        width = max(p[0] for p in pictures)
        rows = []
        for i, (w, h, r) in enumerate(pictures):
            rows += [bytes(line) + white * (width - w) for line in r]
            if i + 1 < len(pictures):
                rows += [white * width] * gap
        height = len(rows)
    write_png(args[1], width, height, rows)


if __name__ == "__main__":
    main(sys.argv[1:])
