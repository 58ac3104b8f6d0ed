#!/usr/bin/env bash
# Installs what is missing, builds the engine and the game, and runs the player.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
./build/default/Player/Dravenholt "$@"
