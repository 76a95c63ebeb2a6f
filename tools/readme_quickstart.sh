#!/usr/bin/env bash
# Runs the README's quick start as a new user does, from a fresh clone of this
# repository (its committed HEAD) in a new temporary directory, and checks what
# the README says each command prints:
#   - scripts/run-example.sh: coder ends with 0 for DEMO, LOOP and CAN, and leaves
#     DEMO.out, LOOP.out and CAN.out in build/example/DEMO, LOOP and CAN;
#   - the simhost block: every command ends with 0, the restore included, and each
#     simhost run prints the points that docs/simulation.md shows for it (the blocks
#     after the commands, one for each simhost command, in their order);
#   - the LOOP blocks: the account line, the host controller with its settings, then
#     ql-client's read (three values, LOOP.SP = 60), its write (LOOP.SP = 55 written),
#     its save (saved, and the save file holds 55 at once) and mbpoll's three
#     registers (the set point times 10 is 550 after the write);
#     the host controller's status lines, and its ordered stop on SIGINT (exit 0);
#     docs/running-a-module.md starts the controller so and shows what it printed;
#   - the storage block of docs/storage.md: a saved write comes back after a kill, an
#     unsaved one does not; the coil of the save request and the ordered stop save;
#   - the CAN block: the host controller with the hardware file ends with 0 and its
#     last status line shows the node active, LEVEL 50 and the read-back 12 mA; tshark
#     reads the recording: the node's start and its PDOs both ways.
# The commands are read from README.md and docs/ themselves, so the check follows them.
#
#   tools/readme_quickstart.sh [--keep]     (JOBS=N limits the build's jobs)
#
# Run by hand: the build of the clone takes a while. Ports 6660 and 5020 of the
# README must be free. Exit code 0 when every check passed, 1 otherwise.
set -uo pipefail

keep=0
case "${1:-}" in
  --help|-h) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  --keep) keep=1 ;;
  "") ;;
  *) echo "readme_quickstart.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
esac

repo=$(cd "$(dirname "$0")/.." && pwd)
fresh=$(mktemp -d "${TMPDIR:-/tmp}/readme_quickstart.XXXXXX")
failures=0
check() {   # check <what> <condition as a command...>
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
hc_pid=
cleanup() {
  [ -n "$hc_pid" ] && kill "$hc_pid" 2>/dev/null
  if [ "$keep" = 1 ]; then echo "left in $fresh"; else rm -rf "$fresh"; fi
}
trap cleanup EXIT

# The first fenced block of README.md or of docs/ (or of the pages given after the
# text) that holds the given text, one command a line (continued lines joined).
block_with() {
  local want=$1
  shift
  [ $# -gt 0 ] || set -- "$repo/README.md" "$repo"/docs/*.md
  awk -v want="$want" '
    /^```/ { if (inside) { if (found) { printf "%s", text; exit } inside = 0; text = ""; next }
             inside = 1; next }
    inside { text = text $0 "\n"; if (index($0, want)) found = 1 }
  ' "$@" | sed -e ':a' -e '/\\$/N; s/\\\n//; ta'
}

# The n-th fenced block after the first one of README.md or docs/ (or of the pages
# given after n) that holds the given text (what the page shows that its commands
# print).
block_after() {
  local want=$1 n=$2
  shift 2
  [ $# -gt 0 ] || set -- "$repo/README.md" "$repo"/docs/*.md
  awk -v want="$want" -v n="$n" '
    /^```/ { if (inside) { inside = 0; if (found && seen == n) { printf "%s", text; exit }
                           if (index(text, want)) found = 1; text = ""; next }
             inside = 1; if (found) seen++; next }
    inside { text = text $0 "\n" }
  ' "$@"
}

# True when every line of the first file has a line of the same shape in the second:
# equal once every number of both is taken as one and the same number.
shapes_in() {
  python3 - "$1" "$2" <<'PY'
import re, sys
shape = lambda line: re.sub(r"[0-9]+(\.[0-9]+)?", "N", " ".join(line.split()))
have = {shape(l) for l in open(sys.argv[2])}
missing = [l.rstrip() for l in open(sys.argv[1]) if l.strip() and shape(l) not in have]
for l in missing: print("  not printed: " + l)
sys.exit(1 if missing else 0)
PY
}

git clone --quiet "$repo" "$fresh/repo" || exit 1
cd "$fresh/repo" || exit 1

echo "== scripts/run-example.sh"
scripts/run-example.sh > "$fresh/run-example.log" 2>&1
rc=$?
check "run-example.sh ends with 0" test "$rc" -eq 0
check "coder ends with 0 for DEMO, LOOP and CAN" grep -q "coder exit code: 0 for DEMO, 0 for LOOP, 0 for CAN" "$fresh/run-example.log"
check "DEMO.out, LOOP.out and CAN.out each in a folder of its own under build/example" \
  test -f build/example/DEMO/DEMO.out -a -f build/example/LOOP/LOOP.out -a -f build/example/CAN/CAN.out

echo "== the simhost block"
# One shell for the block, as a user types it (its cd moves this shell).
n=0
while IFS= read -r line; do
  [ -z "$line" ] && continue
  eval "$line" > "$fresh/simhost.log" 2>&1
  check "$line ends with 0" test $? -eq 0
  case "$line" in
    *tools/simhost*)
      n=$((n + 1))
      shown=$(block_after "simhost --restore" "$n" | grep ' = ')
      check "it prints the points the page shows: $(echo $shown)" bash -c \
        '[ -n "$1" ] && [ "$(grep " = " "$0")" = "$1" ]' "$fresh/simhost.log" "$shown" ;;
  esac
done < <(block_with "simhost --restore")
cd "$fresh/repo" || exit 1

echo "== the LOOP blocks"
first=$(block_with "accounts.settings")
second=$(block_with "ql-client")
cd "$fresh/repo/build/example/LOOP" || exit 1
account_line=$(printf '%s\n' "$first" | grep 'accounts.settings' | head -1)
controller_line=$(printf '%s\n' "$first" | grep 'host-controller' | head -1)
eval "$account_line"
check "the account line writes an account with a hash" grep -q '^operator:7:\$6\$' accounts.settings
# The settings in front of the command go to the program through env, so that the
# signal below reaches the host controller itself.
( eval "exec env $controller_line" ) > "$fresh/host-controller.log" 2>&1 &
hc_pid=$!
for _ in $(seq 1 600); do
  grep -q "host-controller: running" "$fresh/host-controller.log" && break
  sleep 0.1
done
check "the host controller runs" grep -q "host-controller: running" "$fresh/host-controller.log"
# The second terminal's commands once both servers say they listen.
for _ in $(seq 1 600); do
  grep -q "^QL/TCP: listening on 127.0.0.1:6660$" "$fresh/host-controller.log" &&
    grep -q "^Modbus/TCP: listening on 127.0.0.1:5020$" "$fresh/host-controller.log" && break
  sleep 0.1
done
check "the service protocol and the Modbus/TCP server listen on 127.0.0.1" bash -c \
  'grep -q "^QL/TCP: listening on 127.0.0.1:6660$" "$0" && grep -q "^Modbus/TCP: listening on 127.0.0.1:5020$" "$0"' \
  "$fresh/host-controller.log"
n=0
while IFS= read -r line; do
  case "$line" in ""|cd\ *) continue ;; esac
  n=$((n + 1))
  out=$(eval "$line" 2>&1)
  rc=$?
  echo "$out" > "$fresh/second.$n.log"
  check "$line ends with 0" test "$rc" -eq 0
  case "$line" in
    *ql-client*read*)
      check "read prints the three values, LOOP.SP = 60" bash -c \
        'grep -q "^PV.ZMINUS1 = " "$0" && grep -q "^LOOP.SP = 60$" "$0" && grep -q "^UPTIME.INTEGRATE = " "$0"' \
        "$fresh/second.$n.log" ;;
    *ql-client*write*)
      check "write prints LOOP.SP = 55 written" grep -q "^LOOP.SP = 55 written$" "$fresh/second.$n.log" ;;
    *ql-client*save*)
      check "save prints saved" grep -qx "saved" "$fresh/second.$n.log"
      check "the save file holds the set point 55 at once" bash -c \
        'od -An -tx1 -v "$0" | tr -d " \n" | grep -q 425c0000' controller_fs/HD1/Brennick/Applications/LOOP.ee ;;
    *mbpoll*)
      check "mbpoll prints three registers, the set point 550" bash -c \
        'grep -q "^\[1\]:" "$0" && grep -q "^\[2\]:[[:space:]]*550$" "$0" && grep -q "^\[3\]:" "$0"' \
        "$fresh/second.$n.log" ;;
  esac
done <<< "$second"
check "the status lines show the plant value" grep -q "^status: ticks .* PV.ZMINUS1=" "$fresh/host-controller.log"
kill -INT "$hc_pid"
wait "$hc_pid"
rc=$?
hc_pid=
check "SIGINT stops the host controller in order (exit 0)" test "$rc" -eq 0
check "it says it stopped" grep -q "host-controller: stopped: ticks " "$fresh/host-controller.log"
# docs/running-a-module.md opens with the same command and what it prints.
page="$repo/docs/running-a-module.md"
check "docs/running-a-module.md starts the host controller as the README does" bash -c \
  '[ "$(grep host-controller <<< "$0")" = "$1" ]' "$(block_with "host-controller --status" "$page")" "$controller_line"
block_after "host-controller --status" 1 "$page" > "$fresh/running-a-module.shown"
check "the host controller prints the lines docs/running-a-module.md shows (numbers aside)" \
  shapes_in "$fresh/running-a-module.shown" "$fresh/host-controller.log"

echo "== the storage block"
# After the quick start, as docs/storage.md gives it: one shell runs the block (its
# controllers in the background), in a session of its own, so that whatever it left
# running ends with it.
cd "$fresh/repo" || exit 1
block_with "kill -KILL" > "$fresh/storage.sh"
setsid bash -e "$fresh/storage.sh" > "$fresh/storage.log" 2>&1 &
storage_pid=$!
for _ in $(seq 1 3000); do kill -0 "$storage_pid" 2>/dev/null || break; sleep 0.1; done
kill -- -"$storage_pid" 2>/dev/null
wait "$storage_pid"
rc=$?
check "the storage block ends with 0" test "$rc" -eq 0
check "its writes, save, read after the kill and coil print what the page says" bash -c \
  'grep -A50 -x "LOOP.SP = 50 written" "$0" | grep -A50 -x saved | grep -A50 -x "LOOP.SP = 45 written" |
   grep -A50 -x "LOOP.SP = 50" | grep -q -x "Written 1 references."' "$fresh/storage.log"
check "the save file holds 45 after the ordered stop" bash -c \
  'od -An -tx1 -v "$0" | tr -d " \n" | grep -q 42340000' build/example/LOOP/controller_fs/HD1/Brennick/Applications/LOOP.ee
check "the second controller stopped in order" grep -q "host-controller: stopped: ticks " build/example/LOOP/second.log

echo "== the CAN block"
cd "$fresh/repo" || exit 1
n=0
while IFS= read -r line; do
  [ -z "$line" ] && continue
  n=$((n + 1))
  eval "$line" > "$fresh/can.$n.log" 2>&1
  rc=$?
  check "$line ends with 0" test "$rc" -eq 0
  case "$line" in
    *host-controller*)
      check "the last status line shows the node active, LEVEL 50 and the read-back 12 mA" bash -c \
        'grep "^status: " "$0" | tail -1 | grep -q " AIO.ACTIVE=1 LEVEL.FX_AI=50 VALVE.RDBK_MA=12$"' \
        "$fresh/can.$n.log" ;;
    *tshark*-T\ fields*)
      check "tshark lists the node's start and its PDOs both ways" bash -c \
        'grep -q "NMT: Start remote node \[0xc\]" "$0" && grep -qP "\t652\tPDO2 \(tx\)\t0030" "$0" &&
         grep -qP "\t1292\tPDO4 \(rx\)\t00300000" "$0" && grep -qP "\t1164\tPDO4 \(tx\)\t0030" "$0"' \
        "$fresh/can.$n.log" ;;
    *tshark*)
      check "tshark decodes the recording as CANopen" grep -q "CANopen .*NMT: Start remote node \[0xc\]" \
        "$fresh/can.$n.log" ;;
  esac
done < <(block_with "QX_HARDWARE=CAN.hw")

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]
