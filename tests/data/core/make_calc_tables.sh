#!/bin/sh
# Remakes tables/calc_*.xml from calc_*.csv with LibreOffice Calc, headless, as the localization
# table's authors save it ("MS Excel 2003 XML"). The results are committed so that the tests read
# a real spreadsheet program's output without needing one; run this again after editing a CSV.
# Needs Debian's libreoffice-calc.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for csv in calc_*.csv; do
  # CSV options: comma separator (44), double-quote text delimiter (34), UTF-8 (76), from line 1.
  soffice --headless "-env:UserInstallation=file://$work/profile" --infilter=CSV:44,34,76,1 \
    --convert-to 'xml:MS Excel 2003 XML' --outdir "$work" "$csv"
  cp "$work/${csv%.csv}.xml" "tables/${csv%.csv}.xml"
done
