#!/usr/bin/env bash
# A game pad in a real SDL window on a virtual display: SDL's virtual game controller is
# attached, announced to the game as a plugged-in pad, and the replayed stick tilts reach the
# game as SDL's own controller events. The hero must walk to the right along the town's road.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The player's own settings stay out of it.
export XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state
cat > "$dir/pad.txt" <<'LINES'
30 axis LEFTX 32767
90 axis LEFTX 0
LINES
run() {
  xvfb-run -a -s "-screen 0 1024x768x24" "$bin" --window --fps 60 --virtual-pad \
    --start map:T01R01:1344:1536 --frames 130 "$@" --state "$dir/state.json"
  # The hero's x in the state dump.
  sed -n 's/.*"hero": {"x": \([0-9.-]*\),.*/\1/p' "$dir/state.json"
}
still=$(run)
walked=$(run --input "$dir/pad.txt")
echo "hero x without the pad $still, with the stick held right $walked"
awk -v a="$still" -v b="$walked" 'BEGIN { exit !(a == 1344 && b > a + 64) }'
echo "pad window test passed"
