#!/usr/bin/env bash
# wine_run.sh DLL_DIRS PROGRAM.exe [ARGS...]
# CTest's emulator in a Windows cross build: runs PROGRAM under Wine with the Qt and compiler
# DLLs found in DLL_DIRS (':'-separated, as PATH). Wine keeps QT_* variables from Windows programs unless
# they come as WINEQT_*, so each one is handed on that way. The prefix is $WINEPREFIX; start its
# wineserver before the tests, or the first of them waits for it to exit.
set -uo pipefail
dll_dirs=$1
shift
export WINEPATH="${dll_dirs//:/;}${WINEPATH:+;$WINEPATH}"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs when a prefix is made on the fly.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
while IFS='=' read -r name value; do
  export "WINE$name=$value"
done < <(env | grep '^QT_[A-Za-z0-9_]*=')
exec wine "$@"
