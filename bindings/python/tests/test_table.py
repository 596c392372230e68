"""The table layout and images in boxes from Python (the bytes against C++
are in test_same_bytes)."""

import io
import re
import subprocess

import pytest

import folvane
from conftest import FONT, IMAGE


def dejavu(doc, size=10):
    return doc.font_load("file=%s;size=%d;enc=utf-8" % (FONT, size))


def test_rows_continue_over_pages_with_the_header(tmp_path):
    path = tmp_path / "table.pdf"
    rows = [["Item %03d" % i, "%d.%02d" % (i * 7, i % 100), ("ok" if i % 3 else None)]
            for i in range(120)]
    pages = 0
    with folvane.create_file(path) as doc:
        style = folvane.TableStyle(
            [folvane.TableColumn(), folvane.TableColumn(folvane.column_fixed, 90,
                                                        folvane.align_right, decimal=True),
             folvane.TableColumn(folvane.column_content, 20, folvane.align_center)],
            folvane.ParagraphStyle([dejavu(doc)]))
        style.stripe_fill = 0.93
        table = folvane.create_table_layout(doc, style)
        widths = table.column_widths(400, [["Item", "Amount", "Note"]], rows)
        assert len(widths) == 3 and abs(sum(widths) - 400) < 1e-6 and widths[1] == 90
        at = 0
        while at < len(rows):
            doc.page_start(595.3, 841.9)
            fit = table.draw(doc.page().canvas(), 50, 800, 400, 700,
                             [["Item", "Amount", "Note"]], rows[at:])
            assert fit.rows > 0
            at += fit.rows
            pages += 1
            doc.page_end()
        assert fit.complete
    assert pages > 1
    text = subprocess.run(["pdftotext", "-layout", str(path), "-"], check=True,
                          capture_output=True, text=True).stdout
    assert text.count("Amount") == pages  # the header on every page
    for i in (0, 57, 119):
        assert "Item %03d" % i in text


def test_hyphenated_pieces_say_so():
    with folvane.create_stream(io.BytesIO()) as doc:
        style = folvane.ParagraphStyle([dejavu(doc)], align=folvane.align_justified,
                                       hyphenation_language="en-US")
        layout = folvane.create_paragraph_layout(doc, style)
        text = "Internationalization considerations notwithstanding, " * 8
        fit, pieces = layout.place(0, 500, 90, 400, text)
        assert fit.complete
        hyphenated = [p for p in pieces if p.hyphen]
        assert hyphenated and all(text[p.begin:p.end] for p in hyphenated)


@pytest.mark.parametrize("make,cls,text", [
    (lambda d, f: folvane.TableStyle([], folvane.ParagraphStyle([f])), folvane.InvalidValueError,
     "Null pointer."),
    (lambda d, f: folvane.TableStyle([folvane.TableColumn(kind=7)], folvane.ParagraphStyle([f])),
     folvane.InvalidValueError, "Invalid argument."),
    (lambda d, f: folvane.TableStyle([folvane.TableColumn(folvane.column_fixed, -5)],
                                     folvane.ParagraphStyle([f])),
     folvane.InvalidValueError, "Invalid argument."),
    (lambda d, f: folvane.TableStyle([folvane.TableColumn()], folvane.ParagraphStyle(
        [f], hyphenation_language="xx-none")), folvane.Error, None),
])
def test_bad_table_styles(make, cls, text):
    doc = folvane.create_stream(io.BytesIO())
    f = dejavu(doc)
    with pytest.raises(cls) as info:
        folvane.create_table_layout(doc, make(doc, f))
    if text:
        assert str(info.value) == text
    doc.close()


def test_table_handles_after_close_and_bad_rows():
    doc = folvane.create_stream(io.BytesIO())
    table = folvane.create_table_layout(doc, folvane.TableStyle(
        [folvane.TableColumn()], folvane.ParagraphStyle([dejavu(doc)])))
    with pytest.raises(TypeError):
        table.fit(100, 100, None, [42])
    with pytest.raises(TypeError):
        table.fit(100, 100, None, [[("a", 0.5, 1)]])
    assert table.fit(100, 100, None, [["a"], ["b"]]).rows == 2
    doc.close()
    with pytest.raises(folvane.InvalidOperationError):
        table.fit(100, 100, None, [["a"]])


def test_image_in_box():
    with folvane.create_stream(io.BytesIO()) as doc:
        image = doc.image_load_file(IMAGE)
        doc.page_start(200, 200)
        c = doc.page().canvas()
        folvane.draw_image_in_box(c, image, 10, 10, 100, 50)
        folvane.draw_image_in_box(c, image, 10, 100, 100, 50, folvane.image_box_fill, 0, 1)
        with pytest.raises(folvane.InvalidValueError):
            folvane.draw_image_in_box(c, image, 10, 10, 100, 50, 5)
        with pytest.raises(folvane.InvalidValueError):
            folvane.draw_image_in_box(c, image, 10, 10, 100, 50, folvane.image_box_fit, 2.0)
        doc.page_end()


@pytest.mark.parametrize("align,edge", [(folvane.align_start, "left"), (folvane.align_end, "right")])
def test_columns_align_at_the_start_or_the_end(tmp_path, align, edge):
    path = tmp_path / "aligned.pdf"
    with folvane.create_file(path) as doc:
        style = folvane.TableStyle([folvane.TableColumn(folvane.column_fixed, 200, align)],
                                   folvane.ParagraphStyle([dejavu(doc)]))
        doc.page_start(300, 100)
        folvane.create_table_layout(doc, style).draw(doc.page().canvas(), 50, 80, 200, 60, None,
                                                     [["12.50"]])
        doc.page_end()
    html = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, text=True,
                          check=True).stdout
    (x0, x1), = re.findall(r'<word xMin="([-\d.]+)" yMin="[-\d.]+" xMax="([-\d.]+)"', html)
    # Inside the column's padding: 4 points on the left and on the right.
    if edge == "left":
        assert float(x0) == pytest.approx(54, abs=0.5)
    else:
        assert float(x1) == pytest.approx(246, abs=0.5)


def words(path):
    html = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, text=True,
                          check=True).stdout
    return [(float(x0), float(y0), float(x1), float(y1), w) for x0, y0, x1, y1, w in re.findall(
        r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>',
        html)]


def test_spans_images_colours_and_borders(tmp_path):
    path = tmp_path / "rich.pdf"
    with folvane.create_file(path) as doc:
        image = doc.image_load_file(IMAGE)
        style = folvane.TableStyle([folvane.TableColumn(folvane.column_fixed, 100)] * 3,
                                   folvane.ParagraphStyle([dejavu(doc)]))
        style.frame_color = (0, 0, 1)
        style.header_fill_color = (1, 1, 0)
        table = folvane.create_table_layout(doc, style)
        header = [[folvane.TableCell("Spanning header", column_span=3)]]
        rows = [[folvane.TableCell("Tall", row_span=2, fill_color=(1, 0, 0)),
                 folvane.TableCell(image=image, image_height=20, image_alt="A picture"),
                 folvane.TableCell("x", border_left=folvane.TableBorder(3, (0, 1, 0)))],
                ["b", "c"]]
        doc.page_start(400, 300)
        fit = table.draw(doc.page().canvas(), 50, 250, 300, 200, header, rows)
        assert fit.complete and not fit.split and fit.resume == []
        doc.page_end()
    out = subprocess.run(["pdfimages", "-list", str(path)], capture_output=True, text=True,
                         check=True).stdout
    assert [l.split()[2] for l in out.strip().splitlines()[2:]] == ["image", "smask"]
    found = {w: (x0, x1) for x0, _, x1, _, w in words(path)}
    # The header's text lies across its three columns; "b" and "c" take
    # the second and third columns, the first being covered by "Tall".
    assert found["Spanning"][0] >= 50 and found["header"][1] <= 350
    assert 150 <= found["b"][0] < 250 and 250 <= found["c"][0] < 350


def test_rows_split_and_resume(tmp_path):
    path = tmp_path / "split.pdf"
    long_text = " ".join("word%d" % i for i in range(400))
    with folvane.create_file(path) as doc:
        style = folvane.TableStyle([folvane.TableColumn(folvane.column_fixed, 60),
                                    folvane.TableColumn()], folvane.ParagraphStyle([dejavu(doc)]))
        style.split_rows = True
        style.continued = "(continued)"
        table = folvane.create_table_layout(doc, style)
        rows = [["A", long_text], ["B", "short"]]
        at, resume, pages = 0, None, 0
        while at < len(rows):
            fitted = table.fit(300, 200, [["Key", "Text"]], rows[at:], resume)
            doc.page_start(400, 300)
            fit = table.draw(doc.page().canvas(), 50, 250, 300, 200, [["Key", "Text"]], rows[at:],
                             resume)
            doc.page_end()
            assert (fit.rows, fit.split, fit.resume) == (fitted.rows, fitted.split, fitted.resume)
            at += fit.rows
            resume = fit.resume if fit.split else None
            pages += 1
            assert pages < 20
    assert pages > 2
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True,
                          check=True).stdout
    assert text.count("(continued)") == pages - 1
    got = [w for w in text.split() if w.startswith("word")]
    assert got == ["word%d" % i for i in range(400)]


@pytest.mark.parametrize("rows,message", [
    ([[folvane.TableCell("a", column_span=4)]],
     "The cell 0 of row 0 spans past the last column or over a cell that a row span covers."),
    ([[folvane.TableCell("a", column_span=0)]], "The cell 0 of row 0 has a span of 0."),
    ([[folvane.TableCell("a", row_span=2)]], "The cell 0 of row 0 spans past the last row."),
    ([[folvane.TableCell("a", fill_color=(-1, 0, 0))]], "Invalid argument."),
    ([[folvane.TableCell("a", column_span=-1)]], "Invalid argument."),
])
def test_bad_cells(rows, message):
    with folvane.create_stream(io.BytesIO()) as doc:
        table = folvane.create_table_layout(doc, folvane.TableStyle(
            [folvane.TableColumn()] * 3, folvane.ParagraphStyle([dejavu(doc)])))
        with pytest.raises(folvane.InvalidValueError) as info:
            table.fit(300, 200, None, rows)
        assert str(info.value) == message
        with pytest.raises(folvane.InvalidValueError):
            table.fit(300, 200, None, [["ab"]], [5])
        other = folvane.create_stream(io.BytesIO())
        with pytest.raises(folvane.InvalidValueError):
            table.fit(300, 200, None, [[folvane.TableCell(image=other.image_load_file(IMAGE))]])
        with pytest.raises(TypeError):
            table.fit(300, 200, None, [[folvane.TableCell(image="not an image")]])
        other.close()
