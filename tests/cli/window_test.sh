#!/usr/bin/env bash
# Opens the game in a real SDL window on a virtual display, lets it run a few frames and checks
# the picture it presented; then a second start must find the first and leave at once.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The player's own settings stay out of it.
export XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  '$bin' --window --start title --frames 120 --shot 119:'$dir/shot.png' &
  first=\$!
  sleep 1
  timeout 10 '$bin' --window
  second=\$?
  wait \$first
  first_rc=\$?
  echo \"second start exit \$second, first exit \$first_rc\"
  [ \$second -eq 0 ] && [ \$first_rc -eq 0 ]
"
test -s "$dir/shot.png"
echo "window test passed"
