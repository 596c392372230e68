// A Factur-X (ZUGFeRD 2) e-invoice: a PDF/A-3b invoice that carries its
// machine-readable form, a CII XML of the EN 16931 profile made from the
// same items as the page, for e-invoicing software to read. Shows doc.pdfa,
// the standard fonts embedded for PDF/A, and attach_facturx.
//
//   invoice_facturx [output.pdf]
#include <folvane/folvane.h>

#include <cstdio>
#include <string>

namespace {

// Draws an invoice page by hand and attaches the same invoice as XML to the PDF. Both forms are
// fed from one item table: main adds up the net and the tax while drawing, then passes these two
// sums to cii_xml, so page and XML cannot disagree on amounts. Invoice number, dates, parties and
// account are written out separately in both places and have to be changed together. The
// attachment is made after the page has ended and before the document is finalized.
struct item {
    const char* description;
    int quantity;
    double unit_price;
};

// Read by the page loop and by cii_xml. A description goes into the XML as it stands, so it must
// not contain markup characters such as & or <.
const item k_items[] = {
    {"Report layout, 12 pages", 12, 85.00},
    {"Chart set, bar and line", 3, 140.00},
    {"Font licence review", 1, 260.00},
};
// The rate is also spelled out as "19.00" twice in the XML and as "VAT 19 %" on the page; a change
// here must be made there too.
const double k_vat = 0.19;

// Two decimals, "." as the point: the form of CII amounts and of the page.
std::string amount(double v)
{
    char buf[32];
    // The small addition lifts values that are a half cent in decimal but are stored slightly
    // lower in binary. 1.005 is held as 1.00499..., which would print as 1.00; with the addition
    // it prints as 1.01.
    std::snprintf(buf, sizeof buf, "%.2f", v + 1e-9);
    return buf;
}

// Starts the text its own width to the left of the given edge. It leaves its font set on the
// canvas, so callers that draw directly afterwards choose theirs again.
void right_aligned(kest::ICanvas& c, kest::IFont* font, double right, double y,
                   const std::string& text)
{
    c.text_font(font);
    c.text(right - font->advance(text.c_str()), y, text.c_str());
}

// The invoice as a CII document (UN/CEFACT Cross Industry Invoice), EN 16931
// profile: the same number, parties, items and totals as the page.
std::string cii_xml(double net, double tax)
{
    // Number and date repeat what main prints on the page, 2027-0001 and 2 January 2027.
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rsm:CrossIndustryInvoice "
        "xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
        "xmlns:ram=\"urn:un:unece:uncefact:data:standard:"
        "ReusableAggregateBusinessInformationEntity:100\" "
        "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
        "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
        "<ram:ID>urn:cen.eu:en16931:2017</ram:ID>"
        "</ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>\n"
        "<rsm:ExchangedDocument><ram:ID>2027-0001</ram:ID><ram:TypeCode>380</ram:TypeCode>"
        "<ram:IssueDateTime><udt:DateTimeString format=\"102\">20270102</udt:DateTimeString>"
        "</ram:IssueDateTime></rsm:ExchangedDocument>\n"
        "<rsm:SupplyChainTradeTransaction>\n";
    // Line numbers start at 1 and follow the table's order, giving 1, 2 and 3 here.
    int line = 1;
    for (const item& it : k_items) {
        // The line total uses the same product and the same formatting as the page's amount
        // column: 12 × 85.00 becomes 1020.00. The first literal is joined to a std::string, which
        // makes the rest of the chain string concatenation.
        x += "<ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument>"
             "<ram:LineID>" + std::to_string(line++) + "</ram:LineID>"
             "</ram:AssociatedDocumentLineDocument><ram:SpecifiedTradeProduct><ram:Name>" +
             std::string(it.description) +
             "</ram:Name></ram:SpecifiedTradeProduct><ram:SpecifiedLineTradeAgreement>"
             "<ram:NetPriceProductTradePrice><ram:ChargeAmount>" + amount(it.unit_price) +
             "</ram:ChargeAmount></ram:NetPriceProductTradePrice>"
             "</ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery>"
             "<ram:BilledQuantity unitCode=\"C62\">" + std::to_string(it.quantity) +
             "</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>"
             "<ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax>"
             "<ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S</ram:CategoryCode>"
             "<ram:RateApplicablePercent>19.00</ram:RateApplicablePercent>"
             "</ram:ApplicableTradeTax><ram:SpecifiedTradeSettlementLineMonetarySummation>"
             "<ram:LineTotalAmount>" + amount(it.quantity * it.unit_price) +
             "</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation>"
             "</ram:SpecifiedLineTradeSettlement></ram:IncludedSupplyChainTradeLineItem>\n";
    }
    // Agreement, delivery and settlement follow the line items in the order the CII schema
    // prescribes. Net appears three times, as tax basis, line total and taxable total, because the
    // invoice has no charges or allowances between them. Grand total and amount due are equal
    // since nothing has been prepaid. With these items that is 1700.00 net, 323.00 tax and 2023.00
    // in total.
    x += "<ram:ApplicableHeaderTradeAgreement><ram:BuyerReference>PO-77-2026"
         "</ram:BuyerReference><ram:SellerTradeParty><ram:Name>Folvane Beispiel GmbH"
         "</ram:Name><ram:PostalTradeAddress><ram:PostcodeCode>10115</ram:PostcodeCode>"
         "<ram:LineOne>Musterstraße 1</ram:LineOne><ram:CityName>Berlin</ram:CityName>"
         "<ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>"
         "<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\">DE123456789</ram:ID>"
         "</ram:SpecifiedTaxRegistration></ram:SellerTradeParty><ram:BuyerTradeParty>"
         "<ram:Name>Exemple Client SARL</ram:Name><ram:PostalTradeAddress>"
         "<ram:PostcodeCode>75001</ram:PostcodeCode><ram:LineOne>12 rue de l'Exemple"
         "</ram:LineOne><ram:CityName>Paris</ram:CityName><ram:CountryID>FR</ram:CountryID>"
         "</ram:PostalTradeAddress></ram:BuyerTradeParty>"
         "</ram:ApplicableHeaderTradeAgreement>\n"
         "<ram:ApplicableHeaderTradeDelivery><ram:ActualDeliverySupplyChainEvent>"
         "<ram:OccurrenceDateTime><udt:DateTimeString format=\"102\">20261230"
         "</udt:DateTimeString></ram:OccurrenceDateTime></ram:ActualDeliverySupplyChainEvent>"
         "</ram:ApplicableHeaderTradeDelivery>\n"
         "<ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR"
         "</ram:InvoiceCurrencyCode><ram:SpecifiedTradeSettlementPaymentMeans>"
         "<ram:TypeCode>58</ram:TypeCode><ram:PayeePartyCreditorFinancialAccount>"
         "<ram:IBANID>DE02120300000000202051</ram:IBANID>"
         "</ram:PayeePartyCreditorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>"
         "<ram:ApplicableTradeTax><ram:CalculatedAmount>" + amount(tax) +
         "</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>" +
         amount(net) +
         "</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode>"
         "<ram:RateApplicablePercent>19.00</ram:RateApplicablePercent></ram:ApplicableTradeTax>"
         "<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime>"
         "<udt:DateTimeString format=\"102\">20270201</udt:DateTimeString>"
         "</ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>"
         "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:LineTotalAmount>" +
         amount(net) + "</ram:LineTotalAmount><ram:TaxBasisTotalAmount>" + amount(net) +
         "</ram:TaxBasisTotalAmount><ram:TaxTotalAmount currencyID=\"EUR\">" + amount(tax) +
         "</ram:TaxTotalAmount><ram:GrandTotalAmount>" + amount(net + tax) +
         "</ram:GrandTotalAmount><ram:DuePayableAmount>" + amount(net + tax) +
         "</ram:DuePayableAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "</ram:ApplicableHeaderTradeSettlement>\n"
         "</rsm:SupplyChainTradeTransaction>\n</rsm:CrossIndustryInvoice>\n";
    return x;
}

}  // namespace

// Keeps one running baseline, y, from the heading to the payment terms. The net sum grows in the
// same loop that draws the items, so the tax, the totals and the XML have to come after it.
int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "invoice_facturx.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        // PDF/A-3b, which Factur-X asks for: every font is embedded (the
        // standard ones as their URW equivalents), with XMP metadata and
        // the sRGB output intent.
        profile->set("doc.pdfa", "3b");
        profile->set("text.encoding", "utf-8");
        profile->set("info.title", "Invoice 2027-0001");
        profile->set("info.author", "Folvane Beispiel GmbH");
        profile->set("info.creator", "examples/invoice_facturx");
        // The settings are complete at this point: the document is created from the profile, so
        // the PDF/A mode has to be in it beforehand.
        kest::document_ptr doc = kest::create_file(path, profile.get());
        kest::IFont* regular = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
        kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
        kest::IFont* title = doc->font_load("standard;name=Helvetica-Bold;size=22;enc=utf-8");

        const double width = 595.3, left = 56, right = width - 56;
        doc->page_start(width, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(title);
        c.text(left, 770, "Invoice");
        const char* const seller[] = {"Folvane Beispiel GmbH", "Musterstraße 1", "10115 Berlin",
                                      "VAT DE123456789"};
        const char* const buyer[] = {"Exemple Client SARL", "12 rue de l'Exemple",
                                     "75001 Paris", "Your order PO-77-2026"};
        // The seller's four lines go down from 770 to 731; the buyer's block then starts afresh at
        // 700 on the left.
        double y = 770;
        for (const char* line : seller) {
            right_aligned(c, regular, right, y, line);
            y -= 13;
        }
        y = 700;
        // Set explicitly, so that the buyer's lines do not depend on the font right_aligned
        // happened to use last.
        c.text_font(regular);
        for (const char* line : buyer) {
            c.text(left, y, line);
            y -= 13;
        }
        right_aligned(c, bold, right, 700, "Invoice 2027-0001");
        right_aligned(c, regular, right, 687, "Date: 2 January 2027");
        right_aligned(c, regular, right, 674, "Delivered: 30 December 2026");

        // Right edges of the quantity and unit price columns. Amounts end 6 points inside the
        // right margin, mirroring the 6 points before the descriptions.
        const double qty_right = 370, price_right = 450;
        y = 600;
        c.color_space("f", kest::cs_gray);
        c.color("f", 0.88);
        // The band reaches from 594 to 614 around the header's baseline at 600. It is painted
        // before the text, since later painting covers earlier.
        c.rectangle(left, y - 6, right - left, 20);
        c.path_paint("f");
        // Text is painted in the fill colour, so without going back to black the rest of the page
        // would be in the band's light grey.
        c.color("f", 0);
        c.text_font(bold);
        c.text(left + 6, y, "Description");
        right_aligned(c, bold, qty_right, y, "Qty");
        right_aligned(c, bold, price_right, y, "Unit price");
        right_aligned(c, bold, right - 6, y, "Amount (EUR)");
        // The first item stands at 576 and the next ones 18 lower each, which leaves y at 522
        // after three items.
        y -= 24;
        double net = 0;
        for (const item& it : k_items) {
            net += it.quantity * it.unit_price;
            // Needed in each round: the header left the bold font set before the first item.
            c.text_font(regular);
            c.text(left + 6, y, it.description);
            right_aligned(c, regular, qty_right, y, std::to_string(it.quantity));
            right_aligned(c, regular, price_right, y, amount(it.unit_price));
            right_aligned(c, regular, right - 6, y, amount(it.quantity * it.unit_price));
            y -= 18;
        }
        const double tax = net * k_vat;
        c.line_width(0.6);
        // The rule lies at 528, between the last item at 540 and the first total at 512.
        c.move_to(price_right - 80, y + 6);
        c.line_to(right, y + 6);
        c.path_paint("s");
        y -= 10;
        const struct {
            const char* label;
            double value;
            kest::IFont* font;
        } totals[] = {{"Net", net, regular}, {"VAT 19 %", tax, regular},
                      {"Total", net + tax, bold}};
        // Labels end at the unit price edge and values at the amount edge, so the figures stand
        // under the amount column, at 512, 496 and 480.
        for (const auto& t : totals) {
            right_aligned(c, t.font, price_right, y, t.label);
            right_aligned(c, t.font, right - 6, y, amount(t.value));
            y -= 16;
        }
        // The total was drawn in bold; the terms return to the regular font.
        c.text_font(regular);
        c.text(left, y - 30, "Payable by 1 February 2027 to IBAN DE02 1203 0000 0000 2020 51.");
        c.text(left, y - 44,
               "This PDF/A-3 file carries the invoice as factur-x.xml (EN 16931).");
        doc->page_end();

        // The XML, under its standard name, with the Factur-X metadata.
        const std::string xml = cii_xml(net, tax);
        // The profile named here has to agree with the guideline identifier that cii_xml writes
        // into the XML. The data is passed with its length, and xml stays alive until after
        // finalize_doc.
        doc->attach_facturx(xml.data(), xml.size(), "profile=EN 16931");
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    // The path is printed once the document has been finalized; a library exception ends with its
    // description on stderr and status 1 instead.
    std::printf("%s\n", path);
    return 0;
}
