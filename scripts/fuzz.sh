#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with Clang in build/fuzz and runs
# each for a fixed number of inputs, starting from its committed corpus in
# fuzz/corpus/<target>/ (new inputs go to a temporary folder, so the corpus
# stays as committed). Exits non-zero when any target crashes; the input that
# crashed it is left in build/fuzz/crashes/.
#
#   scripts/fuzz.sh [runs]     runs per target, default 300000 (ZELVAR_FUZZ_RUNS)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-${ZELVAR_FUZZ_RUNS:-300000}}
seed=${ZELVAR_FUZZ_SEED:-1}  # fixed, so that CI runs the same inputs each time

CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVAR_FUZZ=ON -DZELVAR_TESTS=OFF -DZELVAR_BENCH=OFF >/dev/null
targets=(mode_rule host_window bmp ico idle_duration)
cmake --build build/fuzz --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/crashes
status=0
for target in "${targets[@]}"; do
  scratch=$(mktemp -d)
  echo "== fuzz_$target: $runs runs"
  if ! build/fuzz/fuzz/fuzz_$target -runs="$runs" -seed="$seed" -max_len=8192 \
      -rss_limit_mb=1024 -malloc_limit_mb=256 -artifact_prefix=build/fuzz/crashes/$target- \
      -print_final_stats=1 "$scratch" "fuzz/corpus/$target" 2>"build/fuzz/$target.log"; then
    tail -n 40 "build/fuzz/$target.log"
    echo "fuzz_$target: FAILED (log: build/fuzz/$target.log)"
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
