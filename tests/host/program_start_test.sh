#!/usr/bin/env bash
# program_start_test.sh ZELVAR SCENARIO
# Starts the real program the way a desktop does, on the X server in $DISPLAY (xvfb-run gives
# each run its own), with a home, a runtime folder and a session bus of its own.
#   arguments   Qt's command-line options change nothing: window, title, class, size, look
#               and listening sockets are those of a plain start
#   no-display  without a usable display: one line on stderr and status 1, not a crash
set -euo pipefail
bin=$1
scenario=$2
[ -x "$bin" ] || { echo "no program at $bin"; exit 1; }

tmp=$(mktemp -d)
pids=()
bus_pid=""
cleanup() {
  set +e
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
ok() { printf 'ok   %s\n' "$*"; }
bad() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }

mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN

start_bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus-address" >/dev/null 2>&1 &
  bus_pid=$!
  for _ in $(seq 50); do [ -s "$tmp/bus-address" ] && break; sleep 0.1; done
  [ -s "$tmp/bus-address" ] || { echo "dbus-daemon did not start"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# start NAME ARGS...: starts the program in the background; its pid in $started.
start() {
  local name=$1
  shift
  "$bin" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  started=$!
  pids+=("$started")
}

# window_of PID [SECONDS]: the visible "Zelvar" window of the process, or nothing.
window_of() {
  local w=""
  for _ in $(seq $((${2:-6} * 10))); do
    w=$(xdotool search --onlyvisible --pid "$1" --name '^Zelvar$' 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  printf '%s' "$w"
}

# describe PID WINDOW: one line of what a user and the desktop see of the window.
describe() {
  local title class size sockets
  title=$(xdotool getwindowname "$2")
  class=$(xprop -id "$2" WM_CLASS | sed 's/^WM_CLASS(STRING) = //')
  size=$(xwininfo -id "$2" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  sockets=$(ss -H -l -n -p -t -u -x 2>/dev/null | grep "pid=$1," | awk '{print $1 ":" $5}' | sort | tr '\n' ' ' || true)
  printf 'title=%s class=%s size=%s listening=[%s]' "$title" "$class" "$size" "$sockets"
}

# shoot WINDOW FILE: the window's pixels once two shots in a row agree (the first frame has settled).
shoot() {
  local previous=""
  for i in $(seq 20); do
    import -window "$1" "$2.$i.png" 2>/dev/null || { sleep 0.1; continue; }
    if [ -n "$previous" ] && [ "$(compare -metric AE "$previous" "$2.$i.png" null: 2>&1 || true)" = 0 ]; then
      mv "$2.$i.png" "$2"
      return 0
    fi
    previous=$2.$i.png
    sleep 0.2
  done
  return 1
}

stop() {
  kill "$1" 2>/dev/null || true
  timeout 10 tail --pid="$1" -f /dev/null || kill -9 "$1" 2>/dev/null || true
}

case "$scenario" in
  arguments)
    start_bus
    printf 'body { background: red; } * { color: red; font-size: 40px; }\n' >"$tmp/red.qss"
    cp "$(dirname "$0")/../../packaging/linux/fontconfig/60-zelvar-sora-weights.conf" "$tmp/not-an-icon.png"
    start plain
    window=$(window_of "$started")
    [ -n "$window" ] || { cat "$tmp/plain.err"; echo "FAIL a plain start shows no window"; exit 1; }
    reference=$(describe "$started" "$window")
    shoot "$window" "$tmp/plain.png" || { echo "FAIL the plain window never settled"; exit 1; }
    echo "plain start: $reference"
    stop "$started"
    cases=(
      "-platform vnc"
      "-platform offscreen"
      "--platform=vnc"
      "-stylesheet $tmp/red.qss"
      "-qwindowtitle Other"
      "-title Other"
      "-name other"
      "-geometry 300x200+10+10"
      "-qwindowgeometry 300x200+10+10"
      "-qwindowicon $tmp/not-an-icon.png"
      "-reverse"
      "-style fusion"
      "-platform vnc -stylesheet $tmp/red.qss -reverse -name other -title Other -geometry 300x200"
    )
    for args in "${cases[@]}"; do
      # shellcheck disable=SC2086 # each case is a list of words
      start options $args
      window=$(window_of "$started")
      if [ -z "$window" ]; then
        bad "$args: no window"
        stop "$started"
        continue
      fi
      got=$(describe "$started" "$window")
      if [ "$got" != "$reference" ]; then
        bad "$args: $got"
      elif ! shoot "$window" "$tmp/options.png"; then
        bad "$args: the window never settled"
      elif [ "$(compare -metric AE "$tmp/plain.png" "$tmp/options.png" null: 2>&1 || true)" != 0 ]; then
        bad "$args: the window looks different"
      else
        ok "$args"
      fi
      stop "$started"
    done
    ;;
  no-display)
    # name|environment of the start
    cases=(
      "no DISPLAY, no WAYLAND_DISPLAY|env -u DISPLAY -u WAYLAND_DISPLAY"
      "DISPLAY without a server|env DISPLAY=:4095"
      "QT_QPA_PLATFORM=xcb, no DISPLAY|env -u DISPLAY QT_QPA_PLATFORM=xcb"
    )
    for c in "${cases[@]}"; do
      name=${c%%|*}
      # shellcheck disable=SC2086
      set +e
      timeout 20 ${c#*|} "$bin" >"$tmp/out" 2>"$tmp/err"
      status=$?
      set -e
      lines=$(wc -l <"$tmp/err")
      if [ "$status" -ne 1 ]; then
        bad "$name: status $status, want 1"; cat "$tmp/err"
      elif [ "$lines" -ne 1 ] || ! grep -q 'no display' "$tmp/err"; then
        bad "$name: stderr is not one clear line:"; cat "$tmp/err"
      else
        ok "$name: status 1, $(cat "$tmp/err")"
      fi
    done
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
