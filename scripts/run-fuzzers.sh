#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR RUNS: runs every fuzz target of BUILD_DIR/Fuzz for RUNS executions, seeded from
# Fuzz/corpus/NAME and from the seeds the target writes itself (--write-seeds), then minimises what they grew.
set -euo pipefail
build="$1"; runs="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shopt -s nullglob
count=0
for fuzzer in "$build"/Fuzz/*; do
  [[ -f "$fuzzer" && -x "$fuzzer" ]] || continue
  name="$(basename "$fuzzer")"
  work="$build/fuzz-work/$name"
  rm -rf "$work"; mkdir -p "$work/corpus"
  [[ -d "$root/Fuzz/corpus/$name" ]] && cp "$root/Fuzz/corpus/$name"/* "$work/corpus/" 2>/dev/null || true
  "$fuzzer" --write-seeds "$work/corpus" >/dev/null 2>&1 || true
  echo "== $name: $runs runs"
  "$fuzzer" -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/corpus" 2>"$work/log" || { tail -n 60 "$work/log"; echo "$name failed"; exit 1; }
  grep -E "stat::number_of_executed_units|Done" "$work/log" || true
  # Minimised as a campaign minimises it: the control process of a merge runs no input itself, so what a
  # target's start-up leaves behind at exit shows here.
  mkdir -p "$work/merged"
  "$fuzzer" -merge=1 -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$work/merged" "$work/corpus" \
    2>"$work/merge.log" || { tail -n 60 "$work/merge.log"; echo "$name: merge failed"; exit 1; }
  count=$((count + 1))
done
echo "$count fuzz targets ran clean"
