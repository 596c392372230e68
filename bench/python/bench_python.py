"""The text report and the vector document written from Python through the
binding, into a file and into a file object, against the same pages made
with ReportLab and fpdf2 and against the same calls from C++
(bench_same_as_java, run by this program in the same run). Every figure is
the best of the repetitions after a warm-up; the text is formatted and the
shapes drawn from the generator before the clock starts. The binding and
C++ run in three interleaved rounds (the best counts: on a shared machine
other work only ever adds time), the text report, some 20 ms a run, four
times as often as the vector document; the peers, six to seventy times
slower, run once with two repetitions.

    python bench_python.py BENCH_SAME_AS_JAVA [pages=1000] [repetitions=5] [dir=/tmp]
"""

import io
import os
import subprocess
import sys
import time

import folvane

A4 = (595.3, 841.9)
DASHES = [(3, 2), (6, 3), (1, 1), (8, 2, 2, 2)]


def lines(pages):
    return ["%05d-%02d  Account statement line with amount %d.%02d EUR, reference AB%07d,"
            " status ok" % (p, l, (p * 61 + l) // 7, (p * 61 + l) % 100, p * 100 + l)
            for p in range(pages) for l in range(60)]


def shapes(pages):
    """Eight numbers a shape, from the generator of bench_same_as_java."""
    ranges = [(0.25, 4), (0, 5), (0, 3), (20, 575), (20, 575), (20, 575), (20, 575), (0, 1)]
    state = 42
    mask = (1 << 64) - 1
    out = []
    for _ in range(pages * 400):
        shape = []
        for j, (lo, hi) in enumerate(ranges):
            state = (state * 6364136223846793005 + 1442695040888963407) & mask
            x = lo + (hi - lo) * float(state >> 11) * (1.0 / 9007199254740992.0)
            shape.append(float(int(x)) if j in (1, 2) else x)
        out.append(tuple(shape))
    return out


# The binding: the calls of bench_same_as_java, one for one.
def folvane_text(target, pages, text):
    with (folvane.create_file(target, {"info.creation_date": 0}) if isinstance(target, str)
          else folvane.create_stream(target, {"info.creation_date": 0})) as doc:
        font = doc.font_load("standard;name=Helvetica;size=10")
        k = 0
        for p in range(pages):
            doc.page_start(*A4)
            c = doc.page().canvas()
            c.text_font(font)
            c.text_start(50, 800)
            for l in range(60):
                if l:
                    c.text_translate_line(0, -12.5)
                c.text(text[k])
                k += 1
            c.text_end()
            doc.page_end()


def folvane_vector(target, pages, v):
    with (folvane.create_file(target, {"info.creation_date": 0}) if isinstance(target, str)
          else folvane.create_stream(target, {"info.creation_date": 0})) as doc:
        k = 0
        for p in range(pages):
            doc.page_start(*A4)
            c = doc.page().canvas()
            for i in range(400):
                s = v[k]
                k += 1
                c.line_width(s[0])
                dash = int(s[1])
                if dash == 4:
                    c.line_dash()
                else:
                    c.line_dash(DASHES[dash], int(s[2]))
                kind = i % 4
                if kind == 0:
                    c.move_to(s[3], s[4])
                    c.line_to(s[5], s[6])
                    c.path_paint("s")
                elif kind == 1:
                    c.rectangle(s[3], s[4], s[5], s[6])
                    c.path_paint("fs" if s[7] < 0.5 else "s")
                elif kind == 2:
                    c.circle(s[3], s[4], s[5])
                    c.path_paint("f" if s[7] < 0.5 else "s")
                else:
                    c.move_to(s[3], s[4])
                    c.bezier_to(s[3], s[4], s[5], s[6], s[7], s[3])
                    c.path_paint("s")
            doc.page_end()


def folvane_stream(write):
    """The binding into a file object: a 64 KiB buffered file."""
    def run(path, pages, data):
        with open(path, "wb", buffering=1 << 16) as f:
            write(f, pages, data)
    return run


# ReportLab: the same pages, its page streams compressed as the library's.
def reportlab_text(path, pages, text):
    from reportlab.pdfgen import canvas
    c = canvas.Canvas(path, pagesize=A4, pageCompression=1, invariant=1)
    k = 0
    for p in range(pages):
        t = c.beginText(50, 800)
        t.setFont("Helvetica", 10, leading=12.5)
        for l in range(60):
            t.textLine(text[k])
            k += 1
        c.drawText(t)
        c.showPage()
    c.save()


def reportlab_vector(path, pages, v):
    from reportlab.pdfgen import canvas
    c = canvas.Canvas(path, pagesize=A4, pageCompression=1, invariant=1)
    k = 0
    for p in range(pages):
        for i in range(400):
            s = v[k]
            k += 1
            c.setLineWidth(s[0])
            dash = int(s[1])
            if dash == 4:
                c.setDash()
            else:
                c.setDash(list(DASHES[dash]), int(s[2]))
            kind = i % 4
            if kind == 0:
                c.line(s[3], s[4], s[5], s[6])
            elif kind == 1:
                c.rect(s[3], s[4], s[5], s[6], stroke=1, fill=1 if s[7] < 0.5 else 0)
            elif kind == 2:
                if s[7] < 0.5:
                    c.circle(s[3], s[4], s[5], stroke=0, fill=1)
                else:
                    c.circle(s[3], s[4], s[5], stroke=1, fill=0)
            else:
                c.bezier(s[3], s[4], s[3], s[4], s[5], s[6], s[7], s[3])
        c.showPage()
    c.save()


# fpdf2: the same pages in its top-down coordinates; its dash pattern has
# one dash and one gap, so the four-length pattern becomes 8 on, 2 off.
def fpdf_text(path, pages, text):
    from fpdf import FPDF
    pdf = FPDF(unit="pt", format=A4)
    pdf.set_auto_page_break(False)
    pdf.set_font("Helvetica", size=10)
    k = 0
    for p in range(pages):
        pdf.add_page()
        y = A4[1] - 800
        for l in range(60):
            pdf.text(50, y, text[k])
            k += 1
            y += 12.5
    pdf.output(path)


def fpdf_vector(path, pages, v):
    from fpdf import FPDF
    pdf = FPDF(unit="pt", format=A4)
    pdf.set_auto_page_break(False)
    h = A4[1]
    k = 0
    for p in range(pages):
        pdf.add_page()
        for i in range(400):
            s = v[k]
            k += 1
            pdf.set_line_width(s[0])
            dash = int(s[1])
            if dash == 4:
                pdf.set_dash_pattern()
            else:
                d = DASHES[dash]
                pdf.set_dash_pattern(dash=d[0], gap=d[1], phase=int(s[2]))
            kind = i % 4
            if kind == 0:
                pdf.line(s[3], h - s[4], s[5], h - s[6])
            elif kind == 1:
                pdf.rect(s[3], h - s[4] - s[6], s[5], s[6], style="DF" if s[7] < 0.5 else "D")
            elif kind == 2:
                pdf.circle(s[3], h - s[4], s[5], style="F" if s[7] < 0.5 else "D")
            else:
                pdf.bezier([(s[3], h - s[4]), (s[3], h - s[4]), (s[5], h - s[6]),
                            (s[7], h - s[3])], style="D")
    pdf.output(path)


def best_of(repetitions, path, run):
    run()  # warm-up
    best = float("inf")
    for _ in range(repetitions):
        if os.path.exists(path):
            os.remove(path)
        t0 = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - t0)
    return best


def main():
    cpp_program = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    out = sys.argv[4] if len(sys.argv) > 4 else "/tmp"
    text, v = lines(pages), shapes(pages)
    writers = [
        ("Python, file", folvane_text, folvane_vector),
        ("Python, file object", folvane_stream(folvane_text), folvane_stream(folvane_vector)),
        ("ReportLab", reportlab_text, reportlab_vector),
        ("fpdf2", fpdf_text, fpdf_vector),
    ]
    try:
        import reportlab  # noqa: F401
    except ImportError:
        writers = [w for w in writers if w[0] != "ReportLab"]
        print("ReportLab not found (python3-reportlab): left out")
    try:
        import fpdf  # noqa: F401
    except ImportError:
        writers = [w for w in writers if w[0] != "fpdf2"]
        print("fpdf2 not found: left out")
    rows = {}

    def keep(key, t, size):
        if key not in rows or t < rows[key][0]:
            rows[key] = (t, size)

    def measure(name, write_text, write_vector, reps):
        for doc, write, data, n in (("text", write_text, text, 4 * reps),
                                    ("vector", write_vector, v, reps)):
            path = os.path.join(out, "folvane-bench-py-%s-%s.pdf" % (doc, name.split(",")[0]))
            t = best_of(n, path, lambda: write(path, pages, data))
            keep((name, doc), t, os.path.getsize(path))

    def cpp(reps):
        run = subprocess.run([cpp_program, str(pages), str(reps), out], check=True,
                             capture_output=True, text=True).stdout.split("\n")
        for line in run:
            parts = line.split()
            if len(parts) == 3:
                doc = parts[0].split("-")[0]
                name = "C++, stream" if parts[0].endswith("-stream") else "C++, file"
                keep((name, doc), float(parts[1]), int(parts[2]))

    for _ in range(3):
        cpp(4 * repetitions)
        for name, write_text, write_vector in writers[:2]:
            measure(name, write_text, write_vector, repetitions)
    for name, write_text, write_vector in writers[2:]:
        for doc, write, data in (("text", write_text, text), ("vector", write_vector, v)):
            path = os.path.join(out, "folvane-bench-py-%s-%s.pdf" % (doc, name))
            keep((name, doc), best_of(2, path, lambda: write(path, pages, data)), 0)
            rows[(name, doc)] = (rows[(name, doc)][0], os.path.getsize(path))
    print("%d pages, seconds (ratio to C++ through create_file), MB; binding and C++: best of "
          "3 rounds of %d (text %d), peers: best of 2" % (pages, repetitions, 4 * repetitions))
    names = ["C++, file", "C++, stream"] + [w[0] for w in writers]
    for doc in ("text", "vector"):
        base = rows[("C++, file", doc)][0]
        print(doc)
        for name in names:
            t, size = rows[(name, doc)]
            print("  %-20s %8.3f s  (%5.2f)  %7.3f MB" % (name, t, t / base, size / 1e6))


if __name__ == "__main__":
    main()
