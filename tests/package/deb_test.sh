#!/usr/bin/env bash
# Builds the Debian package from the build folder $1 (version $2), unpacks it
# with dpkg -x into a temporary folder and runs glassgen from there: the
# package holds the programs, stripped, with what the desktop and the shell
# need, and depends on the libraries they link.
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
DEB=$(find "$WORK/out" -maxdepth 1 -name '*.deb')
[ -n "$DEB" ] || fail "no .deb made"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "package version $(dpkg-deb -f "$DEB" Version)"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for needed in libqt6widgets6 libre2 libpng16 qt6-qpa-plugins fonts-noto-cjk; do
  grep -q "$needed" <<< "$DEPENDS" || fail "Depends lacks $needed: $DEPENDS"
done

dpkg -x "$DEB" "$WORK/root"
USR="$WORK/root/usr"
for path in \
  bin/glassgen bin/image_generator bin/glass_distance_field bin/glass_path_drawer \
  share/velmora-glass/pattern_rgba.c share/velmora-glass/fg.png \
  share/applications/velmora-glass-generator.desktop \
  share/applications/velmora-glass-distance-field.desktop \
  share/applications/velmora-glass-path-drawer.desktop \
  share/icons/hicolor/scalable/apps/velmora-glass-generator.svg \
  share/icons/hicolor/scalable/apps/velmora-glass-distance-field.svg \
  share/icons/hicolor/scalable/apps/velmora-glass-path-drawer.svg \
  share/man/man1/glassgen.1 share/bash-completion/completions/glassgen share/doc/velmora-glass/LICENSE; do
  [ -e "$USR/$path" ] || fail "the package has no /usr/$path"
done
for program in glassgen image_generator glass_distance_field glass_path_drawer; do
  file "$USR/bin/$program" | grep -q 'not stripped' && fail "$program is not stripped"
done
for entry in "$USR"/share/applications/*.desktop; do
  program=$(sed -n 's/^Exec=//p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$USR/bin/$program" ] || fail "$entry starts $program, which is not in the package"
  [ -e "$USR/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry names icon $icon, not in the package"
done

[ "$("$USR/bin/glassgen" --version)" = "glassgen $VERSION" ] || fail "glassgen --version"
(cd "$WORK" && "$USR/bin/glassgen" circle --radius 20 --strength 50 --area 100 -o lens.bin) || fail "glassgen circle"
# A 41 x 41 glass: the 14-byte header and two bytes per pixel.
[ "$(stat -c %s "$WORK/lens.bin")" = $((14 + 41 * 41 * 2)) ] || fail "lens.bin has $(stat -c %s "$WORK/lens.bin") bytes"
"$USR/bin/glassgen" info "$WORK/lens.bin" | grep -qx 'size: 41 x 41' || fail "glassgen info"
echo "package $(basename "$DEB") is complete"
