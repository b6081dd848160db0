#!/usr/bin/env bash
# Builds Vantreel with its tests and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREEL_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh" --tests
werror=OFF
if [[ "${CI:-}" == "true" ]]; then
  werror=ON
fi
"$root/scripts/build.sh" -DVANTREEL_BUILD_TESTS=ON -DVANTREEL_WARNINGS_AS_ERRORS=$werror
cd "$build"
ctest --output-on-failure --timeout 600
