#!/usr/bin/env bash
# run-fuzz-campaign.sh BUILD_DIR [RUNS] [SECONDS] [PARALLEL] [SEED] [JOBS] [TARGET...]: a long run of every fuzz
# target of BUILD_DIR/Fuzz (or of the TARGETs named), each until RUNS executions (default 10 million) or SECONDS
# (default 3600), whichever comes first, at most PARALLEL targets (default 3) at once, at the lowest priority.
# Each starts from Fuzz/corpus/NAME and the target's own seeds (--write-seeds); a crash lands in
# BUILD_DIR/campaign/NAME/. JOBS (default 1) fuzzing processes run each target side by side over one shared
# corpus, each with its own random seed (-seed): SEED + 100 x the target's place in the sorted list of all targets
# + the job's number, or libFuzzer's own seeds when SEED is not given; the executions are shared out among them.
# At the end each grown corpus is minimised (-merge=1) back into Fuzz/corpus/NAME (reproducers under names of
# their own stay) and a line of figures per target is printed (the executions of all its jobs). The time-out is
# long because a run at the lowest priority on a busy machine may wait many seconds for the processor: a replay of
# a reported time-out tells a slow input from a starved run.
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-10000000}"
seconds="${3:-3600}"
parallel="${4:-3}"
seed="${5:-}"
jobs="${6:-1}"
shift $(($# < 6 ? $# : 6))
targets=" $* "
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$build/campaign"
mkdir -p "$out"

run_one() {
  local fuzzer="$1" place="$2" name work job
  name="$(basename "$fuzzer")"
  work="$out/$name"
  rm -rf "$work"; mkdir -p "$work/corpus" "$work/seeds"
  [[ -d "$root/Fuzz/corpus/$name" ]] && cp "$root/Fuzz/corpus/$name"/* "$work/seeds/" 2>/dev/null || true
  "$fuzzer" --write-seeds "$work/seeds" >/dev/null 2>&1 || true
  local start=$SECONDS status=0 pids=()
  for ((job = 0; job < jobs; ++job)); do
    local seeding=()
    [[ -n "$seed" ]] && seeding=(-seed=$((seed + 100 * place + job)))
    # The jobs share the corpus folder and read what the others added every few seconds (-reload).
    (cd "$work" && exec nice -n 19 "$fuzzer" "${seeding[@]}" -runs=$((runs / jobs)) -max_total_time="$seconds" \
       -max_len=65536 -timeout=60 -rss_limit_mb=2048 -reload=1 -print_final_stats=1 \
       -artifact_prefix="$work/" corpus seeds >"$work/log.$job" 2>&1) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=$?
  done
  echo "$name status=$status seconds=$((SECONDS - start))" >"$work/result"
}
export -f run_one
export out runs seconds root seed jobs
# The sanitizer's allocator hands freed pages back to the system every second or so; on a busy virtual
# machine each hand-back is a round of page-table flushes across the cores, and the time-outs of the first
# campaign all stopped in it. Keeping the pages costs memory the run's limit still bounds.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_release_to_os_interval_ms=-1"

chosen() { [[ "$targets" == "  " || "$targets" == *" $1 "* ]]; }
find "$build/Fuzz" -maxdepth 1 -type f -executable -print | sort | awk '{print NR - 1, $0}' |
  while read -r place fuzzer; do if chosen "$(basename "$fuzzer")"; then echo "$place $fuzzer"; fi; done |
  xargs -P "$parallel" -L 1 bash -c 'run_one "$2" "$1"' _

for work in "$out"/*/; do
  name="$(basename "$work")"
  chosen "$name" || continue
  read -r _ status elapsed <"$work/result"
  executions="$(cat "$work"/log.* | grep -o 'stat::number_of_executed_units: [0-9]*' |
    awk '{sum += $2} END {print sum}')"
  # The widest coverage any job reached.
  coverage="$(cat "$work"/log.* | grep -oE 'cov: [0-9]+ ft: [0-9]+' | sort -t' ' -k2,2n -k4,4n | tail -n1)"
  echo "$name $status $elapsed executions=${executions:-?} $coverage"
  if [[ "$status" == "status=0" ]]; then
    # Minimise what the run grew into the checked-in corpus.
    rm -rf "$work/merged"; mkdir -p "$work/merged"
    nice -n 19 "$build/Fuzz/$name" -merge=1 -max_len=65536 -timeout=60 -rss_limit_mb=2048 "$work/merged" \
      "$work/seeds" "$work/corpus" >"$work/merge.log" 2>&1 || { echo "$name: merge failed"; continue; }
    # Inputs under names of their own (the reproducers of mended faults) stay; the grown ones are replaced.
    mkdir -p "$root/Fuzz/corpus/$name"
    find "$root/Fuzz/corpus/$name" -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
    cp "$work/merged"/* "$root/Fuzz/corpus/$name/" 2>/dev/null || true
  else
    ls "$work" | grep -E '^(crash|leak|timeout|oom)-' || true
  fi
done
