"""Threads writing documents at once, and the GIL released while the
library works."""

import io
import os
import threading
import time

import folvane
from conftest import FONT, reproducible


def report(target, pages=20, profile=None):
    profile = profile or reproducible()
    with folvane.create_stream(target, profile) if not isinstance(target, str) \
            else folvane.create_file(target, profile) as doc:
        helvetica = doc.font_load("standard;name=Helvetica;size=10;enc=utf-8")
        dejavu = doc.font_load("file=%s;size=10;enc=utf-8" % FONT)
        for p in range(pages):
            doc.page_start(595.3, 841.9)
            c = doc.page().canvas()
            c.text_font(helvetica if p % 2 else dejavu)
            c.text_start(50, 800)
            for line in range(60):
                if line:
                    c.text_translate_line(0, -12.5)
                c.text("%05d-%02d Grüße, Ελληνικά, line of a statement %d" % (p, line, p * line))
            c.text_end()
            c.rectangle(40, 40, 500, 20)
            c.path_paint("s")
            doc.page_end()


def test_eight_threads_write_what_one_writes(tmp_path):
    reference = io.BytesIO()
    report(reference)
    results = [None] * 8
    errors = []

    def work(i):
        try:
            for k in range(3):
                if i % 2:
                    path = str(tmp_path / ("t%d-%d.pdf" % (i, k)))
                    report(path)
                    with open(path, "rb") as f:
                        data = f.read()
                else:
                    out = io.BytesIO()
                    report(out)
                    data = out.getvalue()
                results[i] = data if results[i] in (None, data) else b"differs"
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    assert not errors
    assert all(r == reference.getvalue() for r in results)


def test_doc_threads_write_the_bytes_of_one_thread():
    # Streams compressed on eight threads; the Python stream is written to
    # from the calling thread alone, and the file is the one-thread file.
    one = io.BytesIO()
    report(one, pages=40)
    for extra in ({}, {"doc.encryption": "aes-128", "stdsh.pwd_user": "u"}):
        if extra:
            one = io.BytesIO()
            report(one, pages=40, profile=dict(reproducible(), **extra))
        eight = io.BytesIO()
        report(eight, pages=40, profile=dict(reproducible(), **extra, **{"doc.threads": 8}))
        assert eight.getvalue() == one.getvalue()


def test_gil_is_released_while_the_library_writes(tmp_path):
    # A FIFO holds 64 KiB: the writing thread blocks inside create_file and
    # page_end until this thread reads, which it can do only if the
    # library let go of the GIL meanwhile.
    fifo = str(tmp_path / "fifo")
    os.mkfifo(fifo)
    errors = []

    def write():
        try:
            with folvane.create_file(fifo, {"doc.compressed": 0}) as doc:
                doc.page_start(595.3, 841.9)
                c = doc.page().canvas()
                for i in range(20000):
                    c.rectangle(i % 500, i % 800, 5, 5)
                c.path_paint("f")
                doc.page_end()
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    t = threading.Thread(target=write, daemon=True)
    t.start()
    with open(fifo, "rb") as f:
        data = f.read()
    t.join(30)
    assert not t.is_alive() and not errors
    assert len(data) > 1 << 16 and data.rstrip().endswith(b"%%EOF")


def test_profile_is_not_changed_while_a_document_reads_it(tmp_path):
    # The writing thread waits in create_file (a FIFO opens when a reader
    # comes), the GIL released and the profile in use: set() refuses.
    fifo = str(tmp_path / "fifo")
    os.mkfifo(fifo)
    profile = folvane.Profile({"info.title": "T"})
    t = threading.Thread(target=lambda: folvane.create_file(fifo, profile).close(), daemon=True)
    t.start()
    deadline = time.monotonic() + 10
    refused = False
    while time.monotonic() < deadline and not refused:
        try:
            profile.set("info.author", "A")
            time.sleep(0.001)
        except folvane.InvalidOperationError:
            refused = True
    with open(fifo, "rb") as f:
        f.read()
    t.join(10)
    assert refused
    profile.set("info.author", "A")  # free again
