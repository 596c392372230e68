"""The same calls from Python and from C++ write the same bytes, into a
file (whatever form its name takes) and into file objects."""

import io
import os
import pathlib
import subprocess

import pytest

import same_calls


@pytest.fixture(scope="module")
def expected(tmp_path_factory, image_path=None, font_path=None):
    from conftest import FONT, IMAGE
    out = tmp_path_factory.mktemp("cpp") / "cpp.pdf"
    run = subprocess.run([os.environ["FOLVANE_SAME_CALLS"], str(out), str(IMAGE), str(FONT)],
                         capture_output=True, text=True, check=True)
    return out.read_bytes(), int(run.stdout.split()[0])


@pytest.mark.parametrize("form", ["str", "bytes", "pathlib"])
def test_file_has_the_bytes_of_cpp(tmp_path, image_path, font_path, expected, form):
    path = tmp_path / "py.pdf"
    target = {"str": str(path), "bytes": os.fsencode(path), "pathlib": path}[form]
    consumed = same_calls.write(target, image_path, font_path)
    data, cpp_consumed = expected
    assert path.read_bytes() == data
    assert consumed == cpp_consumed  # the text is ASCII: characters are bytes


def test_bytesio_has_the_bytes_of_cpp(image_path, font_path, expected):
    out = io.BytesIO()
    same_calls.write(out, image_path, font_path)
    assert not out.closed  # the caller's object stays open
    assert out.getvalue() == expected[0]


class ShortWrites(io.RawIOBase):
    """A raw stream that takes at most 1000 bytes a call, as a socket may."""

    def __init__(self):
        self.data = bytearray()
        self.flushed = 0

    def writable(self):
        return True

    def write(self, b):
        n = min(len(b), 1000)
        self.data += bytes(b[:n])
        return n

    def flush(self):
        self.flushed += 1


def test_short_writes_lose_nothing(image_path, font_path, expected):
    out = ShortWrites()
    same_calls.write(out, image_path, font_path)
    assert bytes(out.data) == expected[0]
    assert out.flushed >= 1


def test_output_reads_back(tmp_path, image_path, font_path):
    path = tmp_path / "py.pdf"
    same_calls.write(path, image_path, font_path)
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)
    text = subprocess.run(["pdftotext", str(path), "-"], check=True, capture_output=True,
                          text=True).stdout
    assert "Grüße € — naïve café" in text
    assert "Ελληνικά, Кириллица" in text


def test_socket_makefile_has_the_bytes_of_cpp(image_path, font_path, expected):
    import socket
    import threading
    left, right = socket.socketpair()
    received = bytearray()

    def read():
        while True:
            block = right.recv(1 << 16)
            if not block:
                return
            received.extend(block)

    reader = threading.Thread(target=read)
    reader.start()
    with left.makefile("wb") as out:
        same_calls.write(out, image_path, font_path)
    left.shutdown(socket.SHUT_WR)
    reader.join(30)
    left.close()
    right.close()
    assert bytes(received) == expected[0]
