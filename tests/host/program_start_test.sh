#!/usr/bin/env bash
# program_start_test.sh ZELVAR SCENARIO
# Starts the real program the way a desktop does, on an X server, with a home, a runtime folder
# and a session bus of its own. (Xvfb picks its display itself: xvfb-run -a can hand two
# parallel runs the same number, and one then loses its server halfway.)
#   arguments   Qt's command-line options change nothing: window, title, class, size, look
#               and listening sockets are those of a plain start
#   no-display  without a usable display: one line on stderr and status 1, not a crash
#   hostile    a tight task limit, a small stack, an address-space limit, absurd scale
#               settings, a stderr that is a dead pipe or closed: the window shows, and Ctrl+Q
#               ends the program with status 0; with too few tasks for Qt's threads, one clear
#               line and status 1
#   single-instance
#               a second start on the same bus shows the first window and ends with status 0;
#               without a bus every start has its own window; Ctrl+Q and
#               Ctrl+W end the program with status 0
set -euo pipefail
bin=$1
scenario=$2
[ -x "$bin" ] || { echo "no program at $bin"; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  set +e
  # Newest first: the programs before their bus and X server.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rmdir /sys/fs/cgroup/pids/zelvar-test-$$-* /sys/fs/cgroup/zelvar-test-$$-* 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
ok() { printf 'ok   %s\n' "$*"; }
bad() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }

exec 3>"$tmp/display"
# -noreset: the programs here come and go, and a server that resets when its last client leaves
# refuses the next one meanwhile ("no display could be opened" on a loaded machine).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
pids+=("$!")
exec 3>&-
for _ in $(seq 300); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$tmp/display")

mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN

# start_bus: a session bus of this run's own, in DBUS_SESSION_BUS_ADDRESS.
start_bus() {
  local file
  file=$(mktemp "$tmp/bus.XXXXXX")
  dbus-daemon --session --nofork --print-address=3 3>"$file" >/dev/null 2>&1 &
  pids+=("$!")
  for _ in $(seq 300); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || { echo "dbus-daemon did not start"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$file")
  export DBUS_SESSION_BUS_ADDRESS
}

# watch_root FILE SECONDS: xev writes the root window's property events and client messages
# into FILE for SECONDS, its pid in $watcher; returns once it has seen a change of the root's
# ZELVAR_TEST_TIME, that is, once it listens.
watch_root() {
  timeout "$2" xev -root -event property >"$1" 2>&1 &
  watcher=$!
  for _ in $(seq 100); do
    xprop -root -f ZELVAR_TEST_TIME 8s -set ZELVAR_TEST_TIME now
    grep -q ZELVAR_TEST_TIME "$1" && return 0
    sleep 0.1
  done
  echo "xev did not start listening"
  exit 1
}

# x_time: the X server's current time, as a desktop stamps a user's action with.
x_time() {
  watch_root "$tmp/xev" 30 >&2
  kill "$watcher" 2>/dev/null || true
  grep -o 'time [0-9]*' "$tmp/xev" | tail -n 1 | cut -d' ' -f2
}

# wait_exit PID: its exit status, or 124 when it did not end within 30 s.
wait_exit() {
  local status=0
  for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && { kill -9 "$1"; return 124; }
  wait "$1" || status=$?
  return "$status"
}

# wait_focus WINDOW: waits up to 10 s for WINDOW to have the keyboard; the window that has it
# then, in $focused.
wait_focus() {
  focused=""
  for _ in $(seq 100); do
    focused=$(xdotool getwindowfocus)
    [ "$focused" = "$1" ] && break
    sleep 0.1
  done
}

zelvar_windows() { xdotool search --onlyvisible --name '^Zelvar$' 2>/dev/null | wc -l; }

# start NAME ARGS...: starts the program in the background; its pid in $started.
start() {
  local name=$1
  shift
  "$bin" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  started=$!
  pids+=("$started")
}

# window_of PID [SECONDS]: the visible "Zelvar" window of the process, or nothing (a loaded CI
# machine may take seconds to start it).
window_of() {
  local w=""
  for _ in $(seq $((${2:-30} * 10))); do
    w=$(xdotool search --all --onlyvisible --pid "$1" --name '^Zelvar$' 2>/dev/null | head -n 1 || true)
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
  for i in $(seq 50); do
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
        if kill -0 "$started" 2>/dev/null; then state="still running"; else state="ended"; fi
        bad "$args: no window ($state): $(tr '\n' ' ' <"$tmp/options.err")"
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
      "an unknown QT_QPA_PLATFORM, the display working|env QT_QPA_PLATFORM=nonesuch"
    )
    # name|what the line must say: Qt's own reason
    reasons=(
      "no DISPLAY, no WAYLAND_DISPLAY|neither DISPLAY nor WAYLAND_DISPLAY is set"
      "DISPLAY without a server|could not connect to display :4095"
      "QT_QPA_PLATFORM=xcb, no DISPLAY|neither DISPLAY nor WAYLAND_DISPLAY is set"
      "an unknown QT_QPA_PLATFORM, the display working|Could not find the Qt platform plugin \"nonesuch\""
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
      elif [ "$lines" -ne 1 ] || ! grep -q 'cannot open a window: the platform plug-in did not start' "$tmp/err"; then
        bad "$name: stderr is not one clear line:"; cat "$tmp/err"
      elif reason=$(printf '%s\n' "${reasons[@]}" | grep -F "$name|" | cut -d'|' -f2-) && ! grep -qF "$reason" "$tmp/err"; then
        bad "$name: the line does not say \"$reason\": $(cat "$tmp/err")"
      else
        ok "$name: status 1, $(cat "$tmp/err")"
      fi
    done
    ;;
  hostile)
    start_bus
    # pids_group N NAME: a pids cgroup with room for N tasks, in $group, and the shell words that
    # move a start into it, in $enter. Where this machine allows none (not root, no pids
    # controller), says that the case NAME is skipped and returns 1.
    pids_group() {
      group=""
      if [ -w /sys/fs/cgroup/pids ]; then
        group=/sys/fs/cgroup/pids/zelvar-test-$$-$1
      elif [ -w /sys/fs/cgroup/cgroup.subtree_control ] && grep -qw pids /sys/fs/cgroup/cgroup.controllers &&
           echo +pids >/sys/fs/cgroup/cgroup.subtree_control 2>/dev/null; then
        group=/sys/fs/cgroup/zelvar-test-$$-$1
      fi
      if [ -n "$group" ] && mkdir -p "$group" && echo "$1" >"$group/pids.max"; then
        enter="echo \$\$ >$group/cgroup.procs;"
        return 0
      fi
      group=""
      ok "$2: skipped, this machine allows no pids cgroup"
      return 1
    }
    # drop_group: removes the group of the last pids_group, its start ended.
    drop_group() {
      [ -z "$group" ] || rmdir "$group" 2>/dev/null
      group=""
    }
    # Too few tasks for Qt's display connection and the bus thread its accessibility bridge
    # waits on: one clear line and status 1, not a start that hangs without a window.
    for limit in 1 2; do
      name="a task limit of $limit"
      pids_group "$limit" "$name" || continue
      set +e
      timeout 30 bash -c "$enter exec \"\$0\"" "$bin" >"$tmp/hostile.out" 2>"$tmp/hostile.err"
      status=$?
      set -e
      if [ "$status" -ne 1 ]; then
        bad "$name: status $status, want 1 (124: still running after 30 s): $(head -c 400 "$tmp/hostile.err" | tr '\n' ' ')"
      elif ! grep -q "^zelvar: cannot open a window: the system's task limit" "$tmp/hostile.err"; then
        bad "$name: no line saying why: $(head -c 400 "$tmp/hostile.err" | tr '\n' ' ')"
      else
        ok "$name: status 1, $(grep '^zelvar:' "$tmp/hostile.err")"
      fi
      drop_group
    done
    # name|the start, its program last
    cases=(
      "a task limit of 3 (a bare Qt window's least)|pids 3"
      "a task limit of 4|pids 4"
      "a task limit of 8|pids 8"
      "a stack limit of 64 KiB|ulimit -s 64;"
      "an address-space limit of 300 MB|ulimit -v 300000;"
      "QT_SCALE_FACTOR=1000|export QT_SCALE_FACTOR=1000;"
      "QT_SCALE_FACTOR=0|export QT_SCALE_FACTOR=0;"
      "QT_SCALE_FACTOR=nan|export QT_SCALE_FACTOR=nan;"
      "QT_SCALE_FACTOR=inf|export QT_SCALE_FACTOR=inf;"
      "QT_SCALE_FACTOR=-1|export QT_SCALE_FACTOR=-1;"
      "QT_SCREEN_SCALE_FACTORS=1000|export QT_SCREEN_SCALE_FACTORS=1000;"
      "QT_SCALE_FACTOR=4 and QT_SCREEN_SCALE_FACTORS=4|export QT_SCALE_FACTOR=4 QT_SCREEN_SCALE_FACTORS=4;"
      "QT_FONT_DPI=100000|export QT_FONT_DPI=100000;"
      "stderr a pipe nobody reads, Qt's messages to write|export QT_LOGGING_RULES=qt.qpa.*=true; exec 2> >(true);"
      "stderr closed|exec 2>&-;"
    )
    # AddressSanitizer reserves terabytes of address space and runs its own stacks.
    sanitized=$(ldd "$bin" 2>/dev/null | grep -c 'libasan\|libtsan' || true)
    for c in "${cases[@]}"; do
      name=${c%%|*}
      how=${c#*|}
      if [ "$sanitized" -gt 0 ] && [[ $how == ulimit* ]]; then
        ok "$name: skipped under the sanitizers"
        continue
      fi
      if [[ $how == pids* ]]; then
        pids_group "${how#pids }" "$name" || continue
        how=$enter
      fi
      # Each start in a shell of its own that becomes the program.
      bash -c "$how exec \"\$0\"" "$bin" >"$tmp/hostile.out" 2>"$tmp/hostile.err" &
      started=$!
      pids+=("$started")
      window=$(window_of "$started")
      if [ -z "$window" ]; then
        state="still running"
        if ! kill -0 "$started" 2>/dev/null; then
          status=0
          wait "$started" || status=$?
          state="ended with status $status"
        fi
        bad "$name: no window ($state): $(head -c 400 "$tmp/hostile.err" | tr '\n' ' ')"
        stop "$started"
      else
        size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --clearmodifiers ctrl+q
        status=0
        wait_exit "$started" || status=$?
        if [ "$status" -ne 0 ]; then
          bad "$name: Ctrl+Q: status $status (124: still running after 30 s; window $size)"
        elif [ "${size%x*}" -gt 6400 ] || [ "${size#*x}" -gt 4800 ]; then
          # 800x600 at the largest scale the program lets through, 8
          bad "$name: a window of $size, larger than any sane scale makes it"
        elif [[ $name == QT_* ]] && ! grep -q "^zelvar: ignoring QT_" "$tmp/hostile.err"; then
          bad "$name: no warning that the setting is ignored: $(head -c 400 "$tmp/hostile.err")"
        else
          ok "$name: window $size, Ctrl+Q ends it with status 0"
        fi
      fi
      drop_group
    done
    ;;
  single-instance)
    start_bus
    start first
    first=$started
    w1=$(window_of "$first")
    [ -n "$w1" ] || { cat "$tmp/first.err"; echo "FAIL the first start shows no window"; exit 1; }
    # Another program's window on the same display (here another session's Zelvar) takes the
    # keyboard away from the first.
    bus_a=$DBUS_SESSION_BUS_ADDRESS
    start_bus
    start other
    other=$started
    w2=$(window_of "$other")
    [ -n "$w2" ] || { echo "FAIL the other session's start shows no window"; exit 1; }
    DBUS_SESSION_BUS_ADDRESS=$bus_a
    xdotool windowfocus --sync "$w2"
    time=$(x_time)

    # The desktop's startup notification for the second start must end, though it shows no window.
    watch_root "$tmp/startup-messages" 120
    xev=$watcher
    begin=$(date +%s%N)
    set +e
    # It ends within a second on an idle machine; the limit only stops a start that hangs.
    DESKTOP_STARTUP_ID="zelvar-test-$$_TIME$time" timeout 30 "$bin" >"$tmp/second.out" 2>"$tmp/second.err"
    status=$?
    set -e
    elapsed=$((($(date +%s%N) - begin) / 1000000))
    if [ "$status" -eq 0 ]; then ok "second start ended with status 0 after $elapsed ms"
    else bad "second start: status $status after $elapsed ms"; cat "$tmp/second.err"; fi
    if [ "$(zelvar_windows)" -eq 2 ]; then ok "no window of its own"; else bad "$(zelvar_windows) Zelvar windows, want 2"; fi
    wait_focus "$w1"
    if [ "$focused" = "$w1" ]; then ok "the first window has the keyboard again"
    else bad "the keyboard is on window $focused, want the first's $w1"; fi
    # The first start ends the notification when it raises its window; the message may reach
    # xev after the focus has moved.
    for _ in $(seq 100); do
      grep -q '_NET_STARTUP_INFO_BEGIN' "$tmp/startup-messages" && break
      sleep 0.1
    done
    kill "$xev" 2>/dev/null || true
    if grep -q '_NET_STARTUP_INFO_BEGIN' "$tmp/startup-messages"; then ok "startup notification ended"
    else bad "no startup-notification message for the second start"; fi

    # A start from a terminal or a script brings no startup id: the window comes back all the same.
    xdotool windowfocus --sync "$w2"
    set +e
    env -u DESKTOP_STARTUP_ID timeout 30 "$bin" >"$tmp/third.out" 2>"$tmp/third.err"
    status=$?
    set -e
    [ "$status" -eq 0 ] || bad "a start without a startup id: status $status"
    wait_focus "$w1"
    if [ "$focused" = "$w1" ]; then ok "without a startup id too, the first window has the keyboard again"
    else bad "without a startup id the keyboard is on window $focused, want the first's $w1"; fi

    # Without a bus, every start is on its own.
    (
      unset DBUS_SESSION_BUS_ADDRESS
      start alone1
      p1=$started
      a=$(window_of "$p1")
      start alone2
      p2=$started
      b=$(window_of "$p2")
      stop "$p1"
      stop "$p2"
      if [ -n "$a" ] && [ -n "$b" ] && [ "$a" != "$b" ]; then ok "without a bus two starts show two windows"
      else bad "without a bus: windows '$a' and '$b'"; cat "$tmp/alone2.err"; exit 1; fi
    ) || failures=$((failures + 1))

    xdotool windowfocus --sync "$w1"
    xdotool key --clearmodifiers ctrl+q
    if wait_exit "$first"; then ok "Ctrl+Q: status 0"; else bad "Ctrl+Q: status $?"; fi
    xdotool windowfocus --sync "$w2"
    xdotool key --clearmodifiers ctrl+w
    if wait_exit "$other"; then ok "Ctrl+W: status 0"; else bad "Ctrl+W: status $?"; fi
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
