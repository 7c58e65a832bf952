# Sourced by the scripts that need a program of the build tree: builds one
# target in build/, configured as scripts/test.sh configures it (an existing
# tree keeps its options), with at most 8 jobs and nothing printed but
# errors.
#   knifeedge_build_target knifeedge
knifeedge_build_target() {
    local jobs
    jobs="$(nproc)"
    [ "$jobs" -gt 8 ] && jobs=8
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target "$1" -j "$jobs" >/dev/null
}
