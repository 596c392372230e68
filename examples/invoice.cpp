// Invoice: one page with the sender and the customer, a table of items
// whose amounts are right-aligned, the totals with tax, and terms of
// payment. Shows measuring text (IFont::advance) to align it, and UTF-8
// text in the standard fonts.
//
//   invoice [output.pdf]
#include <folvane/folvane.h>

#include <cstdio>
#include <string>

namespace {

// 1,234.50: two decimals, thousands grouped.
std::string money(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    // Starts at the decimal point and moves left by three digits. 1234567.00 has i = 7, giving
    // 1234,567.00, then i = 4, giving 1,234,567.00; 412.90 has i = 3 and gets no comma. Each
    // insertion lies left of the one before, so i stays a valid position.
    for (std::size_t i = s.find('.'); i > 3; i -= 3)
        s.insert(i - 3, ",");
    return s;
}

// Shows text so that it ends at x = right.
void right_aligned(kest::ICanvas& c, kest::IFont* font, double right, double y,
                   const std::string& text)
{
    // The font set here must be the one that measures the text below, or the right edge would not
    // line up. A text 50 points wide with right = 370 starts at x = 320.
    c.text_font(font);
    c.text(right - font->advance(text.c_str()), y, text.c_str());
}

// One line of the table; the amount is not stored but computed from quantity and unit price when
// the line is drawn.
struct item {
    const char* description;
    int quantity;
    double unit_price;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "invoice.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        // The literals below contain characters such as ß, ü and ½ in UTF-8, so the profile has to
        // name that encoding.
        profile->set("text.encoding", "utf-8");
        profile->set("info.title", "Invoice 2026-0147");
        profile->set("info.creator", "examples/invoice");
        kest::document_ptr doc = kest::create_file(path, profile.get());
        kest::IFont* regular = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
        kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
        kest::IFont* title = doc->font_load("standard;name=Helvetica-Bold;size=22;enc=utf-8");

        // Lengths are in points, with margins of 56 on both sides, which puts right at 539.3. The
        // y axis points up, so moving down the page means subtracting from y.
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
        double y = 770;
        for (const char* line : sender) {
            right_aligned(c, regular, right, y, line);
            y -= 13;
        }
        // The customer's lines fall on 700, 687, 674 and 661; the number, date and customer number
        // at the right use the first three of these baselines.
        y = 700;
        for (const char* line : customer) {
            c.text(left, y, line);
            y -= 13;
        }
        right_aligned(c, bold, right, 700, "Invoice 2026-0147");
        right_aligned(c, regular, right, 687, "Date: 24 December 2026");
        right_aligned(c, regular, right, 674, "Customer no. 30518");

        // The items: a header on a grey band, a line each.
        const item items[] = {
            {"Torque wrench, 40–200 Nm", 4, 189.00},
            {"Socket set, ½ inch drive, 24 pieces", 4, 74.50},
            {"Calibration certificate", 4, 35.00},
            {"Workbench vice, 150 mm", 1, 412.90},
            {"Delivery, insured", 1, 28.00},
        };
        // Right edges of the numeric columns. Amounts end 6 points further in, matching the indent
        // of the descriptions, so that text keeps clear of the band's ends.
        const double qty_right = 370, price_right = 450, amount_right = right;
        y = 600;
        c.color_space("f", kest::cs_gray);
        c.color("f", 0.88);
        // The band reaches from 594 to 614, around the header's baseline at 600.
        c.rectangle(left, y - 6, right - left, 20);
        c.path_paint("f");
        // Text is painted in the fill colour, so without this return to black the header would
        // vanish into the grey band.
        c.color("f", 0);
        c.text_font(bold);
        c.text(left + 6, y, "Description");
        right_aligned(c, bold, qty_right, y, "Qty");
        right_aligned(c, bold, price_right, y, "Unit price");
        right_aligned(c, bold, amount_right - 6, y, "Amount (EUR)");
        y -= 24;
        double net = 0;
        for (const item& it : items) {
            // The first item gives 4 × 189.00 = 756.00; the five together bring net to 1634.90.
            const double amount = it.quantity * it.unit_price;
            net += amount;
            c.text_font(regular);
            c.text(left + 6, y, it.description);
            right_aligned(c, regular, qty_right, y, std::to_string(it.quantity));
            right_aligned(c, regular, price_right, y, money(it.unit_price));
            right_aligned(c, regular, amount_right - 6, y, money(amount));
            y -= 18;
        }

        // Totals under a rule.
        c.line_width(0.6);
        // After five items y is 486, so the rule lies at 492, 12 points below the last item's
        // baseline, and runs from x = 370 to the right margin.
        c.move_to(price_right - 80, y + 6);
        c.line_to(right, y + 6);
        c.path_paint("s");
        y -= 10;
        // Tax and total stay unrounded until money prints them: 1634.90 × 0.19 = 310.631 shows as
        // 310.63, and the total of 1945.531 as 1,945.53.
        const double tax = net * 0.19;
        const struct {
            const char* label;
            double value;
            kest::IFont* font;
        } totals[] = {
            {"Net", net, regular}, {"VAT 19 %", tax, regular}, {"Total", net + tax, bold}};
        // Labels end at the unit price column's edge and values at that of the amounts, so the
        // totals continue the table's columns.
        for (const auto& t : totals) {
            right_aligned(c, t.font, price_right, y, t.label);
            right_aligned(c, t.font, amount_right - 6, y, money(t.value));
            y -= 16;
        }

        c.text_font(regular);
        // Placed relative to the y that the totals left behind, so the terms move down when items
        // are added.
        c.text(left, y - 30,
               "Payable within 14 days without deduction to IBAN DE02 2005 0550 "
               "1234 5678 90.");
        c.text(left, y - 44, "Thank you for your order.");
        // The page has to be ended before the document is finalized.
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        // A library error from any step above ends here with exit status 1; the path is printed
        // only when the document was completed.
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
