#!/bin/sh
# The whole render of a 48-frame Meteorine sequence at 1920x1080 through
# bin/quorelite, PNG files included: the median wall time of RUNS runs with
# the plug-in on one thread (QUORELITE_THREADS=1) and on its default, and,
# when OLD_BUILD_DIR is given, of that build's host (another checkout's
# release build) for comparison.
# Usage: tools/bench-sequence.sh BUILD_DIR [RUNS] [OLD_BUILD_DIR]
set -eu
build=$1
runs=${2:-5}
old=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUORELITE_LOG="${QUORELITE_LOG:-$work/bench.log}"

# Median seconds of runs renders by host; extra environment in $2.
median() {
  host=$1
  environment=$2
  k=0
  while [ "$k" -lt "$runs" ]; do
    rm -rf "$work/out" && mkdir "$work/out"
    start=$(date +%s.%N)
    env $environment "$host" render Meteorine --size 1920x1080 --frames 0-47 --output "$work/out/f_%04d.png"
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }'
    k=$((k + 1))
  done | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

printf '%-34s %8s %9s\n' "48 frames of Meteorine, 1920x1080" seconds "frames/s"
show() {
  printf '%-34s %8s %9s\n' "$1" "$2" "$(echo "$2" | awk '{ printf "%.1f", 48 / $1 }')"
}
if [ -n "$old" ]; then
  oldTime=$(median "$old/bin/quorelite" "")
  show "old host" "$oldTime"
fi
oneTime=$(median "$build/bin/quorelite" "QUORELITE_THREADS=1")
show "QUORELITE_THREADS=1" "$oneTime"
allTime=$(median "$build/bin/quorelite" "")
show "QUORELITE_THREADS default" "$allTime"
if [ -n "$old" ]; then
  echo "$oldTime $oneTime $allTime" | awk '{ printf "speed-up over the old host: %.1fx at one thread, %.1fx at the default\n", $1 / $2, $1 / $3 }'
fi
