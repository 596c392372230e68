// The table of a ledger, as several tests set it: a code column as wide as
// its content, a description taking the rest, and an amount column of a
// fixed width with decimal-aligned figures; the body in one font, the
// header rows in another, every second row striped.
#ifndef FOLVANE_TEST_LEDGER_TABLE_H
#define FOLVANE_TEST_LEDGER_TABLE_H

#include <folvane/table.h>

namespace testsupport {

struct LedgerTable {
    kest::TableColumn columns[3];
    kest::TableStyle style;
    kest::ParagraphStyle header_text;

    // body and bold must outlive the style (it points at them).
    LedgerTable(kest::IFont*& body, kest::IFont*& bold, double amount_width, double stripe)
    {
        columns[0].kind = kest::column_content;
        columns[0].width = 0;
        columns[1].kind = kest::column_relative;
        columns[2].kind = kest::column_fixed;
        columns[2].width = amount_width;
        columns[2].align = kest::align_right;
        columns[2].decimal = true;
        style.columns = columns;
        style.column_count = 3;
        style.text.fonts = &body;
        style.text.font_count = 1;
        header_text = style.text;
        header_text.fonts = &bold;
        style.header_text = &header_text;
        style.stripe_fill = stripe;
    }
    // The style points into the object itself.
    LedgerTable(const LedgerTable&) = delete;
    LedgerTable& operator=(const LedgerTable&) = delete;
};

}  // namespace testsupport

#endif
