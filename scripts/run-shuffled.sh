#!/usr/bin/env bash
# Runs each test program of a build whole, in one process and in a shuffled order, so that a test that only
# passes in a process of its own (ctest runs every test alone) shows up here.
#
#   scripts/run-shuffled.sh BUILD_DIR [SEED]
#
# SEED (1 to 99999) is GoogleTest's shuffle seed; without one a random seed is drawn. The seed is printed
# first, so that a failing order can be run again. ZELVO_SHUFFLE_JOBS programs run at a time (default: the
# number of processors). Each program runs in the environment ctest gives its tests (the build's
# Tests/ProgramEnvironments.txt). ZELVO_SHUFFLE_REPEAT (default 1) runs each program's tests that many times
# in one process, each time in a new order, which finds the tests that keep state from one run to the next.
# Each program's output is kept in BUILD_DIR/Tests/shuffled/; the end of
# the output of every program that fails is printed, and the script then fails.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "Usage: $0 BUILD_DIR [SEED]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)" || exit 2
seed="${2:-$((RANDOM % 99999 + 1))}"
if ! [[ "$seed" =~ ^[0-9]+$ ]] || [ "$seed" -lt 1 ] || [ "$seed" -gt 99999 ]; then
  echo "$0: the seed must be a number from 1 to 99999, not '$seed'" >&2
  exit 2
fi
jobs="${ZELVO_SHUFFLE_JOBS:-$(nproc)}"
repeat="${ZELVO_SHUFFLE_REPEAT:-1}"
if ! [[ "$repeat" =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: ZELVO_SHUFFLE_REPEAT must be a whole number from 1, not '$repeat'" >&2
  exit 2
fi
# A whole program gets as long as many of ctest's single tests together; a hang still ends.
timeout_seconds="${ZELVO_SHUFFLE_TIMEOUT:-1800}"

tests="$build/Tests"
output="$tests/shuffled"
programs=()
for program in "$tests"/*Tests; do
  [ -f "$program" ] && [ -x "$program" ] && programs+=("$(basename "$program")")
done
# The programs that play whole sessions go first, so that on few cores they do not run alone at the end.
ordered=()
for program in GameSessionTests PlayerTests PlayerApisTests GameArtTests; do
  for i in "${!programs[@]}"; do
    if [ "${programs[$i]}" = "$program" ]; then
      ordered+=("$program")
      unset 'programs[i]'
    fi
  done
done
programs=("${ordered[@]}" "${programs[@]}")
if [ ${#programs[@]} -eq 0 ]; then
  echo "$0: no test programs in $tests" >&2
  exit 2
fi
rm -rf "$output"
mkdir -p "$output"

echo "Shuffled run of ${#programs[@]} test programs with seed $seed, $repeat time(s) each"
started=$SECONDS
# The programs run where ctest runs them, each writing its output and then its exit status.
printf '%s\n' "${programs[@]}" |
  xargs -P "$jobs" -I{} bash -c '
    cd "$1" || exit 0
    environment=()
    if [ -f ProgramEnvironments.txt ]; then
      read -r -a environment < <(awk -v program="$2" '"'"'$1 == program { $1 = ""; print }'"'"' ProgramEnvironments.txt)
    fi
    env "${environment[@]}" timeout -k 30 "$4" "./$2" --gtest_shuffle --gtest_random_seed="$3" --gtest_repeat="$6" \
      >"$5/$2.log" 2>&1
    echo $? >"$5/$2.status"
  ' _ "$tests" {} "$seed" "$timeout_seconds" "$output" "$repeat"

failed=()
for program in "${programs[@]}"; do
  status="$(cat "$output/$program.status" 2>/dev/null || echo missing)"
  if [ "$status" != 0 ]; then
    failed+=("$program")
    echo "=== $program failed (exit status $status, seed $seed); the end of its output ($output/$program.log):"
    tail -n 150 "$output/$program.log" 2>/dev/null
  fi
done

echo "Shuffled run with seed $seed: ${#programs[@]} programs, ${#failed[@]} failed, $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed with seed $seed: ${failed[*]}"
  exit 1
fi
