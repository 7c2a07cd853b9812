#!/bin/sh
# What make install puts under a prefix works on its own: the installed host
# finds its platform library and its plug-ins (with their resources and
# presets) there, and nothing it loads points back into the build tree.
# Usage: tools/check-install.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$(cd "$2" && pwd)
prefix=$build/install-check
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
export QUORELITE_LOG="$prefix/quorelite.log"
unset QUORELITE_PLUGINS
host="$prefix/bin/quorelite"

fail() {
  echo "check-install: $*" >&2
  exit 1
}

"$host" list > "$prefix/list.txt" || fail "the installed host cannot list its plug-ins"
for effect in Meteorine Sheenlace Glintora Beamcaster Lensaura; do
  grep -q "^$effect " "$prefix/list.txt" || fail "$effect is not listed: $(cat "$prefix/list.txt")"
done
"$host" render Meteorine --size 96x54 --preset fountain --frames 0-2 --output "$prefix/frame_%d.png" \
  || fail "the installed host cannot render with a preset"
[ -f "$prefix/frame_2.png" ] || fail "no frame written"
"$host" presets Glintora | grep -q "^twinkle " || fail "the installed Glintora has no presets"

if command -v readelf > /dev/null; then
  for file in "$prefix/bin/quorelite" "$prefix"/lib/quorelite/plugins/*.plugin/Contents/Linux/*.so; do
    if readelf -d "$file" | grep -i 'r.*path' | grep -q "$build"; then
      fail "$file still looks for libraries in the build tree"
    fi
  done
fi
rm -rf "$prefix"
