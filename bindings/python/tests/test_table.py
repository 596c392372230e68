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
