"""Every failure reaches Python as the folvane.Error subclass of its code,
with the catalogued id and text; handles used out of place raise instead
of reaching freed memory; warnings go through the warnings module."""

import gc
import io
import threading
import warnings
import weakref

import pytest

import folvane
from conftest import IMAGE, reproducible

PNG = IMAGE.read_bytes()


@pytest.fixture
def doc():
    d = folvane.create_stream(io.BytesIO(), reproducible())
    yield d
    d.close()


@pytest.fixture
def page(doc):
    doc.page_start(200, 200)
    return doc.page().canvas()


def font(doc):
    return doc.font_load("standard;name=Helvetica;size=10;enc=utf-8")


# (what fails, class, message id, text)
FAILURES = [
    (lambda d, c: folvane.create_file("/no/such/dir/x.pdf"), folvane.IoError, 0x101f5,
     "Cannot open file."),
    (lambda d, c: folvane.Profile().set("no.such.option", "1"), folvane.InvalidValueError,
     0x50006, "Unknown profile option 'no.such.option'."),
    (lambda d, c: folvane.create_file("/tmp/x.pdf", {"doc.version": 9}),
     folvane.InvalidValueError, None, None),
    (lambda d, c: (d.page_end(), d.page_start(-1, 10)), folvane.InvalidValueError, 0x10003,
     "Invalid argument."),
    (lambda d, c: d.page_start(10, 10), folvane.InvalidOperationError, None,
     "A page has been already started."),
    (lambda d, c: d.font_load("standard;name=NoSuchFont;size=10"),
     folvane.OperationFailedError, 0x20022, "Cannot find typeface 'NoSuchFont'."),
    (lambda d, c: d.font_load("standard;name=Helvetica\0;size=10"), folvane.InvalidValueError,
     0x10003, "Invalid argument."),
    (lambda d, c: d.image_load_data(b"not an image"), folvane.InvalidValueError, 0x20034,
     "Cannot recognize the image format."),
    (lambda d, c: d.image_load_data(PNG[:len(PNG) // 2]), folvane.OperationFailedError,
     0x20033, "Failed to load PNG."),
    (lambda d, c: d.image_load_file(IMAGE.parent / "missing.png"), folvane.IoError, None, None),
    (lambda d, c: c.color("q", 1), folvane.InvalidValueError, 0x10003, "Invalid argument."),
    (lambda d, c: c.color("f", 1, 2), folvane.InvalidValueError, 0x10003, "Invalid argument."),
    (lambda d, c: c.line_to(1, 1), folvane.InvalidOperationError, 0x10001,
     "Invalid operation."),
    (lambda d, c: (c.move_to(1, 1), c.path_paint("x")), folvane.InvalidValueError, 0x3000a,
     "Invalid paint command."),
    (lambda d, c: c.line_width(float("nan")), folvane.InvalidValueError, 0x10003,
     "Invalid argument."),
    (lambda d, c: c.line_dash([3, -1]), folvane.InvalidValueError, 0x10003,
     "Invalid argument."),
    (lambda d, c: c.text("outside a text object"), folvane.InvalidOperationError, 0x10001,
     "Invalid operation."),
    (lambda d, c: (c.text_font(font(d)), c.text(1, 1, "lone \ud800 surrogate")),
     folvane.InvalidInputError, None, None),
    (lambda d, c: d.page().annotation_uri(0, 0, 1, 1, "a\0b"), folvane.InvalidValueError,
     0x10003, "Invalid argument."),
    (lambda d, c: folvane.create_paragraph_layout(d, folvane.ParagraphStyle([])),
     folvane.InvalidValueError, 0x10004, "Null pointer."),
]


@pytest.mark.parametrize("fail,cls,msg_id,text", FAILURES)
def test_failure_class_and_text(doc, page, fail, cls, msg_id, text):
    with pytest.raises(cls) as info:
        fail(doc, page)
    e = info.value
    assert isinstance(e, folvane.Error)
    assert e.code == cls.code
    if msg_id is not None:
        assert e.msg_id == msg_id
    if text is not None:
        assert str(e) == text == e.message
    assert e.description.startswith("%02x-%05x %s" % (e.code, e.msg_id, e.message))


def test_cause_is_kept():
    d = folvane.create_stream(io.BytesIO())
    with pytest.raises(folvane.InvalidValueError) as info:
        d.font_load("size=10;name")
    e = info.value
    assert str(e) == "Error while parsing font spec string."
    assert isinstance(e.cause, folvane.InvalidValueError)
    assert e.__cause__ is e.cause
    assert str(e.cause) == "Unrecognized token 'name'."
    assert "Unrecognized token 'name'." in e.description
    d.close()


def test_io_error_names_the_file():
    with pytest.raises(folvane.IoError) as info:
        folvane.create_file("/no/such/dir/x.pdf")
    assert "io obj: /no/such/dir/x.pdf" in info.value.description
    assert "No such file or directory" in info.value.description


class Failing(io.RawIOBase):
    def writable(self):
        return True

    def write(self, b):
        raise OSError(28, "No space left on device")


def test_failing_file_object_sticks():
    d = folvane.create_stream(Failing())
    d.page_start(100, 100)
    d.page().canvas().rectangle(0, 0, 10, 10)
    d.page().canvas().path_paint("f")
    with pytest.raises(folvane.IoError) as info:
        d.page_end()
        d.finalize_doc()
    assert str(info.value) == "Call to StreamOut failed."
    assert info.value.msg_id == 0x10240
    assert isinstance(info.value.__cause__, OSError)
    assert info.value.__cause__.errno == 28
    with pytest.raises(folvane.IoError):
        d.finalize_doc()  # the first failure again, never a success
    d.close()


def test_stale_handles_raise():
    d = folvane.create_stream(io.BytesIO())
    f = font(d)
    d.page_start(100, 100)
    page = d.page()
    canvas = page.canvas()
    outline = d.outline()
    d.page_end()
    for call in (lambda: canvas.circle(1, 1, 1), lambda: page.canvas(),
                 lambda: page.annotation_uri(0, 0, 1, 1, "x")):
        with pytest.raises(folvane.InvalidOperationError):
            call()
    d.page_start(100, 100)  # a new page does not revive the old handles
    with pytest.raises(folvane.InvalidOperationError):
        canvas.circle(1, 1, 1)
    d.page_end()
    d.finalize_doc()
    with pytest.raises(folvane.InvalidOperationError):
        d.page_start(100, 100)
    d.close()
    assert d.closed
    for call in (lambda: f.advance("x"), lambda: outline.item("x"), lambda: d.font_load("x"),
                 lambda: d.page_number()):
        with pytest.raises(folvane.InvalidOperationError):
            call()


def test_reentrant_call_from_write_is_refused():
    box = {}

    class Reentrant(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            box["doc"].page_start(10, 10)  # the document is inside page_end
            return len(b)

    d = folvane.create_stream(Reentrant(), {"doc.compressed": 0})
    box["doc"] = d
    d.page_start(100, 100)
    d.page().canvas().text_font(font(d))
    d.page().canvas().text(1, 1, "x" * 10000)
    with pytest.raises(folvane.IoError) as info:
        d.page_end()
        d.finalize_doc()
    assert isinstance(info.value.__cause__, folvane.InvalidOperationError)
    d.close()
    del box["doc"]


def test_warning_reaches_warnings_module():
    d = folvane.create_stream(io.BytesIO())
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        d.finalize_doc()  # no pages: 10213
    ids = [w.message.id for w in caught if issubclass(w.category, folvane.FolvaneWarning)]
    assert ids == [10213]
    assert caught[0].filename == __file__  # the caller's line
    d.close()


def test_warning_as_error_raises_at_the_call():
    d = folvane.create_stream(io.BytesIO())
    with warnings.catch_warnings():
        warnings.simplefilter("error", folvane.FolvaneWarning)
        with pytest.raises(folvane.FolvaneWarning) as info:
            d.finalize_doc()
    assert info.value.id == 10213
    d.close()


def test_with_block_unwinding_reports_only_the_error():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(folvane.InvalidOperationError):
            with folvane.create_stream(io.BytesIO()) as d:
                d.page_start(100, 100)
                d.page_end()
                d.page_end()
        assert d.closed
        assert [w for w in caught if issubclass(w.category, folvane.FolvaneWarning)] == []
        # Released unfinished outside an exception: 10220.
        d = folvane.create_stream(io.BytesIO())
        d.page_start(100, 100)
        d.page_end()
        d.close()
    assert [w.message.id for w in caught] == [10220]


def test_with_block_finalizes():
    out = io.BytesIO()
    with folvane.create_stream(out) as d:
        d.page_start(100, 100)
        d.page_end()
    assert d.closed
    assert out.getvalue().startswith(b"%PDF-") and out.getvalue().rstrip().endswith(b"%%EOF")


def test_cycle_through_the_file_object_is_collected():
    class Sink(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            return len(b)

    s = Sink()
    s.doc = folvane.create_stream(s)
    s.doc.page_start(10, 10)
    gone = weakref.ref(s)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        del s
        gc.collect()
    assert gone() is None
    assert [w.message.id for w in caught] == [10220]


def test_second_thread_in_a_busy_document_is_refused():
    started = threading.Event()
    release = threading.Event()

    class Slow(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            started.set()
            release.wait(10)
            return len(b)

    d = folvane.create_stream(Slow(), {"doc.compressed": 0})
    d.page_start(100, 100)
    d.page().canvas().text_font(font(d))
    d.page().canvas().text(1, 1, "x" * 10000)
    t = threading.Thread(target=d.page_end)
    t.start()
    assert started.wait(10)
    with pytest.raises(folvane.InvalidOperationError):
        d.page_start(10, 10)
    release.set()
    t.join(10)
    d.finalize_doc()
    d.close()


def test_wrong_python_types_are_type_errors():
    d = folvane.create_stream(io.BytesIO())
    with pytest.raises(TypeError):
        d.font_load(12)
    with pytest.raises(TypeError):
        folvane.create_stream(42)
    with pytest.raises(TypeError):
        folvane.create_file("/tmp/x.pdf", profile=[1, 2])
    d.close()
