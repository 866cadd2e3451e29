#!/usr/bin/env bash
# Sets up, builds and runs every test (unit tests, content validation, a headless run).
# TREADFIRE_JOBS=N limits the parallel jobs of the build and the tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
ctest --test-dir build --output-on-failure --parallel "${TREADFIRE_JOBS:-$(nproc)}" --timeout 300
