#!/usr/bin/env bash
# installer_e2e_test.sh PACKAGES UPGRADE HOME_SHOT [OUT_DIR]
# The Windows packages end to end under Wine, on an X server and a Wine prefix of its own.
# PACKAGES holds the four packages of scripts/package-windows, UPGRADE the same of a later
# version (the MSIs and the installer suffice). Shots go to OUT_DIR.
# 1. The MSIs as built: the flavours' scope, elevation, upgrade rows and shortcut's AppUserModelID.
# 2. The NSIS installer, per machine (the default for an administrator): the files, the
#    Start-menu and programs-list entries, the window (OCR of the card's texts, pixel probes
#    against HOME_SHOT, the Linux window of the same size), "Platformani ochish" twice against a
#    recording browser behind Wine's URL handler, the About dialog and Escape, a second start
#    (one window); uninstalling (silent, or interactive: it asks to close Zelvar) and upgrading
#    while it runs stop with code 3 and change nothing;
#    an upgrade into another folder leaves nothing of the first; the quiet uninstall leaves nothing.
# 3. The NSIS installer per user (/CurrentUser): the folder chosen is remembered by the upgrade.
# 4. Each MSI: install, start, upgrade, a refused downgrade, uninstall, nothing left.
set -euo pipefail
packages=$(realpath "$1")
upgrade=$(realpath "$2")
linux_shot=$(realpath "$3")
out=$(realpath -m "${4:-$(mktemp -d)}")
homepage=https://zelvar.uz
mkdir -p "$out"
tmp=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)

# one DIR PATTERN: the file in DIR that PATTERN names.
one() {
  local f
  for f in "$1"/$2; do
    [ -f "$f" ] && { echo "$f"; return; }
  done
  fail "no $2 in $1"
}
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
# until SECONDS CMD...: whether CMD succeeds within SECONDS, tried every 0.1 s.
until_ok() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

setup=$(one "$packages" '*-windows-x64-setup.exe')
msi=$(one "$packages" '*-windows-x64.msi')
user_msi=$(one "$packages" '*-windows-x64-user.msi')
setup2=$(one "$upgrade" '*-windows-x64-setup.exe')
msi2=$(one "$upgrade" '*-windows-x64.msi')
user_msi2=$(one "$upgrade" '*-windows-x64-user.msi')
version=$(basename "$setup" | sed 's/^Zelvar-\(.*\)-windows-x64-setup.exe$/\1/')
version2=$(basename "$setup2" | sed 's/^Zelvar-\(.*\)-windows-x64-setup.exe$/\1/')

step "reading the MSIs"
# msi_table MSI TABLE: the table's rows, without msiinfo's three header lines.
msi_table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
msi_table "$msi" Property | grep -qx $'ALLUSERS\t1' || fail "the per-machine MSI does not set ALLUSERS=1"
! msi_table "$user_msi" Property | grep -q '^ALLUSERS' || fail "the per-user MSI sets ALLUSERS"
# Word count bit 8: no elevation. The per-machine package must ask for it, the per-user not.
words() { msiinfo suminfo "$1" | sed -n 's/^Source: \([0-9]*\).*/\1/p'; }
[ $(($(words "$msi") & 8)) -eq 0 ] || fail "the per-machine MSI does not ask for elevation"
[ $(($(words "$user_msi") & 8)) -eq 8 ] || fail "the per-user MSI asks for elevation"
for m in "$msi" "$user_msi"; do
  msi_table "$m" MsiShortcutProperty | grep -qF $'StartMenuShortcut\t{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}, 5\tuz.zelvar.Zelvar' ||
    fail "$(basename "$m"): the shortcut has no AppUserModelID"
  msi_table "$m" Upgrade | grep -q 'WIX_DOWNGRADE_DETECTED' || fail "$(basename "$m") has no downgrade row"
  msi_table "$m" LaunchCondition | grep -q 'A newer version of Zelvar is already installed' ||
    fail "$(basename "$m") does not refuse a downgrade with a message"
done
code() { msi_table "$1" Property | sed -n "s/^$2\t//p"; }
[ "$(code "$msi" UpgradeCode)" != "$(code "$user_msi" UpgradeCode)" ] || fail "the flavours share an UpgradeCode"
[ "$(code "$msi" UpgradeCode)" = "$(code "$msi2" UpgradeCode)" ] || fail "the UpgradeCode changed with the version"
[ "$(code "$msi" ProductCode)" != "$(code "$msi2" ProductCode)" ] || fail "the ProductCode did not change with the version"
# The installer's version resource (UTF-16 in its resources).
strings -el "$setup" | grep -qx "$version" || fail "the installer carries no version resource for $version"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
until_ok 10 test -s "$tmp/display" || fail "Xvfb did not start"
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

drive=$WINEPREFIX/drive_c
for user_dir in "$drive"/users/*/; do
  [ "$(basename "$user_dir")" = Public ] || break
done
user_dir=${user_dir%/}
machine_dir="$drive/Program Files/Zelvar"
local_dir="$user_dir/AppData/Local/Programs/Zelvar"
machine_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
user_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
arp='Software\Microsoft\Windows\CurrentVersion\Uninstall'
win() { winepath -w "$1" 2>/dev/null; }
temp_dir=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null </dev/null | tr -d '\r')" 2>/dev/null)
[ -d "$temp_dir" ] || fail "no temporary folder at \"$temp_dir\""
# wine_code CMDLINE: the exit code of a Windows command line run as written (unquoted _?=
# included, as the programs list runs it), modulo 256 as Unix has it. From a batch file: Wine
# would escape the quotes of cmd's arguments.
wine_code() {
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$tmp/run.bat"
  local rc=0
  wine cmd /c "$(win "$tmp/run.bat")" >/dev/null 2>&1 </dev/null || rc=$?
  echo "$rc"
}
# reg_value KEY NAME: the value's type and data ("REG_DWORD 0x1"), or nothing.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n {$1 = ""; sub(/^ +/, ""); print}' | sed 's/    / /'
}
# zelvar_entries: the programs-list entries named Zelvar, machine's and user's, one a line.
zelvar_entries() {
  local hive
  for hive in HKLM HKCU; do
    wine reg query "$hive\\$arp" /s 2>/dev/null | tr -d '\r' |
      awk '/^HKEY/ {key = $0} /DisplayName +REG_SZ +Zelvar$/ {print key}'
  done
}
# nothing_left WHAT: no folder, Start-menu entry, programs-list entry or key of Zelvar, and no
# program (an uninstaller's copy) in the temporary folder.
nothing_left() {
  local left="" key
  for f in "$machine_dir" "$local_dir" "$drive/Zelvar2" "$user_dir/Zelvar here"; do
    [ ! -e "$f" ] || left+=" $f: $(cd "$f" && find . | tr '\n' ' ')"
  done
  left+=$(find "$drive" -iname 'zelvar*.lnk' -printf ' %p' -o -iname 'uninstall*.lnk' -printf ' %p')
  left+=$(find "$temp_dir" -iname '*.exe' -printf ' %p')
  left+=$(zelvar_entries | sed 's/^/ /')
  for key in 'HKLM\Software\Zelvar' 'HKCU\Software\Zelvar'; do
    ! wine reg query "$key" >/dev/null 2>&1 || left+=" $key"
  done
  [ -z "$left" ] && return 0
  echo "$left" >"$tmp/left"
  return 1
}
expect_nothing_left() {
  until_ok 20 nothing_left || fail "$1 left:$(cat "$tmp/left")"
}

# window: the id of the program's one top-level window, or nothing after 30 s.
windows() { xdotool search --onlyvisible --name '^Zelvar$' 2>/dev/null || true; }
window=""
has_window() {
  window=$(windows | head -n 1)
  [ -n "$window" ]
}
wait_window() { until_ok 30 has_window; }
# start EXE: starts the program, waits for its window; its process is $program.
program=""
start() {
  wine "$(win "$1")" >"$tmp/zelvar.log" 2>&1 &
  program=$!
  wait_window || { cat "$tmp/zelvar.log"; fail "no window appeared from $1"; }
}
# quit: Ctrl+Q to the window, then its end.
quit() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key ctrl+q
  timeout 20 tail --pid="$program" -f /dev/null || fail "Ctrl+Q did not end the program"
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
calls_at_least() { [ "$(browser_calls)" -ge "$1" ]; }
home_again() {
  shoot "$out/after-escape.png" || return 1
  local home
  home=$(ocr "$out/after-escape.png")
  reads "$home" "Platformani ochish" && ! reads "$home" "View licenses"
}
all_installed() {
  local f
  for f in zelvar.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll libstdc++-6.dll \
    libgcc_s_seh-1.dll libwinpthread-1.dll fonts/Sora-Regular.otf fonts/Sora-ExtraBold.otf \
    licenses/index.json "$@"; do
    [ -f "$dir/$f" ] || fail "$dir lacks $f"
  done
}

step "installing $(basename "$setup") (the default: per machine for an administrator)"
rc=$(wine_code "$(win "$setup") /S")
[ "$rc" = 0 ] || fail "the installer ended with $rc"
dir=$machine_dir
all_installed Uninstall.exe
menu="$machine_menu/Zelvar.lnk"
[ -f "$menu" ] || fail "no Start-menu entry"
key="HKLM\\$arp\\Zelvar"
for want in "DisplayName=REG_SZ Zelvar" "DisplayVersion=REG_SZ $version" "Publisher=REG_SZ Zelvar" \
  "NoModify=REG_DWORD 0x1" "NoRepair=REG_DWORD 0x1" "InstallLocation=REG_SZ C:\\Program Files\\Zelvar" \
  "URLInfoAbout=REG_SZ $homepage" "HelpLink=REG_SZ $homepage" \
  "QuietUninstallString=REG_SZ \"C:\\Program Files\\Zelvar\\Uninstall.exe\" /AllUsers /S _?=C:\\Program Files\\Zelvar"; do
  got=$(reg_value "$key" "${want%%=*}")
  [ "$got" = "${want#*=}" ] || fail "the programs list has ${want%%=*} \"$got\", not \"${want#*=}\""
done
[[ "$(reg_value "$key" EstimatedSize)" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] &&
  [ $(($(reg_value "$key" EstimatedSize | cut -d' ' -f2))) -gt 10000 ] ||
  fail "EstimatedSize is \"$(reg_value "$key" EstimatedSize)\""
! wine reg query 'HKLM\Software\Zelvar' >/dev/null 2>&1 || fail "the installer made HKLM\\Software\\Zelvar"
quiet=$(reg_value "$key" QuietUninstallString | sed 's/^REG_SZ //')

step "starting the installed program"
start "$machine_dir/zelvar.exe"
first=$program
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
  got=$(convert "$out/windows-home.png" -format "%[pixel:p{$x,$y}]" info:)
  [ "$linux" = "$got" ] || fail "pixel ($x,$y) is $got on Windows, $linux on Linux"
done

step "pressing Platformani ochish twice"
for press in 1 2; do
  click 400 364
  until_ok 10 calls_at_least "$press" || fail "press $press did not reach the browser"
done

step "opening the About dialog and closing it with Escape"
click 400 416
shoot "$out/windows-about.png" || fail "the About dialog never settled"
about=$(ocr "$out/windows-about.png")
for want in "Zelvar" "$version" "View licenses"; do
  reads "$about" "$want" || fail "the About dialog does not read \"$want\": $about"
done
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape
until_ok 15 home_again || fail "Escape did not bring the home card back: $(ocr "$out/after-escape.png")"

step "starting the program a second time"
timeout 30 wine "C:\\Program Files\\Zelvar\\zelvar.exe" >"$tmp/second.log" 2>&1 || fail "the second start ended with status $?"
# The second start hands over and ends before it would show a window of its own.
[ "$(windows | wc -l)" -eq 1 ] || fail "$(windows | wc -l) windows after a second start"
kill -0 "$first" 2>/dev/null || fail "the first start ended"
# Each press opened the browser once: a late second call would have come by now.
[ "$(browser_calls)" -eq 2 ] || fail "two presses ran the browser $(browser_calls) times: $(cat "$tmp/browser.log")"
while read -r line; do
  [ "$line" = "$homepage" ] || fail "the browser got \"$line\", not $homepage"
done <"$tmp/browser.log"

step "uninstalling and upgrading while it runs"
rc=$(wine_code "$quiet")
[ "$rc" = 3 ] || fail "the quiet uninstall while Zelvar runs ended with $rc, not 3"
# Interactive, the uninstaller asks to close Zelvar; Cancel (Escape) stops it with the same code.
(wine_code "$(reg_value "$key" UninstallString | sed 's/^REG_SZ //')" >"$tmp/asked.rc") &
asking=$!
box() { xdotool search --onlyvisible --name '^Zelvar Uninstall$' 2>/dev/null | head -n 1; }
has_box() { [ -n "$(box)" ]; }
until_ok 30 has_box || fail "the interactive uninstall did not ask to close Zelvar"
# The box is mapped before its text is drawn: shoot it until it reads, or for 10 s.
asks_to_close() {
  import -window "$(box)" "$out/uninstall-while-running.png" 2>/dev/null &&
    reads "$(ocr "$out/uninstall-while-running.png")" "Zelvar is running"
}
until_ok 10 asks_to_close || fail "the uninstaller asked: $(ocr "$out/uninstall-while-running.png")"
xdotool windowfocus --sync "$(box)" 2>/dev/null || true
xdotool key Escape
wait "$asking"
[ "$(cat "$tmp/asked.rc")" = 3 ] || fail "Cancel ended the uninstall with $(cat "$tmp/asked.rc"), not 3"
rc=$(wine_code "$(win "$setup2") /S")
[ "$rc" = 3 ] || fail "the upgrade while Zelvar runs ended with $rc, not 3"
all_installed Uninstall.exe
[ -f "$menu" ] && [ "$(reg_value "$key" DisplayVersion)" = "REG_SZ $version" ] ||
  fail "a stopped uninstall or upgrade changed the install"
quit

step "upgrading to $version2 in another folder"
rc=$(wine_code "$(win "$setup2") /S /D=C:\\Zelvar2")
[ "$rc" = 0 ] || fail "the upgrade ended with $rc"
[ ! -e "$machine_dir" ] || fail "the upgrade left $(cd "$machine_dir" && find . | tr '\n' ' ')"
dir=$drive/Zelvar2
all_installed Uninstall.exe
[ "$(reg_value "$key" DisplayVersion)" = "REG_SZ $version2" ] || fail "the programs list still says $(reg_value "$key" DisplayVersion)"
[ "$(zelvar_entries | wc -l)" -eq 1 ] || fail "programs-list entries after the upgrade: $(zelvar_entries)"
quiet=$(reg_value "$key" QuietUninstallString | sed 's/^REG_SZ //')
rc=$(wine_code "$quiet")
[ "$rc" = 0 ] || fail "the quiet uninstall ended with $rc"
expect_nothing_left "the NSIS per-machine uninstall"

step "installing per user (/CurrentUser) into a folder of one's choice, and upgrading"
rc=$(wine_code "$(win "$setup") /CurrentUser /S /D=$(win "$user_dir")\\Zelvar here")
[ "$rc" = 0 ] || fail "the per-user install ended with $rc"
dir="$user_dir/Zelvar here"
all_installed Uninstall.exe
[ -f "$user_menu/Zelvar.lnk" ] || fail "no Start-menu entry of the user's"
key="HKCU\\$arp\\Zelvar"
[ "$(reg_value "$key" DisplayVersion)" = "REG_SZ $version" ] || fail "no programs-list entry of the user's"
! wine reg query "HKLM\\$arp\\Zelvar" >/dev/null 2>&1 || fail "the per-user install wrote the machine's programs list"
rc=$(wine_code "$(win "$setup2") /CurrentUser /S")
[ "$rc" = 0 ] || fail "the per-user upgrade ended with $rc"
all_installed Uninstall.exe
[ ! -e "$local_dir" ] || fail "the upgrade forgot the folder and installed into $local_dir"
[ "$(reg_value "$key" DisplayVersion)" = "REG_SZ $version2" ] || fail "the user's programs list says $(reg_value "$key" DisplayVersion)"
start "$dir/zelvar.exe"
quit
rc=$(wine_code "$(reg_value "$key" QuietUninstallString | sed 's/^REG_SZ //')")
[ "$rc" = 0 ] || fail "the per-user quiet uninstall ended with $rc"
expect_nothing_left "the NSIS per-user uninstall"

# msiexec M ARGS: its exit code, modulo 256 (1603 is 67, 1638 is 102, 3010 is 194).
msiexec_code() {
  local rc=0
  wine msiexec "$@" /qn >/dev/null 2>&1 </dev/null || rc=$?
  echo "$rc"
}
for flavour in machine user; do
  if [ $flavour = machine ]; then
    m=$msi m2=$msi2 dir=$machine_dir
  else
    m=$user_msi m2=$user_msi2 dir=$local_dir
  fi
  step "MSI per $flavour: install, start, upgrade, downgrade, uninstall"
  rc=$(msiexec_code /i "$(win "$m")")
  [ "$rc" = 0 ] || fail "msiexec /i $(basename "$m") ended with $rc"
  all_installed
  # Wine's msiexec puts even a per-machine shortcut in the user's Start menu.
  [ -f "$user_menu/Zelvar.lnk" ] || [ -f "$machine_menu/Zelvar.lnk" ] || fail "the MSI made no Start-menu entry"
  [ "$(zelvar_entries | wc -l)" -eq 1 ] || fail "programs-list entries: $(zelvar_entries)"
  [ "$(reg_value "$(zelvar_entries)" InstallLocation)" = "REG_SZ $(win "$dir")\\" ] ||
    fail "the programs list gives the folder as \"$(reg_value "$(zelvar_entries)" InstallLocation)\""
  start "$dir/zelvar.exe"
  quit
  rc=$(msiexec_code /i "$(win "$m2")")
  [ "$rc" = 0 ] || fail "the upgrade to $(basename "$m2") ended with $rc"
  all_installed
  [ "$(zelvar_entries | wc -l)" -eq 1 ] || fail "programs-list entries after the upgrade: $(zelvar_entries)"
  entry=$(zelvar_entries)
  [ "$(reg_value "$entry" DisplayVersion)" = "REG_SZ $version2" ] || fail "the upgrade left $(reg_value "$entry" DisplayVersion)"
  rc=$(msiexec_code /i "$(win "$m")")
  [ "$rc" = $((1603 % 256)) ] || fail "the downgrade ended with $rc, not 1603"
  [ "$(reg_value "$(zelvar_entries)" DisplayVersion)" = "REG_SZ $version2" ] || fail "the refused downgrade changed the install"
  rc=$(msiexec_code /x "$(win "$m2")")
  [ "$rc" = 0 ] || fail "msiexec /x ended with $rc"
  expect_nothing_left "the per-$flavour MSI's uninstall"
done
step "PASS"
