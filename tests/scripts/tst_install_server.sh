#!/usr/bin/env bash
# daderozo-install --backend postgresql against the tests' server (DADEROZO_TEST_POSTGRES): the
# tables go into an empty database only, and every refusal says "数据库打开过程发生错误" and why,
# exits 2 and changes neither the database nor the engine configuration.
# Usage: tst_install_server.sh path/to/daderozo-install. Exit 77 (skipped) without a server.
set -uo pipefail
tool=$1
[[ -n ${DADEROZO_TEST_POSTGRES:-} ]] || { echo "no server given: skipped"; exit 77; }
for pair in $DADEROZO_TEST_POSTGRES; do
  case $pair in
    host=*) host=${pair#host=} ;;
    port=*) port=${pair#port=} ;;
    user=*) user=${pair#user=} ;;
  esac
done
work=$(mktemp -d)
suffix=$$_$RANDOM
sql() { psql -X -q -At -h "$host" -p "$port" -U "$user" -d "${2:-postgres}" -c "$1"; }
cleanup() {
  for db in empty other blank race; do sql "DROP DATABASE IF EXISTS inst_${db}_$suffix WITH (FORCE)" >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT
export DADEROZO_CONFIG_DIR=$work/config
ini=$work/config/engine.ini
failed=0
check() { "$@" || { echo "FAIL (line ${BASH_LINENO[0]}): $*"; failed=1; }; }
install() { "$tool" --backend postgresql --host "$host" --port "$port" --user "$user" --database "$@"; }

for db in empty other blank race; do sql "CREATE DATABASE inst_${db}_$suffix TEMPLATE template0 ENCODING 'UTF8'" >/dev/null; done
sql "CREATE TABLE invoices (id INTEGER)" "inst_other_$suffix"

# An empty database gets every table and the shipped rows; the alias names the server, no password.
install "inst_empty_$suffix" >"$work/out" 2>&1
check test $? -eq 0
check test "$(sql "SELECT COUNT(*) FROM sys_program_table" "inst_empty_$suffix")" = 8
check test "$(sql "SELECT schema_version FROM sys_schema_version" "inst_empty_$suffix")" = 4
check test "$(sql "SELECT add_right FROM sys_program_table WHERE program_name = '过时数据删除'" "inst_empty_$suffix")" = 是
check grep -qx "Backend=postgresql" "$ini"
check grep -qx "Database=inst_empty_$suffix" "$ini"
check test -z "$(grep -i password "$ini")"
cp "$ini" "$work/ini.before"

# Refusals: nothing changes, the first line is the open failure's.
while IFS='|' read -r name database hostname; do
  [[ $hostname == server ]] && hostname=$host
  "$tool" --backend postgresql --host "$hostname" --port "$port" --user "$user" --database "$database" \
    >/dev/null 2>"$work/err"
  check test $? -eq 2
  check grep -q "数据库打开过程发生错误" "$work/err" || echo "  ($name)"
  check cmp -s "$ini" "$work/ini.before"
done <<ROWS
tables already there|inst_empty_$suffix|server
another program's database|inst_other_$suffix|server
no such database|inst_missing_$suffix|server
server down|inst_blank_$suffix|/nonexistent/socket/dir
ROWS
check test "$(sql "SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public'" "inst_other_$suffix")" = 1

# An installation meeting another one in progress on the same database waits for it, then refuses.
psql -X -q -h "$host" -p "$port" -U "$user" -d "inst_race_$suffix" >/dev/null <<SQL &
BEGIN;
SELECT pg_advisory_xact_lock(99240642696008);
CREATE TABLE zb_into_out_money_table (id INTEGER);
SELECT pg_sleep(2);
COMMIT;
SQL
sleep 0.5
install "inst_race_$suffix" >/dev/null 2>"$work/err"
check test $? -eq 2
check grep -q "已经有本系统的数据表" "$work/err"
check cmp -s "$ini" "$work/ini.before"
wait

# Registering: only a database of ours.
install "inst_blank_$suffix" --register-server >/dev/null 2>"$work/err"
check test $? -eq 2
check grep -q "数据库打开过程发生错误" "$work/err"
check cmp -s "$ini" "$work/ini.before"
install "inst_empty_$suffix" --register-server >/dev/null 2>&1
check test $? -eq 0

# Server options without the server backend are bad arguments.
"$tool" --database x >/dev/null 2>&1
check test $? -eq 1

if ((failed)); then echo "install tool on a server: failed"; exit 1; fi
echo "install tool on a server: passed"
