#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Mottleweft needs, skipping what
# is present, and fetches the numbers font. Safe to run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake pkg-config git
    juce-modules-source lv2-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libgl1-mesa-dev
    libmbedtls-dev picojson-dev fonts-dejavu-core
    googletest libgtest-dev libbenchmark-dev
    # liblilv-dev: the LV2 host library of Ardour, jalv and Carla, for the LV2 host test.
    liblilv-dev
    # clang with libFuzzer and the sanitizers' runtimes, for the fuzz targets (scripts/fuzz.sh).
    clang-14 libclang-rt-14-dev
    # libgl1-mesa-dri: Mesa's software OpenGL, so the editor's OpenGL path also runs on Xvfb.
    xvfb xauth openbox xdotool libgl1-mesa-dri openssl python3
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# Node.js's npm fetches the numbers font; Debian's npm brings Node.js along.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Run as root, or install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The numbers font comes from the npm package pinned in resources/package.json (its lock file holds
# the package's checksum); CMake embeds it from resources/node_modules. Install scripts never run.
fonts="$root/resources"
jost="$fonts/node_modules/@expo-google-fonts/jost"
wanted="$(PKG="$fonts/package.json" node -p "require(process.env.PKG).dependencies['@expo-google-fonts/jost']")"
installed=""
if [ -f "$jost/package.json" ]; then
    installed="$(PKG="$jost/package.json" node -p "require(process.env.PKG).version")"
fi
if [ "$installed" != "$wanted" ]; then
    npm ci --prefix "$fonts" --ignore-scripts --no-audit --no-fund
fi
