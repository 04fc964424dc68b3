#!/usr/bin/env bash
# layering_test.sh SRC_DIR
# Every quoted #include in the program's own code must stay inside its own layer or point to one
# that SRC_DIR/layers.txt lets it use. The libraries' include roots already refuse a layer a
# target does not link; this also catches an edge that a link allows but the layering does not
# (a component reaching the shell through the umbrella target, say).
set -euo pipefail
src=$1

# The graph: each layer's folder and the layers it may use.
declare -A allowed=()
layers=()
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line == *:* ]] || continue
  layer=$(echo "${line%%:*}" | xargs)
  allowed[$layer]=$(echo "${line#*:}" | xargs)
  layers+=("$layer")
done <"$src/layers.txt"
if [ "${#layers[@]}" -eq 0 ]; then
  echo "FAIL $src/layers.txt names no layer"
  exit 1
fi
for layer in "${layers[@]}"; do
  for used in ${allowed[$layer]}; do
    if [ -z "${allowed[$used]+set}" ]; then
      echo "FAIL layers.txt: $layer uses $used, which is no layer"
      exit 1
    fi
  done
done

# The layer a path under src/ belongs to: the longest folder that holds it.
layer_of() {
  local best=unknown
  for layer in "${layers[@]}"; do
    if [[ $1 == "$layer"/* ]] && { [ "$best" = unknown ] || [ ${#layer} -gt ${#best} ]; }; then
      best=$layer
    fi
  done
  echo "$best"
}

failures=0
cd "$src"
while IFS= read -r file; do
  from=$(layer_of "$file")
  if [ "$from" = unknown ]; then
    echo "FAIL $file is in no layer of layers.txt"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r target; do
    # A bare name is the file's own folder.
    [[ $target == */* ]] || target="$(dirname "$file")/$target"
    to=$(layer_of "$target")
    [ "$to" = "$from" ] && continue
    if [ "$to" = unknown ] || [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "FAIL $file ($from) includes $target ($to)"
      failures=$((failures + 1))
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.mm' -o -name '*.c' \) | sed 's|^\./||' | sort)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) cross the layers the wrong way"
  exit 1
fi
echo "layering: every include points down the layers"
