#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   bash scripts/setup.sh          what building and running the programs needs
#   bash scripts/setup.sh --test   that, and what the tests, benchmarks,
#                                  fuzzing and the package need
# Nothing is asked of apt (no update, no sudo) when every package is there.
set -euo pipefail

RUN_PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  # lupdate and lrelease, and the CMake package Qt6LinguistTools, for the
  # windows' English (translations/).
  qt6-l10n-tools qt6-tools-dev
  libre2-dev libcli11-dev libpng-dev zlib1g-dev libpugixml-dev nlohmann-json3-dev
  libpolyclipping-dev
  help2man
  # Qt draws the windows' Chinese texts with this font; without one that
  # covers Chinese every label shows as boxes.
  fonts-noto-cjk fonts-dejavu-core
)
TEST_PACKAGES=(
  clang-format clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin xvfb xauth dpkg-dev file
  # Icons and clip art drawn as designers draw them, for the tests of whole
  # drawings and of real files.
  adwaita-icon-theme breeze-icon-theme openclipart-svg
  # The applier's device test: a Cortex-M4 build run on an emulated board.
  gcc-arm-none-eabi libnewlib-arm-none-eabi qemu-system-arm
  # The package checks.
  lintian appstream
)

packages=("${RUN_PACKAGES[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: bash scripts/setup.sh [--test]" >&2
    exit 2
    ;;
esac

# One dpkg-query for all: a package it does not list as installed is missing.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2> /dev/null |
  awk '$1 == "ii" { print $2 }' | sed 's/:.*//' || true)
missing=()
for package in "${packages[@]}"; do
  if ! grep -qxF "$package" <<< "$installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
