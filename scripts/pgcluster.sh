#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests. Source this file, then call pg_cluster_start: it
# initialises a cluster in a private temporary directory, starts it listening on a Unix socket in
# that directory only (no TCP port), exports DADEROZO_TEST_POSTGRES for the test fixtures and stops
# and removes everything when the shell exits, however it exits. The server refuses to run as
# root, so under root (CI) it runs as the postgres user the Debian packages create.

pg_cluster_bin() {
  local dir
  for dir in /usr/lib/postgresql/15/bin $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV); do
    [[ -x $dir/initdb && -x $dir/pg_ctl ]] && { echo "$dir"; return 0; }
  done
  return 1
}

pg_cluster_stop() {
  [[ -n ${PG_CLUSTER_DIR:-} && -d $PG_CLUSTER_DIR ]] || return 0
  if [[ -f $PG_CLUSTER_DIR/data/postmaster.pid ]]; then
    "${PG_CLUSTER_AS[@]}" "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=
}

pg_cluster_start() {
  PG_CLUSTER_BIN=$(pg_cluster_bin) || { echo "pgcluster: no PostgreSQL server programs installed" >&2; return 1; }
  PG_CLUSTER_AS=()
  PG_CLUSTER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/daderozo-pg.XXXXXX")
  trap pg_cluster_stop EXIT
  trap 'exit 130' INT TERM
  if [[ $(id -u) -eq 0 ]]; then
    chown postgres: "$PG_CLUSTER_DIR"
    PG_CLUSTER_AS=(runuser -u postgres --)
  fi
  chmod 0700 "$PG_CLUSTER_DIR"
  # C collation: text sorts by code point, as SQLite sorts it.
  "${PG_CLUSTER_AS[@]}" "$PG_CLUSTER_BIN/initdb" -D "$PG_CLUSTER_DIR/data" -U daderozo --auth=trust \
    --encoding=UTF8 --locale=C --no-sync >"$PG_CLUSTER_DIR/initdb.log" 2>&1 ||
    { cat "$PG_CLUSTER_DIR/initdb.log" >&2; return 1; }
  # Durability is of no use to a cluster that is thrown away.
  if ! "${PG_CLUSTER_AS[@]}" "$PG_CLUSTER_BIN/pg_ctl" -D "$PG_CLUSTER_DIR/data" -l "$PG_CLUSTER_DIR/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$PG_CLUSTER_DIR' -p 5432 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null; then
    cat "$PG_CLUSTER_DIR/server.log" >&2
    return 1
  fi
  export DADEROZO_TEST_POSTGRES="host=$PG_CLUSTER_DIR port=5432 user=daderozo dbname=postgres"
}
