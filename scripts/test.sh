#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers, warnings as errors)
# and runs the whole suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake --preset test
cmake --build --preset test -j "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --preset test -j "$(nproc)"
