// Report: thirty pages of a survey report, laid out by the library's
// layouts: headed sections of justified, hyphenated paragraphs in English
// and German broken by total fit (folvane/paragraph.h) that continue on the next page where a
// page is full, a table of 300 stations that flows over pages with its
// header repeated (folvane/table.h), a table of the shore's sections with
// a header of spanning groups and the station map in a cell that spans its
// rows, and images fitted and filled into boxes (folvane/image_box.h),
// with a page number in each foot.
//
//   report [output.pdf]
#include <folvane/folvane.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Sets a long PDF from a single vertical cursor: main prepares texts, table rows and layouts, and
// a Writer places them one below the other. A drawing method first makes room, which opens a page
// if none is open, then draws at the cursor and lowers it by the height used. Text and tables too
// long for the page are drawn in a loop that closes the page and resumes at the first byte or row
// not yet set. Cells and rows point into arrays owned by the caller. The last page must be closed
// with finish() before the document is finalized.
const double page_w = 595.3, page_h = 841.9, margin = 70;
// 595.3 - 2 * 70 = 455.3 points; text and tables are both set to this width.
const double column = page_w - 2 * margin;

// Lays out the report top to bottom, starting a page when one is full.
class Writer {
public:
    // Loads the fonts and builds the three layouts; no page is opened until something is drawn.
    // The document must outlive the Writer, which keeps a reference to it.
    explicit Writer(kest::IDocument& doc) : doc_(doc)
    {
        body_ = doc.font_load("name=DejaVu Serif;size=11;enc=utf-8");
        heading_ = doc.font_load("name=DejaVu Sans;bold;size=14;enc=utf-8");
        foot_ = doc.font_load("standard;name=Helvetica;size=8;enc=utf-8");
        kest::ParagraphStyle style;
        // A list of one font: the address of the member serves as the array.
        style.fonts = &body_;
        style.font_count = 1;
        style.line_height = 15;
        style.align = kest::align_justified;
        style.first_line_indent = 14;
        style.paragraph_spacing = 4;
        style.hyphenation_language = "en-US";
        style.line_breaking = kest::line_breaking_total_fit;
        english_ = kest::create_paragraph_layout(doc, style);
        // Only the hyphenation language differs between the two body layouts, so font, line
        // height, indent and spacing set above hold for German too.
        style.hyphenation_language = "de";
        german_ = kest::create_paragraph_layout(doc, style);
        kest::ParagraphStyle head;
        head.fonts = &heading_;
        head.font_count = 1;
        headings_ = kest::create_paragraph_layout(doc, head);
    }

    // Draws a heading at the cursor, after a gap above it. It is drawn in one call with no
    // continuation, so the text has to be short enough for the room asked for.
    void heading(const std::string& text)
    {
        // A heading and two lines of its text, or a new page.
        space(heading_->height() * 1.8 + 2 * 15);
        // The gap of 0.8 of the font height and one line of heading make up the 1.8 asked for
        // above. The gap is taken after space(), because opening a page resets y_ and would lose
        // it.
        y_ -= heading_->height() * 0.8;
        const kest::ParagraphFit fit = headings_->draw(canvas(), margin, y_, column, y_ - margin,
                                                       text.data(), text.data() + text.size());
        // fit.height covers all the lines a wrapped heading took; 6 points separate it from the
        // text below.
        y_ -= fit.height + 6;
    }

    // Paragraphs (one per line of text) in English or German, continued
    // on the next page where a page is full.
    void paragraphs(const std::string& text, bool german)
    {
        // Both layouts share the loop below; the flag selects the hyphenation only.
        kest::IParagraphLayout& layout = german ? *german_ : *english_;
        std::size_t at = 0;
        while (at < text.size()) {
            // Room for one line of 15, so that draw() is not called on a page with less. It also
            // opens the next page after end_page() below, before y_ is read for the call. A fresh
            // page offers 771.9 - 70 = 701.9 points, or 46 lines before paragraph spacing.
            space(15);
            const kest::ParagraphFit fit =
                layout.draw(canvas(), margin, y_, column, y_ - margin, text.data() + at,
                            text.data() + text.size());
            // consumed is counted from text.data() + at, so adding it gives the byte where the
            // next page goes on.
            at += fit.consumed;
            y_ -= fit.height;
            if (!fit.complete)
                end_page();
        }
        // The gap after the block. It may take y_ below the margin, which makes the next space()
        // start a new page. Empty text draws nothing and leaves just this gap.
        y_ -= 10;
    }

    // The table: its rows, and the header on every page it reaches.
    // Rows that row spans join move to the next page together; room is
    // what the first of them needs at least.
    void table(kest::ITableLayout& layout, const kest::TableRow* header, unsigned header_count,
               const std::vector<kest::TableRow>& rows, double room = 60)
    {
        // Index of the first row not yet drawn. With no rows the loop is skipped, and the header
        // is not drawn either.
        std::size_t at = 0;
        while (at < rows.size()) {
            space(room);
            // The header goes into every call, which is what repeats it on each page. The rows
            // passed are those from at onward.
            const kest::TableFit fit =
                layout.draw(canvas(), margin, y_, column, y_ - margin, header, header_count,
                            rows.data() + at, static_cast<unsigned>(rows.size() - at));
            // Counts body rows only, as at indexes rows; header rows must not be added here.
            at += fit.rows;
            y_ -= fit.height;
            if (!fit.complete)
                end_page();
        }
        y_ -= 14;
    }

    // Images in boxes of three shapes, each framed, fitted then filled.
    void figures(kest::IImage* image)
    {
        // The widths and two gaps of 25 come to 140 + 25 + 90 + 25 + 120 = 400 points, within the
        // column of 455.3.
        const struct {
            double w, h;
        } boxes[] = {{140, 90}, {90, 140}, {120, 120}};
        for (kest::image_box_mode mode : {kest::image_box_fit, kest::image_box_fill}) {
            // The tallest box takes 140 and the caption's baseline lies at 160, so 170 keeps a row
            // of boxes and its caption on the same page.
            space(170);
            double x = margin;
            kest::ICanvas& c = canvas();
            for (const auto& b : boxes) {
                // Boxes hang from the cursor: their tops line up and their bottoms differ, since y
                // grows upward.
                const double bottom = y_ - b.h;
                kest::draw_image_in_box(c, image, x, bottom, b.w, b.h, mode);
                // The frame is stroked after the image, so that it lies over the image's edges.
                c.line_width(0.5);
                c.rectangle(x, bottom, b.w, b.h);
                c.path_paint("s");
                x += b.w + 25;
            }
            const std::string caption = mode == kest::image_box_fit
                                            ? "The station map fitted into boxes of three shapes."
                                            : "The same map filling the boxes, cut to them.";
            // 20 points below the bottom of the tallest box, whatever the heights of the others.
            headings_->line(c, margin, y_ - 160, caption.data(), caption.data() + caption.size());
            // More than the 170 asked for: the other 15 are the gap before what follows.
            y_ -= 185;
        }
    }

    // Closes the last page, to be called once everything is drawn and before finalize_doc(). The
    // test matters: end_page() gets its canvas through canvas(), which would open a page just to
    // number it.
    void finish()
    {
        if (open_)
            end_page();
    }

private:
    // Returns the current page's canvas, opening a page first if none is open. Opening sets y_ to
    // the top, 841.9 - 70 = 771.9, and drops what the previous page left in it. Callers therefore
    // go through space() before they read y_.
    kest::ICanvas& canvas()
    {
        if (!open_) {
            doc_.page_start(page_w, page_h);
            open_ = true;
            y_ = page_h - margin;
        }
        return doc_.page().canvas();
    }

    // Starts a new page unless height still fits above the margin.
    void space(double height)
    {
        // While no page is open y_ is stale and must not be compared. With y_ at 100 and height
        // 60, 40 is below the margin of 70 and the page ends; a block that ends exactly on the
        // margin stays. A block taller than a page gets one fresh page and no more.
        if (open_ && y_ - height < margin)
            end_page();
        // Opens the page now, so y_ is right for the caller even if it does not draw at once.
        canvas();
    }

    // Writes the page number and closes the page. The next page is left to canvas(), so a block
    // that ends a page does not leave a blank one behind it.
    void end_page()
    {
        const std::string number = "Page " + std::to_string(doc_.page_number() + 1);
        kest::ICanvas& c = canvas();
        c.text_font(foot_);
        // Set flush right: the text starts its own width to the left of the right margin. The
        // width is measured with the font and string that are drawn, and the baseline is at 35,
        // half the margin.
        c.text(page_w - margin - foot_->advance(number.c_str()), margin / 2, number.c_str());
        doc_.page_end();
        open_ = false;
    }

    kest::IDocument& doc_;
    // Fonts come from the document's font_load(); the Writer uses them but does not delete them.
    kest::IFont* body_;
    kest::IFont* heading_;
    kest::IFont* foot_;
    std::unique_ptr<kest::IParagraphLayout> english_, german_, headings_;
    // True between page_start() and page_end(). Only canvas() sets it and only end_page() clears
    // it.
    bool open_ = false;
    // The top of the free space, measured in points from the foot of the page. It has meaning only
    // while open_ is true.
    double y_ = 0;
};

// A map of the stations drawn as samples: sea, shore and dunes, 96 x 64.
kest::IImage* station_map(kest::IDocument& doc)
{
    const unsigned w = 96, h = 64;
    // Three bytes per pixel, row after row: 96 * 64 * 3 = 18432 bytes in the end, to match the
    // format, dimensions and colour space declared below.
    std::vector<unsigned char> samples;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // The shoreline swings between columns 22 and 38. In row 0 it is at 30 and the dunes
            // begin beyond 30 + 18 + 4 = 52: pixels 0 to 29 are sea, 30 to 52 shore and 53 to 95
            // dune.
            const double shore = 30 + 8 * std::sin(y / 7.0);
            const bool sea = x < shore, dune = x > shore + 18 + 4 * std::cos(y / 5.0);
            // Sea is tested first, then dune; a pixel that is neither gets the shore colour, the
            // last value of each line.
            const unsigned char rgb[3] = {
                static_cast<unsigned char>(sea ? 40 : dune ? 214 : 170),
                static_cast<unsigned char>(sea ? 110 : dune ? 190 : 200),
                static_cast<unsigned char>(sea ? 190 : dune ? 130 : 120)};
            samples.insert(samples.end(), rgb, rgb + 3);
        }
    kest::IImageDef* def = doc.image_definition();
    def->format(kest::image_format_raw);
    def->dimensions(w, h);
    def->color_space(kest::cs_rgb);
    def->bits_per_component(8);
    def->data(samples.data(), static_cast<unsigned>(samples.size()));
    return doc.image_load(def);
}

// The sections of the shore: a header of two rows whose groups span the
// spring and autumn columns, and the station map in a cell beside all the
// rows, spanning them.
void sections_table(Writer& writer, kest::IDocument& doc, kest::IImage* map,
                    kest::IFont* regular, kest::IFont* bold)
{
    // The fixed columns add up to 4 * 52 + 110 = 318 points of the 455.3, which leaves about 137
    // for the section names in the relative column.
    kest::TableColumn columns[6];
    columns[0].kind = kest::column_relative;
    columns[0].width = 2;
    for (int c = 1; c < 5; ++c) {
        columns[c].kind = kest::column_fixed;
        columns[c].width = 52;
        columns[c].decimal = true;
    }
    columns[5].kind = kest::column_fixed;
    columns[5].width = 110;
    columns[5].align = kest::align_center;
    kest::TableStyle style;
    style.columns = columns;
    style.column_count = 6;
    style.text.fonts = &regular;
    style.text.font_count = 1;
    // Copied after the regular font is set, so the header keeps the other text settings and
    // changes only the font.
    kest::ParagraphStyle header_text = style.text;
    header_text.fonts = &bold;
    style.header_text = &header_text;
    style.header_fill_color = kest::TableColor{0.85, 0.9, 0.97};
    style.frame_color = style.header_rule_color = kest::TableColor{0.2, 0.3, 0.5};
    style.row_rule_color = style.column_rule_color = kest::TableColor{0.6, 0.65, 0.75};
    auto table = kest::create_table_layout(doc, style);
    // Makes a cell that points at the given characters without copying them; the text must outlive
    // the table's drawing, as the string literals used here do.
    auto cell = [](const char* text, unsigned columns = 1, unsigned rows = 1) {
        kest::TableCell c;
        c.begin = text;
        c.end = text + std::string(text).size();
        c.column_span = columns;
        c.row_span = rows;
        return c;
    };
    // The second header row lists only the cells that start in it: the
    // first and last columns are covered by the first row's cells.
    const kest::TableCell top[] = {cell("Section", 1, 2), cell("Dune crest (m)", 2),
                                   cell("Marsh edge (m)", 2), cell("Map", 1, 2)};
    const kest::TableCell seasons[] = {cell("spring"), cell("autumn"), cell("spring"),
                                       cell("autumn")};
    const kest::TableRow header[] = {{top, 4}, {seasons, 4}};
    static const char* const figures[][5] = {
        {"Hanstholm to Klitmøller", "6.10", "6.35", "-1.2", "0.4"},
        {"Klitmøller to Vorupør", "7.45", "7.60", "0.8", "1.9"},
        {"Vorupør to Stenbjerg", "5.90", "6.20", "2.1", "3.0"},
        {"Stenbjerg to Lodbjerg", "8.05", "8.40", "-0.3", "0.2"},
        {"Lodbjerg to Agger", "9.15", "9.10", "3.4", "4.8"},
        {"Agger tange", "4.80", "5.35", "1.0", "2.6"},
    };
    // Owns the cells the rows point to. It has to be complete before rows is built, since adding a
    // cell can move an inner vector's storage.
    std::vector<std::vector<kest::TableCell>> cells;
    for (const auto& f : figures) {
        cells.push_back({});
        for (const char* t : f)
            cells.back().push_back(cell(t));
    }
    kest::TableCell image;
    image.image = map;
    image.image_height = 64;
    // Has to equal the number of rows in figures. The first row thus has six cells and the other
    // five rows have five each, their last column being covered by this cell.
    image.row_span = 6;
    cells[0].push_back(image);
    std::vector<kest::TableRow> rows;
    for (const auto& c : cells)
        rows.push_back(kest::TableRow{c.data(), static_cast<unsigned>(c.size())});
    // The map's cell joins all six rows, so they cannot be split over two pages; hence 150 points
    // of room instead of the default 60.
    writer.table(*table, header, 2, rows, 150);
}

}  // namespace

// Sets up the document, the texts and the stations' table, then drives one Writer through all of
// them. The output path is printed only after finalize_doc() has succeeded; a library exception is
// reported on stderr and gives exit code 1.
int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "report.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("text.encoding", "utf-8");
        profile->set("text.kerning", "1");
        profile->set("info.title", "Field report: the coastal survey");
        profile->set("info.author", "Survey team");
        profile->set("info.creator", "examples/report");
        kest::document_ptr doc = kest::create_file(path, profile.get());

        const struct {
            const char* heading;
            const char* text;
            bool german;
        } sections[] = {
            {"Summary",
             "The coastal survey measured the dunes, the salt marsh and the tidal channels "
             "along forty kilometres of shore between March and October. Every station was "
             "visited four times; this report gives the method, the results and what the "
             "team recommends for the coming season. Its long-term aim, agreed in mid-March "
             "with the state-of-the-art monitoring programme, is a record that later surveys "
             "can compare with.\n"
             "The measurements were independently checked by the regional authority, whose "
             "comprehensive recommendations accompany the characteristically thorough "
             "documentation of the surveying procedures.",
             false},
            {"Method",
             "Each of the 212 stations is a marked post with a fixed bearing. At every visit "
             "the team levelled the ground along a transect of fifty metres, photographed "
             "it from the post, and took two cores of the top half metre. Cores were dried, "
             "sieved and weighed in the field laboratory at Nørre Vorupør within two days.\n"
             "Instrumentation, calibration and the interdisciplinary responsibilities of the "
             "participating organisations are described in the appendix.",
             false},
            {"Zusammenfassung",
             "Die Küstenvermessung erfasste Dünen, Salzwiesen und Prielsysteme auf vierzig "
             "Kilometern Strand. Die Straßenbahnhaltestellenüberdachungen der "
             "Landeshauptstadt spielen dabei keine Rolle, wohl aber die "
             "Küstenschutzmaßnahmen, die Grundwasserentnahmegenehmigungen und die "
             "Naturschutzgebietsverordnungen des Landes.\n"
             "Die Donaudampfschifffahrtsgesellschaft stellte freundlicherweise ihre "
             "Vermessungsunterlagen zur Verfügung; die Arbeitsgemeinschaft bedankt sich für "
             "die unkomplizierte Zusammenarbeit und die Bereitstellung der "
             "Messinstrumente.",
             true},
            {"Results",
             "The dunes grew at 131 stations and shrank at 47; the others did not change "
             "beyond the error of levelling, about two centimetres. Growth was greatest "
             "behind the new brushwood fences, where the crest rose by up to forty "
             "centimetres, and losses were greatest where paths cross the dunes. The salt "
             "marsh spread seaward by three metres on average. Two tidal channels moved "
             "their mouths northward after the storm of the ninth of October.",
             false},
            {"Recommendations",
             "Extend the brushwood fences to the six gaps named in the appendix; close the "
             "two informal paths north of the lighthouse and mark the boardwalk instead; "
             "repeat the channel survey after every storm surge above 1.8 metres. The "
             "stations should be visited in the same weeks next year, so that the seasons "
             "compare.",
             false},
        };

        // The stations' table: 300 rows, figures aligned on their points.
        kest::IFont* regular = doc->font_load("standard;name=Helvetica;size=9;enc=utf-8");
        kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=9;enc=utf-8");
        kest::TableColumn columns[4];
        columns[0].kind = kest::column_content;
        columns[0].width = 0;
        columns[1].kind = kest::column_relative;
        columns[2].kind = kest::column_fixed;
        columns[2].width = 80;
        columns[2].decimal = true;
        columns[3].kind = kest::column_fixed;
        columns[3].width = 80;
        columns[3].decimal = true;
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 4;
        style.text.fonts = &regular;
        style.text.font_count = 1;
        // Taken from style.text once its font is set; only the font is then replaced by the bold
        // one.
        kest::ParagraphStyle header_text = style.text;
        header_text.fonts = &bold;
        style.header_text = &header_text;
        style.stripe_fill = 0.94;
        auto stations = kest::create_table_layout(*doc, style);
        const char* const places[] = {"Hanstholm north", "Klitmøller dunes", "Nørre Vorupør",
                                      "Stenbjerg landing", "Lodbjerg lighthouse",
                                      "Agger tange, beyond the old harbour wall"};
        // Holds the characters for all the cells, four strings a station in column order. The
        // cells are pointed at them in a separate loop, because growing this vector moves the
        // strings and can move their characters.
        std::vector<std::string> texts;
        for (int i = 0; i < 300; ++i) {
            char id[16], change[16], height[16];
            std::snprintf(id, sizeof id, "S%03d", i + 1);
            // Made-up figures: changes lie within 38 either way and crests between 4 and 13. For i
            // = 0 the row is S001, Hanstholm north, 0.0, 13.00; for i = 1 it is S002, Klitmøller
            // dunes, 24.5, 12.60.
            std::snprintf(change, sizeof change, "%.1f", std::sin(i * 0.7) * 38);
            std::snprintf(height, sizeof height, "%.2f", 4 + std::fabs(std::cos(i * 0.3)) * 9);
            texts.insert(texts.end(), {id, places[i % 6], change, height});
        }
        // Sized at once to 1200 cells, so the addresses the rows take below stay valid.
        std::vector<kest::TableCell> cells(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            cells[i].begin = texts[i].data();
            cells[i].end = texts[i].data() + texts[i].size();
        }
        std::vector<kest::TableRow> rows;
        // Every fourth cell starts a row: cells 0 to 3 are the first station, 4 to 7 the second,
        // 300 rows in all.
        for (std::size_t i = 0; i < cells.size(); i += 4)
            rows.push_back(kest::TableRow{&cells[i], 4});
        const char* const head[] = {"Station", "Place", "Change (cm)", "Crest (m)"};
        kest::TableCell head_cells[4];
        for (int i = 0; i < 4; ++i) {
            head_cells[i].begin = head[i];
            head_cells[i].end = head[i] + std::string(head[i]).size();
        }
        const kest::TableRow header{head_cells, 4};

        Writer writer(*doc);
        const char* const months[] = {"January", "February", "March",     "April",
                                      "May",     "June",     "July",      "August",
                                      "September", "October", "November", "December"};
        for (int v = 0; v < 21; ++v) {
            // Visits 0 to 11 take the months' names; the remaining nine become storm surveys, v =
            // 12 giving "Storm survey 1" and v = 20 "Storm survey 9".
            const std::string visit = v < 12 ? std::string(months[v]) + " visit"
                                             : "Storm survey " + std::to_string(v - 11);
            for (const auto& s : sections) {
                writer.heading(visit + ": " + s.heading);
                writer.paragraphs(s.text, s.german);
            }
            // The tables and maps come once, after the February visit, so that they have running
            // text before and after them.
            if (v == 1) {
                writer.heading("The stations");
                writer.table(*stations, &header, 1, rows);
                writer.heading("Maps");
                // Loaded once; the figures and the table cell both use this image.
                kest::IImage* map = station_map(*doc);
                writer.figures(map);
                writer.heading("The shore by section");
                sections_table(writer, *doc, map, regular, bold);
            }
        }
        writer.heading("Appendix: the gaps in the fences");
        // Each sentence ends in a newline, so the six gaps become six paragraphs of one text and
        // can flow over a page break in a single call.
        std::string appendix;
        for (const char* gap : {"north of the lighthouse", "at the old harbour wall",
                                "behind the camping ground", "below the radar station",
                                "at the mouth of the northern channel", "beside the boardwalk"})
            appendix += std::string("The gap ") + gap +
                        " is to be closed with brushwood fences of the standard height, set "
                        "in two rows four metres apart, before the first storms of autumn; "
                        "the fences are to be inspected after every storm surge.\n";
        writer.paragraphs(appendix, false);
        // Writes the last page's number and ends that page, which has to happen before the
        // document is finalized.
        writer.finish();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
