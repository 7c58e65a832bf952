# Sourced by the scripts: makes sure the Debian packages they need are
# present, installing them when run as root.  Building and running the
# program needs only knifeedge_packages; the tests and benchmarks need
# knifeedge_test_packages as well, which their scripts pass on:
#   knifeedge_ensure_packages $knifeedge_test_packages [more ...]
knifeedge_packages="cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libjpeg62-turbo-dev nlohmann-json3-dev libeigen3-dev"
knifeedge_test_packages="libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev xvfb xdotool x11-apps python3 python3-pandas python3-pil"
# The Debian package and its checks (scripts/package.sh, scripts/package-test.sh);
# the icons are drawn with Pillow, the guide's HTML made by pandoc.
knifeedge_package_tools="dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db groff python3-pil pandoc"
# The results file saved again by a spreadsheet (scripts/spreadsheet-roundtrip.sh,
# not part of the tests: LibreOffice is large).
knifeedge_spreadsheet_tools="libreoffice-calc-nogui"

knifeedge_ensure_packages() {
    local missing=""
    local p
    for p in $knifeedge_packages "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q >/dev/null || true
        apt-get install -y -q $missing
    else
        echo "These Debian packages are missing:$missing" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get install -y$missing" >&2
        echo "and run this command again." >&2
        exit 1
    fi
}
