#!/usr/bin/env bash
# Sets up the machine, builds and runs every test, each build testing what it is best at:
#   release  the game scripts/play.sh plays, its benchmarks, the demo game root the other builds
#            share, and the whole-game replays of both heroes and of the shipped language packs
#            (long plays want the optimiser);
#   debug    every unit and scenario test;
#   asan     the same tests under AddressSanitizer and UndefinedBehaviorSanitizer (clang), with
#            a one-chapter replay per hero in place of the whole game;
#   web      (with MERIDIAN_TEST_WEB=1) the browser page (scripts/web.sh), driven in headless
#            chromium against the release build: the title picture pixel for pixel, and saves
#            across a reload. Off by default until its cost on a clean machine is measured.
# Each stage's time is printed at the end, so that what the loop costs stays in sight.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
stage_start=0
begin() {
  echo "== $1"
  stage_name=$1
  stage_start=$(date +%s)
}
end() {
  stages+=("$(printf '%-28s %5d s' "$stage_name" $(($(date +%s) - stage_start)))")
}
report() {
  local status=$?
  echo "== stage times"
  for s in "${stages[@]}"; do echo "   $s"; done
  [ "$status" -eq 0 ] || echo "== failed in: ${stage_name:-set-up}"
}
trap report EXIT
run_start=$(date +%s)

begin "deps"
scripts/deps.sh
end

jobs=$(nproc 2>/dev/null || echo 2)
# ccache keys its objects on paths relative to the checkout, so another clone or tree of the same
# sources reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# A test's game log goes to its build tree; ctest's own limit is generous and each test that plays
# long sets its own.
ctest_args=(-j "$jobs" --timeout 900)

begin "release: configure+build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
end
begin "release: whole-game replays"
ctest --preset release "${ctest_args[@]}" -L long
end

# The debug, sanitizer and web builds play the demo game the release build just made.
demo_root="$PWD/build/release/game"

# FreeType for the page is built once per source version, outside the checkout.
if [ "${MERIDIAN_TEST_WEB:-0}" = 1 ]; then
  begin "web: build"
  MERIDIAN_WEB_DEMO_ROOT="$demo_root" scripts/web.sh --no-serve
  end
  begin "web: page test"
  python3 tests/web/page_test.py --web build/web --native build/release/meridian --root "$demo_root"
  end
fi

for preset in debug asan; do
  begin "$preset: configure+build"
  cmake --preset "$preset" -DMERIDIAN_SHARED_DEMO_ROOT="$demo_root" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  end
  begin "$preset: tests"
  ctest --preset "$preset" "${ctest_args[@]}" -LE long
  end
done

stage_name="total"
stages+=("$(printf '%-28s %5d s' total $(($(date +%s) - run_start)))")
echo "== all tests passed"
