#!/bin/sh
# Makes the pictures of the user's guide: the headless program types the
# keys of every docs/sessions/NAME.keys, and the screen it shows when the
# keys have run out, waiting for the next one, becomes docs/pictures/NAME.png;
# the same keys with --language en make docs/pictures/en/NAME.png.
#
#   scripts/guide-pictures.sh          # into docs/pictures, replacing them all
#   scripts/guide-pictures.sh FOLDER   # into FOLDER (the tests compare them)
#
# The program is build/src/app/knifeedge, built here as scripts/test.sh
# builds it, or the one that KNIFEEDGE_BINARY names.
#
# The pictures of the web page on a phone come from the key files of
# docs/sessions/page: each is tapped on the page's key pad in Chromium's
# emulation of a phone (tests/web/page-picture.mjs), and the phone's screen
# becomes docs/pictures/page/NAME.png.  Without a FOLDER the script makes
# them too, after building the page; with --page only them, into FOLDER
# or docs/pictures/page.
#
#   scripts/guide-pictures.sh --page [FOLDER]
set -e
here="$(pwd)"
page_only=""
if [ "$1" = "--page" ]; then
    page_only=yes
    shift
fi
out="$1"
cd "$(dirname "$0")/.."

# The pictures of the page into folder $1.
page_pictures() {
    . scripts/packages.sh
    knifeedge_ensure_packages emscripten chromium python3 nodejs
    scripts/web-build.sh >/dev/null
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    mkdir -p "$1"
    local keys pages=0
    for keys in docs/sessions/page/*.keys; do
        [ -f "$keys" ] || continue
        node tests/web/page-picture.mjs build-web/site "$keys" "$1/$(basename "$keys" .keys).png"
        pages=$((pages + 1))
    done
    echo "$pages pictures of the page in $1"
}
if [ -n "$page_only" ]; then
    case "$out" in
        "") out="$PWD/docs/pictures/page"; rm -f "$out"/*.png ;;
        /*) ;;
        *) out="$here/$out" ;;
    esac
    page_pictures "$out"
    exit 0
fi
case "$out" in
    "") out="$PWD/docs/pictures" ;;
    /*) ;;
    *) out="$here/$out" ;;
esac

if [ -z "$KNIFEEDGE_BINARY" ]; then
    . scripts/packages.sh
    knifeedge_ensure_packages $knifeedge_test_packages
    . scripts/build-tree.sh
    knifeedge_build_target knifeedge
    KNIFEEDGE_BINARY="$PWD/build/src/app/knifeedge"
fi
case "$KNIFEEDGE_BINARY" in
    /*) ;;
    *) KNIFEEDGE_BINARY="$here/$KNIFEEDGE_BINARY" ;;
esac

dumps="$(mktemp -d)"
trap 'rm -rf "$dumps"' EXIT
trap 'exit 1' INT TERM

mkdir -p "$out" "$out/en"
# Into docs/pictures a picture whose key file is gone goes too; a folder
# given on the command line keeps whatever else it holds.
[ -n "$1" ] || rm -f "$out"/*.png "$out"/en/*.png
count=0
for keys in docs/sessions/*.keys; do
    [ -f "$keys" ] || continue
    name="$(basename "$keys" .keys)"
    for language in de en; do
        folder="$out"
        [ "$language" = de ] || folder="$out/$language"
        status=0
        "$KNIFEEDGE_BINARY" --headless --keys "$keys" --dump "$dumps/$language-$name" --language "$language" ||
            status=$?
        # 3: the keys ran out while the program waited for the next one, the
        # screen a reader of the guide sees at that step.
        if [ "$status" -ne 3 ]; then
            echo "$keys: the program ended with status $status instead of waiting for a key" >&2
            exit 1
        fi
        last="$(ls "$dumps/$language-$name"/[0-9]*.png | tail -n 1)"
        cp "$last" "$folder/$name.png"
        count=$((count + 1))
    done
done
[ "$count" -gt 0 ] || { echo "no key files in docs/sessions" >&2; exit 1; }
echo "$count pictures in $out"
if [ -z "$1" ]; then
    rm -f "$out"/page/*.png
    page_pictures "$out/page"
fi
