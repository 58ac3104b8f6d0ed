#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs every test: the unit tests (GCC), then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target briefly (Clang).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/check-format.sh
jobs="$(nproc)"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/run-fuzzers.sh build/fuzz "${ZELVO_FUZZ_RUNS:-20000}"
