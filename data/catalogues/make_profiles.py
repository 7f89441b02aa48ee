#!/usr/bin/python3
"""Writes ENpro.sql (the EN profile catalogue) and PDLScripts.sql (the script library).

Type dimensions are those of the published tables (EN 10365 for IPE, HEA, HEB and UPN,
EN 10056-1 for angles, EN 10210-2 for hot-finished hollow sections). Section values are worked
out here from the outlines: area and second moments by integrating exactly along the straight
and circular edges of the outline (Green's theorem), torsion constants by the usual closed
formulas of the standards. The build only reads the generated .sql files.

    /usr/bin/python3 data/catalogues/make_profiles.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PDL = os.path.join(HERE, "..", "pdl")
DENSITY = 7850.0  # kg/m3

# Shape types and their scripts.
SHAPE_TYPES = {
    1: ("angle.pdl", False),
    10: ("i-parallel.pdl", True),
    11: ("i-parallel.pdl", True),
    12: ("i-parallel.pdl", True),
    31: ("rhs.pdl", True),
    36: ("round-tube.pdl", True),
    38: ("channel-tapered.pdl", False),
    41: ("flat-bar.pdl", True),
}

SECTION_COLUMNS = ["MASS", "SURF", "H", "B", "EA", "ES", "RA", "RS", "GAP", "SX", "SY", "SZ",
                   "IX", "IY", "IZ", "IOMEGA", "VY", "VPY", "VZ", "VPZ", "MSY", "MSZ", "TORS",
                   "SHEAR_QY", "SHEAR_QZ", "GAMMA"]
PLATE_COLUMNS = ["B_2", "ES_2", "P1_L", "P1_T", "P2_L", "P2_T", "P3_L", "P3_T", "P4_L", "P4_T"]

# ---------------------------------------------------------------------------------------------
# Outlines: lists of edges ("L", (x0, y0), (x1, y1)) or ("A", centre, radius, a0, a1) running
# counter-clockwise for outer contours; holes are given as their own counter-clockwise outline
# and subtracted.

GAUSS = None


def gauss_points():
    global GAUSS
    if GAUSS is None:
        # 20-point Gauss-Legendre: exact for the trigonometric polynomials met on one arc.
        n = 20
        pts = []
        for i in range(1, n + 1):
            x = math.cos(math.pi * (i - 0.25) / (n + 0.5))
            for _ in range(100):
                p0, p1 = 1.0, x
                for k in range(2, n + 1):
                    p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
                dp = n * (x * p1 - p0) / (x * x - 1)
                dx = p1 / dp
                x -= dx
                if abs(dx) < 1e-16:
                    break
            pts.append((x, 2 / ((1 - x * x) * dp * dp)))
        GAUSS = pts
    return GAUSS


class Props:
    def __init__(self):
        self.a = self.sx = self.sy = self.ixx = self.iyy = self.per = 0.0

    def add(self, other, sign):
        for k in ("a", "sx", "sy", "ixx", "iyy"):
            setattr(self, k, getattr(self, k) + sign * getattr(other, k))


def integrate(edges):
    """Area, first moments (x, y), second moments about the axes through the origin (x^2, y^2)
    and perimeter of a closed counter-clockwise outline."""
    p = Props()
    for e in edges:
        if e[0] == "L":
            (x0, y0), (x1, y1) = e[1], e[2]
            samples = [((t + 1) / 2, w / 2) for t, w in gauss_points()]
            dx, dy = x1 - x0, y1 - y0
            for t, w in samples:
                x, y = x0 + t * dx, y0 + t * dy
                p.a += w * 0.5 * (x * dy - y * dx)
                p.sx += w * 0.5 * x * x * dy
                p.sy += w * -0.5 * y * y * dx
                p.ixx += w * x ** 3 * dy / 3
                p.iyy += w * -(y ** 3) * dx / 3
            p.per += math.hypot(dx, dy)
        else:
            (cx, cy), r, a0, a1 = e[1], e[2], e[3], e[4]
            span = a1 - a0
            for t, w in gauss_points():
                a = a0 + (t + 1) / 2 * span
                ww = w / 2 * span
                x, y = cx + r * math.cos(a), cy + r * math.sin(a)
                dx, dy = -r * math.sin(a), r * math.cos(a)
                p.a += ww * 0.5 * (x * dy - y * dx)
                p.sx += ww * 0.5 * x * x * dy
                p.sy += ww * -0.5 * y * y * dx
                p.ixx += ww * x ** 3 * dy / 3
                p.iyy += ww * -(y ** 3) * dx / 3
            p.per += abs(span) * r
    return p


def polygon_with_fillets(points):
    """Edges of a closed outline given as (x, y, radius) corners, counter-clockwise; a corner
    with a radius is rounded tangentially (convex or concave alike)."""
    n = len(points)
    corners = []
    for i in range(n):
        px, py, r = points[i]
        ax, ay, _ = points[i - 1]
        bx, by, _ = points[(i + 1) % n]
        if r <= 0:
            corners.append(((px, py), (px, py), None))
            continue
        u = (ax - px, ay - py)
        v = (bx - px, by - py)
        lu, lv = math.hypot(*u), math.hypot(*v)
        u = (u[0] / lu, u[1] / lu)
        v = (v[0] / lv, v[1] / lv)
        half = math.acos(max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1]))) / 2
        d = r / math.tan(half)
        t0 = (px + u[0] * d, py + u[1] * d)
        t1 = (px + v[0] * d, py + v[1] * d)
        bis = (u[0] + v[0], u[1] + v[1])
        lb = math.hypot(*bis)
        c = (px + bis[0] / lb * r / math.sin(half), py + bis[1] / lb * r / math.sin(half))
        a0 = math.atan2(t0[1] - c[1], t0[0] - c[0])
        a1 = math.atan2(t1[1] - c[1], t1[0] - c[0])
        # Convex corners (left turn) run counter-clockwise round the centre, concave ones not.
        cross = (px - ax) * (by - py) - (py - ay) * (bx - px)
        if cross > 0:
            while a1 < a0:
                a1 += 2 * math.pi
        else:
            while a1 > a0:
                a1 -= 2 * math.pi
        corners.append((t0, t1, (c, r, a0, a1)))
    edges = []
    for i in range(n):
        t0, t1, arc = corners[i]
        if arc is not None:
            edges.append(("A",) + arc)
        nxt = corners[(i + 1) % n][0]
        if math.hypot(nxt[0] - t1[0], nxt[1] - t1[1]) > 1e-12:
            edges.append(("L", t1, nxt))
    return edges


def circle(r):
    return [("A", (0.0, 0.0), r, 0.0, 2 * math.pi)]


def section_values(outer, holes=()):
    total = integrate(outer)
    per = total.per
    for h in holes:
        total.add(integrate(h), -1)
    a = total.a
    cx, cy = total.sx / a, total.sy / a
    iz = total.ixx - a * cx * cx  # about the vertical axis through the centroid (across width)
    iy = total.iyy - a * cy * cy  # about the horizontal axis (strong axis of an I)
    return a, cx, cy, iy, iz, per


def fmt(v):
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, int):
        return str(v)
    text = repr(round(v, 6))
    return text[:-2] if text.endswith(".0") else text


def row(name, dims, shape_type, values, is_thin=False):
    cols = {"NAME": name, "DIM1": float(dims[0]), "DIM2": float(dims[1]),
            "DIM3": float(dims[2]), "SHAPE_TYPE": shape_type}
    for c in SECTION_COLUMNS:
        cols[c] = float(values.get(c, 0.0))
    cols["SYMBOL"] = ""
    cols["A_1"] = 0.0
    cols["A_2"] = 0.0
    cols["HAS_MATS"] = False
    cols["MATERIALS"] = "0"
    cols["POINTS"] = ""
    cols["IS_THIN"] = is_thin
    for c in PLATE_COLUMNS:
        cols[c] = float(values.get(c, 0.0))
    return cols


def common_values(a, cx, cy, iy, iz, per, xmin, xmax, ymin, ymax):
    vy, vpy = xmax - cx, cx - xmin
    vz, vpz = ymax - cy, cy - ymin
    return {"MASS": DENSITY * a * 1e-6, "SURF": per / 1000.0, "SX": a, "IY": iy, "IZ": iz,
            "SY": iy / max(vz, vpz), "SZ": iz / max(vy, vpy),
            "VY": vy, "VPY": vpy, "VZ": vz, "VPZ": vpz}


# ---------------------------------------------------------------------------------------------
# Families.

IPE = [  # h, b, tw, tf, r (EN 10365)
    (80, 46, 3.8, 5.2, 5), (100, 55, 4.1, 5.7, 7), (120, 64, 4.4, 6.3, 7),
    (140, 73, 4.7, 6.9, 7), (160, 82, 5.0, 7.4, 9), (180, 91, 5.3, 8.0, 9),
    (200, 100, 5.6, 8.5, 12), (220, 110, 5.9, 9.2, 12), (240, 120, 6.2, 9.8, 15),
    (270, 135, 6.6, 10.2, 15), (300, 150, 7.1, 10.7, 15), (330, 160, 7.5, 11.5, 18),
    (360, 170, 8.0, 12.7, 18), (400, 180, 8.6, 13.5, 21), (450, 190, 9.4, 14.6, 21),
    (500, 200, 10.2, 16.0, 21), (550, 210, 11.1, 17.2, 24), (600, 220, 12.0, 19.0, 24),
]
HEA = [  # size, h, b, tw, tf, r (EN 10365)
    (100, 96, 100, 5, 8, 12), (120, 114, 120, 5, 8, 12), (140, 133, 140, 5.5, 8.5, 12),
    (160, 152, 160, 6, 9, 15), (180, 171, 180, 6, 9.5, 15), (200, 190, 200, 6.5, 10, 18),
    (220, 210, 220, 7, 11, 18), (240, 230, 240, 7.5, 12, 21), (260, 250, 260, 7.5, 12.5, 24),
    (280, 270, 280, 8, 13, 24), (300, 290, 300, 8.5, 14, 27),
]
HEB = [
    (100, 100, 100, 6, 10, 12), (120, 120, 120, 6.5, 11, 12), (140, 140, 140, 7, 12, 12),
    (160, 160, 160, 8, 13, 15), (180, 180, 180, 8.5, 14, 15), (200, 200, 200, 9, 15, 18),
    (220, 220, 220, 9.5, 16, 18), (240, 240, 240, 10, 17, 21), (260, 260, 260, 10, 17.5, 24),
    (280, 280, 280, 10.5, 18, 24), (300, 300, 300, 11, 19, 27),
]
UPN = [  # h, b, tw, t, r1, r2 (EN 10365, flange slope 8 %)
    (80, 45, 6, 8, 8, 4), (100, 50, 6, 8.5, 8.5, 4.5), (120, 55, 7, 9, 9, 4.5),
    (140, 60, 7, 10, 10, 5), (160, 65, 7.5, 10.5, 10.5, 5.5), (180, 70, 8, 11, 11, 5.5),
    (200, 75, 8.5, 11.5, 11.5, 6), (220, 80, 9, 12.5, 12.5, 6.5), (240, 85, 9.5, 13, 13, 6.5),
    (260, 90, 10, 14, 14, 7), (280, 95, 10, 15, 15, 7.5), (300, 100, 10, 16, 16, 8),
]
ANGLES = [  # a, t, r1, r2 (EN 10056-1)
    (20, 3, 3.5, 2), (25, 3, 3.5, 2), (25, 4, 3.5, 2), (30, 3, 5, 2.5), (30, 4, 5, 2.5),
    (35, 4, 5, 2.5), (40, 4, 6, 3), (40, 5, 6, 3), (45, 4.5, 7, 3.5), (50, 4, 7, 3.5),
    (50, 5, 7, 3.5), (50, 6, 7, 3.5), (60, 5, 8, 4), (60, 6, 8, 4), (60, 8, 8, 4),
    (65, 7, 9, 4.5), (70, 6, 9, 4.5), (70, 7, 9, 4.5), (75, 6, 10, 5), (75, 8, 10, 5),
    (80, 8, 10, 5), (80, 10, 10, 5), (90, 7, 11, 5.5), (90, 8, 11, 5.5), (90, 9, 11, 5.5),
    (90, 10, 11, 5.5), (100, 8, 12, 6), (100, 10, 12, 6), (100, 12, 12, 6),
    (120, 10, 13, 6.5), (120, 12, 13, 6.5), (150, 10, 16, 8), (150, 12, 16, 8),
    (150, 15, 16, 8), (200, 16, 18, 9), (200, 20, 18, 9), (200, 24, 18, 9),
]
CHS = [  # D, t (EN 10210-2)
    (21.3, 2.6), (26.9, 2.6), (33.7, 3.2), (42.4, 3.2), (48.3, 3.2), (48.3, 4), (60.3, 3.2),
    (60.3, 4), (76.1, 3.2), (76.1, 4), (88.9, 4), (88.9, 5), (114.3, 4), (114.3, 5),
    (139.7, 5), (139.7, 6.3), (168.3, 5), (168.3, 6.3), (168.3, 8), (168.3, 10),
    (219.1, 6.3), (219.1, 8), (219.1, 10), (273, 8), (273, 10), (323.9, 8), (323.9, 10),
]
SHS = [  # b, t (EN 10210-2)
    (40, 3), (40, 4), (50, 4), (50, 5), (60, 4), (60, 5), (70, 5), (80, 5), (80, 6.3),
    (90, 6.3), (100, 5), (100, 6.3), (100, 8), (120, 6.3), (120, 8), (140, 8), (150, 8),
    (150, 10), (160, 8), (180, 10), (200, 10),
]
FLATS = [  # width, thickness
    (40, 5), (50, 5), (60, 6), (80, 8), (100, 10), (120, 10), (150, 12), (200, 15),
]


def i_section(h, b, tw, tf, r):
    hb, bb, w = h / 2, b / 2, tw / 2
    pts = [(-bb, -hb, 0), (bb, -hb, 0), (bb, tf - hb, 0), (w, tf - hb, r), (w, hb - tf, r),
           (bb, hb - tf, 0), (bb, hb, 0), (-bb, hb, 0), (-bb, hb - tf, 0), (-w, hb - tf, r),
           (-w, tf - hb, r), (-bb, tf - hb, 0)]
    a, cx, cy, iy, iz, per = section_values(polygon_with_fillets(pts))
    v = common_values(a, cx, cy, iy, iz, per, -bb, bb, -hb, hb)
    # Torsion constant of a rolled I with root fillets (closed formula of the standards'
    # background documents).
    alpha = (-0.042 + 0.2204 * tw / tf + 0.1355 * r / tf - 0.0865 * r * tw / tf ** 2
             - 0.0725 * tw ** 2 / tf ** 2)
    d = ((tf + r) ** 2 + tw * (r + tw / 4)) / (2 * r + tf)
    it = 2 / 3 * b * tf ** 3 + (h - 2 * tf) * tw ** 3 / 3 + 2 * alpha * d ** 4 - 0.420 * tf ** 4
    v.update({"H": h, "B": b, "EA": tw, "ES": tf, "RA": r, "IX": it, "TORS": it / tf,
              "IOMEGA": iz * (h - tf) ** 2 / 4})
    return v


def channel_tapered(h, b, tw, t, r1, r2, slope=8.0):
    """UPN outline as channel-tapered.pdl draws it, back of the web at x = 0."""
    hb = h / 2
    k = slope / 100
    ya = hb - t - (b / 2 - tw) * k  # inner flange face at the web
    yc = hb - t + b / 2 * k  # at the tip
    pts = [(0, -hb, 0), (b, -hb, 0), (b, -yc, r2), (tw, -ya, r1), (tw, ya, r1), (b, yc, r2),
           (b, hb, 0), (0, hb, 0)]
    a, cx, cy, iy, iz, per = section_values(polygon_with_fillets(pts))
    v = common_values(a, cx, cy, iy, iz, per, 0, b, -hb, hb)
    tf = t
    it = (2 * b * tf ** 3 + (h - 2 * tf) * tw ** 3) / 3
    v.update({"H": h, "B": b, "EA": tw, "ES": t, "RA": r1, "RS": r2, "IX": it,
              "TORS": it / max(tf, tw)})
    return v


def angle(a_leg, t, r1, r2):
    pts = [(0, 0, 0), (a_leg, 0, 0), (a_leg, t, r2), (t, t, r1), (t, a_leg, r2), (0, a_leg, 0)]
    a, cx, cy, iy, iz, per = section_values(polygon_with_fillets(pts))
    v = common_values(a, cx, cy, iy, iz, per, 0, a_leg, 0, a_leg)
    it = (2 * a_leg - t) * t ** 3 / 3
    v.update({"H": a_leg, "B": a_leg, "EA": t, "ES": t, "RA": r1, "RS": r2, "IX": it,
              "TORS": it / t})
    return v


def chs(d, t):
    a, cx, cy, iy, iz, per = section_values(circle(d / 2), [circle(d / 2 - t)])
    v = common_values(a, cx, cy, iy, iz, per, -d / 2, d / 2, -d / 2, d / 2)
    v.update({"H": d, "B": d, "EA": t, "ES": t, "IX": 2 * iy, "TORS": 4 * iy / d})
    return v


def shs(b, t):
    ro, ri = 1.5 * t, 1.0 * t  # corner radii of hot-finished sections for the calculation
    w = b / 2
    outer = polygon_with_fillets([(-w, -w, ro), (w, -w, ro), (w, w, ro), (-w, w, ro)])
    wi = w - t
    inner = polygon_with_fillets([(-wi, -wi, ri), (wi, -wi, ri), (wi, wi, ri), (-wi, wi, ri)])
    a, cx, cy, iy, iz, per = section_values(outer, [inner])
    v = common_values(a, cx, cy, iy, iz, per, -w, w, -w, w)
    rc = (ro + ri) / 2
    hp = 2 * ((b - t) + (b - t)) - 2 * rc * (4 - math.pi)
    ah = (b - t) * (b - t) - rc * rc * (4 - math.pi)
    kk = 2 * ah * t / hp
    it = t ** 3 * hp / 3 + 2 * kk * ah
    v.update({"H": b, "B": b, "EA": t, "ES": t, "RA": ro, "IX": it, "TORS": it / (t + kk / t)})
    return v


def flat(b, t):
    outer = polygon_with_fillets([(-b / 2, -t / 2, 0), (b / 2, -t / 2, 0), (b / 2, t / 2, 0),
                                  (-b / 2, t / 2, 0)])
    a, cx, cy, iy, iz, per = section_values(outer)
    v = common_values(a, cx, cy, iy, iz, per, -b / 2, b / 2, -t / 2, t / 2)
    it = b * t ** 3 / 3 * (1 - 0.63 * t / b)
    v.update({"H": t, "B": b, "EA": t, "ES": t, "IX": it, "TORS": it / t})
    return v


def profile_rows():
    rows = []
    for h, b, tw, tf, r in IPE:
        rows.append(row("IPE", (h, 0, 0), 10, i_section(h, b, tw, tf, r)))
    for size, h, b, tw, tf, r in HEA:
        rows.append(row("HEA", (size, 0, 0), 11, i_section(h, b, tw, tf, r)))
    for size, h, b, tw, tf, r in HEB:
        rows.append(row("HEB", (size, 0, 0), 12, i_section(h, b, tw, tf, r)))
    for h, b, tw, t, r1, r2 in UPN:
        rows.append(row("UPN", (h, 0, 0), 38, channel_tapered(h, b, tw, t, r1, r2)))
    for a_leg, t, r1, r2 in ANGLES:
        rows.append(row("L", (a_leg, a_leg, t), 1, angle(a_leg, t, r1, r2)))
    for d, t in CHS:
        rows.append(row("CHS", (d, 0, t), 36, chs(d, t), is_thin=True))
    for b, t in SHS:
        rows.append(row("SHS", (b, b, t), 31, shs(b, t), is_thin=True))
    for b, t in FLATS:
        rows.append(row("FL", (b, 0, t), 41, flat(b, t)))
    return rows


DESCRIPTIONS = [
    ("IPE", "I sections with parallel flanges, EN 10365"),
    ("HEA", "Wide flange H sections, light series, EN 10365"),
    ("HEB", "Wide flange H sections, medium series, EN 10365"),
    ("UPN", "Channels with tapered flanges, EN 10365"),
    ("L", "Equal-leg angles, EN 10056-1"),
    ("CHS", "Hot-finished circular hollow sections, EN 10210-2"),
    ("SHS", "Hot-finished square hollow sections, EN 10210-2"),
    ("FL", "Flat bars"),
]

SHAPE_DDL = ("ID INTEGER PRIMARY KEY, NAME TEXT(50), DIM1 DOUBLE, DIM2 DOUBLE, DIM3 DOUBLE, "
             "SHAPE_TYPE SHORT, " + ", ".join(c + " DOUBLE" for c in SECTION_COLUMNS) +
             ", SYMBOL MEMO TEXT, A_1 DOUBLE, A_2 DOUBLE, HAS_MATS YESNO, MATERIALS TEXT(255), "
             "POINTS MEMO TEXT, IS_THIN YESNO, " +
             ", ".join(c + " DOUBLE" for c in PLATE_COLUMNS))
SCRIPT_DDL = "ID INTEGER PRIMARY KEY, SHAPE_TYPE SHORT, PDL_SCRIPT MEMO TEXT, IS_SYMMETRIC YESNO"
PROPERTY_DDL = ("CREATE TABLE VxSysProperties (scope INTEGER NOT NULL, name TEXT NOT NULL "
                "COLLATE NOCASE, type INTEGER NOT NULL, value, PRIMARY KEY (scope, name));")
HEADER = "-- Generated by make_profiles.py from the published tables; edit the script, not this file.\n"


def insert(table, cols):
    names = list(cols.keys())
    return "INSERT INTO {} ({}) VALUES ({});".format(
        table, ", ".join(names), ", ".join(fmt(cols[n]) for n in names))


def script_rows():
    rows = []
    for number in sorted(SHAPE_TYPES):
        file, symmetric = SHAPE_TYPES[number]
        with open(os.path.join(PDL, file), encoding="utf-8") as f:
            text = f.read()
        rows.append({"SHAPE_TYPE": number, "PDL_SCRIPT": text, "IS_SYMMETRIC": symmetric})
    return rows


def properties(values):
    lines = [PROPERTY_DDL]
    for name, type_, value in values:
        lines.append("INSERT INTO VxSysProperties (scope, name, type, value) VALUES "
                     "(0, {}, {}, {});".format(fmt(name), type_, fmt(value)))
    return lines


def write_profiles(path):
    out = [HEADER, "BEGIN;", "CREATE TABLE Shape (" + SHAPE_DDL + ");",
           "CREATE TABLE Section (" + SCRIPT_DDL + ");",
           "CREATE TABLE ProfileName (SHAPE TEXT(50), DESCRIPTION TEXT(255));"]
    for r in profile_rows():
        out.append(insert("Shape", r))
    for r in script_rows():
        out.append(insert("Section", r))
    for name, text in DESCRIPTIONS:
        out.append(insert("ProfileName", {"SHAPE": name, "DESCRIPTION": text}))
    out.append("CREATE INDEX ShapeNameDims ON Shape (NAME, DIM1, DIM2, DIM3);")
    out.append("CREATE INDEX SectionShapeType ON Section (SHAPE_TYPE);")
    out += properties([("unit_long", 10, "m"), ("unit_weight", 10, "kG"),
                       ("unit_sect", 10, "mm"), ("std_catalog", 1, True),
                       ("catalog_name", 10, "EN"),
                       ("catalog_comment", 10, "European rolled sections and hollow sections")])
    out.append("COMMIT;")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def write_scripts(path):
    out = [HEADER, "BEGIN;", "CREATE TABLE PDLScripts (" + SCRIPT_DDL + ");",
           "CREATE TABLE ShapeTemplate (" + SHAPE_DDL + ");"]
    for r in script_rows():
        out.append(insert("PDLScripts", r))
    # One template row per shape type, so that a new catalogue starts in the current layout.
    seen = set()
    for r in profile_rows():
        if r["SHAPE_TYPE"] not in seen:
            seen.add(r["SHAPE_TYPE"])
            out.append(insert("ShapeTemplate", r))
    out.append("COMMIT;")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    write_profiles(os.path.join(HERE, "ENpro.sql"))
    write_scripts(os.path.join(HERE, "PDLScripts.sql"))
