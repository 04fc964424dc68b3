#!/usr/bin/env bash
# layering_test.sh SRC_DIR
# Every quoted #include in the program's own code must point down the layers or stay inside its
# own one. The libraries' include roots already refuse a layer a target does not link; this
# also catches an edge that a link allows but the layering does not (a component reaching the
# shell through the umbrella target, say).
set -euo pipefail
src=$1

# The layer a path under src/ belongs to (the longest matching folder wins).
layer_of() {
  case $1 in
    async/*) echo async ;;
    platform/activation/*) echo activation ;;
    platform/startup/*) echo startup ;;
    platform/fonts/*) echo fonts ;;
    platform/process/*) echo process ;;
    licenses/*) echo licenses ;;
    material/color/*) echo color ;;
    material/vector/*) echo vector ;;
    material/theme/*) echo theme ;;
    material/navigation/*) echo navigation ;;
    material/widgets/*) echo widgets ;;
    material/shell/*) echo shell ;;
    material/about/*) echo about ;;
    plugins/*) echo plugins ;;
    app/*) echo app ;;
    host/*) echo host ;;
    identity/*) echo identity ;;  # the generated header with the program's identity
    *) echo unknown ;;
  esac
}

# What each layer may include besides itself.
material="about shell widgets navigation theme color vector"
declare -A allowed=(
  [host]="app plugins $material async activation startup fonts process licenses identity"
  [app]="$material plugins async identity"
  [plugins]="async activation process"
  [about]="widgets navigation theme color vector async licenses"
  [shell]="navigation theme color async"
  [widgets]="navigation theme color vector async"
  [navigation]="theme color"
  [theme]="color"
  [async]=""
  [activation]="identity process"
  [startup]="activation process"
  [fonts]=""
  [process]=""
  [licenses]=""
  [color]=""
  [vector]=""
  [identity]=""
)

failures=0
cd "$src"
while IFS= read -r file; do
  from=$(layer_of "$file")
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
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.mm' \) | sed 's|^\./||' | sort)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) cross the layers the wrong way"
  exit 1
fi
echo "layering: every include points down the layers"
