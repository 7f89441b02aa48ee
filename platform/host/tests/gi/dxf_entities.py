"""Reads a DXF file with ezdxf, audits it and prints one line per fact a test checks:
  errors N / fixes N, then the messages
  one line per model-space entity: its type and its main values (world coordinates)
  block NAME TYPE TYPE ...   (named blocks)
Numbers are rounded to four decimals."""

import sys

import ezdxf


def num(v):
    r = round(float(v), 4)
    if r == 0:
        r = 0.0
    return f"{r:g}"


def pt(p):
    return ",".join(num(c) for c in p)


def describe(e):
    t = e.dxftype()
    d = e.dxf
    if t == "LINE":
        return f"LINE layer={d.layer} color={d.color} start={pt(d.start)} end={pt(d.end)}"
    if t in ("ARC", "CIRCLE"):
        wcs = e.ocs().to_wcs(d.center)
        line = f"{t} center={pt(wcs)} radius={num(d.radius)}"
        if t == "ARC":
            line += f" start={num(d.start_angle)} end={num(d.end_angle)}"
        return line + f" extrusion={pt(d.extrusion)}"
    if t == "LWPOLYLINE":
        points = ";".join(pt(v) for v in e.get_points("xyseb"))
        return (f"LWPOLYLINE closed={int(e.closed)} elevation={num(d.elevation)} "
                f"points={points}")
    if t == "POINT":
        return f"POINT location={pt(d.location)}"
    if t == "TEXT":
        return (f"TEXT text={d.text} insert={pt(d.insert)} align={pt(d.align_point)} "
                f"halign={d.halign} valign={d.valign} height={num(d.height)} "
                f"rotation={num(d.rotation)} style={d.style}")
    if t == "MTEXT":
        return (f"MTEXT text={e.text} insert={pt(d.insert)} width={num(d.width)} "
                f"height={num(d.char_height)} attachment={d.attachment_point}")
    if t == "INSERT":
        return (f"INSERT name={d.name} insert={pt(d.insert)} "
                f"scale={num(d.xscale)},{num(d.yscale)},{num(d.zscale)} "
                f"rotation={num(d.rotation)}")
    if t == "3DFACE":
        corners = ";".join(pt(e[i]) for i in range(4))
        return f"3DFACE corners={corners} invisible={d.invisible}"
    return t


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    print(f"errors {len(auditor.errors)}")
    for err in auditor.errors:
        print(f"error {err.code} {err.message}")
    print(f"fixes {len(auditor.fixes)}")
    for fix in auditor.fixes:
        print(f"fix {fix.code} {fix.message}")
    for e in doc.modelspace():
        print(describe(e))
    for block in doc.blocks:
        if not block.name.startswith("*"):
            print("block " + block.name + " " + " ".join(e.dxftype() for e in block))
    return 0


if __name__ == "__main__":
    sys.exit(main())
