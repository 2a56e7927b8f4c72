#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target (or the ones named) for SECONDS each,
# starting from its corpus in fuzz/corpus/<name without fuzz_>/, then prints executions and
# coverage per target. New inputs go to build/fuzz/corpus-run/, crashes to build/fuzz/artifacts/,
# each target's output to build/fuzz/logs/; the corpora in the source tree are left as they are.
# Exits 1 when a target found a fault.
#   scripts/fuzz.sh [SECONDS] [TARGET...]        (default 60 seconds, every target)
# MERIDIAN_BUILD_LOCK=FILE runs the build under flock on FILE; JOBS sets the build's -j.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "fuzz.sh: SECONDS must be a positive number, not \"$seconds\"" >&2
  exit 2
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for t in "${targets[@]}"; do
  if [ ! -f "fuzz/$t.cpp" ]; then
    echo "fuzz.sh: no target \"$t\" (fuzz/$t.cpp does not exist)" >&2
    exit 2
  fi
done

build=(cmake --build --preset fuzz -j "${JOBS:-2}" --target "${targets[@]}")
cmake --preset fuzz >/dev/null
if [ -n "${MERIDIAN_BUILD_LOCK:-}" ]; then
  flock "$MERIDIAN_BUILD_LOCK" "${build[@]}"
else
  "${build[@]}"
fi

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
failed=0
printf '%-14s %12s %10s %8s %8s %8s  %s\n' target execs execs/s cov ft corpus result
for t in "${targets[@]}"; do
  seeds="fuzz/corpus/${t#fuzz_}"
  work="$out/corpus-run/${t#fuzz_}"
  mkdir -p "$work"
  log="$out/logs/$t.log"
  set +e
  "$out/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$t-" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E ' cov: ' | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  if [ $rc -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $rc, see $log)"
    failed=1
  fi
  printf '%-14s %12s %10s %8s %8s %8s  %s\n' "$t" "${execs:--}" "${rate:--}" "${cov:--}" \
    "${ft:--}" "${corp:--}" "$result"
done
exit $failed
