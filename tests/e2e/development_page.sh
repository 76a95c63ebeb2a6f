#!/usr/bin/env bash
# docs/development.md's commands, run as the page gives them on this build tree:
#   - the block of scripts/test-cpu.py: it prints the CPU seconds of the layout tests;
#   - the block of the layout tests: ctest runs them and folder-includes finds no cycle;
#   - the block of the coder comparison, on a copy of this tree's installed coder (so
#     that harvest, which puts a recording coder in its place while its tests run,
#     touches nothing the other tests use) whose one test runs coder: collect-cases
#     writes the cases, harvest records the test's run, and compare-coders, with both
#     binaries the same and the template cases cut to a few, finds no difference.
#
#   development_page.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
page="$src/docs/development.md"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/development_page.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {   # check <what> <condition as a command...>
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The first fenced block of the page that holds the text, with the page's build tree
# replaced by this one.
block_with() {
  awk -v want="$1" '
    /^```/ { if (inside) { if (found) { printf "%s", text; exit } inside = 0; text = ""; next }
             inside = 1; next }
    inside { text = text $0 "\n"; if (index($0, want)) found = 1 }
  ' "$page" | sed "s#build-release#$build#g"
}

cd "$src" || exit 1

script=$(block_with "scripts/test-cpu.py")
check "the page has the test-cpu.py block" test -n "$script"
bash -e -c "$script" > "$scratch/test-cpu.log" 2>&1
check "test-cpu.py ends with 0" test $? -eq 0
check "it prints the CPU seconds of a layout test" grep -qE '^ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+  CoderLayout[.]' \
  "$scratch/test-cpu.log"
check "and the sums per program" grep -q '^per program:' "$scratch/test-cpu.log"

script=$(block_with "tools/deps/folder-includes")
check "the page has the layout block" test -n "$script"
bash -e -c "$script" > "$scratch/layout.log" 2>&1
check "the layout tests pass and no folders include each other" test $? -eq 0
check "ctest ran the layout and docs tests" bash -c \
  'grep -q "CoderLayout.NoFolderCycles .*Passed" "$0" && grep -q "Docs.ArchitectureQuotesTheCode .*Passed" "$0"' \
  "$scratch/layout.log"

# A tree of its own: the installed coder copied, the build's every_type, and one test
# that runs coder on an application.
tree="$scratch/tree"
mkdir -p "$tree/tools" "$scratch/app"
cp -a "$build/root" "$tree/root"
ln -s "$build/tools/every_type" "$tree/tools/every_type"
cp "$src/tests/apps/sysinfo_base.CDR" "$scratch/app/APP.CDR"
cat > "$tree/CTestTestfile.cmake" <<EOF
add_test(E2ERun.Example "$tree/root/System/100/coder" "APP" "AUTORUN")
set_tests_properties(E2ERun.Example PROPERTIES WORKING_DIRECTORY "$scratch/app")
EOF
script=$(block_with "tools/compare/compare-coders")
check "the page has the comparison block" test -n "$script"
n=0
while IFS= read -r line; do
  [ -z "$line" ] && continue
  n=$((n + 1))
  case "$line" in
    new=*|old=*) line="${line%%=*}=$tree" ;;
  esac
  line=${line//\/tmp\/cases/$scratch/cases}
  # Beside the other tests: a few runs at a time.
  line=${line/compare-coders /compare-coders -j 4 }
  (eval "new=$tree; old=$tree; $line") > "$scratch/compare.$n.log" 2>&1
  rc=$?
  check "$line ends with 0" test "$rc" -eq 0
  case "$line" in
    *collect-cases*)
      check "collect-cases writes examples, apps and one case per template" bash -c \
        '[ -f "$0/examples/all/LOOP.CDR" ] && [ -f "$0/apps/sysinfo_base/sysinfo_base.CDR" ] &&
         [ -f "$0/every_type/LAG/APP.CDR" ] && [ -f "$0/every_type/LAG.calvex/APP.CDR" ]' "$scratch/cases"
      # The comparison below takes a few of the template cases.
      find "$scratch/cases/every_type" -mindepth 1 -maxdepth 1 ! -name 'LAG' ! -name 'LAG.calvex' ! -name 'PID' \
        -exec rm -rf {} + ;;
    *harvest*)
      check "harvest records the test's run of coder" grep -q "^harvest: 1 distinct coder runs" "$scratch/compare.$n.log"
      check "with its arguments" bash -c 'printf "APP\nAUTORUN\n" | cmp -s - "$0"/case.*/ARGS' "$scratch/cases/harvest"
      check "and puts the tree's coder back" bash -c '[ -x "$0" ] && [ ! -e "$0.real" ] && cmp -s "$0" "$1"' \
        "$tree/root/System/100/coder" "$build/root/System/100/coder" ;;
    *compare-coders*)
      check "compare-coders finds no difference between a coder and itself" \
        grep -qE "^[0-9]+ cases, [0-9]+ runs .*: 0 differ$" "$scratch/compare.$n.log" ;;
  esac
done <<< "$script"

echo "$failures check(s) failed"
[ "$failures" -eq 0 ]
