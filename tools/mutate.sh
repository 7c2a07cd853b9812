#!/usr/bin/env bash
# Shows that the tests catch wrong formulas: applies the one-line mutations
# of a list (tools/mutations.txt) one at a time, rebuilds the test binaries
# each names in a build tree of its own (Debug, no sanitizers), runs them and
# tells which mutations were caught and which survived. The mutated file is
# put back byte for byte after every mutation, also when the run is stopped.
#
# Usage: tools/mutate.sh [--list FILE] [--only TEXT] [--with-hashes] [--jobs N] [--build DIR]
#   --only TEXT     run only the mutations whose name contains TEXT
#   --with-hashes   also run the reference-hash tests (left out by default, so
#                   that what catches a mutation is a test of its rule)
# Exit status: 0 when every mutation was caught, 1 when one survived, 2 when
# the list or the build is wrong (a mutation that no longer applies or does
# not build, or a test that fails unmutated).
set -u

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 2

list=tools/mutations.txt
only=""
hashes=0
jobs=4
build=build-mutate
while [ $# -gt 0 ]; do
  case $1 in
    --list) list=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --with-hashes) hashes=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h | --help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "mutate: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -f "$list" ] || { echo "mutate: no list $list" >&2; exit 2; }

# The hash tests guard against change; without them a catch is a rule's.
filter="*"
[ "$hashes" = 1 ] || filter="-Render.ReferenceSequencesKeepTheirLook:RayOutputTest.*"

# The shell's own error output: a stop may come while a child's output is
# redirected.
exec 3>&2
scratch=$(mktemp -d /tmp/quorelite-mutate.XXXXXX)
mutated=""  # the file that holds a mutation right now
child=""    # the build or test run going on, in a process group of its own
restore() {
  if [ -n "$mutated" ]; then
    cp "$scratch/original" "$mutated"
    mutated=""
  fi
}
finish() {
  restore
  rm -rf "$scratch"
}
# A build tool that catches the interrupt itself would keep the shell from
# seeing it; so every child runs in the background, in its own process
# group, and a stop ends that group before the sources are put back.
stop() {
  if [ -n "$child" ]; then
    kill -TERM -- "-$child" 2>/dev/null || kill -TERM "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  echo "mutate: stopped; the sources are put back" >&3
  exit 130
}
trap finish EXIT
trap stop INT TERM HUP
run() {
  setsid -w "$@" &
  child=$!
  wait "$child"
  local status=$?
  child=""
  return $status
}

# ---- The list ----------------------------------------------------------------------
names=()
files=()
tests=()
scripts=()
n=-1
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    "== "*) n=$((n + 1)); names[n]=${line#== }; files[n]=""; tests[n]=""; scripts[n]="" ;;
    "file "*) files[n]=$(echo "${line#file }" | sed 's/^ *//') ;;
    "tests "*) tests[n]=$(echo "${line#tests }" | sed 's/^ *//') ;;
    "sed "*) scripts[n]+="$(echo "${line#sed }" | sed 's/^ *//')"$'\n' ;;
  esac
done <"$list"
count=$((n + 1))
[ "$count" -gt 0 ] || { echo "mutate: $list holds no mutation" >&2; exit 2; }

selected=()
for ((i = 0; i < count; i++)); do
  [ -z "$only" ] || [[ ${names[i]} == *"$only"* ]] || continue
  if [ -z "${files[i]}" ] || [ -z "${tests[i]}" ] || [ -z "${scripts[i]}" ] || [ ! -f "${files[i]}" ]; then
    echo "mutate: \"${names[i]}\" lacks a file, tests or a sed script" >&2
    exit 2
  fi
  selected+=("$i")
done
[ ${#selected[@]} -gt 0 ] || { echo "mutate: no mutation matches \"$only\"" >&2; exit 2; }

binaries=$(for i in "${selected[@]}"; do echo "${tests[i]}"; done | tr ' ' '\n' | sort -u | tr '\n' ' ')

# ---- The build tree and the baseline ------------------------------------------------
log=$scratch/log
echo "mutate: ${#selected[@]} mutations, test binaries: $binaries"
if ! run cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORELITE_SANITIZE=OFF -DQUORELITE_BENCH=OFF >"$log" 2>&1; then
  cat "$log" >&2
  exit 2
fi
build_targets() {
  # shellcheck disable=SC2086
  run cmake --build "$build" -j "$jobs" --target $1 >"$log" 2>&1
}
# Runs the binaries; on a failure sets failed to the binary and its first
# failed test.
failed=""
run_tests() {
  local t
  failed=""
  for t in $1; do
    if ! run timeout 300 "$build/tests/$t" --gtest_filter="$filter" --gtest_brief=1 >"$scratch/out" 2>&1; then
      failed="$t: $(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$scratch/out" | head -1)"
      return 1
    fi
  done
  return 0
}
before=$(git status --porcelain)
if ! build_targets "$binaries"; then
  tail -30 "$log" >&2
  echo "mutate: the unmutated tree does not build" >&2
  exit 2
fi
if ! run_tests "$binaries"; then
  echo "mutate: the tests fail without a mutation ($failed)" >&2
  exit 2
fi

# ---- The mutations ------------------------------------------------------------------
caught=0
survived=0
broken=0
survivors=()
for i in "${selected[@]}"; do
  file=${files[i]}
  cp "$file" "$scratch/original"
  mutated=$file
  while IFS= read -r script; do
    [ -n "$script" ] && sed -i -e "$script" "$file"
  done <<<"${scripts[i]}"
  if cmp -s "$scratch/original" "$file"; then
    printf 'NOT APPLIED  %s\n' "${names[i]}"
    broken=$((broken + 1))
  elif ! build_targets "${tests[i]}"; then
    printf 'NO BUILD     %s\n' "${names[i]}"
    broken=$((broken + 1))
  elif run_tests "${tests[i]}"; then
    printf 'SURVIVED     %s\n' "${names[i]}"
    survived=$((survived + 1))
    survivors+=("${names[i]}")
  else
    printf 'caught       %-62s %s\n' "${names[i]}" "$failed"
    caught=$((caught + 1))
  fi
  restore
done

echo "mutate: $caught caught, $survived survived, $broken not applied or not built, of ${#selected[@]}"
for s in "${survivors[@]+"${survivors[@]}"}"; do echo "  survived: $s"; done
if [ "$(git status --porcelain)" != "$before" ]; then
  echo "mutate: the worktree differs from before the run" >&2
  exit 2
fi
[ "$broken" -eq 0 ] || exit 2
[ "$survived" -eq 0 ] || exit 1
exit 0
