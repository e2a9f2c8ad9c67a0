#!/usr/bin/env bash
# Builds the Debian packages from the build folder $1 (version $2), checks
# them with lintian and appstreamcli, unpacks them with dpkg -x into a
# temporary folder and runs glassgen from there:
#   velmora-glass      the window programs, their desktop entries, icons, man
#                      pages and AppStream metainfo, and glassgen with its data
#                      files, man page and completion
#   velmora-glass-dev  the CMake package, the core library (stripped), the
#                      headers under include/velmora-glass and the C applier;
#                      it depends on velmora-glass, never the other way round
set -euo pipefail
BUILD_DIR=$1
VERSION=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/out" > "$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack"; }
DESKTOP=$(find "$WORK/out" -maxdepth 1 -name 'velmora-glass_*.deb')
DEV=$(find "$WORK/out" -maxdepth 1 -name 'velmora-glass-dev_*.deb')
[ -n "$DESKTOP" ] || fail "no velmora-glass package made: $(ls "$WORK/out")"
[ -n "$DEV" ] || fail "no velmora-glass-dev package made: $(ls "$WORK/out")"
for deb in "$DESKTOP" "$DEV"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$VERSION" ] || fail "$deb: version $(dpkg-deb -f "$deb" Version)"
  dpkg-deb -f "$deb" Description | grep -q ';' && fail "$deb: a ';' in the description"
done
DEPENDS=$(dpkg-deb -f "$DESKTOP" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins fonts-noto-cjk libre2 libpng16; do
  grep -qF "$needed" <<< "$DEPENDS" || fail "velmora-glass Depends lacks $needed: $DEPENDS"
done
grep -qF velmora-glass-dev <<< "$DEPENDS" && fail "velmora-glass depends on velmora-glass-dev: $DEPENDS"
DEPENDS=$(dpkg-deb -f "$DEV" Depends)
grep -qF "velmora-glass (= $VERSION)" <<< "$DEPENDS" || fail "velmora-glass-dev Depends lacks velmora-glass: $DEPENDS"

# Neither errors nor warnings.
if command -v lintian > /dev/null; then
  lintian --fail-on error,warning "$DESKTOP" "$DEV" > "$WORK/lintian.log" 2>&1 ||
    { cat "$WORK/lintian.log" >&2; fail "lintian"; }
fi

dpkg -x "$DESKTOP" "$WORK/desktop"
dpkg -x "$DEV" "$WORK/dev"
for path in \
  bin/image_generator bin/glass_distance_field bin/glass_path_drawer \
  share/applications/velmora-glass-generator.desktop \
  share/applications/velmora-glass-distance-field.desktop \
  share/applications/velmora-glass-path-drawer.desktop \
  share/icons/hicolor/scalable/apps/velmora-glass-generator.svg \
  share/icons/hicolor/scalable/apps/velmora-glass-distance-field.svg \
  share/icons/hicolor/scalable/apps/velmora-glass-path-drawer.svg \
  share/man/man1/image_generator.1.gz share/man/man1/glass_distance_field.1.gz \
  share/man/man1/glass_path_drawer.1.gz share/metainfo/com.velmora.glass_generator.metainfo.xml \
  bin/glassgen share/velmora-glass/pattern_rgba.c share/velmora-glass/fg.png \
  share/man/man1/glassgen.1.gz share/bash-completion/completions/glassgen \
  share/doc/velmora-glass/copyright share/doc/velmora-glass/changelog.gz; do
  [ -e "$WORK/desktop/usr/$path" ] || fail "velmora-glass has no /usr/$path"
done
for path in \
  share/cmake/VelmoraGlass/VelmoraGlassConfig.cmake share/velmora-glass/applier/glass_apply.c \
  include/velmora-glass/velmora_glass.h include/velmora-glass/glass_apply.h \
  include/velmora-glass/glass/glass_buffer.h \
  share/doc/velmora-glass-dev/copyright share/doc/velmora-glass-dev/changelog.gz; do
  [ -e "$WORK/dev/usr/$path" ] || fail "velmora-glass-dev has no /usr/$path"
done
[ -e "$WORK/dev/usr/include/glass" ] && fail "velmora-glass-dev installs the generic /usr/include/glass"
CORE_LIBRARY=$(find "$WORK/dev/usr/lib" -name libglass_core.a)
[ -n "$CORE_LIBRARY" ] || fail "velmora-glass-dev has no libglass_core.a"
# Stripped of its debug information (full, it is some 50 MB).
objdump -h "$CORE_LIBRARY" | grep -q '\.debug_' && fail "libglass_core.a keeps its debug information"
[ -e "$WORK/dev/usr/bin" ] && fail "velmora-glass-dev installs programs: $(ls "$WORK/dev/usr/bin")"
for program in "$WORK"/desktop/usr/bin/*; do
  file "$program" | grep -q 'not stripped' && fail "$program is not stripped"
done
for entry in "$WORK"/desktop/usr/share/applications/*.desktop; do
  program=$(sed -n 's/^Exec=//p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$WORK/desktop/usr/bin/$program" ] || fail "$entry starts $program, which is not in the package"
  [ -e "$WORK/desktop/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "$entry names icon $icon, not in the package"
done
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --pedantic "$WORK"/desktop/usr/share/metainfo/*.xml > "$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log" >&2; fail "appstreamcli validate"; }
fi

# Both packages unpacked into one root, as apt installs them.
dpkg -x "$DESKTOP" "$WORK/root"
dpkg -x "$DEV" "$WORK/root"
USR="$WORK/root/usr"
[ "$("$USR/bin/glassgen" --version)" = "glassgen $VERSION" ] || fail "glassgen --version"
(cd "$WORK" && "$USR/bin/glassgen" circle --radius 20 --strength 50 --area 100 -o lens.bin) || fail "glassgen circle"
# A 41 x 41 glass: the 14-byte header and two bytes per pixel.
[ "$(stat -c %s "$WORK/lens.bin")" = $((14 + 41 * 41 * 2)) ] || fail "lens.bin has $(stat -c %s "$WORK/lens.bin") bytes"
"$USR/bin/glassgen" info "$WORK/lens.bin" | grep -qx 'size: 41 x 41' || fail "glassgen info"
# The programs' package alone holds the background that render draws over.
"$WORK/desktop/usr/bin/glassgen" render "$WORK/lens.bin" -o "$WORK/lens.png" ||
  fail "glassgen render from the programs' package"
# A cross build finds the package where the .deb puts it (unpacked here, so
# the prefix is the unpacked /usr) and builds the Cortex-M4 firmware.
if command -v arm-none-eabi-gcc > /dev/null; then
  SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
  cmake -S "$SOURCE_DIR/tests/device_project" -B "$WORK/device" \
    -DCMAKE_TOOLCHAIN_FILE="$SOURCE_DIR/tests/device_project/arm-none-eabi.cmake" \
    -DCMAKE_PREFIX_PATH="$USR" > "$WORK/device.log" 2>&1 &&
    cmake --build "$WORK/device" >> "$WORK/device.log" 2>&1 ||
    { cat "$WORK/device.log" >&2; fail "the Cortex-M4 firmware against the unpacked package"; }
  file "$WORK/device/glass_frames" | grep -q 'ARM' || fail "glass_frames is not an ARM program"
fi
echo "packages $(basename "$DESKTOP") and $(basename "$DEV") are complete"
