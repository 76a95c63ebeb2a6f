#!/usr/bin/env bash
# Builds coder and runs it with AUTORUN on the bundled example application.
# The generated files are left in build/example/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCODER_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
work="$build_dir/example"
rm -rf "$work"
mkdir -p "$work"
cp examples/* "$work"/
cd "$work"
set +e
"../root/System/100/coder" DEMO AUTORUN
rc=$?
set -e
echo "coder exit code: $rc (files in $work)"
exit $rc
