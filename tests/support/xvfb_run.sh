#!/usr/bin/env bash
# xvfb_run.sh COMMAND [ARGS...]
# Runs COMMAND on an X server of its own and exits with its status. Xvfb picks a free display
# itself (-displayfd), so suites running in parallel never race for a number as xvfb-run -a can.
# -noreset: by default the server resets when its last client leaves and refuses connections
# until it is done, so a program started just after another one ended could find no display.
set -uo pipefail
tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  cat "$tmp/xvfb.log" >&2
  echo "xvfb_run: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
"$@"
exit $?
