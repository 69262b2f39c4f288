#!/usr/bin/env python3
"""Compares two folders of screenshots (scripts/screenshots.sh) picture by picture.

  scripts/compare_shots.py BEFORE_DIR AFTER_DIR [--tolerance 8] [--share 0.5] [--diff OUT_DIR]

A pixel differs when one of its channels moves by more than --tolerance (of 255). A picture
passes when at most --share per cent of its pixels differ. For each picture it prints the share
of differing pixels, the largest change of a channel, and the box that holds the differing
pixels; with --diff it also writes a picture of where they are (white on black). Exits 1 when a
picture fails or is missing. Reads 8-bit RGB and RGBA PNGs without interlacing, as the game
writes them (standard library only).
"""

import argparse
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def write_mask(path, width, height, mask):
    raw = b"".join(b"\x00" + bytes(row) for row in mask)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def compare(before, after, tolerance, diff_path):
    w1, h1, c1, r1 = read_png(before)
    w2, h2, c2, r2 = read_png(after)
    if (w1, h1) != (w2, h2):
        return None
    differing, largest = 0, 0
    box = [w1, h1, -1, -1]
    mask = [bytearray(w1) for _ in range(h1)] if diff_path else None
    for y in range(h1):
        a, b = r1[y], r2[y]
        if a == b and c1 == c2:
            continue
        for x in range(w1):
            d = max(abs(a[x * c1 + k] - b[x * c2 + k]) for k in range(3))
            if d > largest:
                largest = d
            if d > tolerance:
                differing += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                if mask:
                    mask[y][x] = 255
    if diff_path:
        write_mask(diff_path, w1, h1, mask)
    share = 100.0 * differing / (w1 * h1)
    return share, largest, box if box[2] >= 0 else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--tolerance", type=int, default=8, help="largest change of a channel that is the same (of 255)")
    ap.add_argument("--share", type=float, default=0.5, help="per cent of a picture's pixels that may differ")
    ap.add_argument("--diff", help="folder for pictures of where they differ")
    args = ap.parse_args()
    if args.diff:
        os.makedirs(args.diff, exist_ok=True)
    failed = False
    for name in sorted(n for n in os.listdir(args.before) if n.endswith(".png")):
        after = os.path.join(args.after, name)
        if not os.path.exists(after):
            print(f"{name}: missing after")
            failed = True
            continue
        diff = os.path.join(args.diff, name) if args.diff else None
        result = compare(os.path.join(args.before, name), after, args.tolerance, diff)
        if result is None:
            print(f"{name}: sizes differ")
            failed = True
            continue
        share, largest, box = result
        ok = share <= args.share
        failed |= not ok
        where = f", in x {box[0]}-{box[2]}, y {box[1]}-{box[3]}" if box else ""
        print(f"{name}: {'ok' if ok else 'DIFFERS'}: {share:.3f} % of pixels past {args.tolerance}, "
              f"largest change {largest}{where}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
