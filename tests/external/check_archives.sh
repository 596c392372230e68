#!/usr/bin/env bash
# The archive files of make demo: the showcase as PDF/A-2b and the Factur-X
# invoice as PDF/A-3b pass veraPDF (one run, each against the level its
# metadata claims) and qpdf; the invoice's XML comes back through
# pdfdetach, well-formed and of the EN 16931 profile.
#
#   check_archives.sh SOURCE_DIR SHOWCASE INVOICE_FACTURX
set -euo pipefail
src_dir=$1
showcase=$2
invoice=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$src_dir/tests/lsan.supp}:print_suppressions=0"

"$showcase" --pdfa "$work/showcase-pdfa.pdf" > /dev/null
"$invoice" "$work/invoice-facturx.pdf" > /dev/null
for f in showcase-pdfa invoice-facturx; do
  qpdf --check "$work/$f.pdf" > /dev/null
done
report=$("$src_dir/tools/verapdf/cli/verapdf" --format text -v \
  "$work/showcase-pdfa.pdf" "$work/invoice-facturx.pdf" 2>&1 || true)
grep -qx "PASS $work/showcase-pdfa.pdf 2b" <<< "$report" \
  || { echo "showcase-pdfa.pdf: $report"; exit 1; }
grep -qx "PASS $work/invoice-facturx.pdf 3b" <<< "$report" \
  || { echo "invoice-facturx.pdf: $report"; exit 1; }

mkdir "$work/xml"
pdfdetach -saveall -o "$work/xml" "$work/invoice-facturx.pdf"
python3 - "$work/xml/factur-x.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ram = "{urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100}"
ids = [e.text for e in root.iter(ram + "ID")]
assert "urn:cen.eu:en16931:2017" in ids, ids
total = [e.text for e in root.iter(ram + "GrandTotalAmount")]
assert total == ["2023.00"], total
PY
echo "showcase-pdfa.pdf 2b, invoice-facturx.pdf 3b: veraPDF passes; factur-x.xml reads back"
