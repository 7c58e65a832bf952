#!/bin/sh
# Makes the user's guide's table of every text of the program, German and
# English screen texts beside their meaning, from the program's own table of
# texts (printed by knifeedge-texts) and the rows of docs/guide-texts.tsv:
# the table between its two marking comments in docs/guide.md is replaced.
# Run scripts/guide-prompts.sh afterwards for the page's copy.
#
#   scripts/guide-texts.sh          # rewrites the table in docs/guide.md
#   scripts/guide-texts.sh FILE     # writes the whole guide to FILE instead (the tests compare it)
#
# The tool is build/tools/texts/knifeedge-texts, built here as
# scripts/test.sh builds it; KNIFEEDGE_TEXTS names another, and with
# KNIFEEDGE_BINARY set the one of that program's build tree is taken.
set -e
here="$(pwd)"
target="$1"
cd "$(dirname "$0")/.."
case "$target" in
    "") target="$PWD/docs/guide.md" ;;
    /*) ;;
    *) target="$here/$target" ;;
esac

if [ -z "$KNIFEEDGE_TEXTS" ] && [ -n "$KNIFEEDGE_BINARY" ]; then
    KNIFEEDGE_TEXTS="$(dirname "$KNIFEEDGE_BINARY")/../../tools/texts/knifeedge-texts"
fi
if [ -z "$KNIFEEDGE_TEXTS" ]; then
    . scripts/packages.sh
    knifeedge_ensure_packages $knifeedge_test_packages
    . scripts/build-tree.sh
    knifeedge_build_target knifeedge_texts
    KNIFEEDGE_TEXTS="$PWD/build/tools/texts/knifeedge-texts"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
"$KNIFEEDGE_TEXTS" >"$work/texts"

awk -F '\t' -v texts="$work/texts" '
BEGIN {
    while ((getline line < texts) > 0) {
        split(line, f, "\t")
        german[f[1]] = f[5]
        english[f[1]] = f[6]
    }
}
function trimmed(s) {
    sub(/^ +/, "", s)
    sub(/ +$/, "", s)
    return s
}
# The template with every {name}, {name=NUMBER} and {name~} replaced by the
# text of that name in `set`.
function expanded(template, set,    out, brace, shut, item, name, value, text, field) {
    out = ""
    while ((brace = index(template, "{")) > 0) {
        shut = index(template, "}")
        item = substr(template, brace + 1, shut - brace - 1)
        out = out substr(template, 1, brace - 1)
        template = substr(template, shut + 1)
        name = item
        value = ""
        if (item ~ /=/) { name = substr(item, 1, index(item, "=") - 1); value = substr(item, index(item, "=") + 1) }
        if (item ~ /~$/) name = substr(item, 1, length(item) - 1)
        if (!(name in german)) {
            print "docs/guide-texts.tsv:" NR ": no text \"" name "\" in the program" > "/dev/stderr"
            failed = 1
            continue
        }
        text = set == "de" ? german[name] : english[name]
        if (value != "" && match(text, /#+/)) {
            field = sprintf("%" RLENGTH "s", value)
            text = substr(text, 1, RSTART - 1) field substr(text, RSTART + RLENGTH)
        }
        # The lambda stands at the right of its gap, against a "/".
        if (item ~ /~$/) { gsub(/   \//, " λ/", text); gsub(/   /, " λ ", text) }
        out = out text
    }
    return trimmed(out template)
}
/^#/ || /^$/ { next }
/^= / { printf "| **%s** | | |\n", substr($0, 3); next }
{ printf "| `%s` | `%s` | %s |\n", expanded($1, "de"), expanded($1, "en"), $2 }
END { if (failed) exit 1 }
' docs/guide-texts.tsv >"$work/rows"

start='<!-- The table below is made by scripts/guide-texts.sh from docs/guide-texts.tsv and the program'"'"'s own table of texts. -->'
end='<!-- The end of the table made by scripts/guide-texts.sh. -->'
awk -v start="$start" -v end="$end" -v rows="$work/rows" '
$0 == start {
    print
    print ""
    print "| On the screen | On the screen in English | Meaning |"
    print "|---|---|---|"
    while ((getline line < rows) > 0) print line
    print ""
    skipping = 1
    found = 1
    next
}
$0 == end { skipping = 0 }
!skipping { print }
END {
    if (!found) {
        print "docs/guide.md: no line \"" start "\"" > "/dev/stderr"
        exit 1
    }
}
' docs/guide.md >"$work/guide.md"
cp "$work/guide.md" "$target"
