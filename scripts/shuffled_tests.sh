#!/usr/bin/env bash
# Runs every test binary of a build folder in a shuffled order: shuffled_tests.sh BUILD SEED.
# Each binary runs as several shards side by side (TREADFIRE_JOBS at a time, default every
# core); a failing shard's output is printed with the command that replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seed="$2"
jobs="${TREADFIRE_JOBS:-$(nproc)}"
shards=4
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export TREADFIRE_CONTENT_DIR="$PWD/data"
run_shard() {
  local binary="$1" index="$2" log
  log="$logs/$(basename "$binary").$index"
  if ! GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$index" "$binary" --gtest_shuffle \
       --gtest_random_seed="$SEED" --gtest_brief=1 > "$log" 2>&1; then
    echo "== FAILED: GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index $binary --gtest_shuffle --gtest_random_seed=$SEED"
    cat "$log"
    return 1
  fi
  echo "== passed: $binary shard $index of $shards"
}
export -f run_shard
export logs shards SEED="$seed"
for binary in "$build"/tests/*_tests; do
  for ((i = 0; i < shards; ++i)); do echo "$binary $i"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_shard "$0" "$1"'
