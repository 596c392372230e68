"""The showcase in Python: a few pages written through the folvane package
into a file object, with an outline and links between the pages.

    python showcase.py [output.pdf [images-directory]]

The images come from examples/showcase/images (beside this folder by
default); the image page loads one from a path and one from bytes.
"""

import math
import pathlib
import sys

import folvane

HERE = pathlib.Path(__file__).resolve().parent
DEJAVU = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=13;enc=utf-8"
A4 = (595.3, 841.9)

LINES = [
    "Python strings reach the library as they are, in any script the font covers:",
    "Deutsch: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
    "Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
    "Русский: Съешь же ещё этих мягких французских булок, да выпей чаю.",
    "Čeština: Příliš žluťoučký kůň úpěl ďábelské ódy.",
]

STORY = (
    "A paragraph layout breaks text where Unicode line breaking allows and sets "
    "each line flush with both edges of the column. When the box is full it says "
    "how much of the text it took, counted in characters of the Python string, so "
    "that the rest continues in the next box: here two columns of one page. "
) * 6

INVOICE = [("Consulting, January", 12, 95.00), ("Travel, Lyon", 1, 412.60),
           ("Licence renewal", 3, 149.90), ("Support hours", 7.5, 80.00)]


def text_page(doc, art, pictures):
    doc.page_start(*A4)
    doc.outline().style(folvane.outline_bold)
    doc.outline().item("Text in many scripts")
    doc.outline().style(folvane.outline_plain)
    c = doc.page().canvas()
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=22;enc=utf-8"))
    c.text(50, 780, "Folvane from Python")
    body = doc.font_load(DEJAVU)
    c.text_font(body)
    c.text_start(50, 740)
    for line in LINES:
        c.text(line)
        c.text_translate_line(0, -20)
    c.text_end()

    # An invoice table: figures right-aligned by the font's own metrics.
    small = doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=11;enc=utf-8")
    c.text_font(small)
    top = 600
    c.color_space("fs", folvane.cs_rgb)
    c.color("f", 0.9, 0.93, 0.98)
    c.rectangle(50, top - 4, 495, 18)
    c.path_paint("f")
    c.color("f", 0, 0, 0)
    headers = [("Item", 56, False), ("Quantity", 380, True), ("Amount €", 539, True)]
    for label, x, right in headers:
        c.text(x - (small.advance(label) if right else 0), top, label)
    total = 0.0
    for i, (item, qty, price) in enumerate(INVOICE):
        y = top - 22 * (i + 1)
        amount = qty * price
        total += amount
        c.text(56, y, item)
        for value, x in (("%g" % qty, 380), ("%.2f" % amount, 539)):
            c.text(x - small.advance(value), y, value)
    y = top - 22 * (len(INVOICE) + 1)
    c.line_width(0.8)
    c.move_to(400, y + 14)
    c.line_to(545, y + 14)
    c.path_paint("s")
    value = "Total %.2f" % total
    c.text(539 - small.advance(value), y, value)

    # Links to the pages that follow.
    c.color("f", 0.1, 0.3, 0.8)
    c.text(50, 380, "→ Vector art and a gradient")
    doc.page().annotation_goto(48, 376, 220, 18, art)
    c.text(50, 355, "→ Images from a path and from bytes")
    doc.page().annotation_goto(48, 351, 260, 18, pictures)
    c.text(50, 330, "→ The project's page")
    doc.page().annotation_uri(48, 326, 180, 18, "https://example.com/folvane")
    doc.page_end()


def art_page(doc, art):
    doc.destination_define_reserved(art, "mode=Fit")
    doc.page_start(*A4)
    doc.outline().item("Vector art")
    c = doc.page().canvas()
    fn = doc.function_2_load("c0=0.85,0.1,0.1; c1=0.1,0.3,0.85")
    gradient = doc.shading_pattern_load("axial; coords=60,0,535,0", folvane.cs_rgb, fn)
    c.color_space_pattern("f")
    c.pattern("f", gradient)
    c.rectangle(60, 700, 475, 80)
    c.path_paint("f")
    c.color_space("fs", folvane.cs_rgb)
    # A bar chart.
    values = [3.2, 5.1, 4.4, 6.8, 2.9, 5.6]
    for i, v in enumerate(values):
        c.color("f", 0.2 + 0.1 * i, 0.5, 0.8 - 0.1 * i)
        c.rectangle(80 + i * 70, 420, 50, v * 35)
        c.path_paint("f")
    c.color("s", 0, 0, 0)
    c.line_width(3)
    c.line_cap(folvane.line_cap_round)
    c.move_to(70, 420)
    c.line_to(520, 420)
    c.path_paint("s")
    # A rosette of translucent ellipses.
    c.state_save()
    c.translate(297, 230)
    c.alpha("f", 0.35)
    for k in range(12):
        c.color("f", 0.5 + 0.5 * math.cos(k), 0.4, 0.5 + 0.5 * math.sin(k))
        c.rotate(math.pi / 6)
        c.arc(60, 0, 60, 22, 0, 2 * math.pi)
        c.path_paint("f")
    c.state_restore()
    doc.page_end()


def image_page(doc, pictures, images):
    doc.destination_define_reserved(pictures, "mode=Fit")
    doc.page_start(*A4)
    doc.outline().item("Images")
    c = doc.page().canvas()
    photo = doc.image_load_file(images / "photo.png")
    c.scaled_image(photo, 60, 420, 2.4, 2.4)
    rgba = doc.image_load_data((images / "basn6a08.png").read_bytes())
    c.scaled_image(rgba, 330, 600, 4, 4)
    palette = doc.image_load_file(str(images / "tbbn3p08.png"))
    c.scaled_image(palette, 330, 420, 4, 4)
    c.text_font(doc.font_load(DEJAVU))
    c.text(60, 380, "A photo from a pathlib.Path, an RGBA image from bytes,")
    c.text(60, 362, "a palette image with transparency from a str path.")
    doc.page_end()


def paragraph_page(doc):
    doc.page_start(*A4)
    doc.outline().item("Paragraphs")
    font = doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=11;enc=utf-8")
    layout = folvane.create_paragraph_layout(
        doc, folvane.ParagraphStyle([font], line_height=15, align=folvane.align_justified))
    c = doc.page().canvas()
    rest = STORY
    for x in (50, 310):
        fit = layout.draw(c, x, 780, 235, 300, rest)
        rest = rest[fit.consumed:]
    doc.page_end()


def table_page(doc, images):
    doc.page_start(*A4)
    doc.outline().item("A table")
    font = doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=10;enc=utf-8")
    bold = doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf;size=10;enc=utf-8")
    style = folvane.TableStyle(
        [folvane.TableColumn(folvane.column_content, 30, folvane.align_right),
         folvane.TableColumn(folvane.column_relative, 1),
         folvane.TableColumn(folvane.column_fixed, 90, folvane.align_right, decimal=True)],
        folvane.ParagraphStyle([font], line_height=13),
        folvane.ParagraphStyle([bold], line_height=13))
    style.stripe_fill = 0.94
    table = folvane.create_table_layout(doc, style)
    rows = [[str(i + 1), "Statement line %d: %s" % (i + 1, "Überweisung" if i % 2 else "Lastschrift"),
             "%.2f" % ((i * 37.31) % 900 - 120)] for i in range(25)]
    rows[3][1] = ("A cell whose text is long enough to be set on two lines of its column", 0.8)
    c = doc.page().canvas()
    c.text_font(doc.font_load(DEJAVU))
    c.text(50, 790, "A table set by the table layout, rows from Python lists:")
    fit = table.draw(c, 50, 770, 495, 560, [["#", "Description", "Amount €"]], rows)
    # The statement's lines travel with the document as a CSV file, which
    # readers list in their attachments panel.
    csv = "".join("%s,%s\n" % (r[0], r[2]) for r in rows)
    doc.attach_file("statement.csv", csv.encode(), "mime=text/csv; relationship=Data")
    photo = doc.image_load_file(images / "photo.png")
    folvane.draw_image_in_box(c, photo, 50, 60, 495, 120, folvane.image_box_fill, 0.5, 0.3)
    doc.page_end()
    return fit


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "showcase-python.pdf"
    images = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else HERE.parent / "showcase" / "images"
    profile = folvane.create_profile_from_string(
        "info.title = Folvane showcase from Python\n"
        "info.creator = examples/python/showcase.py\n"
        "text.kerning = 1\n")
    try:
        with open(path, "wb") as out, folvane.create_stream(out, profile) as doc:
            art = doc.destination_reserve()
            pictures = doc.destination_reserve()
            text_page(doc, art, pictures)
            art_page(doc, art)
            image_page(doc, pictures, images)
            paragraph_page(doc)
            table_page(doc, images)
    except folvane.Error as e:
        sys.stderr.write("showcase: %s" % e.description)
        sys.exit(1)
    print(path)


if __name__ == "__main__":
    main()
