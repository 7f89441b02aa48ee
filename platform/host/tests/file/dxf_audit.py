"""Reads a DXF file with ezdxf, runs its audit and prints what a test checks, one fact a line:
  errors N / fixes N, then one line per error or fix
  version AC10xx
  modelspace TYPE TYPE ...
  block NAME COUNT            (named blocks)
  text TEXT                   (the text of each TEXT entity of model space)
  rootdict KEY ...
  dictionary KEY COUNT        (entries of each dictionary held by the root dictionary)
  object TYPE COUNT           (objects of the OBJECTS section by type)
"""

import collections
import sys

import ezdxf


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    print(f"errors {len(auditor.errors)}")
    for e in auditor.errors:
        print(f"error {e.code} {e.message}")
    print(f"fixes {len(auditor.fixes)}")
    for e in auditor.fixes:
        print(f"fix {e.code} {e.message}")
    print(f"version {doc.dxfversion}")
    print("modelspace " + " ".join(e.dxftype() for e in doc.modelspace()))
    for e in doc.modelspace().query("TEXT"):
        print(f"text {e.dxf.text}")
    for block in doc.blocks:
        if not block.name.startswith("*"):
            print(f"block {block.name} {len(block)}")
    root = doc.rootdict
    print("rootdict " + " ".join(sorted(root.keys())))
    for key in sorted(root.keys()):
        value = root[key]
        if value.dxftype() == "DICTIONARY":
            print(f"dictionary {key} {len(value)}")
    counts = collections.Counter(e.dxftype() for e in doc.objects)
    for name in sorted(counts):
        print(f"object {name} {counts[name]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
