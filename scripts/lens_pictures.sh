#!/bin/sh
# The pictures of docs/lens-profiles.md: a circle, a word and an icon, the
# classic glass and each optical profile side by side, as maps and over a
# crop of the window's screenshot with a highlight.
#   scripts/lens_pictures.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
glassgen="${1:-$root/build}/bin/glassgen"
docs="$root/docs"
montage="$root/scripts/png_montage.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A real UI: the form of the main window (labels, fields, sliders, buttons).
python3 "$montage" crop "$docs/window_svg_reloaded.png" 420 170 0 60 ui.png

shape() {  # NAME ARGS... : the four glasses of one shape
    name=$1
    shift
    "$glassgen" "$@" --strength "$classic_strength" --area 100 -o "$name-classic.bin"
    for profile in circle squircle concave; do
        "$glassgen" "$@" --profile $profile --bezel "$bezel" --thickness "$thickness" --highlight 80 \
            -o "$name-$profile.bin"
    done
    maps=""
    applied=""
    for kind in classic circle squircle concave; do
        "$glassgen" render "$name-$kind.bin" --view map -o "$name-$kind-map.png"
        "$glassgen" render "$name-$kind.bin" --background ui.png --at "$at" -o "$name-$kind-ui.png"
        maps="$maps $name-$kind-map.png"
        applied="$applied $name-$kind-ui.png"
    done
    # shellcheck disable=SC2086
    python3 "$montage" "$join" "$docs/lens_${name}_map.png" $maps
    # shellcheck disable=SC2086
    python3 "$montage" "$join" "$docs/lens_${name}_ui.png" $applied
}

classic_strength=60 bezel=24 thickness=30 at=210,85 join=row
shape circle circle --radius 60
classic_strength=30 bezel=8 thickness=14 at=210,85 join=column
shape word svg "$root/tests/data/drawings/bake_28.svg" --path all --scale 1.5
classic_strength=40 bezel=6 thickness=10 at=120,85 join=row
shape icon svg "$docs/battery_icon.svg" --path all --scale 2
