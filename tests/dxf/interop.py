#!/usr/bin/python3
"""Sets our DXF writer and reader against ezdxf.

  interop.py writer DXF_DUMP   our sample drawing must load and audit cleanly in
                               ezdxf and hold the same layers and entities
  interop.py reader DXF_DUMP   drawings written by ezdxf (R12 and R2000, CR LF and
                               LF) must read back into the same entities, and
                               the layer lookups must find them on their layers
  interop.py codepage DXF_DUMP VANTREL_CASE
                               ezdxf told no encoding reads the Japanese layer
                               names of our sample, of a result DXF and of a road
                               DXF exactly: every file declares its code page

Exit status 0 passes, 1 fails, 77 skips (ezdxf missing).
"""
import math
import os
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed; skipping")
    sys.exit(77)

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def dump(tool, path, layers=()):
    out = subprocess.run([tool, "read", path] + list(layers), capture_output=True, check=False)
    text = out.stdout.decode("utf-8")
    lines, arcs, texts, status, on_layer = [], [], [], {}, {}
    for row in text.splitlines():
        kind, _, rest = row.partition(" ")
        if kind in ("split", "layers"):
            status[kind] = rest == "1"
        elif kind == "first":
            status[kind] = rest
        elif kind == "LINE":
            lines.append(tuple(float(v) for v in rest.split(" ")))
        elif kind == "ARC":
            arcs.append(tuple(float(v) for v in rest.split(" ")))
        elif kind == "TEXT":
            parts = rest.split(" ", 4)
            texts.append(tuple(float(v) for v in parts[:4]) + (parts[4] if len(parts) > 4 else "",))
        elif kind in ("ONLINE", "ONARC"):
            # found flag, the numbers, then the layer name (which may hold blanks)
            width = 4 if kind == "ONLINE" else 5
            parts = rest.split(" ", width + 1)
            on_layer[(kind, parts[-1])] = (parts[0] == "1",) + tuple(float(v) for v in parts[1:width + 1])
    status["on_layer"] = on_layer
    return status, lines, arcs, texts


def check_writer(tool, tmp):
    path = os.path.join(tmp, "ours.dxf")
    check(subprocess.run([tool, "sample", path]).returncode == 0, "sample drawing written")
    doc = ezdxf.readfile(path, encoding="cp932")
    auditor = doc.audit()
    for err in auditor.errors:
        print("audit error:", err)
    check(not auditor.has_errors, "ezdxf audit finds no errors")

    layers = {layer.dxf.name for layer in doc.layers}
    ours = {"CAR", "Circle", "文字層"}
    check(ours <= layers, "layer table holds %s (ezdxf sees %s)" % (sorted(ours), sorted(layers)))
    for name in ours:
        if name in layers:
            layer = doc.layers.get(name)
            check(layer.dxf.color == 7 and layer.dxf.linetype == "CONTINUOUS", "layer %s colour and type" % name)
    ltypes = {lt.dxf.name.upper() for lt in doc.linetypes}
    want_lt = {"CONTINUOUS", "DASHED1", "DASHED2", "DASHED3", "CENTER1", "CENTER2", "PHANTOM1", "PHANTOM2", "DOT"}
    check(want_lt <= ltypes, "nine line types (ezdxf sees %s)" % sorted(ltypes))

    msp = doc.modelspace()
    got_lines = [(e.dxf.layer, e.dxf.linetype, e.dxf.color, e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1])
                 for e in msp.query("LINE")]
    check(got_lines == [("CAR", "CONTINUOUS", 6, 0.0, 0.0, 1000.0, 0.0),
                        ("CAR", "CONTINUOUS", 6, 12.346, 7.0, -3.5, 250.25)], "lines %s" % got_lines)
    got_arcs = [(e.dxf.layer, e.dxf.linetype, e.dxf.color, e.dxf.center[0], e.dxf.center[1], e.dxf.radius,
                 e.dxf.start_angle, e.dxf.end_angle) for e in msp.query("ARC")]
    check(got_arcs == [("Circle", "DASHED2", 2, 5.0, 5.0, 2.0, 0.0, 360.0),
                       ("Circle", "DASHED2", 2, -10.5, 20.0, 7.25, 30.0, 120.5)], "arcs %s" % got_arcs)
    got_texts = [(e.dxf.layer, e.dxf.insert[0], e.dxf.insert[1], e.dxf.height, e.dxf.width, e.dxf.rotation,
                  e.dxf.text) for e in msp.query("TEXT")]
    check(got_texts == [("文字層", 1.0, 2.0, 2.5, 1.0, 90.0, "S"),
                        ("文字層", 100.0, -50.0, 3.0, 1.0, 0.0, "半径 15.000")], "texts %s" % got_texts)
    check(len(msp) == 6, "nothing else in model space (%d entities)" % len(msp))

    # Our own reader sees in the file what ezdxf sees.
    status, lines, arcs, texts = dump(tool, path, ["CAR", "circle", "文字層"])
    check(status.get("split") and status.get("layers"), "our reader accepts our file")
    check(status.get("first") == "CAR", "our reader's first layer %r" % status.get("first"))
    on = status["on_layer"]
    check(on.get(("ONLINE", "CAR")) == (True,) + got_lines[0][3:], "first LINE on CAR %s" % (on.get(("ONLINE", "CAR")),))
    check(on.get(("ONARC", "circle")) == (True,) + got_arcs[0][3:], "first ARC on Circle %s" % (on.get(("ONARC", "circle")),))
    check(on.get(("ONLINE", "文字層")) == (False, 0.0, 0.0, 0.0, 0.0), "no LINE on the text layer")
    check(lines == [g[3:] for g in got_lines], "our reader's lines %s" % lines)
    check(arcs == [g[3:] for g in got_arcs], "our reader's arcs %s" % arcs)
    check(texts == [(g[1], g[2], g[3], g[5], g[6]) for g in got_texts], "our reader's texts %s" % texts)
    check(doc.header.get("$EXTMIN")[:2] == (-20.0, -60.0) and doc.header.get("$EXTMAX")[:2] == (1000.0, 260.0),
          "extents in the header")


RESULT_LAYERS = ["車両-1台目", "ハンドル増分", "最大車両幅", "進行方向", "走行路", "Rw最外車両半径",
                 "Rc車両中心半径", "Rs最外車軸半径", "Ro車軸中心半径", "Ri最内車軸半径"]


def layer_names(doc):
    return [layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")]


def check_codepage(tool, driver, tmp):
    sample = os.path.join(tmp, "ours.dxf")
    check(subprocess.run([tool, "sample", sample]).returncode == 0, "sample drawing written")
    result = os.path.join(tmp, "result.dxf")
    road = os.path.join(tmp, "road.dxf")
    case = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "document", "default.vtl")
    # The road export after the result export takes the result's layer records.
    run = subprocess.run([driver, case, "--result-dxf", result, "--road-dxf", road], capture_output=True)
    check(run.returncode == 0, "the default case writes its DXF files (%s)" % run.stderr.decode("utf-8", "replace"))
    wanted = {sample: ["CAR", "Circle", "文字層"], result: RESULT_LAYERS, road: None}
    for path, want in wanted.items():
        name = os.path.basename(path)
        check(os.path.exists(path), "%s written" % name)
        if not os.path.exists(path):
            continue
        name = os.path.basename(path)
        doc = ezdxf.readfile(path)  # no encoding: the header must say it
        check(doc.header.get("$DWGCODEPAGE") == "ANSI_932", "%s declares ANSI_932 (%r)" % (name, doc.header.get("$DWGCODEPAGE")))
        check(doc.encoding == "cp932", "%s decoded as %s" % (name, doc.encoding))
        names = layer_names(doc)
        if want is None:  # the road export lists the layer formats: the names as cp932 gives them
            want = layer_names(ezdxf.readfile(path, encoding="cp932"))
            check(any(ord(c) > 127 for n in want for c in n), "%s has Japanese layer names: %s" % (name, want))
        check(sorted(names) == sorted(want), "%s layers %s != %s" % (name, names, want))
        layers_used = {e.dxf.layer for e in doc.modelspace()}
        check(layers_used <= set(names) | {"0"}, "%s entities on listed layers: %s" % (name, sorted(layers_used)))


def make_drawing(version):
    doc = ezdxf.new(version)
    doc.header["$DWGCODEPAGE"] = "ANSI_932"
    doc.encoding = "cp932"
    doc.layers.new("ROAD", dxfattribs={"color": 3})
    doc.layers.new("道路", dxfattribs={"color": 5})
    msp = doc.modelspace()
    want_lines, want_arcs, want_texts = [], [], []
    for i in range(5):
        a = (i / 3.0, -i * 1.1)
        b = (1e5 + i * 0.1, 2.0 ** -i)
        msp.add_line(a, b, dxfattribs={"layer": "ROAD"})
        want_lines.append((a[0], a[1], b[0], b[1]))
    msp.add_arc((10.25, -3.5), 7.125, 350.0, 10.0, dxfattribs={"layer": "道路"})
    want_arcs.append((10.25, -3.5, 7.125, 350.0, 10.0))
    msp.add_circle((5.0, 5.0), 2.0, dxfattribs={"layer": "ROAD"})
    want_arcs.append((5.0, 5.0, 2.0, 0.0, 360.0))
    msp.add_arc((0.0, 0.0), 1.0 / 7.0, 0.0, 90.0)
    want_arcs.append((0.0, 0.0, 1.0 / 7.0, 0.0, 90.0))
    msp.add_text("S", dxfattribs={"insert": (1.5, 2.5), "height": 2.5, "rotation": 30.0, "layer": "道路"})
    want_texts.append((1.5, 2.5, 2.5, 30.0, "S"))
    msp.add_text("半径 15.5", dxfattribs={"insert": (-4.0, 8.0), "height": 1.25, "layer": "道路"})
    want_texts.append((-4.0, 8.0, 1.25, 0.0, "半径 15.5"))
    msp.add_point((3.0, 3.0))  # passed over
    return doc, want_lines, want_arcs, want_texts


def check_reader(tool, tmp):
    for version in ("R12", "R2000"):
        for eol_name, eol in (("crlf", "\r\n"), ("lf", "\n")):
            doc, want_lines, want_arcs, want_texts = make_drawing(version)
            path = os.path.join(tmp, "%s_%s.dxf" % (version, eol_name))
            with open(path, "wt", encoding="cp932", newline=eol) as stream:
                doc.write(stream)
            with open(path, "rb") as f:
                raw = f.read()
            check((b"\r\n" in raw) == (eol == "\r\n"), "%s uses %s line ends" % (path, eol_name))
            status, lines, arcs, texts = dump(tool, path, ["road", "道路", "0", "NONE"])
            tag = "%s %s" % (version, eol_name)
            check(status.get("split") and status.get("layers"), "%s: split and layer check pass" % tag)
            table = [layer.dxf.name for layer in doc.layers]
            check(status.get("first") in table, "%s: first layer %r is in the table %s" % (tag, status.get("first"), table))
            # Each layer's first LINE and first ARC or CIRCLE, as ezdxf placed them.
            want_on = {
                ("ONLINE", "road"): (True,) + want_lines[0],
                ("ONARC", "road"): (True,) + want_arcs[1],   # the circle
                ("ONLINE", "道路"): (False, 0.0, 0.0, 0.0, 0.0),
                ("ONARC", "道路"): (True,) + want_arcs[0],
                ("ONLINE", "0"): (False, 0.0, 0.0, 0.0, 0.0),
                ("ONARC", "0"): (True,) + want_arcs[2],
                ("ONLINE", "NONE"): (False, 0.0, 0.0, 0.0, 0.0),
                ("ONARC", "NONE"): (False, 0.0, 0.0, 0.0, 0.0, 0.0),
            }
            for key, want in want_on.items():
                check(status["on_layer"].get(key) == want,
                      "%s: %s on layer %s: %s != %s" % (tag, key[0], key[1], status["on_layer"].get(key), want))
            check(lines == want_lines, "%s: lines %s != %s" % (tag, lines, want_lines))
            check(arcs == want_arcs, "%s: arcs %s != %s" % (tag, arcs, want_arcs))
            check(texts == want_texts, "%s: texts %s != %s" % (tag, texts, want_texts))


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if (mode, len(sys.argv)) not in (("writer", 3), ("reader", 3), ("codepage", 4)):
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory(prefix="vantrel-dxf-") as tmp:
        if mode == "writer":
            check_writer(sys.argv[2], tmp)
        elif mode == "reader":
            check_reader(sys.argv[2], tmp)
        else:
            check_codepage(sys.argv[2], sys.argv[3], tmp)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
