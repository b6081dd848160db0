#!/usr/bin/env bash
# Builds Vantreel with its tests and runs every test through CTest. Then builds
# the tests that do not start the real engine again, with AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-sanitize/ (or $VANTREEL_BUILD_DIR-sanitize),
# and runs them there. Last, fuzzes every parser of outside input for a short
# while (scripts/fuzz.sh, clang, in build-fuzz/). Fails when any run fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREEL_BUILD_DIR:-$root/build}
sanitize_build=$build-sanitize

"$root/scripts/install-deps.sh" --tests
werror=OFF
if [[ "${CI:-}" == "true" ]]; then
  werror=ON
fi
"$root/scripts/build.sh" -DVANTREEL_BUILD_TESTS=ON -DVANTREEL_WARNINGS_AS_ERRORS=$werror
status=0
# Every process the tests start carries this mark, so that the run can tell
# at its end whether a test left one of its browsers behind.
export VANTREEL_TEST_RUN="$$-$(date +%s%N)"
(cd "$build" && ctest --output-on-failure --timeout 600) || status=1

# Chromium cannot run under AddressSanitizer in reasonable time, so the tests
# labelled "engine" are neither built nor run here. Without optimisation the
# build is quicker and the reports point at the right lines. Warnings are the
# plain build's business, as GCC's sanitizer instrumentation can raise false ones.
echo "== Under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVANTREEL_BUILD_TESTS=ON -DVANTREEL_SANITIZE=ON >/dev/null
cmake --build "$sanitize_build" --target vantreel_engineless_tests
(
  cd "$sanitize_build"
  export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ctest -LE engine --output-on-failure --timeout 600
) || status=1

echo "== Fuzzing the parsers of outside input"
"$root/scripts/fuzz.sh" || status=1

echo "== Processes left behind"
if ! python3 "$root/scripts/left_behind.py" "$VANTREEL_TEST_RUN"; then
  status=1
fi
exit $status
