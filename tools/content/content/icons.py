"""The HUD's icons, drawn here from simple shapes into white-on-clear PNGs that
the UI tints: the driving controls, pause and reset, and one per work action.
Shapes are in a 0..1 square, y down; a pixel is covered when a sample falls in
any shape and in no cut-out."""
import math
import struct
import zlib

SIZE = 96     # pixels a side
SAMPLES = 3   # per axis, per pixel


def rect(x0, y0, x1, y1):
    return ("rect", x0, y0, x1, y1)


def poly(*points):
    return ("poly", points)


def circle(cx, cy, r):
    return ("ring", cx, cy, 0.0, r, 0.0, 360.0)


def ring(cx, cy, r0, r1, a0=0.0, a1=360.0):
    """An annulus from a0 to a1 degrees, clockwise from the right (y down)."""
    return ("ring", cx, cy, r0, r1, a0, a1)


def arrow(direction, cx=0.5, cy=0.5, length=0.7, width=0.62, shaft=0.24):
    """A block arrow pointing "left", "right", "up" or "down" centred on (cx, cy)."""
    half, head = length / 2, length * 0.45
    points = [(-half, -shaft / 2), (half - head, -shaft / 2), (half - head, -width / 2), (half, 0),
              (half - head, width / 2), (half - head, shaft / 2), (-half, shaft / 2)]
    turn = {"right": (1, 0), "left": (-1, 0), "down": (0, 1), "up": (0, -1)}[direction]
    out = []
    for x, y in points:
        rx, ry = (x * turn[0] - y * turn[1], x * turn[1] + y * turn[0])
        out.append((cx + rx, cy + ry))
    return poly(*out)


def inside(shape, x, y):
    kind = shape[0]
    if kind == "rect":
        return shape[1] <= x <= shape[3] and shape[2] <= y <= shape[4]
    if kind == "ring":
        _, cx, cy, r0, r1, a0, a1 = shape
        d = math.hypot(x - cx, y - cy)
        if d < r0 or d > r1:
            return False
        if a1 - a0 >= 360:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    points = shape[1]
    hit = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def bounds(shape):
    kind = shape[0]
    if kind == "rect":
        return shape[1:5]
    if kind == "ring":
        _, cx, cy, _, r1, _, _ = shape
        return (cx - r1, cy - r1, cx + r1, cy + r1)
    xs = [p[0] for p in shape[1]]
    ys = [p[1] for p in shape[1]]
    return (min(xs), min(ys), max(xs), max(ys))


def render(shapes, cuts=()):
    """RGBA rows: white, coverage as alpha."""
    boxed = [(s, bounds(s)) for s in shapes]
    cut_boxed = [(s, bounds(s)) for s in cuts]
    rows = []
    step = 1.0 / (SIZE * SAMPLES)
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                y = (py * SAMPLES + sy + 0.5) * step
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    if any(b[0] <= x <= b[2] and b[1] <= y <= b[3] and inside(s, x, y) for s, b in boxed) and \
                            not any(b[0] <= x <= b[2] and b[1] <= y <= b[3] and inside(s, x, y) for s, b in cut_boxed):
                        hits += 1
            row += bytes((255, 255, 255, round(255 * hits / (SAMPLES * SAMPLES))))
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def hook():
    return [ring(0.5, 0.62, 0.12, 0.22, 350, 190), rect(0.45, 0.12, 0.55, 0.45), poly((0.28, 0.6), (0.4, 0.6), (0.34, 0.48))]


ICONS = {
    "Left": ([arrow("left")], []),
    "Right": ([arrow("right")], []),
    "Brake": ([rect(0.2, 0.3, 0.8, 0.75)], [rect(0.3, y, 0.7, y + 0.05) for y in (0.4, 0.5, 0.6)]),
    "Race": ([rect(0.3, 0.12, 0.7, 0.88)], [rect(0.38, y, 0.62, y + 0.05) for y in (0.25, 0.4, 0.55, 0.7)]),
    "Handbrake": ([ring(0.5, 0.5, 0.3, 0.38), rect(0.4, 0.3, 0.5, 0.7), ring(0.52, 0.41, 0.05, 0.14, 270, 90)], []),
    "Pause": ([rect(0.28, 0.22, 0.42, 0.78), rect(0.58, 0.22, 0.72, 0.78)], []),
    "Reset": ([ring(0.5, 0.52, 0.22, 0.32, 300, 240), poly((0.62, 0.12), (0.8, 0.3), (0.56, 0.36))], []),
    "AttachTrailer": (hook() + [arrow("up", 0.78, 0.4, 0.3, 0.2, 0.08)], []),
    "DetachTrailer": (hook() + [arrow("down", 0.78, 0.4, 0.3, 0.2, 0.08)], []),
    "LowerCrane": ([rect(0.1, 0.12, 0.9, 0.2), rect(0.46, 0.2, 0.54, 0.5), arrow("down", 0.5, 0.7, 0.36, 0.36, 0.12)], []),
    "RotateCrane": ([ring(0.5, 0.5, 0.24, 0.34, 200, 140), poly((0.14, 0.42), (0.34, 0.42), (0.24, 0.62))], []),
    "Fuel": ([rect(0.22, 0.16, 0.6, 0.86), rect(0.6, 0.3, 0.72, 0.36), rect(0.68, 0.3, 0.76, 0.7), rect(0.16, 0.8, 0.66, 0.88)],
             [rect(0.3, 0.24, 0.52, 0.42)]),
    "OpenLoaderTop": ([rect(0.15, 0.5, 0.85, 0.85), poly((0.15, 0.42), (0.6, 0.1), (0.66, 0.18), (0.2, 0.48))], []),
    "CloseLoaderTop": ([rect(0.15, 0.5, 0.85, 0.85), rect(0.12, 0.36, 0.88, 0.44)], []),
    "OpenLoaderBottom": ([rect(0.12, 0.2, 0.58, 0.6), poly((0.58, 0.56), (0.9, 0.84), (0.84, 0.9), (0.54, 0.62))], []),
    "CloseLoaderBottom": ([rect(0.12, 0.2, 0.58, 0.6), rect(0.6, 0.2, 0.68, 0.6)], []),
    "LifterUp": ([rect(0.2, 0.1, 0.28, 0.9), rect(0.28, 0.7, 0.85, 0.78), arrow("up", 0.6, 0.38, 0.42, 0.36, 0.12)], []),
    "LifterDown": ([rect(0.2, 0.1, 0.28, 0.9), rect(0.28, 0.7, 0.85, 0.78), arrow("down", 0.6, 0.38, 0.42, 0.36, 0.12)], []),
    "FireExtinguish": ([poly((0.5, 0.08), (0.74, 0.45), (0.78, 0.66), (0.66, 0.86), (0.34, 0.86), (0.22, 0.66), (0.3, 0.4), (0.4, 0.52))],
                       [poly((0.5, 0.5), (0.62, 0.68), (0.56, 0.8), (0.44, 0.8), (0.38, 0.68))]),
    "GiveFood": ([ring(0.5, 0.45, 0.0, 0.34, 0, 180), rect(0.12, 0.42, 0.88, 0.48), rect(0.4, 0.78, 0.6, 0.86)], []),
    "RefuelTanker": ([circle(0.5, 0.62, 0.24), poly((0.5, 0.1), (0.71, 0.5), (0.29, 0.5))], [circle(0.44, 0.64, 0.08)]),
}


def all_icons():
    """Resource path ("Sprites/Hud/Left") to PNG bytes."""
    return {f"Sprites/Hud/{name}": png(render(shapes, cuts)) for name, (shapes, cuts) in ICONS.items()}
