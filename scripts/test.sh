#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers, warnings as errors)
# and runs the whole suite headless: the suites marked SERVER also on a throw-away PostgreSQL
# cluster that this script starts and always stops. Files whose layout differs from .clang-format
# fail it first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/format.sh
cmake --preset test
cmake --build --preset test -j "$(nproc)"
source scripts/pgcluster.sh
pg_cluster_start
QT_QPA_PLATFORM=offscreen ctest --preset test -j "$(nproc)"
