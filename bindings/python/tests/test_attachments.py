"""Attached files and a Factur-X invoice, read back by pdfdetach; whether
fonts are embedded, compared with pdffonts."""

import io
import os
import pathlib
import subprocess

import pytest

import folvane
from conftest import SOURCE, reproducible

VERAPDF = SOURCE / "tools" / "verapdf" / "cli" / "verapdf"
XML = b'<?xml version="1.0"?><rsm:CrossIndustryInvoice/>'


def run(*args):
    return subprocess.run([str(a) for a in args], capture_output=True, check=True).stdout


def test_attached_files_come_back_identical(tmp_path):
    path = tmp_path / "attached.pdf"
    source = tmp_path / "source.bin"
    data = bytes((i * 31 + (i >> 8)) & 0xFF for i in range(70000))
    source.write_bytes(data)
    with folvane.create_file(path, reproducible(**{"doc.pdfa": "3b"})) as doc:
        doc.page_start(200, 200)
        doc.page_end()
        doc.attach_file("Grüße.txt", b"hallo", "mime=text/plain; description=Gruß")
        doc.attach_file("array.bin", bytearray(b"\0\1\2"))
        doc.attach_file("view.bin", memoryview(data)[100:200], None)
        doc.attach_file("empty", b"")
        doc.attach_file_path("source.bin", source, "relationship=Source")
        doc.attach_file_path(b"bytes-path.bin", os.fsencode(source))
        doc.attach_facturx(XML, "profile=BASIC")
        with pytest.raises(folvane.InvalidValueError, match="exists already"):
            doc.attach_file("empty", b"x")
        with pytest.raises(folvane.InvalidOperationError):
            doc.attach_facturx(XML)  # once per document
        with pytest.raises(folvane.IoError):
            doc.attach_file_path("missing", tmp_path / "missing.bin")
        with pytest.raises(TypeError):
            doc.attach_file("text", "a str is not bytes")
        with pytest.raises(folvane.InvalidValueError):
            doc.attach_file("a\0b", b"x")
    run("qpdf", "--check", path)
    # The JVM of veraPDF without the sanitizer runtime that the sanitizer
    # builds preload into this interpreter.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    report = subprocess.run([str(VERAPDF), "--format", "text", "--flavour", "3b", str(path)],
                            capture_output=True, text=True, env=env).stdout
    assert report.startswith("PASS "), report
    listing = run("pdfdetach", "-list", path).decode()
    assert "7 embedded files" in listing
    out = tmp_path / "out"
    out.mkdir()
    run("pdfdetach", "-saveall", "-o", out, path)
    assert (out / "Grüße.txt").read_bytes() == b"hallo"
    assert (out / "array.bin").read_bytes() == b"\0\1\2"
    assert (out / "view.bin").read_bytes() == data[100:200]
    assert (out / "empty").read_bytes() == b""
    assert (out / "source.bin").read_bytes() == data
    assert (out / "bytes-path.bin").read_bytes() == data
    assert (out / "factur-x.xml").read_bytes() == XML


@pytest.mark.parametrize("pdfa,call,text", [
    ("2b", lambda d: d.attach_file("a", b"x"), "PDF/A-2 forbids attached files."),
    ("", lambda d: d.attach_facturx(XML),
     "A Factur-X invoice requires PDF/A-3 (doc.pdfa 3b or 3u)."),
    ("3b", lambda d: d.attach_facturx(XML, "profile=GOLD"), "Unrecognized value 'GOLD'."),
])
def test_refused_attachments(pdfa, call, text):
    options = {"doc.pdfa": pdfa} if pdfa else {}
    doc = folvane.create_stream(io.BytesIO(), options)
    with pytest.raises(folvane.Error) as e:
        call(doc)
    assert str(e.value) == text
    doc.close()


def test_a_file_changed_after_it_was_attached_fails_finalize(tmp_path):
    source = tmp_path / "source.bin"
    source.write_bytes(b"first")
    doc = folvane.create_file(tmp_path / "changed.pdf")
    doc.page_start(100, 100)
    doc.page_end()
    doc.attach_file_path("source.bin", source)
    source.write_bytes(b"second, longer")
    with pytest.raises(folvane.IoError, match="changed after it was attached"):
        doc.finalize_doc()
    doc.close()


@pytest.mark.parametrize("embed", [False, True])
def test_embedding_matches_pdffonts(tmp_path, embed):
    path = tmp_path / "fonts.pdf"
    with folvane.create_file(path, {"fonts.embed_standard": int(embed)}) as doc:
        font = doc.font_load("standard;name=Helvetica;size=12;enc=utf-8")
        flags = (font.is_embedded(), font.is_subset())
        doc.page_start(100, 100)
        doc.page().canvas().text_font(font)
        doc.page().canvas().text(10, 50, "Hallo")
        doc.page_end()
    rows = run("pdffonts", path).decode().splitlines()[2:]
    assert len(rows) == 1
    # name type encoding emb sub uni object ID: the flags are the yes/no
    # columns after the encoding.
    words = rows[0].split()
    emb, sub = words[-5], words[-4]
    assert (emb == "yes", sub == "yes") == flags
    assert flags[0] == embed
    assert ("+" in words[0]) == flags[1]
