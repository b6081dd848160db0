#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/ (or $VANTREEL_BUILD_DIR-fuzz)
# and runs each for SECONDS (default 20) on a fresh copy of its seed corpus.
# Fails when any target crashes, hangs or finds its property broken; the input
# that did it is kept in the folder printed for that target.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREEL_BUILD_DIR:-$root/build}
fuzz_build=$build-fuzz
seconds=${1:-20}

cmake -S "$root/tests/fuzz" -B "$fuzz_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_build" --parallel "${VANTREEL_JOBS:-2}"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
while read -r target; do
  [[ -n "$target" ]] || continue
  run=$fuzz_build/runs/$target
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/crashes"
  # Seeds: corpus/<target>/, or corpus/ and the name without "fuzz_".
  for seeds in "$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/corpus/${target#fuzz_}"; do
    if [[ -d "$seeds" ]]; then
      cp -r "$seeds/." "$run/corpus/"
      break
    fi
  done
  echo "== $target for ${seconds}s; crash inputs go to $run/crashes/"
  # -timeout: an input that takes this many seconds counts as a hang (generous,
  # as the machine may be busy with other work).
  if ! nice "$fuzz_build/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$run/crashes/" "$run/corpus" >"$run/log" 2>&1; then
    tail -n 40 "$run/log"
    echo "FAILED: $target; the input is in $run/crashes/ (full log: $run/log)"
    status=1
  else
    grep -E '^#[0-9]+[[:space:]]+DONE' "$run/log" | tail -n 1 || true
  fi
done <"$fuzz_build/fuzz_targets.txt"
exit $status
