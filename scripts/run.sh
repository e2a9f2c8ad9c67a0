#!/usr/bin/env bash
# Sets everything up, builds, and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
if [ -x build/bin/image_generator ]; then
  exec build/bin/image_generator
fi
build/bin/glassgen --help
build/bin/glassgen circle --radius 100 --strength 50 --area 100 -o glass_data.bin
echo "wrote glass_data.bin"
