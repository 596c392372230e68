"""10,000 documents in a loop: memory stays flat, on the success path and
on the failure paths alike."""

import io
import os
import warnings

import folvane


def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def one(i):
    out = io.BytesIO()
    with folvane.create_stream(out, {"info.title": "Document %d" % i}) as doc:
        f = doc.font_load("standard;name=Helvetica;size=12;enc=utf-8")
        doc.page_start(595.3, 841.9)
        c = doc.page().canvas()
        c.text_font(f)
        c.text(72, 760, "Invoice %d: Grüße €" % i)
        c.rectangle(72, 700, 200, 20)
        c.path_paint("s")
        doc.outline().item("Page")
        doc.page_end()
        if i % 10 == 0:
            try:
                doc.page_end()
            except folvane.InvalidOperationError:
                pass
    if i % 100 == 0:
        try:
            with folvane.create_stream(io.BytesIO()) as doc:
                doc.page_start(10, 10)
                raise KeyError(i)
        except KeyError:
            pass
    return len(out.getvalue())


def test_ten_thousand_documents_keep_memory_flat():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", folvane.FolvaneWarning)
        for i in range(1000):
            one(i)
        start = rss()
        for i in range(1000, 10000):
            assert one(i) > 500
        grown = rss() - start
    # A leak of a document, a page or an exception per loop would be
    # megabytes over 9000 documents.
    assert grown < 2 << 20, grown
