#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time each.
# Usage: tools/run-fuzz.sh BUILD_DIR SECONDS
set -eu
build=$1
seconds=${2:-60}
status=0
# Nothing goes to / or /tmp: the targets' inputs live in memory, the names
# they need are kept in the build tree, and the plug-ins' debug log of
# millions of runs is thrown away rather than left to fill the disk.
mkdir -p "$build/fuzz-scratch"
export QUORELITE_LOG=/dev/null
export QUORELITE_FUZZ_SCRATCH="$build/fuzz-scratch"
for target in "$build"/fuzz/*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds="$(dirname "$0")/../fuzz/seeds/$name"
  echo "== $name ($seconds s)"
  if [ -d "$seeds" ]; then
    "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "$seeds" || status=1
  else
    "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" || status=1
  fi
done
exit $status
