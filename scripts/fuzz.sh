#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for SECONDS
# (default 60). Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# The corpus grows in build-fuzz/corpus/TARGET, seeded from fuzz/corpus/TARGET;
# an input that breaks something is saved in build-fuzz/crashes/TARGET/ and
# the script ends non-zero after running the others. Turn such an input into
# a case of the normal test suite.
set -uo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(path_command_fuzz outline_command_fuzz svg_path_fuzz pattern_file_fuzz drawer_command_fuzz
           glass_file_fuzz recipe_manifest_fuzz output_name_fuzz compressed_glass_fuzz)
fi

GENERATOR=()
if command -v ninja > /dev/null; then
  GENERATOR=(-G Ninja)
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
    -DGLASS_FUZZ=ON -DGLASS_BUILD_GUI=OFF -DGLASS_BUILD_TESTS=OFF -DGLASS_BUILD_BENCH=OFF || exit 1
fi
cmake --build "$BUILD_DIR" -j"${JOBS:-2}" --target "${TARGETS[@]}" || exit 1

failed=()
for target in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/corpus/$target"
  crashes="$BUILD_DIR/crashes/$target"
  log="$BUILD_DIR/$target.log"
  mkdir -p "$corpus" "$crashes"
  "$BUILD_DIR/bin/$target" -max_total_time="$SECONDS_EACH" -dict="fuzz/dict/$target.dict" \
    -artifact_prefix="$crashes/" -rss_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1 \
    "$corpus" "fuzz/corpus/$target" > "$log" 2>&1
  status=$?
  done_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "$target: ${runs:-?} runs in ${SECONDS_EACH} s; last: ${done_line:-none}; corpus $(ls "$corpus" | wc -l) inputs"
  if [ $status -ne 0 ]; then
    echo "$target: FAILED (status $status), see $log and $crashes/"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
