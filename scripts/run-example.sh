#!/usr/bin/env bash
# Builds coder and runs it with AUTORUN on the bundled example applications
# (DEMO, and CAN and LOOP for the host controller).
# Each example is built in a folder of its own, build/example/<NAME>/ (<build tree>/example/),
# so that no example's outputs (the point list HMI_PT.xls, the tmp_* files) overwrite another's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh example
# BUILD_DIR names the build tree (build); one that is configured already (CI gives it
# the Release tree of its tests) is used as it is, else it is configured RelWithDebInfo
# without the tests.
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCODER_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
work="$build_dir/example"
rm -rf "$work"
declare -A rc
for app in DEMO CAN LOOP; do
  mkdir -p "$work/$app"
  cp examples/"$app".* "$work/$app"/
  set +e
  (cd "$work/$app" && "../../root/System/100/coder" "$app" AUTORUN)
  rc[$app]=$?
  set -e
done
echo "coder exit code: ${rc[DEMO]} for DEMO, ${rc[LOOP]} for LOOP, ${rc[CAN]} for CAN (files in $work/DEMO, $work/LOOP, $work/CAN)"
for app in DEMO LOOP CAN; do
  [ "${rc[$app]}" -ne 0 ] && exit "${rc[$app]}"
done
exit 0
