#!/bin/sh
# Runs every benchmark program of a release build.
# Usage: tools/run-bench.sh BUILD_DIR [benchmark flags...]
set -eu
build=$1
shift
for program in "$build"/bench/*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  echo "== $(basename "$program")"
  QUORELITE_LOG="${QUORELITE_LOG:-$build/bench.log}" "$program" "$@"
done
