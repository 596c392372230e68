// Invoice: one page with the sender and the customer, a table of items
// whose amounts are right-aligned, the totals with tax, and terms of
// payment. Shows the table layout, measuring text (IFont::advance) to align
// it, and UTF-8 text in the standard fonts.
//
//   invoice [output.pdf]
#include <folvane/folvane.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 1,234.50: two decimals, thousands grouped.
std::string money(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    // Walks left from the point in steps of three digits. "1234.50" has its point at index 4, so a
    // comma goes in at 1 and gives "1,234.50"; "412.90" has it at 3 and stays as it is. The test i
    // > 3 prevents a leading comma and keeps the unsigned i - 3 from wrapping.
    for (std::size_t i = s.find('.'); i > 3; i -= 3)
        s.insert(i - 3, ",");
    return s;
}

// Shows text so that it ends at x = right.
void right_aligned(kest::ICanvas& c, kest::IFont* font, double right, double y,
                   const std::string& text)
{
    // Measuring and drawing must use the same font, or the text would miss the edge. The font
    // stays set on the canvas after the call.
    c.text_font(font);
    c.text(right - font->advance(text.c_str()), y, text.c_str());
}

// One invoice line. The amount is not stored but computed as quantity times unit price when the
// table is filled.
struct item {
    const char* description;
    int quantity;
    double unit_price;
};

}  // namespace

// Places the page from top to bottom: address blocks at fixed heights, then the table, then totals
// and terms at heights that follow from how tall the table came out.
int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "invoice.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("text.encoding", "utf-8");
        profile->set("info.title", "Invoice 2026-0147");
        profile->set("info.creator", "examples/invoice");
        kest::document_ptr doc = kest::create_file(path, profile.get());
        kest::IFont* regular = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
        kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
        kest::IFont* title = doc->font_load("standard;name=Helvetica-Bold;size=22;enc=utf-8");

        const double width = 595.3, left = 56, right = width - 56;
        doc->page_start(width, 841.9);
        kest::ICanvas& c = doc->page().canvas();

        // Sender, customer, number and date.
        c.text_font(title);
        c.text(left, 770, "Invoice");
        c.text_font(regular);
        const char* const sender[] = {"Meridian Tools GmbH", "Hafenstraße 12", "20457 Hamburg"};
        const char* const customer[] = {"Werkstatt Müller & Söhne", "Frau Jana Müller",
                                        "Lindenallee 3", "79098 Freiburg im Breisgau"};
        // PDF y grows upwards, so each further line subtracts from y: the sender's lines stand at
        // 770, 757 and 744.
        double y = 770;
        for (const char* line : sender) {
            right_aligned(c, regular, right, y, line);
            y -= 13;
        }
        y = 700;
        for (const char* line : customer) {
            c.text(left, y, line);
            y -= 13;
        }
        // These three share the baselines 700, 687 and 674 with the customer's first three lines.
        right_aligned(c, bold, right, 700, "Invoice 2026-0147");
        right_aligned(c, regular, right, 687, "Date: 24 December 2026");
        right_aligned(c, regular, right, 674, "Customer no. 30518");

        // The items: a table with its header on a grey band, the figures
        // aligned on their decimal points (folvane/table.h).
        const item items[] = {
            {"Torque wrench, 40–200 Nm", 4, 189.00},
            {"Socket set, ½ inch drive, 24 pieces", 4, 74.50},
            {"Calibration certificate", 4, 35.00},
            {"Workbench vice, 150 mm", 1, 412.90},
            {"Delivery, insured", 1, 28.00},
        };
        const double price_right = 450, amount_right = right;
        kest::TableColumn columns[4];
        columns[1].kind = columns[2].kind = columns[3].kind = kest::column_fixed;
        columns[1].width = 50;
        columns[2].width = 80;
        columns[3].width = 100;
        columns[1].align = columns[2].align = columns[3].align = kest::align_right;
        columns[2].decimal = columns[3].decimal = true;
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 4;
        // The style takes an array of fonts; the address of a single pointer serves as an array of
        // one, so the variable must live as long as the style is used.
        style.text.fonts = &regular;
        style.text.font_count = 1;
        // Copied after the body font is set, so the header differs in its font alone. The style
        // keeps a pointer to this variable, not a copy of it.
        kest::ParagraphStyle header_text = style.text;
        header_text.fonts = &bold;
        style.header_text = &header_text;
        style.padding_top = 4;
        style.padding_bottom = 5;
        style.padding_left = style.padding_right = 6;
        style.row_rule = style.column_rule = style.frame = 0;
        style.header_rule = 0;
        style.header_fill = 0.88;
        auto table = kest::create_table_layout(*doc, style);
        const char* const head[] = {"Description", "Qty", "Unit price", "Amount (EUR)"};
        kest::TableCell head_cells[4];
        for (int i = 0; i < 4; ++i) {
            head_cells[i].begin = head[i];
            // The end pointer lies one past the last character of the literal; the temporary
            // string supplies just the length.
            head_cells[i].end = head[i] + std::string(head[i]).size();
        }
        const kest::TableRow header{head_cells, 4};
        std::vector<std::string> texts;
        double net = 0;
        for (const item& it : items) {
            const double amount = it.quantity * it.unit_price;
            net += amount;
            // Four strings per item, in column order; the grouping into rows below relies on this.
            texts.insert(texts.end(), {it.description, std::to_string(it.quantity),
                                       money(it.unit_price), money(amount)});
        }
        // Cells are pointed at the strings once the vector is complete, because growing it could
        // move the strings and leave earlier pointers dangling.
        std::vector<kest::TableCell> cells(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            cells[i].begin = texts[i].data();
            cells[i].end = texts[i].data() + texts[i].size();
        }
        std::vector<kest::TableRow> rows;
        // Five items give 20 cells, and every fourth starts a row. The cells vector no longer
        // grows, so the addresses stay valid.
        for (std::size_t i = 0; i < cells.size(); i += 4)
            rows.push_back(kest::TableRow{&cells[i], 4});
        const kest::TableFit fit = table->draw(c, left, 614, right - left, 400, &header, 1,
                                               rows.data(), static_cast<unsigned>(rows.size()));
        // Continues 14 points below the table's actual bottom. A height of 120 would give y = 480,
        // the rule at 486 and the first total at 470.
        y = 614 - fit.height - 14;

        // Totals under a rule.
        c.line_width(0.6);
        c.move_to(price_right - 80, y + 6);
        c.line_to(right, y + 6);
        c.path_paint("s");
        y -= 10;
        // With these items net is 1634.90 and the tax 310.631, shown as 310.63; the total prints
        // as 1,945.53.
        const double tax = net * 0.19;
        const struct {
            const char* label;
            double value;
            kest::IFont* font;
        } totals[] = {
            {"Net", net, regular}, {"VAT 19 %", tax, regular}, {"Total", net + tax, bold}};
        for (const auto& t : totals) {
            right_aligned(c, t.font, price_right, y, t.label);
            // The 6 points match the table's right padding, so the totals end where the cells of
            // the amount column do.
            right_aligned(c, t.font, amount_right - 6, y, money(t.value));
            y -= 16;
        }

        // The last total left the bold font on the canvas.
        c.text_font(regular);
        c.text(left, y - 30,
               "Payable within 14 days without deduction to IBAN DE02 2005 0550 "
               "1234 5678 90.");
        c.text(left, y - 44, "Thank you for your order.");
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
