#!/bin/sh
# Makes the pictures of the guide's section "What the tester and the sky
# will show", docs/tester/NAME.png: the headless program replays
# docs/sessions/11-second-test.keys, logging its results, and `knifeedge
# simulate` draws each picture of docs/tester/pictures.txt from them.
#
# The program is build/src/app/knifeedge, built here as scripts/test.sh
# builds it, or the one that KNIFEEDGE_BINARY names.
set -e
cd "$(dirname "$0")/.."
if [ -z "$KNIFEEDGE_BINARY" ]; then
    . scripts/build-tree.sh
    knifeedge_build_target knifeedge
    KNIFEEDGE_BINARY="$PWD/build/src/app/knifeedge"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The session ends at the curve, waiting for a key: status 3.
"$KNIFEEDGE_BINARY" --headless --no-session --keys docs/sessions/11-second-test.keys --log "$work/guide.csv" \
    2>/dev/null || [ $? -eq 3 ]
grep -v '^#' docs/tester/pictures.txt | while read -r name options; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086 # the options are words
    "$KNIFEEDGE_BINARY" simulate $options -o "docs/tester/$name.png" "$work/guide.csv"
    echo "docs/tester/$name.png"
done
