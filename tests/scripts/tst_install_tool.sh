#!/usr/bin/env bash
# daderozo-install as an administrator runs it: the data directory given on the command line,
# hand-edited configurations, unmounted disks, double launches, interrupted installations.
set -uo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home DADEROZO_CONFIG_DIR=$work/config
mkdir -p "$HOME" "$work/cwd"
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $*"; failed=$((failed + 1)); fi
}
ini=$DADEROZO_CONFIG_DIR/engine.ini
default_data=$HOME/.local/share/daderozo/Data

# An empty directory name is a mistake, not the current directory.
(cd "$work/cwd" && "$tool" --data-dir "" >/dev/null 2>"$work/err")
check test $? -eq 1
check test -z "$(ls -A "$work/cwd")"
check test ! -e "$ini"
check test -s "$work/err"

# A relative name with a trailing slash is taken from the current directory and registered clean.
(cd "$work/cwd" && "$tool" --data-dir "数 据/" >/dev/null)
check test $? -eq 0
check test -f "$work/cwd/数 据/daderozo.sqlite"
check grep -qx "DataDir=$work/cwd/数 据" "$ini"
# The books hold passwords: nobody else may read them.
check test "$(stat -c %a "$work/cwd/数 据")" = 700
check test "$(stat -c %a "$work/cwd/数 据/daderozo.sqlite")" = 600

# A relative configuration directory is reported, and written, as an absolute one.
(cd "$work/cwd" && DADEROZO_CONFIG_DIR=rel "$tool" --data-dir "$work/relative" >"$work/out")
check test $? -eq 0
check test -f "$work/cwd/rel/engine.ini"
check grep -q "in $work/cwd/rel/engine.ini" "$work/out"

# With any entry for the alias, --if-missing changes nothing and says why: an unmounted disk or a
# mistyped entry must not switch the program to new, empty books.
while IFS='|' read -r name entry; do
  printf '%b' "$entry" >"$ini"
  cp "$ini" "$work/ini.before"
  "$tool" --if-missing >/dev/null 2>"$work/err"
  check test $? -eq 2
  check cmp -s "$ini" "$work/ini.before"
  check test ! -e "$default_data"
  check grep -q "cannot be used" "$work/err" || echo "  ($name)"
done <<'ROWS'
unmounted disk|[ZBACashLink]\nDataDir=/media/unplugged/Data\n
server backend|[ZBACashLink]\nBackend=postgres\nDataDir=/tmp\n
mistyped backend|[ZBACashLink]\nBackend=sqlight\nDataDir=/tmp\n
relative directory|[ZBACashLink]\nDataDir=Data\n
no directory|[ZBACashLink]\nBackend=sqlite\n
comment with hash|# moved to the new disk\n[ZBACashLink]\nDataDir=/media/new/Data\n
ROWS

# A hand-edited configuration the tool cannot keep is left byte for byte, and no database stays.
printf '\xef\xbb\xbf# mine\n[OtherLink]\nDataDir=/srv/other\nno equals sign\n' >"$ini"
cp "$ini" "$work/ini.before"
"$tool" --data-dir "$work/handedited" >/dev/null 2>&1
check test $? -eq 3
check cmp -s "$ini" "$work/ini.before"
check test ! -e "$work/handedited/daderozo.sqlite"

# Only the alias's section is rewritten: comments, other entries and the alias's other keys keep
# their bytes (the file format would drop ';' comments and rewrite "a,b" as a list "a, b").
printf '; moved by the administrator\n[OtherLink]\nDataDir=/srv/books,2024\nNote="a \\"quoted\\" note"\n\n[ZBACashLink]\nDataDir=/old\nCustom=kept\n[Tail]\nA=1' >"$ini"
sed -n '1,5p' "$ini" >"$work/head.before"
"$tool" --data-dir "$work/commented" >/dev/null
check test $? -eq 0
check cmp -s <(sed -n '1,5p' "$ini") "$work/head.before"
check grep -qx "DataDir=$work/commented" "$ini"
check grep -qx "Custom=kept" "$ini"
check test "$(grep -c '^DataDir=' "$ini")" -eq 2
check test "$(tail -n 2 "$ini")" = $'[Tail]\nA=1'

# A configuration kept elsewhere behind a link is updated there, and the link stays.
mkdir -p "$work/dotfiles"
printf '[OtherLink]\nDataDir=/srv/other\n' >"$work/dotfiles/engine.ini"
ln -sf "$work/dotfiles/engine.ini" "$ini"
"$tool" --data-dir "$work/linked" >/dev/null
check test $? -eq 0
check test -L "$ini"
check grep -qx "DataDir=$work/linked" "$work/dotfiles/engine.ini"
check grep -qx "DataDir=/srv/other" "$work/dotfiles/engine.ini"

# An installation interrupted after its database was moved into place: --register, and --if-missing
# for the default folder, register it; the alias message no longer ends the story.
rm -f "$ini"
"$tool" --data-dir "$work/kept" >/dev/null
mkdir -p "$default_data"
cp "$work/kept/daderozo.sqlite" "$default_data/"
rm -f "$ini"
"$tool" --register "$work/kept" >/dev/null
check test $? -eq 0
check grep -qx "DataDir=$work/kept" "$ini"
rm -f "$ini"
"$tool" --if-missing >"$work/out"
check test $? -eq 0
check grep -q registered "$work/out"
check grep -qx "DataDir=$default_data" "$ini"
"$tool" --if-missing >/dev/null
check test $? -eq 0

# Not ours, or in use: refused, the configuration untouched.
mkdir -p "$work/foreign"
printf 'not a database' >"$work/foreign/daderozo.sqlite"
cp "$ini" "$work/ini.before"
"$tool" --register "$work/foreign" >/dev/null 2>&1
check test $? -eq 2
flock "$work/kept/daderozo.lock" "$tool" --register "$work/kept" >/dev/null 2>&1
check test $? -eq 2
flock "$work/kept/daderozo.lock" "$tool" --data-dir "$work/kept" >/dev/null 2>&1
check test $? -eq 2
check cmp -s "$ini" "$work/ini.before"

# A double launch: two --if-missing runs at once give one complete installation, and both succeed.
for trial in $(seq 20); do
  t=$work/double$trial
  mkdir -p "$t/home"
  HOME=$t/home DADEROZO_CONFIG_DIR=$t/config "$tool" --if-missing >/dev/null 2>"$t/err1" &
  first=$!
  HOME=$t/home DADEROZO_CONFIG_DIR=$t/config "$tool" --if-missing >/dev/null 2>"$t/err2" &
  second=$!
  wait "$first"
  rc1=$?
  wait "$second"
  rc2=$?
  data=$t/home/.local/share/daderozo/Data
  if [[ $rc1 -ne 0 || $rc2 -ne 0 || ! -s $data/daderozo.sqlite || -n $(ls -A "$data" | grep -v '^daderozo\.') ]] ||
    ! grep -qx "DataDir=$data" "$t/config/engine.ini"; then
    echo "FAIL: double launch $trial: $rc1 $rc2 $(cat "$t/err1" "$t/err2")"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done

echo "$passed passed, $failed failed"
test "$failed" -eq 0
