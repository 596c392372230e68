"""Folvane: PDF documents from a program's drawing calls.

A minimal program::

    import folvane

    with folvane.create_file("hello.pdf", {"info.title": "Hello"}) as doc:
        doc.page_start(595.3, 841.9)
        canvas = doc.page().canvas()
        canvas.text_font(doc.font_load("standard;name=Helvetica;size=24;enc=utf-8"))
        canvas.text(72, 760, "Hello, PDF. Grüße!")
        doc.page_end()

Leaving the ``with`` block finalizes the document; an exception leaving it
releases the document unfinished. Text is passed as str (or UTF-8 bytes),
file names as str, bytes or os.PathLike. Failures raise subclasses of
:class:`Error`; warnings go through Python's warnings module as
:class:`FolvaneWarning`.
"""

from ._errors import (
    Error,
    FolvaneWarning,
    InternalError,
    InvalidInputError,
    InvalidOperationError,
    InvalidValueError,
    IoError,
    OperationFailedError,
)
from ._folvane import (
    Canvas,
    Document,
    DocumentOutline,
    Font,
    Image,
    ImageDef,
    ImageMask,
    Page,
    ParagraphFit,
    ParagraphLayout,
    ParagraphPiece,
    ParagraphStyle,
    Profile,
    TableBorder,
    TableCell,
    TableColumn,
    TableFit,
    TableLayout,
    TableStyle,
    align_center,
    align_end,
    align_justified,
    align_left,
    align_right,
    align_start,
    column_content,
    column_fixed,
    column_relative,
    create_file,
    create_paragraph_layout,
    create_profile,
    create_profile_from_file,
    create_profile_from_string,
    create_stream,
    create_table_layout,
    cs_cmyk,
    cs_gray,
    cs_rgb,
    draw_image_in_box,
    image_box_fill,
    image_box_fit,
    image_format_detect,
    image_format_jpeg,
    image_format_png,
    image_format_raw,
    line_breaking_greedy,
    line_breaking_total_fit,
    line_cap_butt,
    line_cap_round,
    line_cap_square,
    line_join_bevel,
    line_join_miter,
    line_join_round,
    outline_bold,
    outline_italic,
    outline_plain,
    paragraph_auto,
    paragraph_ltr,
    paragraph_rtl,
    version,
)

__version__ = "%d.%d.%d" % (version() >> 16, (version() >> 8) & 0xFF, version() & 0xFF)

__all__ = [
    "Canvas", "Document", "DocumentOutline", "Error", "Font", "FolvaneWarning", "Image",
    "ImageDef", "ImageMask", "InternalError", "InvalidInputError", "InvalidOperationError",
    "InvalidValueError", "IoError", "OperationFailedError", "Page", "ParagraphFit",
    "ParagraphLayout", "ParagraphPiece", "ParagraphStyle", "Profile", "TableBorder", "TableCell", "TableColumn", "TableFit",
    "TableLayout", "TableStyle", "align_center", "column_content", "column_fixed",
    "column_relative", "create_table_layout", "draw_image_in_box", "image_box_fill",
    "image_box_fit",
    "align_justified", "align_left", "align_right", "create_file", "create_paragraph_layout",
    "create_profile", "create_profile_from_file", "create_profile_from_string",
    "create_stream", "cs_cmyk", "cs_gray", "cs_rgb", "image_format_detect",
    "image_format_jpeg", "image_format_png", "image_format_raw", "line_cap_butt",
    "line_cap_round", "line_cap_square", "line_join_bevel", "line_join_miter",
    "line_join_round", "outline_bold", "outline_italic", "outline_plain", "version",
    "align_end", "align_start", "paragraph_auto", "paragraph_ltr", "paragraph_rtl",
    "line_breaking_greedy", "line_breaking_total_fit",
]
