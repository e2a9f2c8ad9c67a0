#!/usr/bin/env bash
# `bash scripts/run.sh glassgen ...` writes glassgen's output alone to
# standard output, whatever setting up and building report on the way: its
# bytes equal glassgen's own. The script builds in the test's build folder,
# where glassgen is already up to date, so the check costs one no-op build.
#   run_script_test.sh <source folder> <build folder> <glassgen>
set -euo pipefail
source_dir="$1"
build_dir="$2"
glassgen="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each line: the arguments, run both ways.
cases=(
  "circle --radius 10 -o -"
  "circle --radius 10 --format c --name lens -o -"
)
failed=0
for args in "${cases[@]}"; do
  # shellcheck disable=SC2086
  RUN_BUILD_DIR="$build_dir" JOBS=1 bash "$source_dir/scripts/run.sh" glassgen $args \
    > "$work/run.out" 2> "$work/run.err"
  # shellcheck disable=SC2086
  "$glassgen" $args > "$work/direct.out"
  if ! cmp -s "$work/run.out" "$work/direct.out"; then
    echo "FAIL [$args]: run.sh's standard output is not glassgen's"
    head -c 300 "$work/run.out" | od -c | head -5
    failed=1
  fi
done
# The glass file that came through the script reads as one.
RUN_BUILD_DIR="$build_dir" JOBS=1 bash "$source_dir/scripts/run.sh" glassgen circle --radius 10 -o - \
  2> /dev/null > "$work/lens.bin"
if ! "$glassgen" info "$work/lens.bin" > /dev/null; then
  echo "FAIL: glassgen info refuses the file run.sh wrote"
  failed=1
fi
exit "$failed"
