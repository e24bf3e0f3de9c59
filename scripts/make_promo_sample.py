#!/usr/bin/env python3
"""Draws the sample promotion banners (our own art: gradients, stripes, a wheel and the
app's name in a blocky 5 x 7 pixel font) and writes the sample feed that points at them.
Run from the repository root; writes assets/promo-sample/."""
import json
import math
import os
import struct
import zlib

OUT = os.path.join("assets", "promo-sample")
HOST = "http://127.0.0.1:8780"
W, H = 480, 200

FONT = {  # 5 x 7, rows top-down, '#' set
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    " ": ["....."] * 7,
}

APPS = [
    # slot id, package, name, colours (top, bottom, accent)
    ("11", "com.lanesplitgames.nightrider", "NIGHT RIDER", (20, 24, 64), (90, 30, 120), (255, 200, 40)),
    ("12", "com.lanesplitgames.dunebuggy", "DUNE BUGGY", (240, 170, 60), (170, 80, 30), (40, 40, 40)),
    ("21", "com.lanesplitgames.towtruck", "TOW TRUCK", (40, 120, 60), (15, 60, 30), (250, 250, 250)),
    ("22", "com.lanesplitgames.skidmark", "SKID MARK", (60, 60, 70), (20, 20, 25), (255, 70, 60)),
    ("31", "com.lanesplitgames.harborbus", "HARBOR BUS", (40, 150, 220), (10, 60, 120), (255, 230, 90)),
    ("32", "com.lanesplitgames.sprintkart", "SPRINT KART", (230, 60, 80), (120, 20, 50), (255, 255, 255)),
]


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def banner(name, top, bottom, accent, seed):
    rows = []
    for y in range(H):
        t = y / (H - 1)
        base = [int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
        row = []
        for x in range(W):
            c = list(base)
            # Speed stripes across the lower half.
            if y > H * 0.55 and ((x + y * 2 + seed * 17) // 18) % 5 == 0:
                c = [min(255, v + 40) for v in c]
            # Rounded corners: clear outside a radius of 24.
            r, cx, cy = 24, min(max(x, 24), W - 25), min(max(y, 24), H - 25)
            alpha = 255 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0
            row += c + [alpha]
        rows.append(row)
    # A wheel on the right.
    wx, wy, wr = W - 80, H - 70, 46
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - wx, y - wy)
            if wr - 12 <= d <= wr or d <= 8 or (d < wr - 12 and abs(((math.atan2(y - wy, x - wx) * 6 / math.pi) % 1) - 0.5) < 0.08):
                rows[y][x * 4:x * 4 + 3] = list(accent)
    # The name, 5 pixels per font pixel, with a dark shadow.
    scale, x0, y0 = 5, 28, 40
    for dx, dy, colour in ((3, 3, (0, 0, 0)), (0, 0, accent)):
        x = x0
        for ch in name:
            glyph = FONT[ch]
            for gy, line in enumerate(glyph):
                for gx, bit in enumerate(line):
                    if bit != "#":
                        continue
                    for py in range(scale):
                        for px in range(scale):
                            X, Y = x + gx * scale + px + dx, y0 + gy * scale + py + dy
                            if 0 <= X < W and 0 <= Y < H:
                                rows[Y][X * 4:X * 4 + 3] = list(colour)
            x += 6 * scale
    return rows


def main():
    os.makedirs(os.path.join(OUT, "img"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "ad"), exist_ok=True)
    slots = []
    for i, (slot, package, name, top, bottom, accent) in enumerate(APPS):
        file = package.split(".")[-1] + ".png"
        png(os.path.join(OUT, "img", file), banner(name, top, bottom, accent, i))
        slots.append({"slotid": slot, "adurl": "https://play.google.com/store/apps/details?id=" + package, "imgurl": f"{HOST}/img/{file}?1"})
    # The main set reads the feed from its last entry: screens 1, 2, 3 come last to first.
    slots.reverse()
    with open(os.path.join(OUT, "ad", "1.json"), "w") as f:
        json.dump({"slots": slots}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
