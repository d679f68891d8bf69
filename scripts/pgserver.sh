# Throw-away PostgreSQL server on loopback for the test suite.
# Source this file, then: pg_start (exports PGHOST, PGPORT, PGUSER) and
# pg_stop. The server runs as the postgres user (it refuses root) from a
# temporary folder that pg_stop removes.

pg_bindir() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] || { echo "PostgreSQL no está instalado" >&2; return 1; }
  echo "$d"
}

pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

pg_free_port() {
  local port
  for port in $(seq 55432 55532); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

pg_start() {
  local bin
  bin=$(pg_bindir) || return 1
  MOLVAR_PG_DIR=$(mktemp -d /tmp/molvar-pg.XXXXXX)
  chmod 755 "$MOLVAR_PG_DIR"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$MOLVAR_PG_DIR"; fi
  pg_as_owner "$bin/initdb" -D "$MOLVAR_PG_DIR/data" -U postgres --auth=trust -E UTF8 --locale=C >"$MOLVAR_PG_DIR/initdb.log" 2>&1 \
    || { cat "$MOLVAR_PG_DIR/initdb.log" >&2; return 1; }
  # Another server started at the same moment may take the port found
  # free: a few tries, each on the next free port.
  local try started=""
  for try in 1 2 3 4 5; do
    PGPORT=$(pg_free_port) || { echo "No hay ningún puerto libre para PostgreSQL" >&2; return 1; }
    # Durability is pointless for a server that lives for one run.
    if pg_as_owner "$bin/pg_ctl" -D "$MOLVAR_PG_DIR/data" -w -t 60 -l "$MOLVAR_PG_DIR/server.log" \
      -o "-h 127.0.0.1 -p $PGPORT -k $MOLVAR_PG_DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null; then
      started=1
      break
    fi
    sleep $((RANDOM % 3 + 1))
  done
  [ -n "$started" ] || { cat "$MOLVAR_PG_DIR/server.log" >&2; return 1; }
  export PGHOST=127.0.0.1 PGPORT PGUSER=postgres MOLVAR_PG_DIR
}

pg_stop() {
  [ -n "${MOLVAR_PG_DIR:-}" ] && [ -d "$MOLVAR_PG_DIR" ] || return 0
  local bin
  bin=$(pg_bindir) || return 0
  pg_as_owner "$bin/pg_ctl" -D "$MOLVAR_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$MOLVAR_PG_DIR"
  unset MOLVAR_PG_DIR
}
