#!/usr/bin/env bash
# Installs what is missing, builds the program in Release, creates a default installation with
# an empty database on first use, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
# First use: an empty database in the default data directory, with the alias registered. When the
# alias is registered but cannot be used (an unmounted disk, a mistyped entry), the tool changes
# nothing and says why; the program is not started on other books.
if ! build/release/src/app/daderozo-install --if-missing; then
  echo "run.sh: daderozo was not started; see the message above." >&2
  exit 1
fi
exec build/release/src/app/daderozo "$@"
