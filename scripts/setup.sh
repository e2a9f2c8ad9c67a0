#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential g++ cmake ninja-build pkg-config clang-format \
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev \
  libre2-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev \
  libpng-dev zlib1g-dev libpugixml-dev nlohmann-json3-dev librsvg2-bin clang-14 libclang-rt-14-dev \
  xvfb xauth fonts-dejavu-core
