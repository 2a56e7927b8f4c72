#!/usr/bin/env bash
# Sets up the machine, builds the game (and its demo game root) and starts it.
# Arguments are passed to meridian, for example: scripts/play.sh --window
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"

game=build/release/meridian
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
There is no display to open the game window on. Two other ways to run it:
  in a virtual display:  xvfb-run -s "-screen 0 1024x768x24" $game --window
  without a window:      $game --headless --frames 300 --shot 299:shot.png
MSG
  exit 1
fi
# With no options the game opens as a player meets it: the opening movies (a click skips
# each one), then the title screen.
cat <<'HOWTO'
Meridian demo: the Old Mine of Riverside. Choose a hero, talk to the village elder, go east
through the meadows into the mine and end what roars at its bottom.
  mouse   left click: walk, talk, pick up, attack (hold to keep striking); right click: skill
  keys    E bag   R skills   Q quests   T options (save, load, volume)   W run/walk
          1-4 quick items   F1-F8 skills   Esc close   F12 screenshot   Alt+Enter full screen
More in README.md ("Playing the demo").
HOWTO
exec "$game" "$@"
