#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer. The build that
# scripts/run.sh makes (Release, the programs alone) is built too, with
# warnings as errors, and not tested again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j"${JOBS:-2}")
bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DGLASS_BUILD_TESTS=OFF \
  -DGLASS_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
  bash scripts/build.sh build-asan -DGLASS_SANITIZE=ON -DGLASS_BUILD_BENCH=OFF
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"${JOBS:-2}")
fi
