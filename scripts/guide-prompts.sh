#!/bin/sh
# Makes the web page's table of the program's texts in English from the
# user's guide: the table of the section "Every text of the program in
# English" of docs/guide.md becomes the HTML table of docs/prompts.html,
# which the page's site carries beside index.html.
#
#   scripts/guide-prompts.sh          # writes docs/prompts.html
#   scripts/guide-prompts.sh FILE     # writes FILE instead (the tests compare it)
#
# In the table's cells `code` becomes <code>, **strong** <strong> and *em*
# <em>; a row whose first cell is all strong and whose others are empty
# heads the rows below it.  The table itself is made by
# scripts/guide-texts.sh from the program's table of texts.
set -e
here="$(pwd)"
target="$1"
cd "$(dirname "$0")/.."
case "$target" in
    "") target="$PWD/docs/prompts.html" ;;
    /*) ;;
    *) target="$here/$target" ;;
esac

page="$(mktemp)"
trap 'rm -f "$page" "$page.rows"' EXIT
trap 'exit 1' INT TERM

awk '
function escaped(c) {
    if (c == "&") return "&amp;"
    if (c == "<") return "&lt;"
    if (c == ">") return "&gt;"
    return c
}
# One cell of the Markdown table as HTML.
function cell_html(text,    out, i, c, in_code, in_strong, in_em) {
    out = ""
    in_code = 0; in_strong = 0; in_em = 0
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "`") {
            out = out (in_code ? "</code>" : "<code>")
            in_code = !in_code
        } else if (in_code) {
            out = out escaped(c)
        } else if (substr(text, i, 2) == "**") {
            out = out (in_strong ? "</strong>" : "<strong>")
            in_strong = !in_strong
            i++
        } else if (c == "*") {
            out = out (in_em ? "</em>" : "<em>")
            in_em = !in_em
        } else {
            out = out escaped(c)
        }
    }
    if (in_code || in_strong || in_em) {
        print "docs/guide.md:" NR ": an unclosed ` or * in a cell" > "/dev/stderr"
        failed = 1
    }
    return out
}
function trimmed(s) {
    sub(/^[ \t]+/, "", s)
    sub(/[ \t]+$/, "", s)
    return s
}
/^## / {
    in_section = ($0 == "## Every text of the program in English")
    if (in_section) found = 1
    next
}
in_section && /^\|/ {
    line = $0
    sub(/^\|/, "", line)
    sub(/\|[ \t]*$/, "", line)
    split(line, cells, "|")
    first = trimmed(cells[1])
    second = trimmed(cells[2])
    third = trimmed(cells[3])
    rows++
    if (rows == 1) next                 # the header row
    if (first ~ /^-+$/) next            # the line under it
    if (second == "" && third == "" && first ~ /^\*\*.*\*\*$/) {
        heading = substr(first, 3, length(first) - 4)
        printf "<tr><th colspan=\"3\" scope=\"rowgroup\">%s</th></tr>\n", cell_html(heading)
    } else {
        printf "<tr><td>%s</td><td>%s</td><td>%s</td></tr>\n", cell_html(first), cell_html(second), cell_html(third)
        texts++
    }
}
END {
    if (!found || texts == 0) {
        print "docs/guide.md: no table in the section \"Every text of the program in English\"" > "/dev/stderr"
        exit 1
    }
    if (failed) exit 1
}
' docs/guide.md >"$page.rows"

{
    cat <<'EOF'
<!doctype html>
<!-- Made by scripts/guide-prompts.sh from the table of docs/guide.md. -->
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>knifeedge: the screen's texts in English</title>
<link rel="icon" href="data:,">
<style>
  html, body { margin: 0; background: #000; color: #bbb; }
  body { max-width: 52em; margin: 0 auto; padding: 0 1em 2em;
         font: 14px/1.4 sans-serif; }
  h1 { font-size: 1.2em; margin: 0.6em 0 0.3em; color: #fff; }
  a { color: #8cf; }
  table { border-collapse: collapse; width: 100%; }
  th, td { text-align: left; vertical-align: top; padding: 0.15em 0.6em;
           border-bottom: 1px solid #333; }
  th { color: #ff5; padding-top: 0.8em; }
  code { font-family: monospace; white-space: pre; color: #fff; }
</style>
</head>
<body>
<h1>knifeedge: what the German screen says</h1>
<p>Every text the program shows, screen by screen: in German, as the English
  screen shows it (the page's switch "English"), and its meaning. Where a text
  holds a number, the line is shown with the number of the example mirror of
  the user's guide (150 mm f/8, five zones).
  <a href="index.html">Back to the program</a>.</p>
<table>
<thead><tr><th scope="col">On the screen</th><th scope="col">On the screen in English</th><th scope="col">Meaning</th></tr></thead>
<tbody>
EOF
    cat "$page.rows"
    cat <<'EOF'
</tbody>
</table>
</body>
</html>
EOF
} >"$page"
rm -f "$page.rows"
cp "$page" "$target"
