"""The binding's Python side: names and stubs, profiles, images from bytes
and paths, paragraphs with offsets in characters, the installed package."""

import ast
import io
import os
import pathlib
import subprocess

import pytest

import folvane
from conftest import FONT, IMAGE, reproducible

PACKAGE = pathlib.Path(folvane.__file__).parent


def test_package_location():
    if os.environ.get("FOLVANE_EXPECT_INSTALLED"):
        assert "site-packages" in str(PACKAGE)
    assert folvane.__version__.count(".") == 2


def test_stubs_match_the_module():
    tree = ast.parse((PACKAGE / "__init__.pyi").read_text())
    stub = {}
    bases = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            bases[node.name] = [b.id for b in node.bases if isinstance(b, ast.Name)]
            stub[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
            stub[node.name] |= {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
        elif isinstance(node, ast.FunctionDef):
            stub[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            stub[node.target.id] = None
    stub.pop("__version__")
    assert set(folvane.__all__) == set(stub)
    for name in folvane.__all__:
        value = getattr(folvane, name)
        if isinstance(value, type) and stub[name] is not None:
            public = {n for n in vars(value) if not n.startswith("_") or n in ("__enter__", "__exit__")}
            public -= {n for n in vars(value) if isinstance(vars(value)[n], property)}
            known = set(stub[name])
            for base in bases.get(name, []):
                known |= stub.get(base) or set()
            assert public - known == set(), name


def test_docstrings():
    for name in ("create_file", "create_stream", "Document", "Canvas", "Font", "Error"):
        assert getattr(folvane, name).__doc__
    assert folvane.Canvas.circle.__doc__


def page_with(image_of):
    out = io.BytesIO()
    with folvane.create_stream(out, reproducible()) as doc:
        img = image_of(doc)
        doc.page_start(200, 200)
        doc.page().canvas().image(img, 10, 10)
        doc.page_end()
    return out.getvalue()


def test_image_from_bytes_equals_image_from_path():
    from_path = page_with(lambda d: d.image_load_file(IMAGE))
    assert page_with(lambda d: d.image_load_file(str(IMAGE))) == from_path
    assert page_with(lambda d: d.image_load_data(IMAGE.read_bytes())) == from_path
    assert page_with(lambda d: d.image_load_data(bytearray(IMAGE.read_bytes()))) == from_path
    assert page_with(lambda d: d.image_load_data(memoryview(IMAGE.read_bytes()))) == from_path


def test_image_definition_is_used_up():
    d = folvane.create_stream(io.BytesIO())
    definition = d.image_definition()
    definition.file_name(IMAGE)
    image = d.image_load(definition)
    assert (image.width(), image.height()) == (32, 32)
    with pytest.raises(folvane.InvalidOperationError):
        definition.dimensions(2, 2)
    d.close()


def test_paths_with_nul_are_refused(tmp_path):
    with pytest.raises(folvane.InvalidValueError):
        folvane.create_file(str(tmp_path / "a\0b.pdf"))
    assert list(tmp_path.iterdir()) == []


def test_profile_forms(tmp_path):
    p = folvane.Profile({"info.title": "T", "doc.compressed": False})
    p.set("info.author", "Ä")
    saved = tmp_path / "p.txt"
    p.save_to_file(saved)
    text = saved.read_text(encoding="utf-8")
    assert "info.title=T\n" in text and "doc.compressed=0\n" in text and "info.author=Ä\n" in text
    again = folvane.create_profile_from_file(saved)
    a, b = io.BytesIO(), io.BytesIO()
    for out, prof in ((a, p), (b, again)):
        prof.set("doc.static_file_id", "1")
        prof.set("info.creation_date", "0")
        with folvane.create_stream(out, prof) as doc:
            doc.page_start(10, 10)
            doc.page_end()
    assert a.getvalue() == b.getvalue()
    assert b"/Title (T)" in a.getvalue()
    with pytest.raises(folvane.InvalidValueError):
        folvane.create_profile_from_string("no equals sign")


TEXT = ("Über die Straße: žluťoučký kůň, naïve café, 東京の夜、Ελληνικά. " * 30).strip()


@pytest.mark.parametrize("as_bytes", [False, True])
def test_paragraph_boxes_continue_where_they_stopped(as_bytes):
    text = TEXT.encode() if as_bytes else TEXT
    with folvane.create_stream(io.BytesIO()) as doc:
        dejavu = doc.font_load("file=%s;size=11;enc=utf-8" % FONT)
        layout = folvane.create_paragraph_layout(
            doc, folvane.ParagraphStyle([dejavu], line_height=14, align=folvane.align_justified))
        shown, at, boxes = [], 0, 0
        while at < len(text):
            doc.page_start(300, 300)
            fit, pieces = layout.place(20, 280, 260, 100, text[at:])
            drawn = layout.draw(doc.page().canvas(), 20, 280, 260, 100, text[at:])
            assert (drawn.consumed, drawn.lines) == (fit.consumed, fit.lines)
            for p in pieces:
                assert p.font == dejavu or isinstance(p.font, folvane.Font)
                shown.append(text[at:][p.begin:p.end])
            at += fit.consumed
            boxes += 1
            doc.page_end()
        assert fit.complete and boxes > 2
    joined = (b"" if as_bytes else "").join(shown)
    # Every character but the spaces where lines broke is shown once.
    strip = (lambda s: s.replace(b" ", b"")) if as_bytes else (lambda s: s.replace(" ", ""))
    assert strip(joined) == strip(text)


def test_layout_dies_with_its_document():
    doc = folvane.create_stream(io.BytesIO())
    f = doc.font_load("file=%s;size=11;enc=utf-8" % FONT)
    layout = folvane.create_paragraph_layout(doc, folvane.ParagraphStyle([f]))
    assert layout.width("abc") > 0
    doc.close()
    with pytest.raises(folvane.InvalidOperationError):
        layout.width("abc")


def test_handles_of_another_document_are_refused():
    a = folvane.create_stream(io.BytesIO())
    b = folvane.create_stream(io.BytesIO())
    fa = a.font_load("standard;name=Helvetica;size=10;enc=utf-8")
    b.page_start(10, 10)
    with pytest.raises(folvane.InvalidValueError):
        b.page().canvas().text_font(fa)
    a.close()
    b.close()


def test_hello_reads_back(tmp_path):
    path = tmp_path / "hello.pdf"
    with folvane.create_file(path) as doc:
        doc.page_start(595.3, 841.9)
        c = doc.page().canvas()
        c.text_font(doc.font_load("standard;name=Helvetica;size=24;enc=utf-8"))
        c.text(72, 760, "Hello, PDF. Grüße €")
        doc.page_end()
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True,
                          check=True).stdout
    assert "Hello, PDF. Grüße €" in text


def test_none_where_the_library_takes_null(tmp_path):
    p = folvane.Profile(None)
    p.set("info.title", None)  # the empty text
    with folvane.create_file(tmp_path / "n.pdf", None) as doc:
        doc.page_start(100, 100)
        doc.outline().item(None)
        doc.outline().item("top", None)
        doc.page().annotation_uri(0, 0, 10, 10, "https://example.com", None)
        doc.page_end()
    assert folvane.create_profile_from_string(None) is not None
