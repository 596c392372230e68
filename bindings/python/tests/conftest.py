import os
import pathlib

import pytest

SOURCE = pathlib.Path(os.environ.get("FOLVANE_SOURCE_DIR",
                                     pathlib.Path(__file__).resolve().parents[3]))
IMAGE = SOURCE / "examples" / "showcase" / "images" / "basn6a08.png"
FONT = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


@pytest.fixture
def image_path():
    return IMAGE


@pytest.fixture
def font_path():
    return FONT


def reproducible(**extra):
    options = {"doc.static_file_id": 1, "info.creation_date": 0}
    options.update(extra)
    return options
