#!/usr/bin/env bash
# Keeps the layers running one way:
#   platform <- pluginbase <- engine, geometry <- shell <- effects
# and the host and the installer on the platform alone. A quoted include is
# resolved as the compiler resolves it (the including file's folder first,
# then the layers' folders); an include that lands in a higher layer, in a
# sibling (engine and geometry, or two effects) or outside what a program may
# use fails the check with the file and the include.
# Usage: tools/check-layers.sh [SOURCE_DIR]
set -u
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top" || exit 2

# Layer folders and their ranks; effects/<name> are one layer each, rank 4.
declare -A rank=([platform/include]=0 [pluginbase]=1 [engine]=2 [geometry]=2 [shell]=3)
for dir in effects/*/; do
  [ -d "$dir" ] && rank[${dir%/}]=4
done

# The layer a file belongs to, or nothing when it is outside the layers.
layer_of() {
  case $1 in
    platform/*) echo platform/include ;;
    effects/*/*) local rest=${1#effects/}; echo "effects/${rest%%/*}" ;;
    pluginbase/* | engine/* | geometry/* | shell/*) echo "${1%%/*}" ;;
  esac
}

# The layer folder that holds an included name, searched as the build does.
resolve() {
  local from=$1 name=$2
  if [ -f "$(dirname "$from")/$name" ]; then
    layer_of "$(dirname "$from")/$name"
    return
  fi
  local dir found=""
  for dir in "${!rank[@]}"; do
    if [ -f "$dir/$name" ]; then
      found="$found $dir"
    fi
  done
  echo "${found# }"
}

failures=0
report() {
  echo "layer check: $1: #include \"$2\" $3" >&2
  failures=$((failures + 1))
}

check_file() {
  local file=$1 own=$2 own_rank=$3
  local name target
  while IFS= read -r name; do
    target=$(resolve "$file" "$name")
    [ -z "$target" ] && continue  # a system or generated header
    case $target in
      *" "*)
        report "$file" "$name" "is found in more than one layer ($target)"
        continue ;;
    esac
    [ "$target" = "$own" ] && continue
    if [ "$own_rank" -lt 0 ]; then
      # The host and the installer speak to the plug-ins through the platform only.
      [ "$target" = platform/include ] || report "$file" "$name" "reaches into $target; a program may use only the platform"
      continue
    fi
    local target_rank=${rank[$target]}
    if [ "$target_rank" -gt "$own_rank" ]; then
      report "$file" "$name" "reaches up from $own into $target"
    elif [ "$target_rank" -eq "$own_rank" ]; then
      report "$file" "$name" "reaches sideways from $own into $target"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
}

while IFS= read -r file; do
  own=$(layer_of "$file")
  if [ -n "$own" ]; then
    check_file "$file" "$own" "${rank[$own]}"
  else
    check_file "$file" "" -1
  fi
done < <(find platform pluginbase engine geometry shell effects host installer \
           -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$failures" -gt 0 ]; then
  echo "layer check: $failures include(s) run against the layers (platform <- pluginbase <- engine, geometry <- shell <- effects)" >&2
  exit 1
fi
echo "layer check: every include runs one way"
