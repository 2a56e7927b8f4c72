#!/usr/bin/env bash
# A long headless run of seeded random input (mouse moves, left and right clicks held for a
# while, the keys the game reads) in the town and in the mine, reporting the peak resident memory
# of each. Too long for the test run; run it by hand after a release build:
#   scripts/soak.sh [FRAMES] [SEED]        (default 100000 frames, seed 1)
# Environment: MERIDIAN (the program, default build/release/meridian), SOAK_ROOT (the game root,
# default build/release/game), SOAK_PLACES (default "town mine"), SOAK_KEEP (a folder to keep the
# input, state and time files in).
# The same frame count and seed always give the same input file, with any awk.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-100000}
seed=${2:-1}
game=${MERIDIAN:-build/release/meridian}
root=${SOAK_ROOT:-build/release/game}
places=${SOAK_PLACES:-town mine}

# Where each soak starts: the town as a new game begins it; the mine on its first level, away
# from the doors (from its entrance random walking leaves for the meadows within seconds). A new
# hero falls to the mine's monsters within a minute and wakes in the town, so the mine soak also
# refills the hero's health (Ctrl+H, the game's own refill key) every half second: random input
# then keeps the hero fighting in the mine for the whole run.
declare -A start=([town]="new:0" [mine]="map:D01R01:560:1200")
declare -A refill_every=([town]=0 [mine]=30)

for tool in "$game" /usr/bin/time; do
  [ -x "$tool" ] || {
    echo "soak: $tool is missing (build the release preset first)" >&2
    exit 2
  }
done

work=${SOAK_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${SOAK_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
input=$work/input-$seed-$frames.txt

# The generator is its own Park-Miller generator rather than awk's rand(), whose sequence differs
# between awk implementations. Keys: Esc, 1-4, W Q E R T G H M, Ctrl, Shift, Space, F1-F8 (never
# F12, which saves a screenshot). A held button or key is let go 1 to 40 frames later.
awk -v frames="$frames" -v seed="$seed" '
  function next_rand() { state = (state * 16807) % 2147483647; return state }
  function pick(n) { return next_rand() % n }
  BEGIN {
    state = seed % 2147483646 + 1
    nkeys = split("1 2 3 4 5 17 16 18 19 20 34 35 50 29 42 57 59 60 61 62 63 64 65 66", keys, " ")
    for (f = 0; f < frames; ++f) {
      if (pick(4) != 0) continue
      x = pick(800); y = pick(600); kind = pick(10)
      if (kind < 6) {
        print f, "move", x, y
      } else if (kind < 8) {
        print f, "move", x, y; print f, "ldown", x, y; print f + 1 + pick(40), "lup", x, y
      } else if (kind < 9) {
        print f, "move", x, y; print f, "rdown", x, y; print f + 1 + pick(40), "rup", x, y
      } else {
        k = keys[1 + pick(nkeys)]
        print f, "key", k, "down"; print f + 1 + pick(40), "key", k, "up"
      }
    }
  }' >"$input"

status=0
for place in $places; do
  [ -n "${start[$place]:-}" ] || {
    echo "soak: no place \"$place\" (town or mine)" >&2
    exit 2
  }
  place_input=$input
  if [ "${refill_every[$place]}" -gt 0 ]; then
    place_input=$work/input-$seed-$frames-$place.txt
    # Ctrl 0x1D and H 0x23; events of one frame arrive in file order.
    awk -v frames="$frames" -v every="${refill_every[$place]}" 'BEGIN {
      for (f = 0; f < frames; f += every)
        printf "%d key 29 down\n%d key 35 down\n%d key 35 up\n%d key 29 up\n", f, f, f, f
    }' | cat "$input" - >"$place_input"
  fi
  log=$work/$place-time.txt
  state=$work/$place-state.json
  trace=$work/$place-trace.txt
  # Every picture is composed, as on a screen: a texture builds the copy drawing reads only
  # when it is first drawn, so a run that composes no pictures holds far less than a player's.
  if ! /usr/bin/time -v "$game" --headless --draw-every-frame --root "$root" \
    --start "${start[$place]}" --frames "$frames" --seed "$seed" --input "$place_input" \
    --state "$state" --trace "$trace" 2>"$log" >/dev/null; then
    echo "soak: $place run failed; its output:" >&2
    cat "$log" >&2
    status=1
    continue
  fi
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  secs=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$log")
  # Random input wanders: say which maps the run saw, so two figures are compared fairly.
  maps=$(sed -n 's/.*"event": *"map", *"name": *"\([^"]*\)".*/\1/p' "$trace" | awk '!seen[$0]++' |
    paste -sd' ')
  deaths=$(grep -c '"event": *"death"' "$trace" || true)
  awk -v p="$place" -v kb="$kb" -v f="$frames" -v s="$seed" -v t="$secs" 'BEGIN {
    printf "%-5s peak RSS %7.1f MiB (%d KiB)  %d frames, seed %d, %s\n", p, kb / 1024, kb, f, s, t }'
  echo "      maps: $maps; deaths: $deaths"
done
exit $status
