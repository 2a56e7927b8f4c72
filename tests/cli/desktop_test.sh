#!/usr/bin/env bash
# A player's desktop: the kept settings survive a restart, a damaged settings file is reported
# and replaced, and F12 writes a new PNG screenshot in the pictures folder.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_STATE_HOME=$dir/state
export XDG_PICTURES_DIR=$dir/pictures
ini=$XDG_CONFIG_HOME/meridian/settings.ini
fail() { echo "desktop test: $*" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  set -e
  # A choice made on the command line is kept.
  '$bin' --window --scale integer --start title --frames 20
  # The next start keeps it, and F12 saves what is on screen.
  '$bin' --window --start title --frames 240 &
  game=\$!
  if command -v xdotool >/dev/null; then
    xdotool search --sync --name '^Meridian' windowfocus --sync key F12 || true
  fi
  wait \$game
"
grep -qx 'scale = integer' "$ini" || fail "the scale was not kept: $(cat "$ini")"
if command -v xdotool >/dev/null; then
  shots=("$XDG_PICTURES_DIR"/Meridian/Meridian-*.png)
  [ -s "${shots[0]}" ] || fail "F12 wrote no screenshot"
  [ "$(head -c 4 "${shots[0]}" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "the screenshot is no PNG"
fi

# A damaged file: one line on stderr naming it, the game plays on, the defaults take its place.
printf 'fullscreen = false\nscale = \x01\x02\n' > "$ini"
err=$(xvfb-run -a -s "-screen 0 1024x768x24" "$bin" --window --start title --frames 5 2>&1 >/dev/null)
# Matched in the shell: under pipefail, grep -q leaving early would kill echo and fail the test.
[[ $err == *'settings.ini": line 2'* ]] || fail "the damage was not reported: $err"
grep -qx 'scale = fit' "$ini" || fail "the damaged file was not replaced: $(cat "$ini")"
echo "desktop test passed"
