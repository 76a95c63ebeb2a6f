#!/usr/bin/env bash
# Configures the tree as "Fuzzing by hand" gives it (clang, libFuzzer, ASan and UBSan),
# builds the fuzz programs build-fuzz/tests/fuzz/fuzz_<target> and their replay programs
# (and what they link, nothing else), checks the sources of every other test program and
# tool for clang's warnings (target warnings_check: clang -fsyntax-only, no objects), and
# replays every fuzz target's corpus in that build. The test suites run in the test
# command's build: the generated code's manager-block records keep their byte order only
# under gcc.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase-time.sh
scripts/install-deps.sh fuzz
build_dir=${BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
# TEST_JOBS: the tests ctest runs at once (see default_test_jobs).
test_jobs=${TEST_JOBS:-$(default_test_jobs "$jobs")}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCODER_FUZZ=ON -DCODER_SANITIZE=ON -DCODER_BENCH=OFF \
  -DCODER_WARNINGS_CHECK=ON -DCMAKE_BUILD_TYPE=Debug
phase fuzz-build cmake --build "$build_dir" -j "$jobs" --target fuzz_programs
phase clang-warnings cmake --build "$build_dir" -j "$jobs" --target warnings_check
phase fuzz-replay ctest --test-dir "$build_dir" -j "$test_jobs" --output-on-failure -R '^fuzz_replay_'
