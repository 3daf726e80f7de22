#!/usr/bin/env bash
# Installs what is missing, builds the program in Release, creates a default installation with
# an empty database on first use, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
# First use: an empty database in the default data directory, with the alias registered.
build/release/src/app/daderozo-install --if-missing
exec build/release/src/app/daderozo "$@"
