#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase-time.sh
scripts/install-deps.sh tests
build_dir=${BUILD_DIR:-build-test}
jobs=${JOBS:-$(nproc)}
# TEST_JOBS: the tests ctest runs at once (see default_test_jobs).
test_jobs=${TEST_JOBS:-$(default_test_jobs "$jobs")}
cmake -S . -B "$build_dir" -G Ninja -DCODER_SANITIZE=ON -DCODER_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
phase sanitizer-build cmake --build "$build_dir" -j "$jobs"
phase sanitizer-tests ctest --test-dir "$build_dir" -j "$test_jobs" --output-on-failure
