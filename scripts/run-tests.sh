#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# The build is clang's with the libFuzzer targets (tests/fuzz), so that the fuzz
# configuration of "Fuzzing by hand" is built whenever the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
build_dir=${BUILD_DIR:-build-test}
jobs=${JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCODER_SANITIZE=ON -DCODER_FUZZ=ON -DCODER_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure
