"""The Python half of the byte-for-byte comparison with same_calls.cpp:
the same calls through the binding, into a path or a file object."""

import folvane


def write(target, image, font):
    """Writes the document to target (a path, or a binary file object);
    returns what the paragraph took of its text, in characters."""
    profile = folvane.Profile({
        "doc.static_file_id": True,
        "info.creation_date": 0,
        "info.title": "Same calls",
        "doc.version": 5,
    })
    if isinstance(target, (str, bytes)) or hasattr(target, "__fspath__"):
        doc = folvane.create_file(target, profile)
    else:
        doc = folvane.create_stream(target, profile)
    with doc:
        helvetica = doc.font_load("standard;name=Helvetica;size=14;enc=utf-8")
        dejavu = doc.font_load("file=%s;size=11;enc=utf-8" % font)
        fn = doc.function_2_load("c0=0.85,0.1,0.1; c1=0.1,0.3,0.85")
        shading = doc.shading_pattern_load("axial; coords=72,0,522,0", folvane.cs_rgb, fn)
        png = doc.image_load_file(image)
        d = doc.image_definition()
        d.data(bytes([0, 64, 128, 255, 128, 64, 0, 32, 96]))
        d.dimensions(3, 3)
        d.color_space(folvane.cs_gray)
        d.bits_per_component(8)
        d.format(folvane.image_format_raw)
        gray = doc.image_load(d)

        doc.page_start(595.3, 841.9)
        c = doc.page().canvas()
        c.text_font(helvetica)
        c.text(72, 760, "Grüße € — naïve café")
        c.text_start(72, 730)
        c.text("First line")
        c.text_translate_line(0, -16)
        c.text("Kerned by hand", [-200, 150], [1, 3])
        c.text_end()
        c.text_font(dejavu)
        c.text(72, 680, "DejaVu: Ελληνικά, Кириллица, ǅ")
        c.color_space("fs", folvane.cs_rgb)
        c.color("f", 0.2, 0.4, 0.8)
        c.color("s", 0.9, 0.1, 0.1)
        c.line_width(2.5)
        c.line_dash([6, 3], 1)
        c.rectangle(72, 500, 200, 100)
        c.path_paint("fs")
        c.line_dash()
        c.move_to(300, 500)
        c.bezier_to(350, 600, 450, 400, 520, 560)
        c.path_paint("s")
        c.state_save()
        c.alpha("f", 0.5)
        c.arc(400, 400, 80, 40, 0.3, 4.0)
        c.path_paint("f")
        c.state_restore()
        c.color_space_pattern("f")
        c.pattern("f", shading)
        c.rectangle(72, 300, 450, 60)
        c.path_paint("f")
        c.image(png, 72, 120)
        c.scaled_image(gray, 300, 120, 30, 30)
        doc.page().annotation_uri(72, 755, 200, 20, "https://example.com/grüße")
        doc.outline().item("First page")
        doc.page_end()

        doc.page_start(595.3, 841.9)
        c2 = doc.page().canvas()
        style = folvane.ParagraphStyle([dejavu], line_height=15, align=folvane.align_justified)
        layout = folvane.create_paragraph_layout(doc, style)
        text = ("Paragraphs break where Unicode allows, and a justified line ends at the "
                "right edge exactly. ") * 12
        fit = layout.draw(c2, 72, 760, 300, 200, text)
        columns = [
            folvane.TableColumn(folvane.column_relative, 2),
            folvane.TableColumn(folvane.column_fixed, 80, folvane.align_right, decimal=True),
            folvane.TableColumn(folvane.column_content, 30, folvane.align_center),
        ]
        table_style = folvane.TableStyle(
            columns, folvane.ParagraphStyle([dejavu], line_height=15, align=folvane.align_left))
        table_style.stripe_fill = 0.95
        table = folvane.create_table_layout(doc, table_style)
        table.draw(c2, 72, 500, 450, 300, [["Item", "Amount", "Note"]],
                   [[("Tea, green", 0.9), "12.50", None],
                    ["Coffee beans, roasted, from a long way", b"7.5", "ok"],
                    ["Grüße", "1024.125"]])
        doc.outline().item("Second page", "mode=XYZ; top=700")
        doc.page_end()
    return fit.consumed
