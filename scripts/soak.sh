#!/usr/bin/env bash
# A long headless run of seeded random input (mouse moves, left and right clicks held for a
# while, the keys the game reads) in the town and in the mine, reporting the peak resident memory
# of each against the budget. Too long for the test run; run it by hand after a release build
# (cmake --preset release && cmake --build build/release); see usage below.
# The same frame count and seed always give the same input file, with any awk.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: scripts/soak.sh [FRAMES [SEED]]
  Plays FRAMES frames (default 100000) of random input made from SEED (default 1) in each place
  and prints each run's peak resident memory (RSS) against the budget. Exit status: 0 when every
  run finished under the budget, 1 when a run failed or went over it, 2 on bad usage.
environment:
  MERIDIAN     the program (default build/release/meridian)
  SOAK_ROOT    the game root (default build/release/game)
  SOAK_PLACES  the places to soak, of "town" and "mine" (default "town mine")
  SOAK_BUDGET  the budget in MiB (default 150)
  SOAK_KEEP    a folder to keep the input, state, trace and time files in (default: removed)
USAGE
}

case "${1:-}" in
  -h | --help)
    usage
    exit 0
    ;;
esac
[ $# -le 2 ] || {
  usage >&2
  exit 2
}
frames=${1:-100000}
seed=${2:-1}
budget=${SOAK_BUDGET:-150}
bad_number() {
  echo "soak: \"$1\" is not a $2 whole number" >&2
  usage >&2
  exit 2
}
[[ "$seed" =~ ^[0-9]+$ ]] || bad_number "$seed" "non-negative"
for number in "$frames" "$budget"; do
  [[ "$number" =~ ^[1-9][0-9]*$ ]] || bad_number "$number" positive
done
game=${MERIDIAN:-build/release/meridian}
root=${SOAK_ROOT:-build/release/game}
places=${SOAK_PLACES:-town mine}

# Where each soak starts: the town as a new game begins it; the mine on its first level, away
# from the doors (from its entrance random walking leaves for the meadows within seconds). A new
# hero falls to the mine's monsters within a minute and wakes in the town, so the mine soak also
# refills the hero's health (Ctrl+H, the game's own refill key) every half second: random input
# then keeps the hero fighting in the mine for most of the run (the "maps" line says where it
# went; with seed 1 it leaves the mine after about 56,000 frames).
declare -A start=([town]="new:0" [mine]="map:D01R01:560:1200")
declare -A refill_every=([town]=0 [mine]=30)

[ -x "$game" ] || {
  echo "soak: $game is missing (build the release preset first, or set MERIDIAN)" >&2
  exit 2
}
[ -x /usr/bin/time ] || {
  echo "soak: /usr/bin/time is missing (install the time package)" >&2
  exit 2
}
[ -d "$root" ] || {
  echo "soak: no game root at $root (build the release preset first, or set SOAK_ROOT)" >&2
  exit 2
}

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

for place in $places; do
  [ -n "${start[$place]:-}" ] || {
    echo "soak: no place \"$place\" (town or mine)" >&2
    exit 2
  }
done
echo "soak: $frames frames of seed $seed in each of: $places (budget $budget MiB; $game, root $root)"

status=0
for place in $places; do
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
  verdict=$(awk -v kb="$kb" -v b="$budget" 'BEGIN { print (kb < b * 1024 ? "under" : "OVER") }')
  [ "$verdict" = under ] || status=1
  awk -v p="$place" -v kb="$kb" -v v="$verdict" -v b="$budget" -v t="$secs" 'BEGIN {
    printf "%-5s peak RSS %7.1f MiB (%d KiB), %s the %d MiB budget; took %s\n", p, kb / 1024, kb, v,
      b, t }'
  echo "      maps: $maps; deaths: $deaths"
done
exit $status
