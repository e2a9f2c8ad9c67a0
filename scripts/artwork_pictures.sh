#!/bin/sh
# The pictures of docs/glassgen.md's "Artwork as a viewer shows it": for each
# drawing, what librsvg shows, the glass's map and the glass over a crop of
# the window's screenshot, side by side.
#   scripts/artwork_pictures.sh [BUILD_DIR]
# Needs the openclip-art package (scripts/setup.sh --test installs it).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
glassgen="${1:-$root/build}/bin/glassgen"
docs="$root/docs"
montage="$root/scripts/png_montage.py"
clipart=/usr/share/openclipart/svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$montage" crop "$docs/load_svg_panel.png" 560 420 0 20 ui.png

picture() {  # NAME FILE SCALE AT GLASSGEN-OPTIONS... : one row of three
    name=$1 file=$2 scale=$3 at=$4
    shift 4
    rsvg-convert -z "$scale" -b white "$file" > "$name-rsvg.png"
    "$glassgen" svg "$file" "$@" --scale "$scale" --profile squircle --bezel 5 --thickness 24 \
        --highlight 100 -o "$name.bin"
    "$glassgen" render "$name.bin" --view map -o "$name-map.png"
    "$glassgen" render "$name.bin" --background ui.png --at "$at" -o "$name-ui.png"
    python3 "$montage" row "$docs/artwork_$name.png" "$name-rsvg.png" "$name-map.png" "$name-ui.png"
}

# A sign whose background covers its symbol: the symbol alone, by its colour.
picture biohazard_symbol "$clipart/signs_and_symbols/RisqueBiologique.svg" 3 230,160 --fill '#000000'
# Clip art drawn with strokes alone.
picture flourish "$clipart/decorations/flourish_one_vertical_01.svg" 0.5 300,210 --path all
# A line-style icon.
picture kmplot "$clipart/computer/icons/flat-theme/applications/kmplot.svg" 3 200,150 --path all
