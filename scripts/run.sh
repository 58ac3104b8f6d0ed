#!/usr/bin/env bash
# Installs what is missing, builds the engine, the game and its data, and plays the game on the built data
# (build/default/Game): headless by default, with the checked-in session (Data/Game/session.txt) at a fixed
# 30 frames a second and the session's random seed, writing frames, the mixed audio and the log; `--window` lets a person play it in a
# desktop window instead, for as long as they like. Other arguments go to the player (README.md, "Running the
# player").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
build="$root/build/default"
mkdir -p "$build/run"
window=0
for argument in "$@"; do
  if [ "$argument" = "--window" ]; then
    window=1
  fi
done
if [ "$window" = 1 ]; then
  "$build/Player/Dravenholt" --data "$build/Game" --log-file "$build/run/player.log" "$@"
  echo "player log: $build/run/player.log"
  exit 0
fi
session="$root/Data/Game/session.txt"
input=()
if [ -f "$session" ]; then
  input=(--input-script "$session" --random-seed 1)
fi
# The scripted session starts from no pilots: its preferences live in a fresh folder of the run.
rm -rf "$build/run/frames" "$build/run/home"
XDG_DATA_HOME="$build/run/home" "$build/Player/Dravenholt" --headless --data "$build/Game" --frames 1800 --fixed-fps 30 \
  --write-frames "$build/run/frames" --frame-interval 15 --log-file "$build/run/player.log" \
  --write-audio "$build/run/audio.wav" "${input[@]}" "$@"
echo "player log: $build/run/player.log"
echo "frames: $build/run/frames"
echo "audio: $build/run/audio.wav"
