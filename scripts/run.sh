#!/usr/bin/env bash
# Sets everything up, builds, and starts a program: the main window by
# default, or the one named (image_generator, glass_distance_field,
# glass_path_drawer).
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM="${1:-image_generator}"
case "$PROGRAM" in
  image_generator | glass_distance_field | glass_path_drawer) ;;
  *)
    echo "usage: bash scripts/run.sh [image_generator|glass_distance_field|glass_path_drawer]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh
bash scripts/build.sh build
if [ -x "build/bin/$PROGRAM" ]; then
  exec "build/bin/$PROGRAM"
fi
build/bin/glassgen --help
build/bin/glassgen circle --radius 100 --strength 50 --area 100 -o glass_data.bin
echo "wrote glass_data.bin"
