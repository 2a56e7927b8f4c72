#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: the debug build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer. The release build that scripts/play.sh makes
# is built too (its optimiser warns about things the others do not), but its tests are the
# debug ones again and are not run twice.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
for preset in debug asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs" --timeout 600
done
echo "== release: configure and build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
echo "== all tests passed"
