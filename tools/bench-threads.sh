#!/bin/sh
# The effects' benchmarks of a release build at 1, 2, 4 and 8 threads and one
# per core, as a table of median times (ms) and speed-ups over one thread.
# Usage: tools/bench-threads.sh BUILD_DIR [REPETITIONS] [FILTER]
set -eu
build=$1
repetitions=${2:-5}
filter=${3:-.}
export QUORELITE_LOG="${QUORELITE_LOG:-$build/bench.log}"
printf '%-44s %8s %8s %8s %8s %8s   %s\n' benchmark 1 2 4 8 all "speed-up 2 / 4 / 8 / all"
for effect in meteorine glintora sheenlace beamcaster lensaura; do
  program="$build/bench/${effect}_bench"
  [ -x "$program" ] || continue
  "$program" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '
      # The median of the repetitions, or the one run.
      $1 ~ /threads:[0-9]+\/real_time(_median)?"$/ {
        name = $1; gsub(/"/, "", name)
        threads = name; sub(/.*threads:/, "", threads); sub(/\/.*/, "", threads)
        base = name; sub(/\/threads:.*/, "", base)
        ms = $3
        if ($5 == "us") ms = ms / 1000
        time[base, threads] = ms
        if (!(base in seen)) { seen[base] = 1; order[++n] = base }
      }
      END {
        for (i = 1; i <= n; ++i) {
          b = order[i]; one = time[b, 1]
          printf "%-44s %8.2f %8.2f %8.2f %8.2f %8.2f   %.1f / %.1f / %.1f / %.1f\n", b, one, time[b, 2],
                 time[b, 4], time[b, 8], time[b, 0], one / time[b, 2], one / time[b, 4], one / time[b, 8],
                 one / time[b, 0]
        }
      }'
done
