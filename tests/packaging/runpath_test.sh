#!/bin/sh
# runpath_test.sh BUILD_DIR
# Every ELF program and library the build made may only search absolute folders for libraries:
# an empty entry means the current folder, a relative one the folder it is started from, and
# $ORIGIN a folder beside the binary, where nothing of ours is installed.
set -eu
dir=$1
[ -d "$dir" ] || { echo "no build folder at $dir"; exit 1; }
status=0
checked=0
for f in $(find "$dir" -type f \( -perm -u+x -o -name '*.so*' \) ! -path '*/CMakeFiles/*' 2>/dev/null); do
  [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
  checked=$((checked + 1))
  paths=$(readelf -d "$f" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || continue
  # Split on ':' keeping empty entries (a leading, trailing or doubled colon).
  rest="$paths:"
  while [ -n "$rest" ]; do
    entry=${rest%%:*}
    rest=${rest#*:}
    case "$entry" in
      /*) ;;
      *) echo "FAIL $f: unsafe library path entry '$entry' in [$paths]"; status=1; break ;;
    esac
  done
done
[ "$checked" -gt 0 ] || { echo "FAIL no ELF binaries found under $dir"; exit 1; }
[ "$status" -eq 0 ] && echo "ok   $checked binaries, no empty, relative or \$ORIGIN library paths"
exit "$status"
