#!/usr/bin/env bash
# Builds T48 Oskev (Release), installs the VST3 and LV2 bundles into ~/.vst3 and ~/.lv2 and
# runs the offline host on its built-in test programme through the installed VST3; then opens
# the Standalone program, with the whole editor, when there is a display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/packages.sh
source "$root/scripts/packages.sh"
t48_install_packages

jobs="$(t48_jobs)"
build="$root/build"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs" --target T48Oskev_VST3 T48Oskev_LV2 T48Oskev_Standalone t48host

artefacts="$build/cmake/plugin/T48Oskev_artefacts/Release"
install_bundle()
{
    local bundle="$1" folder="$2"
    mkdir -p "$folder"
    rm -rf "${folder:?}/$(basename "$bundle")"
    cp -R "$bundle" "$folder/"
    echo "Installed $folder/$(basename "$bundle")"
}
install_bundle "$artefacts/VST3/T48 Oskev.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/T48 Oskev.lv2" "$HOME/.lv2"

echo
echo "Rendering the built-in test programme through the installed VST3:"
"$build/host/t48host" --plugin "$HOME/.vst3/T48 Oskev.vst3"

standalone="$artefacts/Standalone/T48 Oskev"
echo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Opening the Standalone program (close its window to end):"
    "$standalone"
else
    echo "No display to open the Standalone program on; with one, run: \"$standalone\""
fi
