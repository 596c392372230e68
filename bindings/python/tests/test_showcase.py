"""The Python showcase (make demo) runs and its file reads back."""

import re
import subprocess
import sys

from conftest import SOURCE


def test_showcase_writes_a_readable_file(tmp_path):
    out = tmp_path / "showcase-python.pdf"
    subprocess.run([sys.executable, str(SOURCE / "examples" / "python" / "showcase.py"), str(out)],
                   check=True, capture_output=True)
    subprocess.run(["qpdf", "--check", str(out)], check=True, capture_output=True)
    text = subprocess.run(["pdftotext", str(out), "-"], check=True, capture_output=True,
                          text=True).stdout
    assert "Folvane from Python" in text
    assert "Ελληνικά: Ξεσκεπάζω" in text
    assert "Total 2602.30" in text
    info = subprocess.run(["pdfinfo", str(out)], check=True, capture_output=True, text=True).stdout
    assert re.search(r"^Pages: +5$", info, re.M), info
    listing = subprocess.run(["pdfdetach", "-list", str(out)], check=True, capture_output=True,
                             text=True).stdout
    assert "statement.csv" in listing, listing
