#!/usr/bin/env bash
# The main window program chooses its console's language from the locale
# variables as Qt reads them: English where the language is English, the
# lines as written otherwise. Each run is given a platform plugin that does
# not exist, so the program prints its opening lines, fails to start the
# window system and ends by itself.
#   console_language_test.sh <image_generator>
set -uo pipefail
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The locale variables of a run, and the language its lines must be in.
cases=(
  "en|LANG=en_US.UTF-8"
  "en|LANG=en_GB.UTF-8"
  "en|LANG=zh_CN.UTF-8 LANGUAGE=en"
  "en|LANG=zh_CN.UTF-8 LC_ALL=en_US.UTF-8"
  "zh|LANG=zh_CN.UTF-8"
  "zh|LANG=C"
  "zh|LANG=POSIX"
  "zh|"
  "zh|LANG=de_DE.UTF-8"
  "zh|LANG=en_US.UTF-8 LC_ALL=zh_CN.UTF-8"
  "zh|LANG=en_US.UTF-8 LC_MESSAGES=zh_CN.UTF-8"
  "zh|LANG=zh_CN.UTF-8 LANGUAGE=zh_CN:en"
)

# Each run starts in a folder whose name reads like one of the core's
# messages; the line that names it must name it as it is.
folder="$work/未知错误"
mkdir -p "$folder"

# All at once: each run waits a few seconds before it ends.
for i in "${!cases[@]}"; do
  IFS='|' read -r _ variables <<< "${cases[$i]}"
  # shellcheck disable=SC2086
  (cd "$folder" && env -i PATH="$PATH" QT_QPA_PLATFORM=glass-no-such-platform $variables "$program" \
    > "$work/$i.out" 2> "$work/$i.err") &
done
wait

english=("Starting the program..." "Creating the main window..." "Working folder: $folder"
  "The program failed: the window system could not be started (no display?)" "The program has ended")
written=("程序开始执行..." "创建主窗口..." "当前工作目录: $folder"
  "程序执行出错: the window system could not be started (no display?)" "程序执行结束")

failed=0
for i in "${!cases[@]}"; do
  IFS='|' read -r language variables <<< "${cases[$i]}"
  wrong=0
  if [ "$language" = en ]; then
    expected=("${english[@]}") unexpected=("${written[@]}")
  else
    expected=("${written[@]}") unexpected=("${english[@]}")
  fi
  for line in "${expected[@]}"; do
    if ! grep -qxF -- "$line" "$work/$i.out"; then
      echo "FAIL [${variables:-no locale variables}]: no line '$line'"
      wrong=1
    fi
  done
  # Under English no line is Chinese, the core's own (the pattern's load
  # line, printed first) included; the folder's name is as it is.
  if [ "$language" = en ] && sed "s|$folder||g" "$work/$i.out" | LC_ALL=C grep -q -P '[^\x00-\x7F]'; then
    echo "FAIL [${variables:-no locale variables}]: a line is not English"
    wrong=1
  fi
  for line in "${unexpected[@]}"; do
    if grep -qxF -- "$line" "$work/$i.out"; then
      echo "FAIL [${variables:-no locale variables}]: the line '$line' is in the other language"
      wrong=1
    fi
  done
  if [ "$wrong" -ne 0 ]; then
    echo "--- its standard output:"
    cat "$work/$i.out"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "all ${#cases[@]} locale settings chose the expected language"
