# Sourced by the build and test scripts: phase NAME COMMAND... runs the command and
# prints its wall-clock time and the user and system CPU seconds of it and all its
# children ("phase NAME: 81.2 s wall, 290.4 s user, 31.0 s sys"), also appended to
# the file PHASE_LOG names when it is set. The CPU seconds hold on a loaded host too:
# their sum divided by the cores is the least wall-clock time the phase can take there.

# The children's user and system seconds so far (the second line of `times`, which
# runs in this shell: in a command substitution it would count the subshell's).
phase_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  tail -n 1 "$file" | awk '{ for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]);
    printf "%.3f ", p[1] * 60 + p[2] } }'
  rm -f "$file"
}

phase() {
  local name=$1
  shift
  local start rc=0
  local cpu_file
  cpu_file=$(mktemp)
  phase_cpu >"$cpu_file"
  start=$(date +%s.%N)
  "$@" || rc=$?
  phase_cpu >>"$cpu_file"
  local line
  line=$(echo "$(cat "$cpu_file") $start $(date +%s.%N)" | awk -v name="$name" '{
    printf "phase %s: %.1f s wall, %.1f s user, %.1f s sys", name, $6 - $5, $3 - $1, $4 - $2 }')
  rm -f "$cpu_file"
  echo "$line" >&2
  if [ -n "${PHASE_LOG:-}" ]; then
    echo "$line" >>"$PHASE_LOG"
  fi
  return "$rc"
}

# The tests ctest runs at once for JOBS build jobs: 1.5 x JOBS, at least 4. Many tests
# spend their time waiting on a controller's timers, so more tests than cores keep the
# cores busy.
default_test_jobs() {
  local jobs=$1
  echo $((jobs * 3 / 2 < 4 ? 4 : jobs * 3 / 2))
}
