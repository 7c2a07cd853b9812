#!/bin/sh
# The demo: what every finished plug-in shows, written into OUT.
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
echo "== Meteorine's parameters (out/meteorine-params.txt, .json)"
"$host" params Meteorine > "$out/meteorine-params.txt"
"$host" params Meteorine --json > "$out/meteorine-params.json"
echo "82 parameters listed; with \"Terminate type\" on \"Infinity\" and \"Standard path\" on \"Line\":"
"$host" params Meteorine --set "Terminate type=Infinity" --set "Standard path=Line" \
  | tee "$out/meteorine-params-infinity-line.txt" \
  | grep -E '^ +(7|8|9|10|22|23|24|25|26|27|28|29) '
