#!/usr/bin/env bash
# Lists the includes between core's folders that run against their order,
# support < data < files < fields < outlines < svg < recipes: one line per
# include, "file -> header (from -> to)". An installed header (glass/*.h)
# counts as the folder of the source that implements it. Prints nothing
# when every arrow points down. See docs/development.md, "Include rules".
set -euo pipefail
cd "$(dirname "$0")/../core/src"
rank() {
  case $1 in
    support) echo 0 ;; data) echo 1 ;; files) echo 2 ;; fields) echo 3 ;;
    outlines) echo 4 ;; svg) echo 5 ;; recipes) echo 6 ;; *) echo -1 ;;
  esac
}
home() {
  case $1 in
    glass/*)
      local source
      source=$(find . -name "$(basename "$1" .h).cpp" | head -n 1)
      if [ -n "$source" ]; then echo "$source" | cut -d/ -f2; else echo none; fi ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}
find . -name '*.cpp' -o -name '*.h' | sort | while read -r file; do
  from=$(echo "$file" | cut -d/ -f2)
  { grep -oE '^#include "[^"]+"' "$file" || true; } | sed -E 's/#include "(.*)"/\1/' | while read -r header; do
    to=$(home "$header")
    if [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
      echo "${file#./} -> $header ($from -> $to)"
    fi
  done
done
