#!/bin/sh
# The results file through a spreadsheet and back: a headless session logs
# a results file, LibreOffice Calc opens it and saves it again as CSV (as
# it saves it by default, and as it saves it in a German locale, with ";"
# between the fields and decimal commas, once with the cells as shown and
# once as stored), and `knifeedge report` must give the same report of each
# as of the program's own file; --resume must still refuse each as a
# results file.  Not part of the tests (LibreOffice is large).
#
#   scripts/spreadsheet-roundtrip.sh             # builds build-roundtrip/ if needed
#   KNIFEEDGE=build/src/app/knifeedge scripts/spreadsheet-roundtrip.sh
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_spreadsheet_tools

knifeedge="${KNIFEEDGE:-}"
if [ -z "$knifeedge" ]; then
    cmake -S . -B build-roundtrip -DCMAKE_BUILD_TYPE=Release -DKNIFEEDGE_WITH_SDL=OFF -DKNIFEEDGE_TESTS=OFF \
        -DKNIFEEDGE_BENCHMARKS=OFF >/dev/null
    cmake --build build-roundtrip --target knifeedge -j 4 >/dev/null
    knifeedge=build-roundtrip/src/app/knifeedge
fi
knifeedge="$(cd "$(dirname "$knifeedge")" && pwd)/$(basename "$knifeedge")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Two sittings' worth: a 150 mm f/8 paraboloid with three zones, three sets
# of readings, the last at another magnification; numbers small enough for
# an exponent among them.
printf '\n150\n1200\n3\n-1\n30\n55\n75\n0\n0.31\n0.6\n100\n3\n0.01\n0.3\n0.62\n100\n3\n0.00001\n0.29\n0.61\n7\n5' >s.keys
"$knifeedge" --headless --keys s.keys --log "$work/own.csv"
"$knifeedge" report own.csv >own.txt

# A profile for LibreOffice of its own; the second one in a German locale.
mkdir -p en/user de/user
cat >de/user/registrymodifications.xcu <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>de-DE</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="DefaultLocale" oor:op="fuse"><value>de-DE</value></prop></item>
</oor:items>
XCU

failed=0
# name, profile, export options (field separator, text delimiter, UTF-8,
# first line; token 9: the cells as shown).
roundtrip() {
    name="$1"
    profile="$2"
    options="$3"
    mkdir -p "$name"
    # The program's file is read as it is: "," between fields, "." in
    # numbers (language en-US), UTF-8.
    soffice -env:UserInstallation="file://$work/$profile" --headless --infilter="CSV:44,34,76,1,,1033" \
        --convert-to "csv:Text - txt - csv (StarCalc):$options" --outdir "$name" own.csv >"$name.log" 2>&1 ||
        { echo "$name: soffice failed"; cat "$name.log"; failed=1; return; }
    status=0
    "$knifeedge" report "$name/own.csv" >"$name.txt" 2>"$name.err" || status=$?
    first="$(head -n 1 "$name/own.csv" | cut -c 1-60)"
    if [ "$status" -eq 0 ] && cmp -s own.txt "$name.txt" && [ ! -s "$name.err" ]; then
        echo "$name: the same report ($(wc -l <"$name/own.csv") lines, header $first...)"
    else
        echo "$name: NOT the same report (status $status)"
        cat "$name.err"
        diff own.txt "$name.txt" | head -n 20
        failed=1
    fi
    resume_status=0
    "$knifeedge" --resume "$name/own.csv" >/dev/null 2>"$name.resume" || resume_status=$?
    if [ "$resume_status" -ne 2 ] || ! grep -q "it is a results file" "$name.resume"; then
        echo "$name: --resume did not refuse it as a results file (status $resume_status)"
        cat "$name.resume"
        failed=1
    fi
}

roundtrip calc-default en "44,34,76,1"
roundtrip calc-german de "59,34,76,1"
roundtrip calc-german-stored de "59,34,76,1,,1031,true,false,false"
[ "$failed" -eq 0 ] && echo "All spreadsheet round trips give the program's report."
exit "$failed"
