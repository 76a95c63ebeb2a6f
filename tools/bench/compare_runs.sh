#!/usr/bin/env bash
# Compares the files that two coder runs wrote (directories left by coder_bench --keep),
# byte for byte except the run's date and time ("Mmm dd, yyyy  hh:mm:ss" and the clock
# time alone). Prints each file that differs; exit code 1 when any does.
#   compare_runs.sh BEFORE_DIR AFTER_DIR
set -u
a=$1 b=$2 status=0
mask() { sed -E 's/[A-Z][a-z]{2} [0-9]{2}, [0-9]{4}/DATE/g; s/[0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g' "$1"; }
for run in "$a"/*/; do
  name=$(basename "$run")
  for f in "$run"*; do
    base=$(basename "$f")
    [ -f "$f" ] || continue
    case "$base" in coder.log|APP.CDR) continue ;; esac
    if [ ! -f "$b/$name/$base" ]; then echo "$name/$base: missing after"; status=1; continue; fi
    if ! cmp -s <(mask "$f") <(mask "$b/$name/$base"); then echo "$name/$base differs"; status=1; fi
  done
  for f in "$b/$name"/*; do
    [ -f "$f" ] && [ ! -e "$run$(basename "$f")" ] && { echo "$name/$(basename "$f"): new after"; status=1; }
  done
done
exit $status
