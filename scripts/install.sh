#!/usr/bin/env bash
# Builds Mottleweft, installs the LV2 and VST3 bundles into the user's plug-in folders and starts the
# Standalone application. The build is optimised with debugging information (the one the tests run);
# the installed copies are stripped of it, as a distribution ships them.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="${MOTTLEWEFT_BUILD_DIR:-$root/build}"
artefacts="$build/Mottleweft_artefacts/RelWithDebInfo"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target Mottleweft_LV2 Mottleweft_VST3 Mottleweft_Standalone

mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/Mottleweft.lv2" "$HOME/.vst3/Mottleweft.vst3"
cp -R "$artefacts/LV2/Mottleweft.lv2" "$HOME/.lv2/"
cp -R "$artefacts/VST3/Mottleweft.vst3" "$HOME/.vst3/"
find "$HOME/.lv2/Mottleweft.lv2" "$HOME/.vst3/Mottleweft.vst3" -name '*.so' -exec strip --strip-unneeded {} +
echo "Installed:"
du -sh "$HOME/.lv2/Mottleweft.lv2" "$HOME/.vst3/Mottleweft.vst3"

exec "$artefacts/Standalone/Mottleweft"
