#!/bin/sh
# Builds the Debian package (scripts/package.sh) and checks it as a
# distribution would: its contents list every file the program installs,
# lintian finds no error, the menu entry and the AppStream metadata pass
# their validators, and the manual page renders without a groff warning.
set -e
cd "$(dirname "$0")/.."
. scripts/packages.sh
knifeedge_ensure_packages $knifeedge_package_tools

deb="$(scripts/package.sh | tail -n 1)"
[ -f "$deb" ] || { echo "package-test: no package built" >&2; exit 1; }
# The sizes of the desktop icons, each a hicolor folder of its own.
icon_sizes="16 22 24 32 48 64 128 256"
failed=0
fail() {
    echo "package-test: $*" >&2
    failed=1
}

case "$(basename "$deb")" in
    knifeedge_[0-9]*_"$(dpkg --print-architecture)".deb) ;;
    *) fail "$(basename "$deb") is not named knifeedge_VERSION_ARCH.deb" ;;
esac

contents="$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|')"
appid_metainfo="$(echo "$contents" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$' || true)"
[ -n "$appid_metainfo" ] || fail "no AppStream file under /usr/share/metainfo"
for f in /usr/bin/knifeedge /usr/lib/knifeedge/knifeedge-window.so \
         /usr/share/applications/knifeedge.desktop /usr/share/man/man1/knifeedge.1.gz \
         /usr/share/doc/knifeedge/README.md /usr/share/doc/knifeedge/LICENSE \
         /usr/share/doc/knifeedge/copyright /usr/share/doc/knifeedge/THIRD-PARTY-NOTICES \
         /usr/share/doc/knifeedge/changelog.gz \
         /usr/share/doc/knifeedge/docs/guide.md /usr/share/doc/knifeedge/docs/guide.html \
         /usr/share/doc/knifeedge/docs/prompts.html; do
    echo "$contents" | grep -qx "$f" || fail "$f is not in the package"
done
for size in $icon_sizes; do
    f="/usr/share/icons/hicolor/${size}x${size}/apps/knifeedge.png"
    echo "$contents" | grep -qx "$f" || fail "$f is not in the package"
done

# The dependencies come from the binaries: the window module's SDL among them.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libsdl2 libpng16 libx11-6; do
    echo "$depends" | grep -q "$lib" || fail "Depends has no $lib: $depends"
done

# lintian exits non-zero on an error; warnings are shown but pass.
if ! lintian --fail-on error "$deb"; then
    fail "lintian reports errors"
fi

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/knifeedge.desktop" || fail "desktop-file-validate fails"
appstreamcli validate --no-net "$tree$appid_metainfo" || fail "appstreamcli validate fails"
# The icon the menu entry names is there at every size.
grep -qx 'Icon=knifeedge' "$tree/usr/share/applications/knifeedge.desktop" || fail "the menu entry names another icon"
# Its second action takes up the newest session that holds work.
grep -qx 'Exec=knifeedge --resume' "$tree/usr/share/applications/knifeedge.desktop" ||
    fail "the menu entry has no action that continues the last session"
for size in $icon_sizes; do
    file "$tree/usr/share/icons/hicolor/${size}x${size}/apps/knifeedge.png" | grep -q "PNG image data, $size x $size," ||
        fail "the ${size} px icon is not a $size x $size PNG"
done

# The guide reads without a network: every file that the README and the
# guide link to, its pictures among them, is in the package where the link
# points.
doc="$tree/usr/share/doc/knifeedge"
for page in README.md docs/guide.md docs/guide.html; do
    case "$page" in
        *.md) links="$(grep -oE '\]\([^)#]*\)' "$doc/$page" | sed 's/^](//; s/)$//')" ;;
        *) links="$(grep -oE '(src|href)="[^"#]*"' "$doc/$page" | sed 's/^[a-z]*="//; s/"$//')" ;;
    esac
    for link in $(echo "$links" | grep -v '^[a-z]*:' | sort -u); do
        [ -e "$(dirname "$doc/$page")/$link" ] || fail "$page links to $link, which is not in the package"
    done
done
echo "$contents" | grep -q '^/usr/share/doc/knifeedge/docs/pictures/10-curve\.png$' ||
    fail "the guide's pictures are not in the package"
# The manual page names the guide where it is installed.
zcat "$tree/usr/share/man/man1/knifeedge.1.gz" | grep -q '/usr/share/doc/knifeedge/docs/guide\.html' ||
    fail "the manual page does not name the guide"

# man -l renders through groff; --warnings=w is groff's -ww (every warning).
page="$tree/usr/share/man/man1/knifeedge.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "KEY FILES" SESSIONS "EXIT STATUS" FILES EXAMPLES; do
    echo "$rendered" | grep -qx "$section" || fail "the manual page has no $section section"
done
# Every option that --help names is explained.
options="$("$tree/usr/bin/knifeedge" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)"
[ -n "$options" ] || fail "knifeedge --help names no option"
for option in $options; do
    echo "$rendered" | grep -q -- "$option" || fail "the manual page does not explain $option"
done

if [ "$failed" -ne 0 ]; then
    echo "package-test: FAILED" >&2
    exit 1
fi
echo "package-test: $(basename "$deb") passed"
