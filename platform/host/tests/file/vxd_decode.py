"""An outside decoder of .vxd drawing files, written from the byte layout in the host README.

Usage: vxd_decode.py FILE
Prints one line per fact, fields separated by spaces (numbers in decimal):
  format VERSION
  section TAG STORED_LENGTH LENGTH CRC32
  handseed HANDSEED
  header NAME VALUE
  class NAME DXF_NAME FLAGS
  object HANDLE CLASS_NAME OWNER FLAGS FILING_LENGTH FILING_CRC32
Exits with 1 and a message on stderr for a damaged file.
"""

import struct
import sys
import zlib

MAGIC = b"\x89VXD\r\n\x1a\n"


class Damaged(Exception):
    pass


class Reader:
    def __init__(self, data, what):
        self.data = data
        self.pos = 0
        self.what = what

    def take(self, n):
        if n > len(self.data) - self.pos:
            raise Damaged(f"{self.what}: {n} bytes needed at {self.pos}, {len(self.data) - self.pos} left")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def text(self):
        return self.take(self.u32()).decode("utf-8")

    def done(self):
        if self.pos != len(self.data):
            raise Damaged(f"{self.what}: {len(self.data) - self.pos} bytes left over")


def decode(data):
    if data[:8] != MAGIC:
        raise Damaged("wrong magic")
    r = Reader(data, "file")
    r.take(8)
    version = r.u32()
    count = r.u32()
    sections = []
    payloads = {}
    for _ in range(count):
        tag = r.take(4).decode("ascii")
        stored_len = r.u32()
        length = r.u32()
        crc = r.u32()
        stored = r.take(stored_len)
        if zlib.crc32(stored) != crc:
            raise Damaged(f"crc mismatch in section {tag}")
        payload = zlib.decompress(stored)
        if len(payload) != length:
            raise Damaged(f"section {tag} inflates to {len(payload)}, not {length}")
        sections.append({"tag": tag, "stored": stored_len, "length": length, "crc32": crc})
        payloads[tag] = payload
    r.done()

    h = Reader(payloads["HEAD"], "header")
    handseed = h.u64()
    header = {}
    for _ in range(h.u32()):
        name = h.text()
        kind = h.u8()
        if kind == 1:
            header[name] = h.i32()
        elif kind == 2:
            header[name] = h.f64()
        elif kind == 3:
            header[name] = h.text()
        elif kind == 4:
            header[name] = "#%X" % h.u64()
        elif kind == 5:
            header[name] = [h.f64(), h.f64(), h.f64()]
        else:
            raise Damaged(f"header value {name} has type {kind}")
    h.done()

    c = Reader(payloads["CLAS"], "classes")
    classes = []
    for _ in range(c.u32()):
        classes.append({
            "name": c.text(), "dxfName": c.text(), "appName": c.text(),
            "dwgVersion": c.u32(), "maintenanceVersion": c.u32(), "proxyFlags": c.u32(),
            "flags": c.u8(),
        })
    c.done()

    o = Reader(payloads["OBJS"], "objects")
    objects = []
    for _ in range(o.u32()):
        handle = o.u64()
        cls = o.u32()
        owner = o.u64()
        flags = o.u8()
        filing = o.take(o.u32())
        objects.append({
            "handle": handle, "class": classes[cls]["name"], "owner": owner, "flags": flags,
            "length": len(filing), "crc32": zlib.crc32(filing),
        })
    o.done()

    return {"formatVersion": version, "sections": sections, "handseed": handseed,
            "header": header, "classes": classes, "objects": objects}


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        result = decode(data)
    except (Damaged, zlib.error, UnicodeDecodeError, KeyError, IndexError) as e:
        print(f"damaged: {e}", file=sys.stderr)
        return 1
    out = [f"format {result['formatVersion']}"]
    for s in result["sections"]:
        out.append(f"section {s['tag']} {s['stored']} {s['length']} {s['crc32']}")
    out.append(f"handseed {result['handseed']}")
    for name, value in result["header"].items():
        out.append(f"header {name} {value}")
    for c in result["classes"]:
        out.append(f"class {c['name']} {c['dxfName'] or '-'} {c['flags']}")
    for o in result["objects"]:
        out.append(f"object {o['handle']} {o['class']} {o['owner']} {o['flags']} {o['length']} {o['crc32']}")
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
