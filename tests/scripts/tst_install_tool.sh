#!/usr/bin/env bash
# daderozo-install as an administrator runs it: the data directory given on the command line.
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home DADEROZO_CONFIG_DIR=$work/config
mkdir -p "$HOME" "$work/cwd"
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $*"; failed=$((failed + 1)); fi
}

# An empty directory name is a mistake, not the current directory.
(cd "$work/cwd" && "$tool" --data-dir "" >/dev/null 2>"$work/err")
check test $? -eq 1
check test -z "$(ls -A "$work/cwd")"
check test ! -e "$DADEROZO_CONFIG_DIR/engine.ini"
check test -s "$work/err"

# A relative name with a trailing slash is taken from the current directory and registered clean.
(cd "$work/cwd" && "$tool" --data-dir "数 据/" >/dev/null)
check test $? -eq 0
check test -f "$work/cwd/数 据/daderozo.sqlite"
check grep -qx "DataDir=$work/cwd/数 据" "$DADEROZO_CONFIG_DIR/engine.ini"

echo "$passed passed, $failed failed"
test "$failed" -eq 0
