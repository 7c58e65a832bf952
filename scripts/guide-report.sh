#!/bin/sh
# Makes the guide's pictures of the figuring report, docs/report/report.png
# and, of the same page, its Couder criterion (criterion.png) and its
# Millies-Lacroix plot (millies-lacroix.png): the headless program replays
# the sessions docs/report/*.keys one after the other, each at its own date
# (a sitting of five sets, then one a week and one two weeks later),
# logging their results to one file; `knifeedge report -o` makes the page
# of that file, and headless Chromium takes its picture, and one of each
# part taken out of the page into a page of its own.
#
# The program is build/src/app/knifeedge, built here as scripts/test.sh
# builds it, or the one that KNIFEEDGE_BINARY names.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages faketime chromium python3
if [ -z "$KNIFEEDGE_BINARY" ]; then
    . scripts/build-tree.sh
    knifeedge_build_target knifeedge
    KNIFEEDGE_BINARY="$PWD/build/src/app/knifeedge"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
set -- "2026-03-01 21:00:00" "2026-03-08 20:30:00" "2026-03-15 21:15:00"
for keys in docs/report/*.keys; do
    [ $# -gt 0 ] || { echo "more sessions in docs/report than dates here" >&2; exit 1; }
    TZ=UTC faketime "$1" "$KNIFEEDGE_BINARY" --headless --no-session --keys "$keys" --log "$work/mirror.csv"
    shift
done
"$KNIFEEDGE_BINARY" report -o "$work/report.html" "$work/mirror.csv"
# Chromium as root runs only without its sandbox; a profile of its own.
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
chromium --headless $sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile" \
    --window-size=760,1180 --screenshot="$work/report.png" "file://$work/report.html" 2>/dev/null
cp "$work/report.png" docs/report/report.png
echo "docs/report/report.png"

# A part of the page: the text from the first mark to the second, with
# the page's head, as a page of its own.
part() {
    python3 - "$work/report.html" "$2" "$3" "$work/$1.html" <<'PY'
import sys
page, start, end, out = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
text = open(page, encoding='utf-8').read()
head = text[:text.index('<main>') + len('<main>')]
a = text.index(start)
b = text.index(end, a)
open(out, 'w', encoding='utf-8').write(head + text[a:b] + '</main></body></html>\n')
PY
    chromium --headless $sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile" \
        --window-size="760,$4" --screenshot="$work/$1.png" "file://$work/$1.html" 2>/dev/null
    cp "$work/$1.png" "docs/report/$1.png"
    echo "docs/report/$1.png"
}
part criterion '<p class="criterion">' '<svg' 330
part millies-lacroix '</tbody></table><svg' '<h3>Readings' 430
