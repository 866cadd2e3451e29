#!/usr/bin/env bash
# Configures and builds one build folder: build.sh [release|asan] (default release).
# TREADFIRE_JOBS=N limits the parallel jobs (default: every core), as on a shared machine.
# TREADFIRE_WERROR=ON makes compiler warnings errors (off by default).
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DTREADFIRE_WERROR=${TREADFIRE_WERROR:-OFF}") ;;
  # -O1: the sanitizers find the same faults, and the tests run about twice as fast as
  # unoptimised.
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DTREADFIRE_SANITIZE=ON -DTREADFIRE_BENCH=OFF) ;;
  *) echo "usage: build.sh [release|asan]" >&2; exit 2 ;;
esac
# With ccache installed, compiles are cached (its own settings apply: CCACHE_DIR, ...).
if command -v ccache > /dev/null; then
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" > /dev/null
cmake --build "$dir" --parallel "${TREADFIRE_JOBS:-$(nproc)}"
