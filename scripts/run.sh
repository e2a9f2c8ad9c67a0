#!/usr/bin/env bash
# Sets up what running needs, builds the program and starts it: the main
# window by default, or the one named (image_generator, glass_distance_field,
# glass_path_drawer, glassgen; arguments after the name go to the program).
# The programs are built on their own in build-run/ (or $RUN_BUILD_DIR),
# without the tests and benchmarks, so the first window comes quickly and
# later starts only check. Setting up and building report on standard error:
# standard output is the program's own, so `run.sh glassgen ... -o -` pipes.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM="${1:-image_generator}"
shift || true
case "$PROGRAM" in
  image_generator | glass_distance_field | glass_path_drawer | glassgen) ;;
  *)
    echo "usage: bash scripts/run.sh [image_generator|glass_distance_field|glass_path_drawer|glassgen] [ARGS...]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh >&2
BUILD_DIR="${RUN_BUILD_DIR:-build-run}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  GENERATOR=()
  if command -v ninja > /dev/null; then
    GENERATOR=(-G Ninja)
  fi
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DGLASS_BUILD_TESTS=OFF -DGLASS_BUILD_BENCH=OFF > /dev/null
fi
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target "$PROGRAM" >&2
exec "$BUILD_DIR/bin/$PROGRAM" "$@"
