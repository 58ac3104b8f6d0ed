#!/usr/bin/env bash
# Installs what is missing, builds the engine, the game and its data, and plays headless on the built data.
# Extra arguments go to the player (see README.md, "Running the player").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
build="$root/build/default"
rm -rf "$build/run/frames"
mkdir -p "$build/run"
"$build/Player/Dravenholt" --headless --data "$build/Data" --frames 300 --fixed-fps 30 \
  --write-frames "$build/run/frames" --frame-interval 30 --log-file "$build/run/player.log" \
  --input-script "$root/Data/Demo/input.txt" "$@"
echo "player log: $build/run/player.log"
echo "frames: $build/run/frames"
