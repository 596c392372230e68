"""Structure elements, artifacts, paragraph roles and the text state calls,
read back by poppler."""

import io
import re
import subprocess

import pytest

import folvane
from conftest import FONT, reproducible


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def test_structure_calls_write_the_tree(tmp_path):
    path = tmp_path / "tagged.pdf"
    with folvane.create_file(path, reproducible(**{"doc.tagged": 1, "doc.lang": "de-DE"})) as doc:
        font = doc.font_load("file=%s;size=12;enc=utf-8" % FONT)
        doc.page_start(300, 300)
        c = doc.page().canvas()
        c.tag_open("Document")
        c.tag_open("Rechnung", "rolemap=Sect; lang=de")
        c.tag_open("H1")
        c.text_font(font)
        c.text(20, 260, "Rechnung Nr. 7")
        c.tag_close()
        c.tag_open("Figure")
        c.rectangle(20, 200, 30, 30)
        c.path_paint("f")
        c.tag_set("alt", "Logo; ein Quadrat")
        c.tag_close()
        style = folvane.ParagraphStyle([font], role="H2")
        folvane.create_paragraph_layout(doc, style).draw(c, 20, 180, 260, 40, "Posten")
        style.role = None
        folvane.create_paragraph_layout(doc, style).draw(c, 20, 140, 260, 40, "untagged")
        c.tag_close()
        c.artifact_open("type=Pagination; subtype=Footer")
        c.text(140, 20, "1")
        c.artifact_close()
        c.tag_close()
        doc.page_end()
    run("qpdf", "--check", str(path))
    # Poppler names the caller's role by the standard one the RoleMap gives.
    assert run("pdfinfo", "-struct-text", str(path)) == (
        "Document\n"
        "  Sect\n"
        "    H1 (block)\n"
        "      \"Rechnung Nr. 7\"\n"
        "    Figure\n"
        "      \"\"\n"
        "    H2 (block)\n"
        "      \"Posten\"\n"
        # A style without a role opens no element: its text is the Sect's.
        "    \"untagged\"\n")


# (what fails, class, message text or None)
MISUSE = [
    (lambda c: c.tag_close(), folvane.InvalidOperationError, "No structure element is open."),
    (lambda c: c.tag_set("alt", "x"), folvane.InvalidOperationError,
     "No structure element is open."),
    (lambda c: c.artifact_close(), folvane.InvalidOperationError, "No artifact is open."),
    (lambda c: (c.tag_open("Document"), c.tag_open("TR")), folvane.InvalidOperationError,
     "The structure element TR cannot be placed in Document."),
    (lambda c: (c.tag_open("L"), c.tag_open("TD")), folvane.InvalidOperationError,
     "The structure element TD cannot be placed in L."),
    (lambda c: (c.artifact_open(), c.tag_open("P")), folvane.InvalidOperationError,
     "An artifact is open."),
    (lambda c: (c.artifact_open(), c.artifact_open()), folvane.InvalidOperationError,
     "An artifact is open."),
    (lambda c: c.tag_open("Paragraph"), folvane.InvalidValueError,
     "Unknown structure role 'Paragraph'."),
    (lambda c: c.tag_open("P", "colour=red"), folvane.InvalidValueError,
     "Unrecognized token 'colour'."),
    (lambda c: c.artifact_open("type=Footer"), folvane.InvalidValueError, None),
    (lambda c: c.tag_open("P\0"), folvane.InvalidValueError, "Invalid argument."),
    (lambda c: c.text_direction("up"), folvane.InvalidValueError, "Invalid argument."),
    (lambda c: c.tag_open(None), TypeError, None),
]


@pytest.mark.parametrize("act,cls,text", MISUSE)
def test_misuse_raises_the_library_exception(act, cls, text):
    doc = folvane.create_stream(io.BytesIO(), {"doc.tagged": 1})
    doc.page_start(100, 100)
    c = doc.page().canvas()
    with pytest.raises(cls) as e:
        act(c)
    if text is not None:
        assert str(e.value) == text
    doc.close()


def test_an_open_artifact_keeps_its_page_open():
    doc = folvane.create_stream(io.BytesIO(), {"doc.tagged": 1})
    doc.page_start(100, 100)
    c = doc.page().canvas()
    c.artifact_open()
    with pytest.raises(folvane.InvalidOperationError, match="An artifact is open."):
        doc.page_end()
    c.artifact_close()
    doc.page_end()
    with pytest.raises(folvane.InvalidOperationError):
        c.tag_open("P")  # the page's canvas is gone
    doc.close()


def word_boxes(path):
    """(word, xMin) of each word pdftotext finds, in its order."""
    html = run("pdftotext", "-bbox", str(path), "-")
    return [(m.group(2), float(m.group(1)))
            for m in re.finditer(r'<word xMin="([-\d.]+)"[^>]*>([^<]*)</word>', html)]


def draw_line(path, font_options, text, before):
    with folvane.create_file(path) as doc:
        doc.page_start(400, 100)
        c = doc.page().canvas()
        c.text_font(doc.font_load(font_options))
        before(c)
        c.text(10, 50, text)
        doc.page_end()
    return word_boxes(path)


HELVETICA = "standard;name=Helvetica;size=20;enc=utf-8"
DEJAVU = "file=%s;size=20;enc=utf-8" % FONT


def test_word_spacing_widens_the_spaces(tmp_path):
    plain = draw_line(tmp_path / "plain.pdf", HELVETICA, "abc def", lambda c: None)
    spaced = draw_line(tmp_path / "spaced.pdf", HELVETICA, "abc def",
                       lambda c: c.text_word_spacing(30))
    assert [w for w, _ in spaced] == ["abc", "def"]
    assert spaced[0][1] == pytest.approx(plain[0][1], abs=0.1)
    assert spaced[1][1] == pytest.approx(plain[1][1] + 30, abs=0.5)


def test_a_right_to_left_direction_puts_the_hebrew_word_first(tmp_path):
    text = "abc \u05d0\u05d1\u05d2"
    boxes = {d: dict(draw_line(tmp_path / ("%s.pdf" % d), DEJAVU, text,
                               lambda c, d=d: c.text_direction(d)))
             for d in ("auto", "ltr", "rtl")}
    assert boxes["auto"] == boxes["ltr"]
    assert boxes["ltr"]["abc"] == pytest.approx(10, abs=1)
    assert boxes["rtl"]["abc"] > 40
    hebrew = [x for w, x in boxes["rtl"].items() if w != "abc"]
    assert hebrew and hebrew[0] == pytest.approx(10, abs=1)


def paragraph_boxes(path, style, text):
    with folvane.create_file(path) as doc:
        style.fonts = [doc.font_load("file=%s;size=12;enc=utf-8" % FONT)]
        doc.page_start(300, 100)
        fit = folvane.create_paragraph_layout(doc, style).draw(
            doc.page().canvas(), 20, 80, 260, 60, text)
        assert fit.complete
        doc.page_end()
    html = run("pdftotext", "-bbox", str(path), "-")
    return [(float(a), float(b)) for a, b in
            re.findall(r'<word xMin="([-\d.]+)" yMin="[-\d.]+" xMax="([-\d.]+)"', html)]


def test_paragraph_direction_sets_the_start_side(tmp_path):
    hebrew = "\u05e9\u05dc\u05d5\u05dd"
    # The default alignment is the paragraph's start: right in a
    # right-to-left paragraph, left in a left-to-right one.
    for direction, side in ((folvane.paragraph_rtl, "right"), (folvane.paragraph_ltr, "left"),
                            (folvane.paragraph_auto, "right")):
        style = folvane.ParagraphStyle([], direction=direction)
        assert style.align == folvane.align_start
        (x0, x1), = paragraph_boxes(tmp_path / "p.pdf", style, hebrew)
        if side == "right":
            assert x1 == pytest.approx(280, abs=0.5)
        else:
            assert x0 == pytest.approx(20, abs=0.5)
    for bad in ({"direction": 3}, {"line_breaking": 2}, {"align": 6}):
        with folvane.create_stream(io.BytesIO()) as doc:
            f = doc.font_load("file=%s;size=12;enc=utf-8" % FONT)
            with pytest.raises(folvane.InvalidValueError):
                folvane.create_paragraph_layout(doc, folvane.ParagraphStyle([f], **bad))


def test_total_fit_chooses_other_breaks():
    # The quality of the breaks is the library's own test; here the field
    # reaches it: the same text, whole, broken elsewhere.
    text = ("Readers extract a justified line with its spaces, and a paragraph that a box "
            "leaves unfinished continues in the next one, on the next page too, where the "
            "layout reports it stopped; the width of every line but the last is the column's.")
    with folvane.create_stream(io.BytesIO()) as doc:
        f = doc.font_load("file=%s;size=10;enc=utf-8" % FONT)
        starts = {}
        for breaking in (folvane.line_breaking_greedy, folvane.line_breaking_total_fit):
            layout = folvane.create_paragraph_layout(
                doc, folvane.ParagraphStyle([f], align=folvane.align_justified,
                                            line_breaking=breaking))
            fit, pieces = layout.place(0, 500, 140, 500, text)
            assert fit.complete
            assert "".join(text[p.begin:p.end] for p in pieces).replace(" ", "") == \
                text.replace(" ", "")
            lines = {}
            for p in pieces:
                lines.setdefault(-p.y, p.begin)
            starts[breaking] = [b for _, b in sorted(lines.items())]
        assert starts[folvane.line_breaking_greedy] != starts[folvane.line_breaking_total_fit], \
            starts
