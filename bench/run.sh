#!/usr/bin/env bash
# Builds Vantreel's benchmarks in Release and runs every one of them on this
# machine, writing bench/RESULTS.md (figures, machine, date, how to rerun).
#
#   bash bench/run.sh [--peers]
#
# --peers also installs Debian's falkon, surf, epiphany-browser and qutebrowser
# and measures them beside Vantreel and the floor.
#
# Builds in build-bench/ (Vantreel itself with a loopback start page the
# benchmark serves). The changes the benchmarks led to are measured against
# history: the tree as it was just before the commit that made them is taken
# out of git (git archive), given the benchmarks of the tree as it stands, and
# built in build-bench-before/src/build-bench/, then measured beside the tree
# as it stands. ccache, with that copy laid out like the tree, compiles only
# what differs. Environment:
#   VANTREEL_BENCH_PORT    loopback port of the start page (default 18765)
#   VANTREEL_BENCH_BEFORE  the commit measured as "before" (default 1d90ca2,
#                          the tree before the second round of changes the
#                          benchmarks led to); "none" measures the tree alone
#   VANTREEL_BENCH_ARGS    extra arguments for bench/driver.py, e.g.
#                          "--runs 2 --links 20000" for a quick check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/bench
build=$root/build-bench
before_root=$root/build-bench-before
before_build=$before_root/src/build-bench
before=${VANTREEL_BENCH_BEFORE:-1d90ca2}
driver_args=()
for argument in "$@"; do
  case $argument in
    --peers) driver_args+=(--peers) ;;
    *) echo "bench/run.sh: unknown argument $argument (only --peers)" >&2; exit 2 ;;
  esac
done
started=$(date +%s)

# Packages: the program's own, Google Benchmark, python3 for the driver, the
# Python documentation (the real pages), Xvfb for the peers.
"$root/scripts/install-deps.sh"
missing=()
for package in libbenchmark-dev python3 ccache python3.11-doc xvfb; do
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
# earlier tree's files are found in the cache the first build filled.
export CCACHE_BASEDIR=$root
configure() { # source build
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREEL_BUILD_TESTS=OFF \
    -DVANTREEL_BUILD_BENCH=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "-DVANTREEL_START_PAGE=http://127.0.0.1:$port/start.html" >/dev/null
}

echo "Building in $build (Release)..."
build_start=$(date +%s)
configure "$root" "$build"
cmake --build "$build" --target vantreel vantreel_floor vantreel_stallwatch bench_links bench_history bench_speech \
  bench_pages bench_soak bench_reading bench_store
build_seconds=$(($(date +%s) - build_start))

# The tree just before the change, from history. The benchmarks themselves are
# today's, so that both trees are measured by the same code.
before_args=()
if [[ "$before" != none ]]; then
  before_commit=$(git -C "$root" rev-parse --verify --quiet "$before^{commit}") \
    || { echo "bench/run.sh: no commit $before in this repository's history." >&2; exit 1; }
  rm -rf "$before_root/src"
  mkdir -p "$before_root/src"
  git -C "$root" archive "$before_commit" | tar -C "$before_root/src" -xf -
  rm -rf "$before_root/src/bench"
  tar -C "$root" --exclude='./bench/RESULTS.md' -cf - ./bench | tar -C "$before_root/src" -xf -
  if ! grep -q 'add_subdirectory(bench)' "$before_root/src/CMakeLists.txt"; then
    printf '\nif(VANTREEL_BUILD_BENCH)\n  add_subdirectory(bench)\nendif()\n' >>"$before_root/src/CMakeLists.txt"
  fi
  short=$(git -C "$root" rev-parse --short "$before_commit")
  echo "Building the tree of commit $short in $before_build..."
  before_start=$(date +%s)
  configure "$before_root/src" "$before_build"
  cmake --build "$before_build" --target vantreel bench_links bench_history
  before_args=(--before-build "$before_build" --before-commit "$short"
    --change "$(git -C "$root" log -1 --format='%h %s' "$before_commit")"
    --before-build-seconds $(($(date +%s) - before_start)))
fi

echo "Running the benchmarks (log: $build/bench.log)..."
: >"$build/bench.log"
# shellcheck disable=SC2086 # VANTREEL_BENCH_ARGS is a list of words
python3 "$bench/driver.py" --build "$build" --port "$port" --out "$bench/RESULTS.md" \
  --build-seconds "$build_seconds" --log "$build/bench.log" "${before_args[@]}" "${driver_args[@]}" ${VANTREEL_BENCH_ARGS:-}

total=$(($(date +%s) - started))
sed -i "s/@TOTAL@/$((total / 60)) min $((total % 60)) s on this machine/" "$bench/RESULTS.md"
echo "Done in $((total / 60)) min $((total % 60)) s: $bench/RESULTS.md"
