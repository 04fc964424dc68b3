#!/bin/sh
# sora_weights_test.sh RULE
# Loads the Sora faces installed on this system with a fontconfig of their own that holds only
# them and RULE, and checks the weight each face gets and what weight requests match.
# Exit 77 (skipped) when Sora is not installed.
set -eu
rule=$1
[ -f "$rule" ] || { echo "no rule at $rule"; exit 1; }
font=$(fc-list -f '%{file}\n' Sora | head -n 1)
[ -n "$font" ] || { echo "Sora is not installed (Debian: fonts-sora)"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$(dirname "$font")</dir>
  <cachedir>$tmp/cache</cachedir>
  <include>$(cd "$(dirname "$rule")" && pwd)/$(basename "$rule")</include>
</fontconfig>
CONF
export FONTCONFIG_FILE="$tmp/fonts.conf"

status=0
expect() {  # expect WHAT GOT WANTED
  if [ "$2" = "$3" ]; then echo "ok   $1: $2"; else echo "FAIL $1: got '$2', want '$3'"; status=1; fi
}

# fontconfig's constants: thin 0, extralight 40, light 50, regular 80, medium 100,
# semibold 180, bold 200, extrabold 205.
for face in Thin:0 ExtraLight:40 Light:50 Regular:80 SemiBold:180 Bold:200 ExtraBold:205; do
  style=${face%%:*}
  got=$(fc-list -f '%{style[0]}:%{weight}\n' Sora | grep "^$style:" || true)
  expect "weight of Sora $style" "$got" "$face"
done
for request in "Sora:weight=80 Regular" "Sora Regular" "Sora:weight=200 Bold" "Sora:weight=205 ExtraBold" \
               "Sora:weight=180 SemiBold" "Sora:weight=50 Light"; do
  pattern=${request% *}
  expect "fc-match '$pattern'" "$(fc-match -f '%{style[0]}' "$pattern")" "${request##* }"
done
exit $status
