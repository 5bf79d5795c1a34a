#!/usr/bin/env python3
"""Draws every picture of the program and writes it beside this script.

Only the Python standard library is used, so anyone can redraw the pictures:

    python3 resources/generate.py

The pictures are drawn, not loaded: each one is a short recipe below. Random
textures use fixed seeds, so running the script again gives the same bytes.
"""

import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The sixteen colours of a classic 4-bit bitmap, in the usual order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = VGA[:8]
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = VGA[8:]

# The colour a glyph leaves out; it stands in the bottom-left pixel of every glyph.
KEY = FUCHSIA


# ---------------------------------------------------------------- canvas

class Canvas:
    """An RGB picture with the few drawing operations the recipes need.

    Recipes draw in the picture's own units, as if every unit were a pixel. A canvas of
    `scale` 2 has two pixels for every unit in each direction: shapes (discs, rings,
    polygons, wide lines) are sampled anew at the finer pixels and gain detail, while a
    single unit set on purpose (`set`, `rect`) covers its square of pixels exactly.
    """

    def __init__(self, width, height, fill=(0, 0, 0), scale=1):
        self.width = width
        self.height = height
        self.scale = scale
        self.pw = width * scale
        self.ph = height * scale
        self.px = [[fill] * self.pw for _ in range(self.ph)]
        self.alpha = [[255] * self.pw for _ in range(self.ph)]

    def put(self, px, py, colour):
        """Sets one pixel of the canvas, in pixels rather than units."""
        if 0 <= px < self.pw and 0 <= py < self.ph:
            self.px[py][px] = colour
            self.alpha[py][px] = 255

    def set(self, x, y, colour):
        s = self.scale
        for py in range(y * s, y * s + s):
            for px in range(x * s, x * s + s):
                self.put(px, py, colour)

    def get(self, x, y):
        return self.px[y * self.scale][x * self.scale]

    def centres(self, x0, y0, x1, y1):
        """The pixels whose centres may lie in the box of units x0..x1, y0..y1, with those centres in units."""
        s = self.scale
        for py in range(max(0, int(y0 * s)), min(self.ph, int(y1 * s) + 1)):
            for px in range(max(0, int(x0 * s)), min(self.pw, int(x1 * s) + 1)):
                yield px, py, (px + 0.5) / s, (py + 0.5) / s

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the units x0..x1, y0..y1 inclusive."""
        s = self.scale
        for y in range(max(0, y0 * s), min(self.ph, (y1 + 1) * s)):
            for x in range(max(0, x0 * s), min(self.pw, (x1 + 1) * s)):
                self.px[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.hline(x0, x1, y0, colour)
        self.hline(x0, x1, y1, colour)
        self.vline(x0, y0, y1, colour)
        self.vline(x1, y0, y1, colour)

    def hline(self, x0, x1, y, colour):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1.0):
        """A line of the given width; width 1 is a plain stepped line, one unit wide."""
        if width <= 1.0 and self.scale > 1:
            # A unit-wide line on finer pixels: stepped at those pixels, so that its slope shows.
            s = self.scale
            steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2 * s) + 1
            for i in range(steps + 1):
                t = i / steps
                left = int(round((x0 + (x1 - x0) * t) * s))
                top = int(round((y0 + (y1 - y0) * t) * s))
                for py in range(top, top + s):
                    for px in range(left, left + s):
                        self.put(px, py, colour)
            return
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        if self.scale > 1:
            steps *= self.scale
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            if width <= 1.0:
                self.set(int(round(x)), int(round(y)), colour)
            else:
                self.disc(x, y, width / 2.0, colour)

    def disc(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def ellipse(self, cx, cy, rx, ry, colour, angle=0.0):
        """Fills the pixels whose centres lie inside the (rotated) ellipse."""
        ca, sa = math.cos(angle), math.sin(angle)
        reach = max(rx, ry) + 1
        for px, py, x, y in self.centres(int(cx - reach), int(cy - reach), int(cx + reach) + 1.99,
                                         int(cy + reach) + 1.99):
            dx, dy = x - cx, y - cy
            u = dx * ca + dy * sa
            v = -dx * sa + dy * ca
            if (u / rx) ** 2 + (v / ry) ** 2 <= 1.0:
                self.put(px, py, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        for px, py, x, y in self.centres(int(cx - r_out) - 1, int(cy - r_out) - 1, int(cx + r_out) + 1.99,
                                         int(cy + r_out) + 1.99):
            d = math.hypot(x - cx, y - cy)
            if r_in <= d <= r_out:
                self.put(px, py, colour)

    def polygon(self, points, colour):
        """Fills a polygon by the even-odd rule, sampling pixel centres."""
        s = self.scale
        ys = [p[1] for p in points]
        for py in range(int(min(ys) * s), int(max(ys) * s) + 2 * s):
            sy = (py + 0.5) / s
            xs = []
            for i in range(len(points)):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
                if (ya <= sy < yb) or (yb <= sy < ya):
                    xs.append(xa + (sy - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for px in range(int(math.ceil(a * s - 0.5)), int(math.floor(b * s - 0.5)) + 1):
                    self.put(px, py, colour)

    def clear_alpha(self, colour):
        """Makes every pixel of the colour fully transparent."""
        for y in range(self.ph):
            for x in range(self.pw):
                if self.px[y][x] == colour:
                    self.alpha[y][x] = 0

    def blit(self, other, ox, oy):
        s = self.scale
        for y in range(other.ph):
            for x in range(other.pw):
                if 0 <= x + ox * s < self.pw and 0 <= y + oy * s < self.ph:
                    self.px[y + oy * s][x + ox * s] = other.px[y][x]
                    self.alpha[y + oy * s][x + ox * s] = other.alpha[y][x]


# ---------------------------------------------------------------- writers

def nearest(palette, colour):
    best, best_d = 0, None
    for i, p in enumerate(palette):
        d = (p[0] - colour[0]) ** 2 * 3 + (p[1] - colour[1]) ** 2 * 4 + (p[2] - colour[2]) ** 2 * 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def to_indices(canvas, palette, dither=0.0):
    """Maps the canvas onto the palette; `dither` spreads an ordered dither of that strength."""
    cache = {}
    rows = []
    for y in range(canvas.ph):
        row = []
        for x in range(canvas.pw):
            c = canvas.px[y][x]
            if dither:
                t = (BAYER4[y % 4][x % 4] + 0.5) / 16.0 - 0.5
                c = tuple(max(0, min(255, int(v + t * dither))) for v in c)
            if c not in cache:
                cache[c] = nearest(palette, c)
            row.append(cache[c])
        rows.append(row)
    return rows


def bmp_bytes(indices, palette, bits):
    height, width = len(indices), len(indices[0])
    stride = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(indices):  # bottom-up, as a bitmap keeps its rows
        line = bytearray()
        if bits == 8:
            line.extend(row)
        else:
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                line.append((hi << 4) | lo)
        line.extend(b"\0" * (stride - len(line)))
        pixels.extend(line)
    colours = 1 << bits
    pal = bytearray()
    for i in range(colours):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        pal.extend((b, g, r, 0))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 3780, 3780, colours, 0)
    offset = 14 + len(header) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + bytes(pal) + bytes(pixels)


def write_bmp(name, canvas, palette, bits, dither=0.0):
    data = bmp_bytes(to_indices(canvas, palette, dither), palette, bits)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def write_png(name, canvas):
    raw = bytearray()
    for y in range(canvas.ph):
        raw.append(0)
        for x in range(canvas.pw):
            raw.extend(canvas.px[y][x])
            raw.append(canvas.alpha[y][x])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.pw, canvas.ph, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def write_ico(name, canvas, transparent):
    """A one-image 4-bit icon; pixels of the `transparent` colour are masked out."""
    indices = to_indices(canvas, VGA)
    w, h = canvas.width, canvas.height
    xor = bmp_bytes(indices, VGA, 4)[14 + 40 + 64:]
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(h)):
        line = bytearray(mask_stride)
        for x in range(w):
            if canvas.px[y][x] == transparent:
                line[x // 8] |= 0x80 >> (x % 8)
        mask.extend(line)
    pal = bytearray()
    for r, g, b in VGA:
        pal.extend((b, g, r, 0))
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + bytes(pal) + xor + bytes(mask)
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(image), 6 + 16) + image
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(ico)


# ---------------------------------------------------------------- textures

def periodic_noise(size, cells, rng):
    """Smooth value noise that wraps around at the picture's edges, values 0..1."""
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def smooth(t):
        return t * t * (3 - 2 * t)

    out = [[0.0] * size for _ in range(size)]
    for y in range(size):
        fy = y * cells / size
        y0 = int(fy)
        ty = smooth(fy - y0)
        for x in range(size):
            fx = x * cells / size
            x0 = int(fx)
            tx = smooth(fx - x0)
            a = lattice[y0 % cells][x0 % cells]
            b = lattice[y0 % cells][(x0 + 1) % cells]
            c = lattice[(y0 + 1) % cells][x0 % cells]
            d = lattice[(y0 + 1) % cells][(x0 + 1) % cells]
            out[y][x] = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty
    return out


def fractal_noise(size, rng, octaves=(4, 8, 16, 32)):
    layers = [periodic_noise(size, c, rng) for c in octaves]
    total = sum(1.0 / (i + 1) for i in range(len(layers)))
    return [[sum(layers[i][y][x] / (i + 1) for i in range(len(layers))) / total
             for x in range(size)] for y in range(size)]


def stones(size, count, rng, scale=1):
    """A wall of rounded stones: per pixel, the stone's own shade and the closeness to a joint.

    Returns two grids: the shade of the stone the pixel belongs to (0..1) and the
    distance to the nearest joint between two stones, in units. The wall wraps
    around at the edges, so the picture tiles without seams. At a `scale` above 1 the
    grids have that many pixels for every unit, each taken at its pixel's centre.
    """
    # Seeds keep a distance from each other, or two of them would make one stone all joint.
    gap = size / math.sqrt(count) * 0.6
    seeds = []
    while len(seeds) < count:
        sx, sy = rng.uniform(0, size), rng.uniform(0, size)
        if all(min(abs(sx - x), size - abs(sx - x)) ** 2 + min(abs(sy - y), size - abs(sy - y)) ** 2 >= gap * gap
               for x, y, _ in seeds):
            seeds.append((sx, sy, rng.random()))
    pixels = size * scale
    shade = [[0.0] * pixels for _ in range(pixels)]
    joint = [[0.0] * pixels for _ in range(pixels)]
    for py in range(pixels):
        for px in range(pixels):
            if scale == 1:
                x, y = px, py
            else:
                x, y = (px + 0.5) / scale - 0.5, (py + 0.5) / scale - 0.5
            d1 = d2 = 1e9
            s1 = 0.0
            for sx, sy, s in seeds:
                dx = abs(x - sx)
                dy = abs(y - sy)
                dx = min(dx, size - dx)
                dy = min(dy, size - dy)
                d = math.hypot(dx, dy)
                if d < d1:
                    d2, d1, s1 = d1, d, s
                elif d < d2:
                    d2 = d
            shade[py][px] = s1
            joint[py][px] = (d2 - d1) / 2.0
    return shade, joint


def ramp(dark, light, count=256):
    return [tuple(int(round(dark[i] + (light[i] - dark[i]) * k / (count - 1))) for i in range(3))
            for k in range(count)]


def stone_texture(name, size, count, dark, light, seed, mortar_level, key_first=False, scale=1):
    """A stone wall in 256 shades running from `dark` (the joints) to `light`."""
    rng = random.Random(seed)
    shade, joint = stones(size, count, rng, scale)
    # The same noise, taken at the finer pixels: its lattice does not depend on the size.
    grain = fractal_noise(size * scale, rng)
    palette = ramp(dark, light)
    indices = []
    pixels = size * scale
    for y in range(pixels):
        row = []
        for x in range(pixels):
            j = joint[y][x]
            # Each stone bulges: lighter in its middle, shadowed towards its joints.
            bulge = min(1.0, j / 6.0)
            stone = 0.45 + 0.25 * shade[y][x] + 0.2 * bulge + 0.35 * (grain[y][x] - 0.5)
            mortar = mortar_level + 0.1 * grain[y][x]
            # The joint fades into the stone over a pixel, so the wall stays smooth when stretched.
            t = max(0.0, min(1.0, (j - 0.5) / 1.2))
            level = mortar + (stone - mortar) * t * t * (3 - 2 * t)
            index = int(max(0.0, min(1.0, level)) * 254) + 1
            row.append(index)
        indices.append(row)
    if key_first:
        # Index 0 stands only in the bottom-left pixel: drawn transparently, the wall
        # then loses that one pixel and no holes appear anywhere else.
        indices[pixels - 1][0] = 0
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bmp_bytes(indices, palette, 8))


def coolbar_texture(name, scale=1):
    """Brushed light steel with faint blue: calm behind the tool bar's captions."""
    size = 128
    rng = random.Random(7)
    streaks = [rng.random() for _ in range(size)]
    grain = fractal_noise(size * scale, rng, octaves=(2, 4, 8))
    palette = ramp((150, 160, 182), (246, 248, 252))

    def streak(y):
        # Streaks run along the band; neighbours blend so they look brushed, not striped.
        return (streaks[y % size] * 2 + streaks[(y - 1) % size] + streaks[(y + 1) % size]) / 4.0

    indices = []
    for py in range(size * scale):
        if scale == 1:
            s = streak(py)
        else:
            # Between two rows of units the streak runs over from one to the next.
            y = (py + 0.5) / scale - 0.5
            y0 = math.floor(y)
            s = streak(y0) + (streak(y0 + 1) - streak(y0)) * (y - y0)
        row = []
        for x in range(size * scale):
            level = 0.62 + 0.22 * (s - 0.5) + 0.3 * (grain[py][x] - 0.5)
            row.append(int(max(0.0, min(1.0, level)) * 255))
        indices.append(row)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bmp_bytes(indices, palette, 8))


# ---------------------------------------------------------------- glyphs (16 x 16)

def glyph_canvas(scale):
    return Canvas(16, 16, KEY, scale)


def lamp(bulb, light, scale=1):
    """A light bulb of the given colour, lit from the upper left."""
    c = glyph_canvas(scale)
    c.disc(8, 6.5, 5.6, BLACK)
    c.disc(8, 6.5, 4.6, bulb)
    c.disc(6.5, 5, 1.6, light)
    c.rect(6, 11, 10, 11, BLACK)
    c.rect(6, 12, 10, 12, SILVER)
    c.rect(6, 13, 10, 13, GREY)
    c.rect(7, 14, 9, 14, BLACK)
    c.set(5, 11, BLACK)
    c.set(11, 11, BLACK)
    return c


def waste_bin(scale=1):
    """A metal bin with ribs, its lid a little raised."""
    c = glyph_canvas(scale)
    c.polygon([(3, 4), (13, 4), (12, 15), (4, 15)], BLACK)
    c.polygon([(4, 5), (12, 5), (11.2, 14), (4.8, 14)], SILVER)
    for x in (6, 8, 10):
        c.vline(x, 6, 13, GREY)
    c.vline(5, 6, 13, WHITE)
    c.rect(2, 2, 14, 3, BLACK)
    c.rect(3, 2, 13, 2, GREY)
    c.rect(6, 0, 10, 1, BLACK)
    c.rect(7, 1, 9, 1, SILVER)
    return c


def wire_basket(scale=1):
    """An open wire basket of another design, with crumpled paper on top."""
    c = glyph_canvas(scale)
    c.disc(8, 4, 3.2, WHITE)
    c.disc(6, 5, 2.2, WHITE)
    c.set(7, 3, SILVER)
    c.set(9, 5, SILVER)
    c.polygon([(2, 5), (14, 5), (12, 15), (4, 15)], NAVY)
    c.polygon([(3, 6), (13, 6), (11.3, 14), (4.7, 14)], BLUE)
    for y in (8, 11):
        c.hline(3, 12, y, NAVY)
    for x in (5, 8, 11):
        c.vline(x, 6, 14, NAVY)
    c.hline(1, 14, 5, BLACK)
    return c


def text_window(scale=1):
    """A window with its title bar and lines of text."""
    c = glyph_canvas(scale)
    c.rect(1, 2, 14, 14, BLACK)
    c.rect(2, 3, 13, 13, WHITE)
    c.rect(2, 3, 13, 4, NAVY)
    c.set(12, 3, WHITE)
    c.set(10, 3, SILVER)
    for y, end in ((6, 11), (8, 12), (10, 9), (12, 11)):
        c.hline(4, end, y, BLACK)
    return c


def globe(scale=1):
    """The earth with a meridian grid and two land masses."""
    c = glyph_canvas(scale)
    c.disc(8, 8, 7.3, NAVY)
    c.disc(8, 8, 6.4, BLUE)
    c.polygon([(4, 4), (8, 3), (9, 6), (7, 8), (5, 9), (3, 7)], GREEN)
    c.polygon([(9, 9), (12, 8), (13, 11), (10, 13), (9, 12)], GREEN)
    c.polygon([(5, 5), (7, 4), (7, 6)], LIME)
    c.polygon([(10, 9), (12, 9), (11, 11)], LIME)
    # The grid lines light only the sea, pixel by pixel, so the land keeps its coast.
    for px, py, x, y in c.centres(8, 2, 8.99, 14.99):
        if c.px[py][px] == BLUE:
            c.put(px, py, AQUA)
    for px, py, x, y in c.centres(2, 8, 14.99, 8.99):
        if c.px[py][px] == BLUE:
            c.put(px, py, AQUA)
    c.set(5, 5, WHITE)
    return c


def prohibition(scale=1):
    """A red ring with a bar across it."""
    c = glyph_canvas(scale)
    c.disc(8, 8, 7.2, WHITE)
    c.ring(8, 8, 7.4, 4.8, RED)
    c.line(4.2, 4.2, 11.8, 11.8, RED, width=2.6)
    c.ring(8, 8, 7.9, 7.3, MAROON)
    return c


def hammer_and_wrench(scale=1):
    """A hammer crossed over an open-ended wrench."""
    c = glyph_canvas(scale)
    # wrench, from lower left to upper right
    c.line(3, 13, 11, 5, GREY, width=2.2)
    c.disc(12, 4, 3.0, GREY)
    c.disc(13.4, 2.6, 1.5, KEY)
    c.disc(2.5, 13.5, 1.8, GREY)
    c.line(4, 12, 10, 6, SILVER)
    # hammer, handle from lower right to upper left
    c.line(13, 14, 6, 7, MAROON, width=2.0)
    c.line(13, 13, 7, 7, OLIVE)
    c.polygon([(1.5, 4.5), (5.5, 0.5), (9.5, 4.5), (5.5, 8.5)], BLACK)
    c.polygon([(2.8, 4.5), (5.5, 1.8), (8.2, 4.5), (5.5, 7.2)], GREY)
    c.line(4, 4, 6, 2, SILVER)
    return c


def gears(scale=1):
    """Two meshing gear wheels, a large one and a small one."""
    c = glyph_canvas(scale)

    def gear(cx, cy, r, teeth, body, light):
        for k in range(teeth):
            a = 2 * math.pi * k / teeth
            c.disc(cx + math.cos(a) * r, cy + math.sin(a) * r, 1.4, BLACK)
        c.disc(cx, cy, r - 0.4, BLACK)
        c.disc(cx, cy, r - 1.3, body)
        for k in range(teeth):
            a = 2 * math.pi * k / teeth
            c.disc(cx + math.cos(a) * (r - 0.3), cy + math.sin(a) * (r - 0.3), 0.8, body)
        c.disc(cx - 0.8, cy - 0.8, r * 0.35, light)
        c.disc(cx, cy, r * 0.3, BLACK)

    gear(6, 6, 4.6, 8, SILVER, WHITE)
    gear(11.5, 11.5, 3.2, 6, OLIVE, YELLOW)
    return c


def check_mark(scale=1):
    """The green tick of an OK button."""
    c = glyph_canvas(scale)
    c.line(2.5, 8.5, 6, 12, GREEN, width=2.8)
    c.line(6, 12, 13.5, 3.5, GREEN, width=2.8)
    c.line(3, 8, 6, 11, LIME)
    c.line(6, 11, 13, 3, LIME)
    return c


def disabled(normal):
    """The grey, embossed image for a disabled button, made from the normal one.

    Taken pixel by pixel, so a finer picture keeps its finer outline; the white emboss
    lies one unit down and to the right."""
    s = normal.scale
    size = normal.pw
    out = glyph_canvas(s)
    dark = [[normal.px[y][x] != KEY and sum(normal.px[y][x]) < 3 * 200 for x in range(size)] for y in range(size)]
    for y in range(size):
        for x in range(size):
            if dark[y][x] and x + s < size and y + s < size:
                out.put(x + s, y + s, WHITE)
    for y in range(size):
        for x in range(size):
            if dark[y][x]:
                out.put(x, y, GREY)
    return out


def write_glyph(name, normal):
    strip = Canvas(32, 16, KEY, normal.scale)
    strip.blit(normal, 0, 0)
    strip.blit(disabled(normal), 16, 0)
    # The transparent colour is read from the bottom-left pixel.
    strip.set(0, 15, KEY)
    write_bmp(name, strip, VGA, 4)


# ---------------------------------------------------------------- tool bar pictures (16 x 16, masked)

CLEAR = (1, 2, 3)


def info_picture(scale=1):
    c = Canvas(16, 16, CLEAR, scale)
    c.disc(8, 8, 7.4, (0, 40, 140))
    c.disc(8, 8, 6.4, (40, 110, 230))
    c.disc(6.5, 6.0, 2.6, (110, 170, 250))
    c.rect(7, 3, 8, 4, WHITE)
    c.rect(7, 6, 8, 12, WHITE)
    c.rect(6, 6, 6, 6, WHITE)
    c.rect(6, 12, 9, 12, WHITE)
    return c


def printer_picture(scale=1):
    c = Canvas(16, 16, CLEAR, scale)
    c.rect(4, 1, 11, 6, BLACK)
    c.rect(5, 2, 10, 6, WHITE)
    c.rect(1, 6, 14, 12, BLACK)
    c.rect(2, 7, 13, 11, (200, 200, 200))
    c.hline(2, 13, 7, WHITE)
    c.rect(11, 8, 12, 8, (0, 200, 0))
    c.rect(4, 10, 11, 14, BLACK)
    c.rect(5, 11, 10, 14, WHITE)
    c.hline(6, 9, 12, (90, 90, 90))
    c.hline(6, 8, 13, (90, 90, 90))
    return c


def disk_picture(scale=1):
    c = Canvas(16, 16, CLEAR, scale)
    c.rect(1, 1, 14, 14, BLACK)
    c.rect(2, 2, 13, 13, (40, 60, 160))
    c.rect(4, 2, 11, 7, WHITE)
    c.hline(5, 10, 4, (120, 120, 120))
    c.rect(4, 10, 11, 13, (190, 190, 190))
    c.rect(9, 11, 10, 12, (40, 60, 160))
    return c


def faded(canvas, amount):
    """The same picture, its colours drawn towards grey: the tool bar's resting look."""
    out = Canvas(canvas.width, canvas.height, CLEAR, canvas.scale)
    for y in range(canvas.ph):
        for x in range(canvas.pw):
            r, g, b = canvas.px[y][x]
            if (r, g, b) == CLEAR:
                continue
            grey = 0.3 * r + 0.59 * g + 0.11 * b
            out.put(x, y, tuple(int(v + (grey - v) * amount) for v in (r, g, b)))
    return out


def write_image_list(name, pictures):
    strip = Canvas(16 * len(pictures), 16, CLEAR, pictures[0].scale)
    for i, p in enumerate(pictures):
        strip.blit(p, 16 * i, 0)
    strip.clear_alpha(CLEAR)
    write_png(name, strip)


# ---------------------------------------------------------------- window icon (32 x 32)

def tooth_icon():
    c = Canvas(32, 32, KEY)
    outline = [(6, 6), (10, 3), (16, 5), (22, 3), (26, 6), (27, 13), (25, 19), (24, 27),
               (21, 30), (19, 26), (17, 20), (15, 20), (13, 26), (11, 30), (8, 27), (7, 19), (5, 13)]
    c.polygon(outline, BLACK)
    inner = [(x + (16 - x) * 0.1, y + (16 - y) * 0.1) for x, y in outline]
    c.polygon(inner, WHITE)
    # shading on the right flank and between the roots
    c.polygon([(22, 6), (25, 8), (25, 13), (23, 19), (22, 26), (21, 27), (20, 22), (21, 14)], SILVER)
    c.polygon([(14, 19), (18, 19), (16, 22)], SILVER)
    c.line(11, 5, 13, 8, SILVER)
    c.line(20, 5, 18, 8, SILVER)
    # a gleam on the crown
    c.rect(9, 7, 10, 9, AQUA)
    c.line(6, 2, 8, 0, KEY)
    return c


# ---------------------------------------------------------------- About picture (240 x 180)

def telescope_picture(name, scale=1):
    w, h = 240, 180
    rng = random.Random(1957)
    c = Canvas(w, h, scale=scale)
    # night sky, deep blue at the horizon fading to black overhead
    for py in range(c.ph):
        t = py / scale / h
        c.px[py] = [(int(10 * t), int(14 * t), int(40 + 110 * t * t))] * c.pw
    # the Milky Way: a faint band across the sky
    band = fractal_noise(256 * scale, rng, octaves=(4, 8, 16))
    for py in range(c.ph):
        for px in range(c.pw):
            x, y = (px, py) if scale == 1 else ((px + 0.5) / scale - 0.5, (py + 0.5) / scale - 0.5)
            d = abs((y - 20) - (x * 0.45)) / 28.0
            if d < 1.0:
                v = (1 - d) * band[py][px] * 95
                r, g, b = c.px[py][px]
                c.px[py][px] = (int(r + v), int(g + v * 0.9), int(b + v * 1.1))
    sky = [row[:] for row in c.px]

    def shows_sky(x, y):
        return c.get(x, y) == sky[y * scale][x * scale]

    stars = []
    for _ in range(170):
        stars.append((rng.randrange(w), rng.randrange(int(h * 0.75)), rng.random()))
    # hills
    hill = [(0, 148)]
    for x in range(0, w + 1, 8):
        hill.append((x, 146 - 10 * math.sin(x / 37.0) - 6 * math.sin(x / 13.0 + 1)))
    hill += [(w, h), (0, h)]
    c.polygon(hill, (0, 40, 0))
    c.polygon([(0, 168), (70, 158), (150, 163), (240, 155), (240, 180), (0, 180)], (0, 20, 0))
    # mount: a concrete pedestal and a yoke that holds the dish
    c.polygon([(108, 168), (132, 168), (126, 118), (114, 118)], (128, 128, 128))
    c.polygon([(120, 168), (132, 168), (126, 118), (121, 118)], (80, 80, 80))
    c.rect(100, 166, 140, 171, (150, 150, 150))
    c.line(113, 118, 106, 96, (192, 192, 192), width=4)
    c.line(127, 118, 134, 98, (150, 150, 150), width=4)
    c.disc(120, 118, 7, (160, 160, 160))
    # the dish, tilted up towards the sky: a bright rim and a shaded bowl
    cx, cy, angle = 118, 72, -0.5
    c.ellipse(cx, cy, 62, 27, (255, 255, 255), angle)
    c.ellipse(cx + 2, cy + 3, 57, 22, (200, 200, 200), angle)
    c.ellipse(cx + 6, cy + 6, 44, 15, (150, 150, 150), angle)
    c.ellipse(cx + 9, cy + 8, 26, 8, (110, 110, 110), angle)
    # a seam between the inner and outer rings of panels
    c.ellipse(cx + 4, cy + 4, 50, 18, (175, 175, 175), angle)
    c.ellipse(cx + 5, cy + 5, 47, 16.5, (150, 150, 150), angle)
    c.ellipse(cx + 9, cy + 8, 26, 8, (110, 110, 110), angle)
    # feed legs meeting at the receiver in front of the dish
    fx, fy = 94, 38
    for ex, ey in ((70, 104), (172, 58), (96, 86)):
        c.line(ex, ey, fx, fy, (230, 230, 230), width=1.6)
    c.rect(fx - 3, fy - 4, fx + 3, fy + 3, (255, 255, 255))
    c.rect(fx - 1, fy - 2, fx + 1, fy + 1, (120, 20, 20))
    # a red warning light on the receiver
    c.set(fx, fy - 5, (255, 0, 0))
    # stars only where the sky still shows
    for x, y, s in stars:
        if shows_sky(x, y):
            colour = (255, 255, 255) if s > 0.5 else ((192, 192, 192) if s > 0.15 else (255, 255, 0))
            c.set(x, y, colour)
            if s > 0.93:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if 0 <= x + dx < w and 0 <= y + dy < h and shows_sky(x + dx, y + dy):
                        c.set(x + dx, y + dy, (192, 192, 192))
    write_bmp(name, c, VGA, 4, dither=90)


# ---------------------------------------------------------------- all

def at_scale(name, scale):
    """The file of a picture drawn at a scale: Qt's name for the 2x set is `name@2x.ext`."""
    if scale == 1:
        return name
    stem, ext = os.path.splitext(name)
    return "%s@%dx%s" % (stem, scale, ext)


def main():
    write_ico("quarnelis.ico", tooth_icon(), KEY)
    # Every other picture twice: as designed, and drawn anew at twice the pixels for screens
    # scaled above 100 %.
    for scale in (1, 2):
        coolbar_texture(at_scale("coolbar.bmp", scale), scale)
        stone_texture(at_scale("stone_brown.bmp", scale), 128, 48, (70, 40, 18), (236, 206, 160), seed=11,
                      mortar_level=0.4, scale=scale)
        stone_texture(at_scale("stone_green.bmp", scale), 160, 80, (58, 72, 60), (222, 232, 214), seed=23,
                      mortar_level=0.3, key_first=True, scale=scale)
        glyphs = {
            "glyph_lamp_yellow.bmp": lamp(YELLOW, WHITE, scale),
            "glyph_lamp_green.bmp": lamp(LIME, WHITE, scale),
            "glyph_lamp_red.bmp": lamp(RED, YELLOW, scale),
            "glyph_bin.bmp": waste_bin(scale),
            "glyph_basket.bmp": wire_basket(scale),
            "glyph_text_window.bmp": text_window(scale),
            "glyph_globe.bmp": globe(scale),
            "glyph_prohibition.bmp": prohibition(scale),
            "glyph_tools.bmp": hammer_and_wrench(scale),
            "glyph_gears.bmp": gears(scale),
            "glyph_ok.bmp": check_mark(scale),
        }
        for name, picture in glyphs.items():
            write_glyph(at_scale(name, scale), picture)
        pictures = [info_picture(scale), printer_picture(scale), disk_picture(scale)]
        write_image_list(at_scale("imagelist_normal.png", scale), [faded(p, 0.55) for p in pictures])
        write_image_list(at_scale("imagelist_hot.png", scale), pictures)
        telescope_picture(at_scale("about.bmp", scale), scale)


if __name__ == "__main__":
    main()
