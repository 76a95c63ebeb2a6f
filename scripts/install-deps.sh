#!/usr/bin/env bash
# Installs, when missing, every Debian package that the build and the tests use.
# Both README commands call it; with "build" it installs only what the build needs,
# with "example" also what the README's steps after the example use (mkpasswd for
# the account file, mbpoll to read the Modbus/TCP slave), with "fuzz" what the tests
# use and clang with its libFuzzer for the fuzz build (scripts/build-fuzz.sh).
set -euo pipefail
what=${1:-tests}
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
[ -f /usr/include/crypt.h ] || need+=(libcrypt-dev)
# The Modbus master and slave tools link libmodbus.
[ -f /usr/include/modbus/modbus.h ] || need+=(libmodbus-dev)
if [ "$what" = tests ] || [ "$what" = example ] || [ "$what" = fuzz ]; then
  # The README's account line hashes its password with mkpasswd (package whois);
  # mbpoll reads the example's Modbus/TCP slave.
  command -v mkpasswd >/dev/null || need+=(whois)
  command -v mbpoll >/dev/null || need+=(mbpoll)
fi
if [ "$what" = tests ] || [ "$what" = fuzz ]; then
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
  # tshark decodes the packets and CAN frames that tests capture.
  command -v tshark >/dev/null || need+=(tshark)
  # The independent CANopen node of the CANopen tests is a Python program.
  command -v python3 >/dev/null || need+=(python3)
  # The description tests check every service-interface description with xmllint and gzip.
  command -v xmllint >/dev/null || need+=(libxml2-utils)
  command -v gzip >/dev/null || need+=(gzip)
  # socat makes the pseudo-terminal pairs of the serial tests; mbpoll (above) is an
  # outside Modbus master.
  command -v socat >/dev/null || need+=(socat)
  # The host controller's run under load keeps six cores busy with stress-ng; its
  # benchmark (tools/bench) compares the base tick with cyclictest of rt-tests.
  command -v stress-ng >/dev/null || need+=(stress-ng)
  command -v cyclictest >/dev/null || need+=(rt-tests)
  # The coder comparison of docs/development.md, which a test runs, freezes the clock of
  # both coders with libfaketime.
  [ -f /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 ] || [ -f /usr/lib/faketime/libfaketime.so.1 ] ||
    need+=(faketime)
fi
if [ "$what" = fuzz ]; then
  # The fuzz build: clang with its sanitizers and libFuzzer.
  command -v clang >/dev/null || need+=(clang)
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"
fi
