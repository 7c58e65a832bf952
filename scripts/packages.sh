# Sourced by run.sh and test.sh: makes sure the Debian packages the build
# needs are present, installing them when run as root.
knifeedge_packages="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libpng-dev xvfb xdotool x11-apps python3-pil"
# The Debian package and its checks (scripts/package.sh, scripts/package-test.sh).
knifeedge_package_tools="dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db groff"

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
