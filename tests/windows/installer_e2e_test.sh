#!/usr/bin/env bash
# installer_e2e_test.sh INSTALLER HOME_SHOT [OUT_DIR]
# The Windows installer end to end under Wine, on an X server and a Wine prefix of its own:
# installs silently, checks the files, the Start-menu entry and the programs-list entry, starts
# the installed program and checks its window (OCR of the card's texts, pixel probes against
# HOME_SHOT, the Linux window of the same size), presses "Platformani ochish" twice against a
# recording browser behind Wine's URL handler, opens the About dialog and closes it with Escape,
# starts the program a second time (one window stays), and uninstalls. Shots go to OUT_DIR.
set -euo pipefail
installer=$(realpath "$1")
linux_shot=$(realpath "$2")
out=$(realpath -m "${3:-$(mktemp -d)}")
homepage=https://zelvar.uz
mkdir -p "$out"
tmp=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)

xvfb=""
cleanup() {
  set +e
  WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL $*" >&2
  exit 1
}
step() { printf '%s  %s\n' "$(date +%T)" "$*"; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$tmp/display")
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export FONTCONFIG_FILE=$here/../support/wine-fonts.conf

step "making a Wine prefix"
wineboot -i >"$tmp/wineboot.log" 2>&1 || { cat "$tmp/wineboot.log"; fail "wineboot"; }
# wineboot's server ends a little after it; then one that stays, detached from our output.
wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
# Wine's own services start with the first program and keep its output open: start them with
# none, or CTest (or a $(...)) waits for them to end.
wine cmd /c exit >/dev/null 2>&1 </dev/null
# The recording browser, registered as the https handler the way a Windows browser registers
# itself as the default one; Wine's shell finds it as it would the user's browser. (Wine's own
# handler, winebrowser, would pass the address on with a "/" appended.)
cat >"$tmp/browser" <<SH
#!/bin/sh
printf '%s\n' "\$*" >>"$tmp/browser.log"
SH
wine reg add 'HKCR\https\shell\open\command' /ve /d "\"Z:\\bin\\sh\" \"$tmp/browser\" \"%1\"" /f >/dev/null 2>&1 ||
  fail "could not register the recording browser"
: >"$tmp/browser.log"

step "installing $(basename "$installer")"
wine "$installer" /S || fail "the installer failed"
dir="$WINEPREFIX/drive_c/Program Files/Zelvar"
for f in zelvar.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll libstdc++-6.dll \
  libgcc_s_seh-1.dll libwinpthread-1.dll fonts/Sora-Regular.otf fonts/Sora-ExtraBold.otf \
  licenses/index.json Uninstall.exe; do
  [ -f "$dir/$f" ] || fail "the installer did not install $f"
done
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zelvar/Zelvar.lnk"
[ -f "$menu" ] || fail "no Start-menu entry"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvar'
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for want in "DisplayName    REG_SZ    Zelvar" "DisplayVersion    REG_SZ    1.0.0" "Publisher    REG_SZ    Zelvar"; do
  grep -qF "$want" <<<"$entry" || fail "the programs list lacks \"$want\": $entry"
done

# window: the id of the program's one top-level window, or nothing after 30 s.
windows() { xdotool search --onlyvisible --name '^Zelvar$' 2>/dev/null || true; }
window=""
wait_window() {
  for _ in $(seq 150); do
    window=$(windows | head -n 1)
    [ -n "$window" ] && return 0
    sleep 0.2
  done
  return 1
}
# shoot FILE: the window once two shots in a row agree (transitions over).
shoot() {
  local previous=""
  for i in $(seq 40); do
    import -window "$window" "$tmp/shot.$i.png" 2>/dev/null || { sleep 0.2; continue; }
    if [ -n "$previous" ] && [ "$(compare -metric AE "$previous" "$tmp/shot.$i.png" null: 2>&1 || true)" = 0 ]; then
      cp "$tmp/shot.$i.png" "$1"
      return 0
    fi
    previous=$tmp/shot.$i.png
    sleep 0.25
  done
  return 1
}
# ocr FILE: the texts of the shot, in one line, enlarged for Tesseract.
ocr() {
  convert "$1" -resize 300% "$tmp/ocr.png"
  tesseract "$tmp/ocr.png" - 2>/dev/null | tr '\n' ' '
}
# reads TEXT WANT: whether the OCR'd TEXT holds WANT, spaces aside and with the letters Sora
# draws alike taken as one (I and l, q and g).
fold() { tr 'A-Z' 'a-z' | tr -d ' ' | tr 'i1|q' 'lllg'; }
reads() { [[ "$(fold <<<"$1")" == *"$(fold <<<"$2")"* ]]; }
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
browser_calls() { wc -l <"$tmp/browser.log"; }

step "starting the installed program"
wine "C:\\Program Files\\Zelvar\\zelvar.exe" >"$tmp/zelvar.log" 2>&1 &
first=$!
wait_window || { cat "$tmp/zelvar.log"; fail "no window appeared"; }
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 800x600 ] || fail "the window is $size, not 800x600"
shoot "$out/windows-home.png" || fail "the window never settled"
texts=$(ocr "$out/windows-home.png")
for want in "Zelvar" "Malaka oshirish" "monitoring platformasi" "Platformani ochish" "Ilova haqida" "zelvar.uz"; do
  reads "$texts" "$want" || fail "the card does not read \"$want\": $texts"
done
# Away from the texts the card is the same, pixel for pixel, as on Linux: page, card, outline,
# emblem tile, emblem, filled and outlined buttons.
for probe in 10,10 790,590 200,120 145,300 400,150 386,170 190,364 610,364 190,416 176,416; do
  x=${probe%,*} y=${probe#*,}
  linux=$(convert "$linux_shot" -format "%[pixel:p{$x,$y}]" info:)
  win=$(convert "$out/windows-home.png" -format "%[pixel:p{$x,$y}]" info:)
  [ "$linux" = "$win" ] || fail "pixel ($x,$y) is $win on Windows, $linux on Linux"
done

step "pressing Platformani ochish twice"
for press in 1 2; do
  click 400 364
  for _ in $(seq 100); do [ "$(browser_calls)" -ge "$press" ] && break; sleep 0.1; done
  sleep 1  # a second call would come now
  [ "$(browser_calls)" -eq "$press" ] || fail "after press $press the browser ran $(browser_calls) times: $(cat "$tmp/browser.log")"
done
while read -r line; do
  [ "$line" = "$homepage" ] || fail "the browser got \"$line\", not $homepage"
done <"$tmp/browser.log"

step "opening the About dialog and closing it with Escape"
click 400 416
shoot "$out/windows-about.png" || fail "the About dialog never settled"
about=$(ocr "$out/windows-about.png")
for want in "Zelvar" "1.0.0" "View licenses"; do
  reads "$about" "$want" || fail "the About dialog does not read \"$want\": $about"
done
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape
sleep 0.5
shoot "$out/after-escape.png" || fail "the window never settled after Escape"
# Home again, with the focus back on "Ilova haqida" (so not the first shot, pixel for pixel).
home=$(ocr "$out/after-escape.png")
reads "$home" "Platformani ochish" && ! reads "$home" "View licenses" ||
  fail "Escape did not bring the home card back: $home"

step "starting the program a second time"
timeout 30 wine "C:\\Program Files\\Zelvar\\zelvar.exe" >"$tmp/second.log" 2>&1 || fail "the second start ended with status $?"
sleep 1
[ "$(windows | wc -l)" -eq 1 ] || fail "$(windows | wc -l) windows after a second start"
kill -0 "$first" 2>/dev/null || fail "the first start ended"

step "quitting with Ctrl+Q and uninstalling"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+q
timeout 20 tail --pid="$first" -f /dev/null || fail "Ctrl+Q did not end the program"
wine "C:\\Program Files\\Zelvar\\Uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself, and removes the folder before the Start-menu
# entry: wait for both.
for _ in $(seq 100); do [ -e "$dir" ] || [ -e "$menu" ] || break; sleep 0.2; done
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find . | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the programs-list entry"
step "PASS"
