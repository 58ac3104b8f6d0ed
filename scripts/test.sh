#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs every test: the unit tests (GCC), each
# program whole and shuffled, then the same tests the same way under AddressSanitizer and UndefinedBehaviorSanitizer
# (another seed), the tests of the parts that start threads under ThreadSanitizer, then each fuzz target briefly
# (Clang).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/check-format.sh
jobs="$(nproc)"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
# Here each test program runs whole and in a shuffled order (its seed printed), which finds the tests that
# pass only in a process of their own, and twice over in one process, which finds the tests that keep state
# from one run to the next; the sanitizer build below runs every test in a process of its own. The tests
# that are no GoogleTest program run through ctest. Each run draws a fresh seed; ZELVO_SHUFFLE_SEED runs a
# printed one again.
ZELVO_SHUFFLE_JOBS="$jobs" ZELVO_SHUFFLE_REPEAT=2 bash scripts/run-shuffled.sh build/default "${ZELVO_SHUFFLE_SEED:-}"
ctest --preset default -j "$jobs" -R '^(ManagedTests|GameTests|PlainMathTests|PlainGuiTests)$'

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The leak checker's suppressions, as the asan test preset gives them to ctest.
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" ZELVO_SHUFFLE_JOBS="$jobs" \
  bash scripts/run-shuffled.sh build/asan "${ZELVO_SHUFFLE_SEED:-}"
ctest --preset asan -j "$jobs" -R '^(ManagedTests|GameTests|PlainMathTests|PlainGuiTests)$'

# Only the programs whose tests start threads: audio streaming and the music player, downloads, the
# preference store's writer, the movie reader and the movie player over it, the frame pacer and the quit
# signals. The tests that run managed code through a bundle are left out: the Mono runtime stops its threads
# with signals, which ThreadSanitizer holds back, and the runtime's own hang detector then kills the process.
# The software rasterizer draws on the calling thread (the preset's LP_NUM_THREADS=0): its worker threads
# hand work over with primitives ThreadSanitizer cannot see, which it reports as races inside the library.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" -L '^(Audio|Web|Preferences|MovieDecoder)$' -E 'AssetBundleBindings|BundleDownloads'
ctest --preset tsan -j "$jobs" -R 'QuitSignals|Pacing|MoviePlayerTest'

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/run-fuzzers.sh build/fuzz "${ZELVO_FUZZ_RUNS:-20000}"
