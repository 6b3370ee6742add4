#!/usr/bin/python3
"""End-to-end checks of whole cases run through vantrel-case.

  check_case.py golden DRIVER DATA          the default case's result DXF, road
                                            DXF, road text and report match the
                                            golden files byte for byte
  check_case.py semitrailer DRIVER MAKER DATA
                                            a tractor with semi-trailer and load
                                            on a road with two bends: the result
                                            DXF opens in ezdxf without errors,
                                            with one layer per unit and load and
                                            the expected entity counts
  check_case.py status DRIVER DATA          exit statuses and a refused road text
  check_case.py options DRIVER DATA         the joining tolerance and the background
                                            act in the order given; a case that
                                            cannot run opens but writes no result

DATA is tests/data. Exit status 0 passes, 1 fails, 77 skips (ezdxf missing).
Set VANTREL_BLESS=1 to rewrite the golden files of the golden check.
"""
import os
import struct
import subprocess
import sys
import tempfile
from collections import Counter

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def run(driver, *args):
    p = subprocess.run([driver, *args], capture_output=True, check=False)
    return p.returncode, p.stderr.decode("utf-8", "replace")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def golden(driver, data, work):
    case = os.path.join(data, "document", "default.vtl")
    outputs = {
        "--result-dxf": "default_result.dxf",
        "--road-dxf": "default_road.dxf",
        "--road-text": "default_road.txt",
        "--report": "default_report.html",
    }
    args = [case]
    for opt, name in outputs.items():
        args += [opt, os.path.join(work, name)]
    rc, err = run(driver, *args)
    check(rc == 0, "the default case runs (status %d, %s)" % (rc, err.strip()))
    bless = os.environ.get("VANTREL_BLESS") == "1"
    for name in outputs.values():
        got = read(os.path.join(work, name))
        want_path = os.path.join(data, "e2e", name)
        if bless:
            with open(want_path, "wb") as f:
                f.write(got)
            continue
        check(got == read(want_path), "%s matches its golden file" % name)
    # The same result again from the same case: nothing depends on the run before.
    again = os.path.join(work, "again.dxf")
    run(driver, case, "--result-dxf", again, "--result-dxf", again)
    check(read(again) == read(os.path.join(work, "default_result.dxf")),
          "exporting twice gives the same result DXF")


    # The road DXF reads back to the same road, in either CAD unit.
    back = os.path.join(work, "back.txt")
    road_mm = os.path.join(work, "road_mm.dxf")
    back_mm = os.path.join(work, "back_mm.txt")
    rc, err = run(driver, "--new", "--import-road-dxf", os.path.join(data, "e2e", "default_road.dxf"),
                  "--road-text", back, "--cad-unit", "1000", "--road-dxf", road_mm,
                  "--import-road-dxf", road_mm, "--road-text", back_mm)
    check(rc == 0, "the road DXF imports (status %d, %s)" % (rc, err.strip()))
    want = read(os.path.join(data, "e2e", "default_road.txt"))
    check(read(back) == want, "the road DXF reads back to the road text")
    check(read(back_mm) == want, "the millimetre road DXF reads back to the road text")


def layer_counts(doc):
    return Counter((e.dxftype(), e.dxf.layer) for e in doc.modelspace())


FIXED_LAYERS = ["ハンドル増分", "最大車両幅", "進行方向", "走行路", "Rw最外車両半径",
                "Rc車両中心半径", "Rs最外車軸半径", "Ro車軸中心半径", "Ri最内車軸半径"]
UNIT_LAYERS = ["車両-1台目", "車両-2台目", "積載物-2台目-1個目"]
# Snapshots of the two-bend road at the default drawing step.
SNAPSHOTS = 41


def semitrailer(driver, maker, data, work):
    try:
        import ezdxf
    except ImportError:
        print("ezdxf is not installed; skipping")
        sys.exit(77)
    case = os.path.join(work, "semi.vtl")
    subprocess.run([maker, case], check=True)
    road = os.path.join(data, "e2e", "two_bends.txt")
    metres = os.path.join(work, "semi_m.dxf")
    millimetres = os.path.join(work, "semi_mm.dxf")
    saved = os.path.join(work, "semi_saved.vtl")
    road_mm = os.path.join(work, "road_mm.dxf")
    rc, err = run(driver, case, "--import-road-text", road, "--result-dxf", metres, "--save", saved,
                  "--cad-unit", "1000", "--result-dxf", millimetres, "--road-dxf", road_mm)
    check(rc == 0, "the semi-trailer case runs (status %d, %s)" % (rc, err.strip()))

    docs = {}
    for path in (metres, millimetres):
        doc = ezdxf.readfile(path, encoding="cp932")
        auditor = doc.audit()
        for e in auditor.errors:
            print("audit error:", e.message)
        check(not auditor.has_errors, "%s audits without errors" % os.path.basename(path))
        docs[path] = doc
    doc = docs[metres]
    names = [l.dxf.name for l in doc.layers if l.dxf.name not in ("0", "Defpoints")]
    check(names == UNIT_LAYERS + FIXED_LAYERS, "layers in order: %s" % names)

    counts = layer_counts(doc)
    want = Counter({("LINE", "車両-1台目"): 6 * SNAPSHOTS,        # both axles and four sides
                    ("LINE", "車両-2台目"): 5 * SNAPSHOTS,        # rear axle and four sides
                    ("LINE", "積載物-2台目-1個目"): 4 * SNAPSHOTS})
    arrows = counts.pop(("LINE", "進行方向"), 0)
    check(counts == want, "entity counts per layer: %s" % dict(counts))
    check(arrows > 0, "travel-direction arrows are written")

    colours = {e.dxf.layer: e.dxf.color for e in doc.modelspace()}
    check(colours.get("車両-1台目") == 3, "the tractor keeps its CAD colour")
    check(colours.get("車両-2台目") == 7, "a unit of colour 0 is written in colour 7")
    check(colours.get("積載物-2台目-1個目") == 5, "the load has its own colour")

    # The CAD unit scales every coordinate and the header, nothing else.
    lm = [e for e in doc.modelspace()]
    lmm = [e for e in docs[millimetres].modelspace()]
    check(len(lm) == len(lmm), "both CAD units write the same entities")
    worst = 0.0
    for a, b in zip(lm, lmm):
        for p, q in ((a.dxf.start, b.dxf.start), (a.dxf.end, b.dxf.end)):
            worst = max(worst, abs(p[0] * 1000 - q[0]), abs(p[1] * 1000 - q[1]))
    # The file holds three decimals, so a metre value is within 0.0005 of the model's.
    check(worst <= 0.5 + 1e-6, "millimetres are metres times 1000 (worst %.3f)" % worst)
    ext = docs[millimetres].header["$EXTMAX"]
    check(abs(ext[0] - 0.841) < 1e-9 and abs(ext[1] - 0.594) < 1e-9, "header maximum in millimetres %s" % (ext,))

    # The road export after the result export: the first unit's layer, never colour 0.
    road_doc = ezdxf.readfile(road_mm, encoding="cp932")
    texts = [e for e in road_doc.modelspace() if e.dxftype() == "TEXT"]
    check([t.dxf.text for t in texts][:1] == ["S"], "the road DXF starts with S")
    check(len(texts) == 4 and all(abs(t.dxf.height - 1000) < 1e-9 for t in texts), "road texts 1000 high")
    check(all(e.dxf.layer == "車両-1台目" for e in road_doc.modelspace()) and
          [e.dxf.color for e in road_doc.modelspace() if e.dxftype() == "LINE"] == [7, 7, 7],
          "the road export uses the first result layer in colour 7")

    # The saved case reopens to the same result.
    reopened = os.path.join(work, "semi_reopened.dxf")
    rc, err = run(driver, saved, "--result-dxf", reopened)
    check(rc == 0, "the saved case reopens (%s)" % err.strip())
    check(read(reopened) == read(metres), "the saved case gives the same result DXF")


USAGE = ("usage: vantrel-case (--new | CASE.vtl) [--cad-unit 1|1000] [--tolerance T] [--import-road-dxf F] "
         "[--import-road-text F] [--background F] [--result-dxf F] [--road-dxf F] [--road-text F] "
         "[--report F] [--save F]")


def status(driver, data, work):
    rc, _ = run(driver, os.path.join(work, "missing.vtl"))
    check(rc == 2, "a case that cannot be read gives status 2 (got %d)" % rc)
    bad = os.path.join(work, "bad_road.txt")
    with open(bad, "wb") as f:
        f.write(b"0.0\t0.0\tS\n10.0\t0.0\n")
    before = os.path.join(work, "before.txt")
    after = os.path.join(work, "after.txt")
    rc, err = run(driver, "--new", "--road-text", before, "--import-road-text", bad, "--road-text", after)
    check(rc == 1, "a refused road text gives status 1 (got %d)" % rc)
    check(read(before) == read(after), "a refused road text leaves the road as it was")
    check("message: " in err, "messages are printed")
    check(all(l.startswith(("message: ", "vantrel-case: ")) for l in err.splitlines()),
          "every message is one line")

    # Without a case the usage is printed, on one line.
    rc, err = run(driver)
    check(rc == 2, "no case gives status 2 (got %d)" % rc)
    check(USAGE in err.splitlines(), "the usage line is printed: %s" % err.strip())

    # A bad command line is refused before any step runs.
    for args in (["--new", "--road-text", after + ".2", "--cad-unit", "5"],
                 ["--new", "--road-text", after + ".2", "--scale", "1"],
                 ["--new", "--road-text"]):
        rc, _ = run(driver, *args)
        check(rc == 2, "%s gives status 2 (got %d)" % (" ".join(args[1:]), rc))
        check(not os.path.exists(after + ".2"), "%s writes nothing" % " ".join(args[1:]))


def options(driver, data, work):
    # The road DXF with a 1 mm gap where its two lines meet.
    road = read(os.path.join(data, "e2e", "default_road.dxf"))
    joint = b" 10\r\n91.095\r\n"
    at = road.find(joint)  # the second line's start; the first line ends in code 11
    check(at > 0, "the road DXF has the joint")
    gap = os.path.join(work, "gap.dxf")
    with open(gap, "wb") as f:
        f.write(road[:at] + b" 10\r\n91.096\r\n" + road[at + len(joint):])
    want = read(os.path.join(data, "e2e", "default_road.txt"))

    # The tolerance has to be set before the import to join the gap.
    for name, args, rc_want, joined in (
            ("default tolerance", ["--import-road-dxf", gap], 1, False),
            ("tolerance after the import", ["--import-road-dxf", gap, "--tolerance", "0.01"], 1, False),
            ("tolerance before the import", ["--tolerance", "0.01", "--import-road-dxf", gap], 0, True),
            ("tolerance of 0 falls back", ["--tolerance", "0", "--import-road-dxf", gap], 1, False)):
        out = os.path.join(work, name.replace(" ", "_") + ".txt")
        rc, err = run(driver, "--new", *args, "--road-text", out)
        check(rc == rc_want, "%s gives status %d (got %d, %s)" % (name, rc_want, rc, err.strip()))
        check((read(out) == want) == joined, "%s %s the gap" % (name, "joins" if joined else "does not join"))
        if not joined:
            check("message: 走行路の点が足りません(2点)" in err, "%s: the short road is refused (%s)" % (name, err.strip()))

    # A stored drawing step of 0: the case opens, the message names the value,
    # its road can be exported, and no result of a run can be written.
    doc = bytearray(read(os.path.join(data, "document", "default.vtl")))
    step_at = 21  # after the class tag and the two empty paths
    check(doc[step_at:step_at + 8] == struct.pack("<d", 5.0), "the default drawing step is where expected")
    doc[step_at:step_at + 8] = struct.pack("<d", 0.0)
    bad_case = os.path.join(work, "zero_step.vtl")
    with open(bad_case, "wb") as f:
        f.write(bytes(doc))
    road_text = os.path.join(work, "zero_step.txt")
    result = os.path.join(work, "zero_step.dxf")
    report = os.path.join(work, "zero_step.html")
    rc, err = run(driver, bad_case, "--road-text", road_text, "--result-dxf", result, "--report", report)
    check(rc == 1, "a case that cannot run opens and refuses its results (status %d)" % rc)
    check("描画ステップ=0.000m" in err, "the message names the drawing step (%s)" % err.strip())
    check(read(road_text) == read(os.path.join(data, "e2e", "default_road.txt")), "its road can still be exported")
    check(not os.path.exists(result) and not os.path.exists(report), "no result of a run that did not happen")

    # A background needs a road picture: a new case has none, an opened one has.
    background = os.path.join(data, "pictures", "background_mm.dxf")
    case = os.path.join(data, "document", "default.vtl")
    rc, err = run(driver, "--new", "--background", background, "--result-dxf", result, "--report", report)
    check(rc == 1 and "message: 先に旋回条件を決定して下さい" in err,
          "a new case refuses a background (status %d, %s)" % (rc, err.strip()))
    check(not os.path.exists(result) and not os.path.exists(report), "a new case has no results to write")
    rc, err = run(driver, case, "--background", os.path.join(work, "missing.dxf"))
    check(rc == 1 and "message: ファイルオープンに失敗しました" in err,
          "a missing background is reported (status %d, %s)" % (rc, err.strip()))
    saved = os.path.join(work, "with_background.vtl")
    rc, err = run(driver, case, "--cad-unit", "1000", "--background", background, "--save", saved)
    check(rc == 0, "an opened case takes the background (status %d, %s)" % (rc, err.strip()))
    check(background.encode("cp932") in read(saved), "the saved case names its background")
    # The background is a picture only: the results stay those of the case.
    plain = os.path.join(work, "plain.dxf")
    with_bg = os.path.join(work, "with_bg.dxf")
    run(driver, case, "--result-dxf", plain)
    rc, err = run(driver, saved, "--result-dxf", with_bg)
    check(rc == 0 and err == "", "the saved case reopens with its background (status %d, %s)" % (rc, err.strip()))
    check(read(with_bg) == read(plain), "the background changes no result")


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    kind = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        if kind == "golden":
            golden(sys.argv[2], sys.argv[3], work)
        elif kind == "semitrailer":
            semitrailer(sys.argv[2], sys.argv[3], sys.argv[4], work)
        elif kind == "status":
            status(sys.argv[2], sys.argv[3], work)
        elif kind == "options":
            options(sys.argv[2], sys.argv[3], work)
        else:
            print(__doc__)
            return 2
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
