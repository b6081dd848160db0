#!/usr/bin/env bash
# Builds Vantreel's benchmarks in Release and runs every one of them on this
# machine, writing bench/RESULTS.md (figures, machine, date, how to rerun).
#
#   bash bench/run.sh
#
# Builds in build-bench/ (Vantreel itself with a loopback start page the
# benchmark serves). bench/proposed/ holds the changes the benchmarks led to:
# a scratch copy of the tree with them applied (or, once they are in the tree,
# taken out) is built in build-bench-fix/src/build-bench/ and measured beside
# the tree as it stands. ccache, with the copy laid out like the tree, lets
# that second build compile only what the patches change. Environment:
#   VANTREEL_BENCH_PORT   loopback port of the start page (default 18765)
#   VANTREEL_BENCH_FIXES  0 to skip the scratch copy
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/bench
build=$root/build-bench
fix_root=$root/build-bench-fix
fix_build=$fix_root/src/build-bench
started=$(date +%s)

# Packages: the program's own, Google Benchmark, and python3 for the driver.
"$root/scripts/install-deps.sh"
missing=()
for package in libbenchmark-dev python3 ccache; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The start page's port is compiled into Vantreel: keep the fixed one unless
# something else holds it.
port=${VANTREEL_BENCH_PORT:-18765}
if ! python3 -c "import socket,sys; s=socket.socket(); s.bind(('127.0.0.1', int(sys.argv[1])))" "$port" 2>/dev/null; then
  port=$(python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
  echo "Port ${VANTREEL_BENCH_PORT:-18765} is taken; using $port."
fi

# Paths under the root are hashed relative to the build folder, so the
# scratch copy's files are found in the cache the first build filled.
export CCACHE_BASEDIR=$root
configure() { # source build
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREEL_BUILD_TESTS=OFF \
    -DVANTREEL_BUILD_BENCH=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "-DVANTREEL_START_PAGE=http://127.0.0.1:$port/start.html" >/dev/null
}

echo "Building in $build (Release)..."
build_start=$(date +%s)
configure "$root" "$build"
cmake --build "$build" --target vantreel vantreel_floor bench_links bench_history bench_speech
build_seconds=$(($(date +%s) - build_start))

# The changes in bench/proposed/, measured on a scratch copy of the tree: with
# them applied while they are proposals, or taken out again once they are in
# the tree, so that before and after are always measured side by side.
fix_args=()
if [[ "${VANTREEL_BENCH_FIXES:-1}" != 0 ]] && compgen -G "$bench/proposed/*.patch" >/dev/null; then
  rm -rf "$fix_root/src"
  mkdir -p "$fix_root/src"
  tar -C "$root" --exclude='./build' --exclude='./build-*' --exclude='./.git' -cf - . | tar -C "$fix_root/src" -xf -
  # The copy lies inside this repository; git must treat it as a plain tree.
  export GIT_CEILING_DIRECTORIES=$fix_root
  forward=() in_tree=() skipped=()
  for patch in "$bench"/proposed/*.patch; do
    if (cd "$fix_root/src" && git apply --check "$patch" 2>/dev/null); then
      forward+=("$patch")
    elif (cd "$fix_root/src" && git apply -R --check "$patch" 2>/dev/null); then
      in_tree+=("$patch")
    else
      skipped+=("$(basename "$patch")")
    fi
  done
  mode= changed=()
  if ((${#forward[@]})); then
    mode=proposed
    for patch in "${forward[@]}"; do
      (cd "$fix_root/src" && git apply "$patch") && changed+=("$(basename "$patch")")
    done
    skipped+=("${in_tree[@]/#*\//}")
  elif ((${#in_tree[@]})); then
    mode=reverted
    for patch in "${in_tree[@]}"; do
      (cd "$fix_root/src" && git apply -R "$patch") && changed+=("$(basename "$patch")")
    done
  fi
  unset GIT_CEILING_DIRECTORIES
  if [[ -n "$mode" ]]; then
    echo "Building the scratch copy ($mode: ${changed[*]}) in $fix_build..."
    fix_start=$(date +%s)
    configure "$fix_root/src" "$fix_build"
    cmake --build "$fix_build" --target vantreel bench_links bench_history
    fix_args=(--fix-build "$fix_build" --fix-mode "$mode" --fix-build-seconds $(($(date +%s) - fix_start))
      --applied "${changed[*]}" --skipped "${skipped[*]:-}")
  else
    echo "None of bench/proposed/ applies to the tree or is in it (${skipped[*]}); measuring the tree alone."
  fi
fi

echo "Running the benchmarks (log: $build/bench.log)..."
: >"$build/bench.log"
python3 "$bench/driver.py" --build "$build" --port "$port" --out "$bench/RESULTS.md" \
  --build-seconds "$build_seconds" --notes "$bench/FINDINGS.md" --log "$build/bench.log" "${fix_args[@]}"

total=$(($(date +%s) - started))
sed -i "s/@TOTAL@/$((total / 60)) min $((total % 60)) s on this machine/" "$bench/RESULTS.md"
echo "Done in $((total / 60)) min $((total % 60)) s: $bench/RESULTS.md"
