#!/bin/sh
# The demo: what every finished plug-in shows, written into OUT. Each part
# lives in tools/demo/, run in the order of its name after the demo scene.
# Usage: tools/demo.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
mkdir -p "$out"
export QUORELITE_LOG="${QUORELITE_LOG:-$PWD/$out/quorelite.log}"
host="$build/bin/quorelite"

echo "== The plug-ins"
"$host" list

echo
echo "== The demo scene (out/scene.png): a crystal cut out by its alpha channel"
"$build/bin/demoscene" "$out/scene.png" 960 540

for part in "$(dirname "$0")"/demo/*.sh; do
  echo
  # shellcheck disable=SC1090
  . "$part"
done
