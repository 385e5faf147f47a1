#!/usr/bin/env bash
# What the open editor costs a host, in percent of one core: the built VST3 loaded through
# JUCE's plug-in hosting with real-time blocks of a moving programme flowing, measured over
# SECONDS (default 20) after 3 s of settling, first without an editor, then with the editor
# open at 780 and at 1560 pixels wide, on a private X server. Build the Release tree first
# (cmake --build build --target t48_editor_load). Each run prints the process's CPU time, the
# audio thread's share, the rest, and each thread's share.
# T48_VST3_BUNDLE=<bundle> measures another build of the plug-in.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${T48_BUILD_DIR:-$root/build}"
seconds="${1:-20}"
program="$build/bench/t48_editor_load"
bundle="${T48_VST3_BUNDLE:-$build/cmake/plugin/T48Oskev_artefacts/Release/VST3/T48 Oskev.vst3}"

# The plug-in reads and writes its preferences and presets: in a temporary home, never the real one.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

for width in 0 780 1560; do
    if [ "$width" -eq 0 ]; then
        echo "no editor:"
    else
        echo "editor at $width wide:"
    fi
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_DOCUMENTS_DIR="$home/Documents" \
        xvfb-run -a -s "-screen 0 2560x1600x24" "$program" "$bundle" "$seconds" "$width" | sed 's/^/    /'
done
