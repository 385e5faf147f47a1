# Sourced by the two set-up commands: installs the Debian packages the build and the tests
# need, and xdg-utils, whose xdg-open the plug-in runs to open the user guides, the presets
# folder and web pages; but only when one of them is missing (then with `apt-get update`
# first).

t48_packages=(
    cmake ninja-build g++ clang pkg-config ccache
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev
    libasound2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libfontconfig-dev
    # A font with Chinese and Japanese characters, which the two embedded fonts lack: names
    # in those scripts draw with it (the tests draw such names).
    fonts-wqy-zenhei
    lv2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
    xvfb xauth imagemagick xdotool
    xdg-utils
)

t48_install_packages()
{
    local missing=()
    local package
    for package in "${t48_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
            missing+=("$package")
        fi
    done

    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi

    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Parallel jobs: all cores, unless T48_JOBS says otherwise.
t48_jobs()
{
    echo "${T48_JOBS:-$(nproc)}"
}
