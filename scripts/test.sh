#!/usr/bin/env bash
# Sets up, builds and runs every test (unit tests, content validation, a headless run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
