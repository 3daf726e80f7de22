#!/usr/bin/env bash
# The stand-ins below expand their own variables when they run.
# shellcheck disable=SC2016
# scripts/deps.sh run by a user who is not root: the packages are installed through sudo, which
# resets the environment, and apt-get must still run without asking questions.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

printf '#!/bin/sh\necho 1000\n' >"$fake/id"
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\nexec env -i PATH="%s:/usr/bin:/bin" "$@"\n' "$fake" >"$fake/sudo"
printf '#!/bin/sh\necho "${DEBIAN_FRONTEND:-unset} $1" >>"%s/apt.log"\n' "$fake" >"$fake/apt-get"
chmod +x "$fake"/*

PATH="$fake:$PATH" bash "$root/scripts/deps.sh" test >/dev/null
expected=$'noninteractive update\nnoninteractive install'
if [[ "$(cat "$fake/apt.log")" != "$expected" ]]; then
  echo "apt-get ran as:"
  cat "$fake/apt.log"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
