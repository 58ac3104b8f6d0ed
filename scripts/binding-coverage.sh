#!/usr/bin/env bash
# Lists the binding functions of Runtime/Export (the internal calls of the managed engine API) that no run of
# the player program reaches: builds the coverage preset (build/coverage: counters on the binding files
# only), clears the counters, then plays the game's checked-in session as scripts/run.sh does, the demo with
# its input script, every player fixture's test (PlayerApisTests) and the game's session tests
# (GameSessionTests), all of which start the real player program; then prints each binding function that
# was never entered, by managed class, and "N of M binding functions reached". The list is also written to
# build/coverage/binding-coverage/unreached.txt, the runs' logs beside it.
#
#   scripts/binding-coverage.sh
#
# ZELVO_COVERAGE_JOBS (default 3) compile jobs and test processes run at a time. Only the binding files
# compile differently from the default preset, so the rest comes from the compiler cache when the default
# build of the commit was made before: about 6 minutes of build and 4 of runs with 3 jobs. It is run by
# hand, not by the tests. Exits with 1 when a run failed or a table entry could not be judged (the list is
# printed either way).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
started=$SECONDS
jobs="${ZELVO_COVERAGE_JOBS:-3}"
bash scripts/install-deps.sh
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs"

build="$root/build/coverage"
out="$build/binding-coverage"
rm -rf "$out"
mkdir -p "$out"
# Counters add up over runs: start from none.
find "$build/Runtime/Export" -name '*.gcda' -delete
failed=()

# The counters are written when a player ends normally (returning from main or exit); one that is killed or
# crashes leaves nothing, so every run's exit code is checked.
play() {
  local label="$1"
  shift
  local code=0
  echo "== $label"
  "$@" || code=$?
  if [ "$code" != 0 ]; then
    echo "$label: exit code $code (log: $out/$label.log)" >&2
    failed+=("$label")
  fi
}

# The game's session, whole, as scripts/run.sh plays it.
rm -rf "$out/session-home"
play session env XDG_DATA_HOME="$out/session-home" "$build/Player/Dravenholt" --headless --data "$build/Game" \
  --frames 1800 --fixed-fps 30 --input-script Data/Game/session.txt --random-seed 1 \
  --write-frames "$out/session-frames" --frame-interval 15 --write-audio "$out/session-audio.wav" \
  --log-file "$out/session.log"

# The demo with its input script, long enough for two turns of its sky and the cart's drive and stop.
play demo env XDG_DATA_HOME="$out/demo-home" "$build/Player/Dravenholt" --headless --data "$build/Data" \
  --frames 600 --fixed-fps 30 --input-script Data/Demo/input.txt --write-audio "$out/demo-audio.wav" \
  --log-file "$out/demo.log"

# Every player fixture's test and the game's session tests, several at a time: the counters are updated
# atomically and merged into the files as each player ends.
for program in PlayerApis GameSession; do
  echo "== $program tests"
  if ! ctest --preset coverage -L "^$program\$" -j "$jobs" --output-on-failure >"$out/$program.log" 2>&1; then
    tail -n 30 "$out/$program.log" >&2
    failed+=("$program")
  fi
  grep -E "tests passed|tests failed" "$out/$program.log" || true
done

echo "== binding functions no run reached"
report=0
python3 scripts/binding-coverage-report.py "$build" "$out/unreached.txt" || report=$?
elapsed=$((SECONDS - started))
printf 'total time: %d min %02d s\n' $((elapsed / 60)) $((elapsed % 60))
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed runs (their players' counters may be missing): ${failed[*]}" >&2
  exit 1
fi
exit "$report"
