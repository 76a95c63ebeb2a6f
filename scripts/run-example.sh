#!/usr/bin/env bash
# Builds coder and runs it with AUTORUN on the bundled example applications
# (DEMO, and CAN and LOOP for the host controller).
# The generated files are left in build/example/ (<build tree>/example/).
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
mkdir -p "$work"
cp examples/* "$work"/
cd "$work"
set +e
"../root/System/100/coder" DEMO AUTORUN
rc=$?
# A CANopen network on the CPU board's first CAN port with one analog I/O node;
# build/tools/host-controller runs its CAN.out, and CAN.hw puts the simulated node on
# the bus.
"../root/System/100/coder" CAN AUTORUN
rc_can=$?
# A PID loop over a plant model, with the service protocol and a Modbus/TCP slave;
# build/tools/host-controller runs its LOOP.out. It is built last: every run writes
# its point list HMI_PT.xls (and its listings) under the same names, and ql-client
# reads LOOP's.
"../root/System/100/coder" LOOP AUTORUN
rc_loop=$?
set -e
echo "coder exit code: $rc for DEMO, $rc_loop for LOOP, $rc_can for CAN (files in $work)"
[ "$rc" -ne 0 ] && exit $rc
[ "$rc_loop" -ne 0 ] && exit $rc_loop
exit $rc_can
