#!/usr/bin/env bash
# Runs a command under its own virtual X server, for tests whose windows must not meet any
# other test's (focus, pointer crossings). The server picks a free display itself
# (-displayfd), so test programs running side by side never race for one; it goes away
# with the command.
set -euo pipefail

work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!

cleanup()
{
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 200); do
    if [ -s "$work/display" ]; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$work/log" >&2
        exit 1
    fi
    sleep 0.05
done

if [ ! -s "$work/display" ]; then
    echo "Xvfb did not report a display" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$work/display")" "$@"
