#!/usr/bin/env bash
# Instructions per glass pixel of the C applier on a Cortex-M4 (a 201 x 201
# lens on 320 x 240 and 480 x 272 screens, at the centre and at a corner,
# raw and compressed, and at the centre with a highlight; whole, band, area
# and in place; each format), next to a memcpy of the same pixels: the whole
# table, once per build below. Installs the package of the build folder
# (default build/) into a temporary prefix, builds tests/device_project with
# arm-none-eabi-gcc at -Os and at -O2, and runs its glass_cycles program on
# QEMU's mps2-an386 board with -icount shift=0 (one instruction a
# nanosecond of the emulated clock).
#   bash scripts/device_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath "${1:-build}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for component in tools firmware; do
  cmake --install "$BUILD_DIR" --component $component --prefix "$WORK/prefix" > /dev/null
done
# -Os and -O2 as shipped (VELMORA_GLASS_CHECKS 1), and -Os trusting the
# descriptors (VELMORA_GLASS_CHECKS 0), which lets the unchecked loops run
# wherever the descriptor's largest offsets keep them inside the frame.
for run in "Os:-Os" "O2:-O2" "Os-trusting:-Os -DVELMORA_GLASS_CHECKS=0"; do
  name=${run%%:*}
  flags=${run#*:}
  cmake -S tests/device_project -B "$WORK/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/tests/device_project/arm-none-eabi.cmake" -DCMAKE_BUILD_TYPE=Bench \
    -DCMAKE_C_FLAGS_BENCH="$flags" -DCMAKE_PREFIX_PATH="$WORK/prefix" > "$WORK/$name.log"
  cmake --build "$WORK/$name" --target glass_cycles >> "$WORK/$name.log" || { cat "$WORK/$name.log"; exit 1; }
  echo "$flags:"
  (cd "$WORK" && timeout 600 qemu-system-arm -M mps2-an386 -nographic -monitor none -serial none \
    -semihosting-config enable=on,target=native -icount shift=0 -kernel "$WORK/$name/glass_cycles")
done
