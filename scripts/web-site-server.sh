# Sourced by the scripts that drive the built page (web-test.sh,
# web-bench.sh): knifeedge_serve_site serves build-web/site on a free port
# of 127.0.0.1 and sets $port to it and $server to the server's process;
# the server stops when the calling script exits.
knifeedge_serve_site() {
    server_log="$(mktemp)"
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory build-web/site >"$server_log" 2>&1 &
    server=$!
    trap 'kill "$server" 2>/dev/null; rm -f "$server_log"' EXIT
    trap 'exit 1' INT TERM
    port=""
    tries=0
    while [ -z "$port" ] && [ "$tries" -lt 600 ]; do
        kill -0 "$server" 2>/dev/null || { cat "$server_log" >&2; echo "the web server did not start" >&2; exit 1; }
        port="$(sed -n 's/^Serving HTTP on .* port \([0-9][0-9]*\) .*/\1/p' "$server_log")"
        [ -n "$port" ] || { tries=$((tries + 1)); sleep 0.1; }
    done
    [ -n "$port" ] || { echo "the web server did not say its port" >&2; exit 1; }
}
