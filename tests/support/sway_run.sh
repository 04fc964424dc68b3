#!/usr/bin/env bash
# sway_run.sh PROGRAM [ARGS...]
# Runs PROGRAM natively on a headless Wayland compositor of its own (sway on wlroots' headless
# backend, windows floating at the size they ask for) and exits with its status. sway refuses
# to run as root: as root, sway and the program run as "nobody", the program copied to a private
# folder that user can read (the build tree may not be readable to it).
set -uo pipefail
tmp=$(mktemp -d)
sway=""
cleanup() {
  [ -n "$sway" ] && kill "$sway" 2>/dev/null && wait "$sway" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

chmod 755 "$tmp"
mkdir -p "$tmp/run" "$tmp/home"
chmod 700 "$tmp/run"
cp "$1" "$tmp/program"
shift
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$tmp/run" "$tmp/home"
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
else
  as_user() { "$@"; }
fi
printf 'output HEADLESS-1 resolution 1280x1024\nxwayland disable\nfor_window [app_id=".*"] floating enable\n' \
  >"$tmp/sway.conf"
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run
as_user env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$tmp/sway.conf" >"$tmp/sway.log" 2>&1 &
sway=$!
display=""
for _ in $(seq 200); do
  display=$(find "$tmp/run" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | head -n 1)
  [ -n "$display" ] && break
  kill -0 "$sway" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$display" ]; then
  cat "$tmp/sway.log" >&2
  echo "sway_run: sway did not start" >&2
  exit 1
fi
as_user env WAYLAND_DISPLAY="$display" QT_QPA_PLATFORM=wayland "$tmp/program" "$@"
